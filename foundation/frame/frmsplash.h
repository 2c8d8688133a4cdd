// The start-up window: opens the database, shows the product and its version
// for 8 seconds (or until "Skip Intro"), then the main window.
#pragma once

#include "foundation/window_registry.h"

class QFrame;
class QLabel;
class QTimer;

namespace kordavin {

class frmSplash : public KWindow {
    Q_OBJECT
public:
    frmSplash();

    // The load: false when the database could not be opened (the user has
    // been told).
    bool Form_Load();
    // Checks the clock; once more than 8 seconds have passed, goes on.
    void checkWait();
    // "Skip Intro", or the end of the wait: the main window, then close.
    void lblIntro_Click();
    bool finished() const { return finished_; }

    static QString versionText();
    // Seconds since midnight, rounded, of the clock seam.
    static int secondsOfDay();
    // Whether more than 8 seconds lie between start and now (across midnight).
    static bool waitOver(int startSeconds, int nowSeconds);

    QLabel* lblIntro() const { return lblIntro_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QFrame* frame1_;
    QLabel* aaa_;
    QLabel* lblVersion_;
    QLabel* lblIntro_;
    QTimer* timer_;
    int start_ = 0;
    bool finished_ = false;
};

}  // namespace kordavin
