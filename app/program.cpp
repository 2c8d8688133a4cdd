#include "program.h"

#include "foundation/db.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmsplash.h"

#include <QApplication>

namespace kordavin {

int runProgram()
{
    // The program ends once its last window is closed, whichever window that
    // is (the start-up window closed while it waits, say), through its own
    // end: no way out leaves it running without a window, holding its file.
    // A window that closes ends the program through this rule alone; the
    // main window's close box and "Programm beenden" end it by their own
    // command.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject ending;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &ending, [] { frame::quitProgram(); });
    // The start-up window opens the database and leads on to the main window.
    // A failure to open (another copy of the program on the same file, say)
    // is told while it shows, above it, and the program ends once that has
    // been answered. When the user closed the window while the file opened,
    // the program ends as soon as the open is over, without a message.
    bool closed = false;
    if (!frmSplash::start(&closed)) {
        kdb::Db::closeAndUnlock();
        return closed ? 0 : 1;
    }
    // Whoever started the program (a script, a test) learns that it is up
    // with its database open.
    qInfo("Kordavin is running on %s", qPrintable(kdb::Db::databaseFile()));
    const int code = QApplication::exec();
    kdb::Db::closeAndUnlock();
    return code;
}

}  // namespace kordavin
