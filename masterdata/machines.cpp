/*
 * Reads and writes the rows of Automaten and turns them into list cells. Availability is a bool in
 * MachineRow but a number in the table, so it is converted on each read and write. A sort text
 * reaches the SQL only after a check against the known orders.
 */
#include "machines.h"
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"

namespace kordavin::machines {

QString defaultOrder() { return QStringLiteral("a_desc ASC"); }

// The second term sorts by description within equal flags, upwards in both directions. With A and
// B free and C taken, ascending gives A, B, C and descending gives C, A, B.
const QVector<SortKey>& sortKeys()
{
    // Flags are stored -1/0, so the free machines come first ascending.
    static const QVector<SortKey> keys{
        {1, QStringLiteral("a_desc ASC, a_desc"), QStringLiteral("a_desc DESC, a_desc")},
        {2, QStringLiteral("a_available ASC, a_desc"), QStringLiteral("a_available DESC, a_desc")},
    };
    return keys;
}

std::optional<QVector<MachineRow>> list(const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    const QString order = known.isKnownOrder(orderText) ? orderText : defaultOrder();
    auto rows = kdb::Db::query(QStringLiteral("select a_key, a_desc, a_available from Automaten ORDER BY ") +
                               kordavin::germanOrder(order) + QStringLiteral(", a_key"));
    // A failed query gives nullopt, which callers can tell from an empty table.
    if (!rows)
        return std::nullopt;
    QVector<MachineRow> out;
    while (rows->next())
        out.append({rows->value(0).toLongLong(), rows->value(1).toString(), kdb::isTrue(rows->value(2))});
    return out;
}

QStringList listCells(const MachineRow& r)
{
    // The flag appears twice, once to be seen and once to be read back: a free machine ends in
    // "X", "-1", a taken one in an empty cell and "0".
    return {QString::number(r.id), r.desc, r.available ? QStringLiteral("X") : QString(),
            QString::number(kdb::flag(r.available))};
}

bool insert(const MachineRow& r)
{
    return kdb::Db::exec(QStringLiteral("Insert into Automaten(a_desc, a_available) values (?, ?)"),
                         {r.desc, kdb::flag(r.available)});
}

bool update(const MachineRow& r)
{
    return masterdata::updateExistingRow(QStringLiteral("Update Automaten set a_desc = ?, a_available = ? WHERE a_key = ?"),
                         {r.desc, kdb::flag(r.available), r.id});
}

bool remove(qint64 id) { return kdb::Db::exec(QStringLiteral("Delete from Automaten WHERE a_key = ?"), {id}); }

bool releaseAll()
{
    // Without a WHERE the update covers the whole table, including machines already free.
    return masterdata::updateExistingRow(QStringLiteral("Update Automaten set a_available = ?"), {kdb::flag(true)});
}

}  // namespace kordavin::machines
