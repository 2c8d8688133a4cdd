/*
 * Moves the settings between the table a_system and text values that input fields can hold. load
 * turns the columns into text, validate fills in and checks the two points fields, and store turns
 * the text back into numbers. store checks nothing itself, so validate has to pass first on the
 * same object, which it may change.
 */
#include "system_settings.h"

#include "foundation/db.h"

namespace kordavin::settings {

std::optional<SystemValues> load()
{
    auto rows = kdb::Db::query(QStringLiteral(
        "select sy_lgidx, sy_erglen, sy_ptswin, sy_ptsdraw, sy_curr from a_system ORDER BY rowid"));
    if (!rows)
        return std::nullopt;
    // These values stand when the table has no row; the same fallbacks replace single NULL columns
    // below.
    SystemValues v{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), {}};
    // Should there be more than one row, the last one read is shown.
    while (rows->next()) {
        auto text = [&](int i, const QString& fallback) {
            const QVariant x = rows->value(i);
            return x.isNull() ? fallback : x.toString();
        };
        v.languagex = text(0, QStringLiteral("1"));
        v.erglenx = text(1, QStringLiteral("1"));
        v.ptswin = text(2, QStringLiteral("0"));
        v.ptsdraw = text(3, QStringLiteral("0"));
        v.curr = text(4, QString());
    }
    return v;
}

bool isPoints(const QString& text)
{
    // Only the ASCII digits pass, so "10", "-1" and digits of other scripts fail.
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

BadField validate(SystemValues& v)
{
    if (v.ptswin.isEmpty() || v.ptswin == QStringLiteral(" "))
        v.ptswin = QStringLiteral("0");
    if (v.ptsdraw.isEmpty() || v.ptsdraw == QStringLiteral(" "))
        v.ptsdraw = QStringLiteral("0");
    if (!isPoints(v.ptswin))
        return BadField::PtsWin;
    if (!isPoints(v.ptsdraw))
        return BadField::PtsDraw;
    return BadField::None;
}

bool store(const SystemValues& v)
{
    // toInt gives 0 for text that is no number; curr is cut to its first three characters.
    return kdb::Db::exec(QStringLiteral("Update a_system set sy_erglen = ?, sy_ptswin = ?, sy_ptsdraw = ?,"
                                        " sy_lgidx = ?, sy_curr = ? WHERE sy_id = 1"),
                         {v.erglenx.toInt(), v.ptswin.toInt(), v.ptsdraw.toInt(), v.languagex.toInt(),
                          v.curr.left(3)});
}

}  // namespace kordavin::settings
