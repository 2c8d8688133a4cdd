// The start-up window: shows the product and its version at once, opens the
// database while it shows (saying what the open does where that takes a
// while), then waits 8 seconds (or until "Skip Intro") and shows the main
// window. Closed by the user before that (its close box, Alt+F4, the
// taskbar), it ends the program: once the open is over where the file is
// still opening (without a message: what the open had to say is dropped),
// at once while it waits.
#pragma once

#include "foundation/db.h"
#include "foundation/window_registry.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

class QFrame;
class QLabel;
class QTimer;

namespace kordavin {

class ProgressBox;

class frmSplash : public KWindow {
    Q_OBJECT
public:
    frmSplash();

    // The start of the program: shows the window and opens the database
    // while it shows. The window, or null when the start goes no further:
    // the database could not be opened (the user has been told why, above
    // the window, which then goes), or the user closed the window while the
    // file opened, whatever came of the open (`closed` is then set where
    // given; nothing is told).
    static frmSplash* start(bool* closed = nullptr);

    // The load: shows the window, then opens the database. False when it
    // could not be opened (the user has been told) or the window was closed
    // meanwhile (closedWhileOpening()).
    bool Form_Load();
    bool closedWhileOpening() const { return closedWhileOpening_; }
    // Checks the clock; once more than 8 seconds have passed, goes on.
    void checkWait();
    // "Skip Intro", or the end of the wait: the main window, then close.
    // Nothing before the database is open.
    void lblIntro_Click();
    bool finished() const { return finished_; }

    // What opens the database while the window shows: Module1::OpenDatabase,
    // unless a test puts its own in (empty: Module1::OpenDatabase again).
    static void setOpener(std::function<bool()> opener);
    // Told by the open while it works: shows what it does and how far it
    // has come, and lets the window repaint (no input runs meanwhile).
    void showOpenProgress(kdb::OpenStage stage, qint64 done, qint64 total);
    // What the window says of a stage of the open in a language: 1 German,
    // 2 English, 0 both, one under the other.
    static QString stageText(kdb::OpenStage stage, int language);

    static QString versionText();
    // Seconds since midnight, rounded, of the clock seam.
    static int secondsOfDay();
    // Whether more than 8 seconds lie between start and now (across midnight).
    static bool waitOver(int startSeconds, int nowSeconds);

    QLabel* lblIntro() const { return lblIntro_; }
    QLabel* lblStatus() const { return lblStatus_; }
    ProgressBox* progress() const { return progress_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Puts the window on the screen and paints it before the open begins.
    void paintNow();

    QFrame* frame1_;
    QLabel* aaa_;
    QLabel* lblVersion_;
    QLabel* lblIntro_;
    QLabel* lblStatus_;
    ProgressBox* progress_;
    QTimer* timer_;
    int start_ = 0;
    // The wait has begun: the database is open.
    bool waiting_ = false;
    // The main window is shown, or the program ends: the window may go.
    bool finished_ = false;
    // The user closed the window while the file opened; the open went well
    // and the start ended there.
    bool closeAsked_ = false;
    bool closedWhileOpening_ = false;
    // The language of the open's texts (see stageText).
    int language_ = 0;
    // What shows of the open: its stage (-1 none yet) and the bar's share
    // (-1 none, -2 nothing yet).
    int shownStage_ = -1;
    int shownPercent_ = -2;
    // When the bar last moved on the screen (the clock seam's time), and
    // since when the open has not let events through.
    QDateTime flowed_;
    QElapsedTimer idle_;
};

}  // namespace kordavin
