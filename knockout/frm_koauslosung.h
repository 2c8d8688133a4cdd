// The draw window of a knock-out or double knock-out round: a warning when
// the round is drawn already, the button that runs the draw, its progress
// bar and, once the draw is done, the rebuild of the Control Desk.
#pragma once

#include "foundation/window_registry.h"

class QLabel;
class QPushButton;

namespace kordavin {

class ProgressBox;

class KnockoutDrawWindow : public KWindow {
    Q_OBJECT
public:
    explicit KnockoutDrawWindow(QWidget* parent = nullptr);

    // What a click on "Auslosung starten" does.
    void drawClicked();

    // The round the window was opened for.
    qint32 pokalanId() const { return pokalanId_; }
    qint32 rundenId() const { return rundenId_; }
    bool drawnAtLoad() const { return drawn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();


    qint32 pokalanId_ = 0;
    qint32 rundenId_ = 0;
    bool drawn_ = false;
    bool running_ = false;
    QLabel* header_ = nullptr;
    QLabel* labels_[5] = {};
    QPushButton* button_ = nullptr;
    ProgressBox* progress_ = nullptr;
};

}  // namespace kordavin
