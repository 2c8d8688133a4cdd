#include "program.h"

#include "foundation/db.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmsplash.h"

#include <QApplication>

namespace kordavin {

int runProgram()
{
    // The program ends once its last window is closed, whichever window that
    // is, and through its own end: no way out leaves it running without a
    // window, holding its file.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject ending;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &ending, [] { frame::quitProgram(); });
    // The start-up window opens the database and leads on to the main window.
    // A failure to open (another copy of the program on the same file, say)
    // is told while it shows, above it, and the program ends once that has
    // been answered; so it does when the user closed the window while the
    // file opened.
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
