// What the frame windows share: the main window's life (load, the reload
// after a language or settings change, the end of the program), the program
// folder the help files are looked for in, and the artwork of the start page.
#pragma once

#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace kordavin {
class DemoMDI;
}

namespace kordavin::frame {

// The main window, or null before it is loaded.
DemoMDI* mainWindow();
// Creates the main window; its load runs and it is shown.
DemoMDI* loadMainWindow();

// The reload that follows a language switch or a settings save, after the
// caller has stored a_system and loaded the global texts: the calling window
// closes, the main window closes with every child window, and a new main
// window loads (in the stored language) and is shown. The application keeps
// running throughout.
void ReloadMainWindow(QWidget* caller);
// Whether every window may go for the reload: those that hold typed input
// ask their user. Callers ask before they store anything.
bool mayReloadMainWindow();

// Stores the language of the user interface (1 German, 2 English) in a_system
// and runs the reload: the start page's flags.
bool SwitchLanguage(int languageIndex, QWidget* caller);

// Ends the program at once; no window's close handling runs. Tests replace it.
void quitProgram();
void setQuitHandler(std::function<void()> h);  // empty = leave the event loop

// The folder of the program (help files). Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);  // empty = the executable's folder

// Opens an address or a file with the desktop's program for it. False when
// nothing could open it. Tests replace it.
bool openExternal(const QUrl& url);
void setExternalOpener(std::function<bool(const QUrl&)> f);  // empty = desktop

// The shared background picture of the main window and the start page; the
// work windows take it without the product's name.
QPixmap SharedBackground(const QSize& size, bool withName = true);
// The flag pictures of the language choice.
QPixmap germanFlag(const QSize& size);
QPixmap britishFlag(const QSize& size);
QPixmap usFlag(const QSize& size);

}  // namespace kordavin::frame
