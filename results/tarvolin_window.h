// The two windows of a Tarvolin tournament's round: frmTVTabelle1, the final
// table with pass numbers and ranking points, and frmTVTabelle, the result
// list with the marks for men, women and new players and the fee summary.
// Both rebuild the round's placings with ranking points when they open (only
// games between two real players place anybody) and print the organisation's
// result list. Their texts are the organisation's own, in German.
#pragma once

#include "results/placings.h"
#include "results/result_lists.h"
#include "results/result_window.h"

class QLabel;
class QPushButton;

namespace kordavin::results {

class TarvolinWindow : public ResultWindow {
    Q_OBJECT
public:
    TarvolinWindow(const QString& name, bool withFees, QWidget* parent = nullptr);

    void FillTableGrid();
    bool Print();  // cmd_print: the result list

    QLabel* heading(int i) const { return headers_[i]; }
    int placingRows() const { return placingRows_; }

private:
    bool withFees_;
    RoundRef round_;
    RoundSettings settings_;
    bool listed_ = false;  // the placings stand as the games give them (placingsToList)
    qint32 entrants_ = 0;
    int placingRows_ = 0;
    QLabel* headers_[4] = {};
    QLabel* logo_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
};

class frmTVTabelle1 : public TarvolinWindow {
    Q_OBJECT
public:
    explicit frmTVTabelle1(QWidget* parent = nullptr) : TarvolinWindow(QStringLiteral("frmTVTabelle1"), false, parent) {}
};

class frmTVTabelle : public TarvolinWindow {
    Q_OBJECT
public:
    explicit frmTVTabelle(QWidget* parent = nullptr) : TarvolinWindow(QStringLiteral("frmTVTabelle"), true, parent) {}
};

}  // namespace kordavin::results
