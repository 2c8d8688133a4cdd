#include "foundation/db.h"
#include "foundation/frame/frmsplash.h"
#include "register_windows.h"
#include "results/placings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kordavin"));
    // The program ends by "Programm beenden" or the main window's close box,
    // not when a window such as the start-up window goes away.
    QApplication::setQuitOnLastWindowClosed(false);
    kordavin::registerAllWindows();
    // Stored placings and their points follow every write from the first on.
    kordavin::results::registerPlacingsStep();

    // The start-up window opens the database and leads on to the main window.
    // A failure to open (another copy of the program on the same file, say)
    // is told while it shows, above it, and the program ends once that has
    // been answered.
    if (!kordavin::frmSplash::start())
        return 1;
    // Whoever started the program (a script, a test) learns that it is up
    // with its database open.
    qInfo("Kordavin is running on %s", qPrintable(kdb::Db::databaseFile()));
    return app.exec();
}
