/*
 * Builds the paths of the help files in the program folder and hands files and web addresses to
 * the desktop, telling the user when that fails. ShowHelp takes its path from HelpFilePath and
 * does nothing on an empty one. OpenUrl also returns the outcome to its caller, while pdfHelpPath
 * only builds a path and opens nothing.
 */
#include "help.h"

#include "frame.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace htmlhelp {

QString HelpFilePath(int kind)
{
    if (kind != 1)
        return {};
    return QDir(kordavin::frame::programFolder()).filePath(QStringLiteral("pokalan.chm"));
}

void ShowHelp(int kind, QWidget* owner)
{
    const QString path = HelpFilePath(kind);
    if (path.isEmpty())
        return;
    // A missing file is caught first, so the desktop is not asked to open it; both failures end in
    // the same message.
    if (!QFileInfo::exists(path) || !kordavin::frame::openExternal(QUrl::fromLocalFile(path))) {
        kordavin::Prompt::message(owner,
                                  QFileInfo(path).fileName() +
                                      mod_language::text(QStringLiteral("DemoMDInichtinstalliert"),
                                                         QStringLiteral(" (nicht installiert)")),
                                  kordavin::PromptIcon::Information);
    }
}

}  // namespace htmlhelp

namespace mod_website {

bool OpenUrl(QWidget* owner, const QString& target)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = kordavin::frame::openExternal(QUrl(target));
    // Override cursors stack, so this takes off the one set above, before the message box can
    // appear under a busy pointer.
    QApplication::restoreOverrideCursor();
    if (!ok)
        kordavin::Prompt::message(owner,
                                  mod_language::text(QStringLiteral("msgboxnobrowser"),
                                                     QStringLiteral("Es konnte kein Browser gestartet werden.")) +
                                      QLatin1Char(' ') + target,
                                  kordavin::PromptIcon::Information);
    return ok;
}

}  // namespace mod_website

namespace kordavin::frame {

QString pdfHelpPath()
{
    QString folder = programFolder();
    // Either separator at the end counts: "C:/x/" stays as it is, "C:/x" gets a slash.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator()))
        folder += QLatin1Char('/');
    // The English edition where the program runs in English and it is there.
    if (state().LanguageIndex == 2 && QFileInfo::exists(folder + QStringLiteral("pokalan_en.pdf")))
        return folder + QStringLiteral("pokalan_en.pdf");
    return folder + QStringLiteral("pokalan.pdf");
}

}  // namespace kordavin::frame
