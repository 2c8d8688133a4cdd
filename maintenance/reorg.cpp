/*
 * Sorts the rows of database tables and renumbers their keys. reorganise() wraps one transaction
 * around reorganiseOne(), which reads a table's definition from SQLite's schema, sorts the rows
 * into a work copy and moves them back. Since row keys change, the caller must first find
 * windowsHoldingRowKeys() empty; reorganise() does not check that itself. A failure leaves a text
 * in `why` when this code found the cause, and an empty `why` when a statement failed.
 */
#include "reorg.h"

#include "sql_names.h"

#include "foundation/db.h"
#include "foundation/window_registry.h"

#include <QRegularExpression>

using kdb::Db;

namespace kordavin::maintenance {

namespace {

bool tableExists(const QString& name)
{
    return Db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {name}, 0)
               .toInt() > 0;
}

// Empty when no such table exists, which workCopyStatement() turns into an empty statement.
QString tableSql(const QString& name)
{
    return Db::scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {name})
        .toString();
}

struct Column {
    QString name;
    bool key = false;
};

// Columns come in declaration order. SQLite reports pk as 0 outside the primary key and as the
// position within it, counted from 1, otherwise; hence the test for more than 0.
QVector<Column> columnsOf(const QString& table)
{
    QVector<Column> out;
    if (auto rows = Db::query(QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"), {table})) {
        while (rows->next())
            out.append({rows->value(0).toString(), rows->value(1).toInt() > 0});
    }
    return out;
}

// The table's own CREATE statement, made to create the work copy instead.
QString workCopyStatement(const QString& table, const QString& createSql)
{
    // The name may be in double quotes, brackets, backticks or bare; a bare one ends at a blank or
    // an opening parenthesis.
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(createSql);
    if (!m.hasMatch())
        return {};
    // Everything behind the old name is kept as it stands: CREATE TABLE T_Gruppen (a, b) becomes
    // CREATE TABLE "T_Gruppen_wk" (a, b).
    return QStringLiteral("CREATE TABLE ") + quotedName(table + QStringLiteral("_wk")) + createSql.mid(m.capturedEnd(1));
}

// Returns false with `why` filled for a finding of its own, or with `why` untouched when a
// statement failed; reorganise() tells the two apart by that, so a new failure path must keep to
// it.
bool reorganiseOne(const ReorgTable& t, QString* why)
{
    const QString work = t.table + QStringLiteral("_wk");
    // A table that lost its name in an interrupted run gets it back first.
    if (!tableExists(t.table) && tableExists(work)) {
        if (!Db::exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(work), quotedName(t.table))))
            return false;
    }
    if (!tableExists(t.table)) {
        *why = QStringLiteral("Die Tabelle %1 fehlt in der Datenbank.").arg(t.table);
        return false;
    }
    // A stale work copy would mix old rows into the new order.
    if (tableExists(work) && !Db::exec(QStringLiteral("DROP TABLE %1").arg(quotedName(work))))
        return false;

    const QVector<Column> columns = columnsOf(t.table);
    QStringList all, nonKey;
    QString key;
    for (const Column& c : columns) {
        all << quotedName(c.name);
        // The first primary key column is the one renumbered. Further ones would count as ordinary
        // columns and be copied with their values.
        if (c.key && key.isEmpty())
            key = c.name;
        else
            nonKey << quotedName(c.name);
    }
    if (key.isEmpty()) {
        *why = QStringLiteral("Die Tabelle %1 hat keinen Schlüssel.").arg(t.table);
        return false;
    }
    const QString create = workCopyStatement(t.table, tableSql(t.table));
    if (create.isEmpty()) {
        *why = QStringLiteral("Die Definition der Tabelle %1 ist nicht lesbar.").arg(t.table);
        return false;
    }
    QStringList order;
    for (const QString& c : t.sortColumns)
        order << quotedName(c);
    // Example: keys 2, 5 and 9 with sort values B, A and A are read in the order 5, 9, 2 and
    // become 1, 2, 3.
    order << quotedName(key);  // rows equal in the sort columns keep their old order

    // Leaves out the key, so that SQLite assigns it while the sorted rows go into the work copy.
    // The way back uses allCols, because there the new keys must be carried over unchanged.
    const QString cols = nonKey.join(QStringLiteral(", "));
    // The steps are chained with &&, so the first failure stops the rest: the table is not emptied
    // unless the copy succeeded, and the work copy is not dropped unless the rows are back.
    // sqlite_sequence exists only in a database that has had an AUTOINCREMENT table, so the reset
    // relies on such a definition.
    const QString allCols = all.join(QStringLiteral(", "));
    // 1. The work copy takes the rows in sort order; its fresh autonumber
    //    gives them the keys 1..n in that order.
    // 2. The table is emptied, its number counter reset, and the rows come
    //    back with their new keys; the counter then stands at n.
    return Db::exec(create)
        && Db::exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                        .arg(quotedName(work), cols, quotedName(t.table), order.join(QStringLiteral(", "))))
        && Db::exec(QStringLiteral("DELETE FROM %1").arg(quotedName(t.table)))
        && Db::exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t.table})
        && Db::exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                        .arg(quotedName(t.table), allCols, quotedName(work), quotedName(key)))
        && Db::exec(QStringLiteral("DROP TABLE %1").arg(quotedName(work)));
}

}  // namespace

