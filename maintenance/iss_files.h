// Turns the file list of a setup list (setup.lst, an INI file with the
// sections "Bootstrap Files" and "Setup1 Files") into the lines of the
// "[Files]" section of an Inno Setup script.
#pragma once

#include <QHash>
#include <QString>

namespace kordavin::maintenance {

// A small INI reader: sections and keys compare without letter case, values
// are trimmed and cut to 255 characters, a missing key gives the default.
class IniFile {
public:
    static IniFile fromText(const QString& text);
    static IniFile fromFile(const QString& path);  // unreadable: empty
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;

private:
    QHash<QString, QHash<QString, QString>> sections_;
};

// The folder the files are taken from: the setup list's folder followed by
// "support" and the same separator ("C:\Paket\setup.lst" gives
// "C:\Paket\support\").
QString sourceFolderOf(const QString& setupListPath);

// The destination with the folder macros replaced ("$(WinSysPath)" is
// "{sys}"), all in lower case.
QString destinationOf(const QString& field);

// One script line. Fields missing from the entry count as empty.
QString buildScriptLine(const QString& entry, const QString& folder, bool bootstrap);

// "[Files]" and one line per entry of both sections, each line ended by
// CR LF; reading a section stops at the first empty "File<n>".
QString convertSetupList(const QString& setupListPath);

}  // namespace kordavin::maintenance
