/*
 * Checks how the file entries of a setup.lst become lines of a script's [Files] section. The first
 * test takes single entries through buildScriptLine and looks at the destination and source folder
 * helpers on their own. The second writes a small list to a temporary folder, converts it whole
 * with convertSetupList and then does the same through the window's field and button.
 */
#include "maintenance/iss_files.h"
#include "maintenance/maintenance_windows.h"
#include "test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

TEST(SetupList, ScriptLinesForEveryKindOfEntry)
{
    const QString folder = QStringLiteral("C:\\Paket\\support\\");
    struct Case { const char* entry; bool bootstrap; const char* tail; };
    // The extension and the $(...) words count in any letter case: x.Ocx gets restartreplace even
    // in the application folder, and $(tlbregister) works like $(TLBRegister). Both kinds of
    // registration bring noregerror with them. The bootstrap rows get sharedfile although their
    // last field is empty.
    const Case cases[] = {
        {"@GRID.OCX,$(WinSysPath),$(DLLSelfRegister),$(Shared)", false,
         "; Flags: restartreplace regserver noregerror sharedfile"},
        {"@a.dll,$(WinSysPath),,", true, "; Flags: restartreplace uninsneveruninstall sharedfile"},
        {"@a.dll,$(WinSysPath),$(TLBRegister),", true,
         "; Flags: restartreplace uninsneveruninstall regtypelib noregerror sharedfile"},
        {"@a.exe,$(AppPath),,", false, ""},
        {"@a.dll,$(AppPath),,$(shared)", false, "; Flags: sharedfile"},
        {"@a.tlb,$(AppPath),$(tlbregister),", false, "; Flags: regtypelib noregerror"},
        {"@x.Ocx,$(AppPath),,", false, "; Flags: restartreplace"},
        {"@short", false, ""},  // fewer than four fields: the missing ones are empty
    };
    for (const Case& c : cases) {
        const QString line = buildScriptLine(QString::fromUtf8(c.entry), folder, c.bootstrap);
        // The tail has to follow CopyMode directly, so an empty tail proves that the whole Flags
        // part is left out.
        EXPECT_TRUE(line.endsWith(QStringLiteral("CopyMode: alwaysskipifsameorolder") + QString::fromUtf8(c.tail)))
            << line.toStdString();
    }
    EXPECT_EQ(buildScriptLine("@GRID.OCX,$(WinSysPath),$(DLLSelfRegister),$(Shared)", folder, false),
              QStringLiteral("Source: \"C:\\Paket\\support\\GRID.OCX\"; DestDir: \"{sys}\"; "
                             "CopyMode: alwaysskipifsameorolder; Flags: restartreplace regserver noregerror sharedfile"));
    // The rest of the destination comes back in lower case, and an unknown word stays in place
    // instead of being dropped.
    EXPECT_EQ(destinationOf("$(AppPath)\\Daten"), QStringLiteral("{app}\\daten"));
    EXPECT_EQ(destinationOf("$(WinSysPathSysFile)"), QStringLiteral("{sys}"));
    EXPECT_EQ(destinationOf("$(Other)"), QStringLiteral("$(other)"));
    // The support folder takes the separator of the given path; a bare file name gets a backslash.
    EXPECT_EQ(sourceFolderOf("C:\\Paket\\setup.lst"), folder);
    EXPECT_EQ(sourceFolderOf("/srv/paket/setup.lst"), QStringLiteral("/srv/paket/support/"));
    EXPECT_EQ(sourceFolderOf("setup.lst"), QStringLiteral("support\\"));
}

TEST(SetupList, SectionsStopAtTheFirstGapAndTheWindowReplacesItsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("setup.lst");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The empty File1 gives no line, and "file1 = " is read despite its case and blanks. File3 is
    // missing, so reading ends before File4 and two Source lines remain, a.dll and b.dll.
    f.write("[bootstrap files]\r\nFile1=\r\n[Setup1 Files]\r\nfile1 = @a.dll,$(AppPath),,\r\nFile2=@b.dll,$(AppPath),,\r\n"
            "File4=@d.dll,$(AppPath),,\r\n");
    // Closing writes the buffered text out, which has to happen before the converter opens the
    // file by its path.
    f.close();
    const QString text = convertSetupList(path);
    EXPECT_EQ(text.count(QStringLiteral("Source: ")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("d.dll")));
    EXPECT_EQ(convertSetupList(QString()), QStringLiteral("[Files]\r\n"));

    IssFilesWindow w;
    w.setupFileField()->setText(path);
    w.createButton()->click();
    w.createButton()->click();
    EXPECT_EQ(w.filesField()->toPlainText().count(QStringLiteral("[Files]")), 1);
    w.setupFileField()->setText(QString());
    EXPECT_FALSE(w.createButton()->isEnabled());
}

}  // namespace
