// frmKOSpieler "Spielplan": the pairings of a knock-out round, sheet by
// sheet, with the seeds, for screen and printer.
#pragma once

#include "foundation/window_registry.h"
#include "playorder/play_order.h"

class QLabel;
class QPushButton;

namespace kordavin {
class FlexGrid;
}

namespace kordavin::playorder {

class frmKOSpieler : public KWindow {
    Q_OBJECT
public:
    explicit frmKOSpieler(QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }
    QPushButton* printButton() const { return butPrint_; }
    QPushButton* cancelButton() const { return butCancel_; }
    QString printTitle() const;

    void FillGrid();
    bool Print();

private:
    Scope scope_;
    QString roundName_;
    QLabel* header_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QPushButton* butPrint_ = nullptr;
    QPushButton* butCancel_ = nullptr;
    QLabel* label1_ = nullptr;
};

}  // namespace kordavin::playorder
