// The help files in the program's folder and the product's home page.
#pragma once

#include <QString>

class QWidget;

namespace htmlhelp {
// Kind 1: the program folder followed by "/pokalan.chm"; any other kind: "".
QString HelpFilePath(int kind);
// Opens the help file of that kind with the desktop's viewer for it; tells
// the user when none could show it.
void ShowHelp(int kind, QWidget* owner = nullptr);
}  // namespace htmlhelp

namespace mod_website {
// The product's home page.
inline const QString kHomePage = QStringLiteral("https://www.kordavin.de/");
// Opens the target with the desktop's program for it (a web address in the
// default browser), with the busy pointer meanwhile. False when nothing
// could open it.
bool OpenUrl(QWidget* owner, const QString& target);
}  // namespace mod_website

namespace kordavin::frame {
// The PDF manual's path: the program folder, a separator where it has none
// at its end, and "pokalan.pdf" – or, while the program runs in English,
// its English edition "pokalan_en.pdf" where that file exists.
QString pdfHelpPath();
}  // namespace kordavin::frame
