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

private:
    QLabel* header_ = nullptr;
    QPushButton* start_ = nullptr;
    qint32 pokalanId_ = 0;
    qint32 rundenId_ = 0;
};

}  // namespace kordavin
