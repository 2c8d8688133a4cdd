// frmKOTabelle: the final table of a knock-out or double knock-out round (of
// one group of a round with groups). Opening it rebuilds the round's
// placings with their ranking points from the games played so far; it lists
// them and prints the list.
#pragma once

#include "results/placings.h"
#include "results/result_lists.h"
#include "results/result_window.h"

class QLabel;
class QPushButton;

namespace kordavin::results {

class frmKOTabelle : public ResultWindow {
    Q_OBJECT
public:
    explicit frmKOTabelle(QWidget* parent = nullptr);

    void FillTableGrid();
    bool Print();  // cmd_print

private:
    PlacingScope scope_;
    RoundSettings round_;
    bool listed_ = false;  // the placings stand as the games give them (placingsToList)
    QLabel* header_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
};

}  // namespace kordavin::results