const QVector<ReorgTable>& reorgTables()
{
    // Sort columns run from the most to the least significant.
    static const QVector<ReorgTable> tables = {
        {QStringLiteral("T_Tabelle"),
         {QStringLiteral("Pokalanid"), QStringLiteral("Rundenid"), QStringLiteral("Gruppe"), QStringLiteral("Platz")}},
        {QStringLiteral("T_Gruppen"),
         {QStringLiteral("Pokalanid"), QStringLiteral("Rundenid"), QStringLiteral("Gruppe"), QStringLiteral("Pos")}},
        {QStringLiteral("T_RRSchema"),
         {QStringLiteral("Pokalanid"), QStringLiteral("Rundenid"), QStringLiteral("Gruppe"), QStringLiteral("Spielid")}},
    };
    return tables;
}

QStringList windowsHoldingRowKeys()
{
    // A window that keeps row keys of these tables must be listed here under its registry name, or
    // it will not hold back a reorganisation.
    static const QStringList holders = {
        // groups and round robin
        QStringLiteral("frmGruppenauslosung"), QStringLiteral("frmRRErstellung"), QStringLiteral("frmGruppen"),
        QStringLiteral("frmRREingabe"), QStringLiteral("frmRRTabellen"), QStringLiteral("frmRRTabellen_print"),
        QStringLiteral("frmRRSpielplan"), QStringLiteral("frmRRSpieler"), QStringLiteral("frmSpielernachm_RR"),
        // final tables and coin money
        QStringLiteral("frmKOTabelle"), QStringLiteral("frmTVTabelle1"), QStringLiteral("frmTVTabelle"),
        QStringLiteral("frmEinwurf"), QStringLiteral("frmEinwurfRR"),
        // take-over from an earlier round's placings
        QStringLiteral("frmSpieleruebern_T"),
    };
    QStringList open;
    for (const QString& name : holders)
        if (WindowRegistry::isOpen(name))
            open << name;
    return open;
}

ReorgResult reorganise(const ReorgProgress& progress, const QVector<ReorgTable>& tables)
{
    ReorgResult result;
    QString why;
    int done = 0;
    if (progress)
        progress(0, int(tables.size()));
    // A false from the lambda fails the whole transaction, so tables already done are undone
    // together with the one that failed.
    result.ok = Db::transaction([&] {
        for (const ReorgTable& t : tables) {
            if (!reorganiseOne(t, &why))
                return false;
            // Progress is reported while the transaction is still open; done equal to total does
            // not yet mean that the changes are stored, only result.ok does.
            ++done;
            if (progress)
                progress(done, int(tables.size()));
        }
        return true;
    });
    if (!result.ok) {
        // An empty `why` also covers a transaction that fails outside reorganiseOne(); the message
        // then comes from the database layer.
        result.reported = why.isEmpty();
        result.message = why.isEmpty() ? Db::lastError() : why;
    }
    return result;
}

}  // namespace kordavin::maintenance
