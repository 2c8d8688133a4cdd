#include "program.h"
#include "register_windows.h"
#include "results/placings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kordavin"));
    kordavin::registerAllWindows();
    // Stored placings and their points follow every write from the first on.
    kordavin::results::registerPlacingsStep();
    return kordavin::runProgram();
}
