// The round start: one button that marks the round of the desk's selection
// as started and rebuilds the desk.
#pragma once

#include "foundation/window_registry.h"

class QLabel;
class QPushButton;

namespace kordavin {

class RoundStartWindow : public KWindow {
    Q_OBJECT
public:
    explicit RoundStartWindow(QWidget* parent = nullptr);

    // What a click on "Pokalanrunde starten" does.
    void startClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The warning beside its title as far as the window's width allows,
    // else below it, in as many lines as it takes; the button below it.
    void layOutWarning();
    QLabel* header_ = nullptr;
    QLabel* warnTitle_ = nullptr;
    QLabel* warnText_ = nullptr;
    QPushButton* start_ = nullptr;
    qint32 pokalanId_ = 0;
    qint32 rundenId_ = 0;
};

}  // namespace kordavin
