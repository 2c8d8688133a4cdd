#include "foundation/module1.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "register_windows.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kordavin"));
    kordavin::registerAllWindows();

    // The start-up window opens the database and leads on to the main window.
    if (kordavin::WindowRegistry::show(QStringLiteral("frmStartup")))
        return app.exec();

    if (!Module1::OpenDatabase())
        return 1;
    kordavin::state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();
    QLabel label(kordavin::state().MainTitle);
    label.setMinimumSize(400, 100);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    return app.exec();
}
