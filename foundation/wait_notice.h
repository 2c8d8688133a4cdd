// What the user sees while an action waits for another program that holds
// the database file: the wait cursor, and the waiting text in a small window
// above the window the user works in, which takes no keys.
#pragma once

#include <QtGlobal>

class QWidget;

namespace kdb {

// An action's wait is shown once it has lasted this long in all: another
// program's commit holds the file for a few milliseconds, and a note and a
// cursor that came and went for each of those would only flicker.
constexpr int kShowWaitAfterMs = 100;

// Shows the wait (`waited` of `limit` milliseconds so far) and lets the
// screen repaint, without running the user's input or the program's timers;
// `waited` -1 takes it away again. Does nothing without a screen.
void showWaitNotice(qint64 waited, qint64 limit);

// The waiting text's window while it is shown, else null.
QWidget* waitNotice();

// A close the window manager asks of a window of the program (its close
// box, Alt+F4, the taskbar), or a click on the close box of a window of the
// main window's work area (its ✕ in its title bar, or in the menu bar while
// it is maximised), while the window stands behind a message of an action
// that waited for the file: the window system holds such a close or click
// back while the action waits, and it arrives only once the message is
// open, which keeps every other window from closing. It is kept and done
// when the action ends (closeWindowsAskedToClose), as the close would have
// been done had the file been free. Watched from the first action on.
void watchClosesBehindAMessage();
// Names `box`, a button of the program's own, as the close box of `window`
// (none: null), for the watch above.
void setClosesWindow(QWidget* box, QWidget* window);
// Closes the windows whose close was kept so; called as the action ends.
void closeWindowsAskedToClose();

}  // namespace kdb
