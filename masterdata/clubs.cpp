/*
 * Reads and writes the rows of Vereine for the club lists and the club sheet. Both list functions
 * go through one private query, so they share its column order and its way of reporting failure.
 * Sort text ends up inside the SQL statement itself, while names and ids are bound as values.
 */
#include "clubs.h"
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"

namespace kordavin::clubs {

QString defaultOrder() { return QStringLiteral("v_name"); }

const QVector<SortKey>& sortKeys()
{
    // Built on the first call and then shared, so the returned reference stays valid. With two
    // clubs both short-named "AB", ascending leaves them in id order, while descending sorts them
    // by v_name from Z to A.
    static const QVector<SortKey> keys{
        {1, QStringLiteral("v_name ASC"), QStringLiteral("v_name DESC")},
        {2, QStringLiteral("v_namek ASC"), QStringLiteral("v_namek DESC, v_name DESC")},
    };
    return keys;
}

namespace {
std::optional<QVector<ClubRow>> read(const QString& order)
{
    // An ORDER BY column can't be bound as a parameter, so the text is joined in; callers must
    // pass only order texts defined here.
    auto rows = kdb::Db::query(QStringLiteral("select v_id, v_name, v_namek from Vereine ORDER BY ") + kordavin::germanOrder(order) +
                               QStringLiteral(", v_id"));
    // nullopt means the query failed; a table without clubs gives an empty vector instead.
    if (!rows)
        return std::nullopt;
    QVector<ClubRow> out;
    while (rows->next())
        out.append({rows->value(0).toLongLong(), rows->value(1).toString(), rows->value(2).toString()});
    return out;
}
}  // namespace

std::optional<QVector<ClubRow>> list(const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    return read(known.isKnownOrder(orderText) ? orderText : defaultOrder());
}

std::optional<QVector<ClubRow>> byName() { return read(QStringLiteral("v_name")); }

QStringList listCells(const ClubRow& r) { return {QString::number(r.id), r.name, r.namek}; }

bool insert(const ClubRow& r)
{
    return kdb::Db::exec(QStringLiteral("Insert into Vereine(v_name, v_namek) values (?, ?)"), {r.name, r.namek});
}

bool update(const ClubRow& r)
{
    // Values are bound by position, so the id comes last, matching the WHERE.
    return masterdata::updateExistingRow(QStringLiteral("Update Vereine set v_name = ?, v_namek = ? WHERE v_id = ?"),
                         {r.name, r.namek, r.id});
}

bool remove(qint64 id) { return kdb::Db::exec(QStringLiteral("Delete from Vereine WHERE v_id = ?"), {id}); }

}  // namespace kordavin::clubs
