/*
 * Converts the file list of a setup list into the "[Files]" section of an Inno Setup script.
 * convertSetupList() loads the list through IniFile, derives the source folder from the list's
 * path and walks the numbered entries of two sections. buildScriptLine() turns each entry into one
 * line, with destinationOf() translating the folder macros. Nothing is written to disk; the script
 * comes back as text.
 */
#include "iss_files.h"

#include <QFile>
#include <QStringList>

namespace kordavin::maintenance {

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also removes the CR that splitting at LF leaves on Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Stored in lower case, as value() lowers its arguments too. A section that appears
            // twice is merged into one.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with an empty key (0). Later "=" signs belong to
        // the value.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        auto& keys = ini.sections_[section];
        if (!keys.contains(key))  // the first entry of a key counts
            keys.insert(key, line.mid(eq + 1).trimmed().left(255));
    }
    return ini;
}

IniFile IniFile::fromFile(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return fromText(QString::fromLocal8Bit(f.readAll()));
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const auto s = sections_.constFind(section.trimmed().toLower());
    if (s == sections_.constEnd())
        return fallback;
    const auto v = s->constFind(key.trimmed().toLower());
    // The fallback stands in for a missing key only; a key present with nothing after "=" gives an
    // empty text.
    return v == s->constEnd() ? fallback : *v;
}

QString sourceFolderOf(const QString& setupListPath)
{
    const int back = setupListPath.lastIndexOf(QLatin1Char('\\'));
    const int slash = setupListPath.lastIndexOf(QLatin1Char('/'));
    // The later separator of either kind wins: "C:\a/setup.lst" gives "C:\a/support/". A bare file
    // name gives the relative "support\".
    const int cut = std::max(back, slash);
    if (cut < 0)
        return QStringLiteral("support\\");
    const QChar sep = setupListPath.at(cut);
    return setupListPath.left(cut + 1) + QStringLiteral("support") + sep;
}

QString destinationOf(const QString& field)
{
    // The names are in lower case to match the lowered field. Each includes its closing bracket,
    // so "$(winpath)" cannot match inside a longer name. Unknown macros stay in the text.
    static const std::pair<const char*, const char*> macros[] = {
        {"$(winpath)", "{win}"},        {"$(winsyspath)", "{sys}"}, {"$(winsyspathsysfile)", "{sys}"},
        {"$(msdaopath)", "{dao}"},      {"$(commonfiles)", "{cf}"}, {"$(apppath)", "{app}"},
    };
    QString d = field.toLower();
    for (const auto& [macro, constant] : macros) {
        d = d.toLower();
        d.replace(QLatin1String(macro), QLatin1String(constant));
    }
    return d;
}

// Uses the first four comma-separated fields: name, destination, registration, sharing. Outside
// bootstrap, "@Foo.ocx,$(WinSysPath),$(DLLSelfRegister),$(Shared)" gives DestDir "{sys}" and the
// flags "restartreplace regserver noregerror sharedfile".
QString buildScriptLine(const QString& entry, const QString& folder, bool bootstrap)
{
    const QStringList f = entry.split(QLatin1Char(','));
    auto field = [&](int i) { return i < f.size() ? f[i] : QString(); };
    // The first character of the name field is dropped whatever it is, so "@Foo.ocx" becomes
    // "Foo.ocx".
    const QString name = field(0).mid(1);
    const QString dest = destinationOf(field(1));
    const QString reg = field(2).toLower();
    QString regPart;
    if (reg == QStringLiteral("$(dllselfregister)"))
        regPart = QStringLiteral("regserver noregerror");
    else if (reg == QStringLiteral("$(tlbregister)"))
        regPart = QStringLiteral("regtypelib noregerror");
    const QString sharePart =
        (bootstrap || field(3).toLower() == QStringLiteral("$(shared)")) ? QStringLiteral("sharedfile") : QString();
    // Either part may be empty; trimming removes the blank left over.
    QString flags = (regPart + QLatin1Char(' ') + sharePart).trimmed();
    // Bootstrap files get restartreplace whatever their extension, other files only as .ocx.
    if (bootstrap)
        flags = (QStringLiteral("restartreplace uninsneveruninstall ") + flags).trimmed();
    else if (name.endsWith(QStringLiteral(".ocx"), Qt::CaseInsensitive))
        flags = (QStringLiteral("restartreplace ") + flags).trimmed();
    QString line = QStringLiteral("Source: \"") + folder + name + QStringLiteral("\"; DestDir: \"") + dest
        + QStringLiteral("\"; CopyMode: alwaysskipifsameorolder");
    if (!flags.isEmpty())
        line += QStringLiteral("; Flags: ") + flags;
    return line;
}

QString convertSetupList(const QString& setupListPath)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("[Files]") + crlf;
    // An unreadable list acts like an empty one, so the result is then just the "[Files]" line.
    const IniFile ini = IniFile::fromFile(setupListPath);
    const QString folder = sourceFolderOf(setupListPath);
    const std::pair<const char*, bool> sections[] = {{"Bootstrap Files", true}, {"Setup1 Files", false}};
    for (const auto& [section, bootstrap] : sections) {
        // Numbering starts at 1 and must have no gap: with File1 and File3 only File1 is
        // converted. The count restarts for the second section.
        for (int n = 1;; ++n) {
            const QString v = ini.value(QLatin1String(section), QStringLiteral("File%1").arg(n));
            if (v.isEmpty())
                break;
            out += buildScriptLine(v, folder, bootstrap) + crlf;
        }
    }
    return out;
}

}  // namespace kordavin::maintenance
