// frmEinwurf (knock-out and double knock-out) and frmEinwurfRR (round robin):
// the coin money every entrant of the round owes for the games played on
// the machines, with paid and finished marks and a total, the settling of
// one entrant and the printout. The knock-out window rebuilds the round's
// placings when it opens, so that its finished marks are current.
#pragma once

#include "results/placings.h"
#include "results/result_lists.h"
#include "results/result_window.h"

class QLabel;
class QPushButton;

namespace kordavin::results {

class CoinMoneyWindow : public ResultWindow {
    Q_OBJECT
public:
    CoinMoneyWindow(const QString& name, CoinKind kind, QWidget* parent = nullptr);

    // Fills the list anew; false when a read failed (the user was told):
    // the list and the window show what they showed.
    bool FillCoinMoneyGrid();
    // cmd_upd and a double click: turns the selected entrant's paid flag
    // round. The header row, the blank row and the total row: nothing.
    void Settle();
    // A click on the header row: the list from the database, no row selected.
    void HeaderClick();
    bool Print();  // cmd_print

    int selectedRow() const { return selectedRow_; }

private:
    void reselectRow(int row);

    CoinKind kind_;
    RoundRef round_;
    RoundSettings settings_;
    QVector<CoinRow> rows_;  // the entrants as the list shows them, row i + 1
    int selectedRow_ = 0;
    int savedTopRow_ = 1;
    bool firstFill_ = true;
    bool placingsListed_ = true;  // false when the placings could not be brought in step
    QLabel* header_ = nullptr;
    QPushButton* cmdUpd_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
};

class frmEinwurf : public CoinMoneyWindow {
    Q_OBJECT
public:
    explicit frmEinwurf(QWidget* parent = nullptr)
        : CoinMoneyWindow(QStringLiteral("frmEinwurf"), CoinKind::KnockOut, parent)
    {
    }
};

class frmEinwurfRR : public CoinMoneyWindow {
    Q_OBJECT
public:
    explicit frmEinwurfRR(QWidget* parent = nullptr)
        : CoinMoneyWindow(QStringLiteral("frmEinwurfRR"), CoinKind::RoundRobin, parent)
    {
    }
};

}  // namespace kordavin::results
