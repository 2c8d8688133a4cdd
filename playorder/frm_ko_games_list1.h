// frmKOGamesList1 "Spielplan": the queued games that have not ended, by
// planned start, for screen and printer.
#pragma once

#include "foundation/window_registry.h"
#include "playorder/play_order.h"

class QLabel;
class QPushButton;

namespace kordavin {
class FlexGrid;
}

namespace kordavin::playorder {

class frmKOGamesList1 : public KWindow {
    Q_OBJECT
public:
    explicit frmKOGamesList1(QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }
    QLabel* header() const { return header_; }
    QPushButton* printButton() const { return cmdPrint_; }

    void FillGrid();
    // Prints the list; false when nothing went to the printer.
    bool Print();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();

    Scope scope_;
    bool spielg_ = false;
    QLabel* header_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QLabel* label1_ = nullptr;
};

}  // namespace kordavin::playorder
