/*
 * Reads and writes table Teams through kdb::Db. Both lists come from read(), which joins the order
 * into the SQL, so it is handed only a checked or fixed text. insert and update store the captain
 * as given; normaliseCaptain is a separate step for the caller to run before them.
 */
#include "teams.h"
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"

namespace kordavin::teams {

QString defaultOrder() { return QStringLiteral("t_name"); }

// Descending by captain turns the team name as well, so the teams of one captain also run
// backwards.
const QVector<SortKey>& sortKeys()
{
    // The name and short-name columns sort by themselves alone.
    static const QVector<SortKey> keys{
        {1, QStringLiteral("t_name ASC"), QStringLiteral("t_name DESC")},
        {2, QStringLiteral("t_namek ASC"), QStringLiteral("t_namek DESC")},
        {3, QStringLiteral("t_captainname, t_name ASC"), QStringLiteral("t_captainname DESC, t_name DESC")},
    };
    return keys;
}

namespace {
std::optional<QVector<TeamRow>> read(const QString& order)
{
    auto rows = kdb::Db::query(
        QStringLiteral("select t_id, t_name, t_namek, t_captain, t_captainname from Teams ORDER BY ") + kordavin::germanOrder(order) +
        QStringLiteral(", t_id"));
    // Nothing means the query failed; a table without teams gives an empty vector.
    if (!rows)
        return std::nullopt;
    QVector<TeamRow> out;
    while (rows->next()) {
        TeamRow r;
        r.id = rows->value(0).toLongLong();
        r.name = rows->value(1).toString();
        r.namek = rows->value(2).toString();
        r.captain = rows->value(3).toLongLong();
        r.captainname = rows->value(4).toString();
        out.append(r);
    }
    return out;
}
}  // namespace

std::optional<QVector<TeamRow>> list(const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    return read(known.isKnownOrder(orderText) ? orderText : defaultOrder());
}

std::optional<QVector<TeamRow>> byName() { return read(QStringLiteral("t_name")); }

QStringList listCells(const TeamRow& r)
{
    return {QString::number(r.id), r.name, r.namek, r.captainname, QString::number(r.captain)};
}

void normaliseCaptain(qint64& captain, QString& captainname)
{
    // The name is tested first, so that an id cleared here also empties the name below: captain 5
    // with " " ends as 0 and "". Only an empty name or exactly one blank counts as none; two
    // blanks stay a name.
    if (captainname.isEmpty() || captainname == QLatin1String(" "))
        captain = 0;
    if (captain == 0)
        captainname.clear();
}

bool insert(const TeamRow& r)
{
    return kdb::Db::exec(
        QStringLiteral("Insert into Teams(t_name, t_namek, t_captain, t_captainname) values(?, ?, ?, ?)"),
        {r.name, r.namek, r.captain, r.captainname});
}

bool update(const TeamRow& r)
{
    return masterdata::updateExistingRow(QStringLiteral("Update Teams set t_name = ?, t_namek = ?, t_captain = ?,"
                                        " t_captainname = ? WHERE t_id = ?"),
                         {r.name, r.namek, r.captain, r.captainname, r.id});
}

bool remove(qint64 id) { return kdb::Db::exec(QStringLiteral("Delete from Teams WHERE t_id = ?"), {id}); }

}  // namespace kordavin::teams
