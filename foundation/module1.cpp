/*
 * Opens the database and carries its settings row into the shared state, and offers small helpers
 * for Null values and stored colours. OpenDatabase() runs the steps in order: old texts dropped,
 * file opened, settings read. StoredLanguage() stands apart from this: it looks into the file over
 * a short-lived connection of its own and leaves the shared state alone.
 */
#include "module1.h"

#include "db.h"
#include "mod_language.h"
#include "shared_state.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace Module1 {

bool OpenDatabase()
{
    mod_language::clearCache();
    if (!kdb::Db::open())
        return false;
    ReadSettings();
    return true;
}

// Without a row, or when the query fails, the state keeps its former values.
void ReadSettings()
{
    auto& s = kordavin::state();
    // The one settings row; should there ever be more, the last one read wins.
    if (auto rows = kdb::Db::query(QStringLiteral("select sy_erglen, sy_lgidx, sy_curr from a_system ORDER BY rowid"))) {
        while (rows->next()) {
            s.ResultDigits = rows->value(0).toInt();
            s.LanguageIndex = s.SessionLanguage ? s.SessionLanguage : rows->value(1).toInt();
            s.CurrencyMark = rows->value(2).toString();
        }
    }
}

int StoredLanguage()
{
    const QString file = kdb::Db::databaseFile();
    if (!QFileInfo(file).isFile())
        return 0;
    const QString name = QStringLiteral("kordavin-language");
    int language = 0;
    {
        // The inner block ends the life of `db` and `q` before removeDatabase() is called; Qt
        // warns of a connection still in use when such objects outlive it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // With a timeout of 0 a locked file fails at once instead of holding up the start;
        // `language` then stays 0.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery q(db);
            // The one settings row; should there ever be more, the last one
            // read wins, as at the open.
            if (q.exec(QStringLiteral("select sy_lgidx from a_system ORDER BY rowid")))
                while (q.next())
                    language = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return language == 1 || language == 2 ? language : 0;
}

}  // namespace Module1

namespace FeldInhalt {

// `kind` matters only for a Null; any other value comes back unchanged.
QVariant NullSafeValue(const QVariant& value, FieldKind kind)
{
    if (!value.isNull())
        return value;
    switch (kind) {
    case FieldKind::Long:
    case FieldKind::Single: return QVariant(qint16(0));
    case FieldKind::YesNo: return QVariant(false);
    case FieldKind::Other: break;
    }
    return QVariant(QString(QLatin1String("")));
}

}  // namespace FeldInhalt

namespace kordavin {

// Only a top byte of 0x80 marks a system colour: 0x8000000F is looked up as 0x0F, the button face.
// Roles not listed give the window colour. The result has blue on top: red 240, green 200, blue
// 100 becomes 0x64C8F0.
std::uint32_t OleColorToRgb(std::uint32_t color)
{
    if ((color & 0xFF000000u) != 0x80000000u)
        return color;
    const QPalette pal = QApplication::palette();
    QColor c;
    switch (color & 0x00FFFFFFu) {
    case 0x18: c = pal.color(QPalette::ToolTipBase); break;   // tooltip background
    case 0x17: c = pal.color(QPalette::ToolTipText); break;   // tooltip text
    case 0x05: c = pal.color(QPalette::Base); break;          // window background
    case 0x08: c = pal.color(QPalette::Text); break;          // window text
    case 0x0D: c = pal.color(QPalette::Highlight); break;
    case 0x0E: c = pal.color(QPalette::HighlightedText); break;
    case 0x0F: c = pal.color(QPalette::Button); break;        // button face
    case 0x12: c = pal.color(QPalette::ButtonText); break;
    default: c = pal.color(QPalette::Window); break;
    }
    return std::uint32_t(c.blue()) << 16 | std::uint32_t(c.green()) << 8 | std::uint32_t(c.red());
}

// The lowest byte is red: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
QColor colorFromBgr(std::uint32_t bbggrr)
{
    const std::uint32_t c = OleColorToRgb(bbggrr);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString redButtonStyle()
{
    // The second rule is needed because a colour set by a style sheet would otherwise apply to the
    // disabled button as well.
    return QStringLiteral("QPushButton { color: #FF0000; } QPushButton:disabled { color: #9A9A9A; }");
}

}  // namespace kordavin
