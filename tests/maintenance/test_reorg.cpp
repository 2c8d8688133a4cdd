/*
 * Checks the reorganisation, which puts the rows of a table into sort order and numbers their keys
 * afresh from 1. The tests insert rows with gaps and in the wrong order, run reorganise directly
 * or through ReorgWindow, and compare keys, contents and table definitions before and after. They
 * also cover a failure half way, work copies (the table name with _wk added) left by an
 * interrupted run, and the question asked while a window that keeps row keys is open.
 */
#include "maintenance/maintenance_windows.h"
#include "maintenance/reorg.h"
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/progress.h"
#include "foundation/window_registry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

class Reorg : public test::DbFixture {
protected:
    // All rows of a table in key order, every column but the key as text
    // ("<null>" for a Null).
    QStringList rowsOf(const QString& table, const QString& order)
    {
        QStringList out;
        auto rows = kdb::Db::query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
        EXPECT_TRUE(rows.has_value());
        // A failed query leaves nothing to read, so the test is marked as failed and the list
        // stays empty.
        while (rows && rows->next()) {
            QStringList cells;
            const QSqlRecord rec = rows->record();
            // The loop starts at 1 to leave out the key, which the reorganisation is meant to
            // change; the other columns must stay equal.
            for (int i = 1; i < rec.count(); ++i)
                cells << (rows->value(i).isNull() ? QStringLiteral("<null>") : rows->value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList ids(const QString& table)
    {
        // A failed query gives an empty list, which matches none of the expected key lists.
        QStringList out;
        auto rows = kdb::Db::query(QStringLiteral("SELECT id FROM %1 ORDER BY rowid").arg(table));
        while (rows && rows->next())
            out << rows->value(0).toString();
        return out;
    }
    QString schemaOf(const QString& table)
    {
        QStringList out;
        // The indexes SQLite makes by itself have no sql text. Without ifnull the Null would
        // swallow type and name of such an index as well. The fixed order makes two results
        // comparable as plain text.
        auto rows = kdb::Db::query(QStringLiteral("SELECT type || ':' || name || ':' || ifnull(sql, '') FROM sqlite_master "
                                                  "WHERE tbl_name = ? ORDER BY type, name"),
                                   {table});
        while (rows && rows->next())
            out << rows->value(0).toString();
        return out.join(QLatin1Char('\n'));
    }
};

// One table for the test below. The values there are bound by position, so insertCols has to keep
// the order of Pokalanid, Rundenid, Gruppe, sort key, player and text column.
struct TableCase {
    const char* table;
    const char* sortKey;     // the sort column after Pokalanid, Rundenid, Gruppe
    const char* extraCol;    // a text column to put a Null into
    const char* insertCols;  // columns inserted by the test
};

const TableCase kTables[] = {
    {"T_Tabelle", "Platz", "kzdv", "Pokalanid, Rundenid, Gruppe, Platz, Spielerid, kzdv"},
    {"T_Gruppen", "Pos", "Teamk", "Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Teamk"},
    {"T_RRSchema", "Spielid", "Teamk2", "Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Teamk2"},
};

TEST_F(Reorg, RowsComeBackInSortOrderWithFreshKeysAndTheSameDefinition)
{
    for (const TableCase& c : kTables) {
        const QString table = QLatin1String(c.table);
        // A column that may hold Null, as older files have it.
        const QString sqlText = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
        // Only the NOT NULL of the one text column is cut out: the part up to it is captured and
        // put back, so "kzdv TEXT NOT NULL " becomes "kzdv TEXT ".
        QString nullable = sqlText;
        nullable.replace(QRegularExpression(QStringLiteral("(%1\\s+TEXT\\s+)NOT NULL ").arg(QLatin1String(c.extraCol))),
                         QStringLiteral("\\1"));
        // If the pattern found nothing, the column would still refuse Null and the insert of the
        // Null row below could not work.
        ASSERT_NE(nullable, sqlText) << c.table;
        // SQLite drops the indexes together with their table, so their definitions are read first
        // and run again afterwards. Those without sql text come back with the table itself.
        QStringList indexSql;
        {
            // The inner scope ends this query before the table is dropped, since SQLite refuses a
            // DROP TABLE while a SELECT is still open.
            auto rows = kdb::Db::query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                                      "AND sql IS NOT NULL ORDER BY name"),
                                       {table});
            while (rows && rows->next())
                indexSql << rows->value(0).toString();
        }
        sql(QStringLiteral("DROP TABLE ") + table);
        sql(nullable);
        for (const QString& s : indexSql)
            sql(s);

        // Out of order, with gaps in the keys and one Null.
        const QString ins = QStringLiteral("INSERT INTO %1 (id, %2) VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table, QLatin1String(c.insertCols));
        // In sort order the old keys are 93 (1,1,0,1), 7 (1,1,0,2), 12 (1,2,1,1) and 40 (2,1,0,3);
        // they have to become 1, 2, 3 and 4.
        sql(ins, {40, 2, 1, 0, 3, 11, QStringLiteral("c")});
        sql(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (7, 1, 1, 0, 2, 12, NULL)").arg(table, QLatin1String(c.insertCols)));
        sql(ins, {93, 1, 1, 0, 1, 13, QStringLiteral("a")});
        sql(ins, {12, 1, 2, 1, 1, 14, QStringLiteral("Dart's")});
        // A work copy left over from an interrupted run, with a row of its own.
        sql(QStringLiteral("CREATE TABLE %1_wk (id INTEGER PRIMARY KEY AUTOINCREMENT, Pokalanid INTEGER)").arg(table));
        // If the run took over this old copy, the 99 would turn up in the comparison of the rows.
        sql(QStringLiteral("INSERT INTO %1_wk (Pokalanid) VALUES (99)").arg(table));

        const QString order = QStringLiteral("Pokalanid, Rundenid, Gruppe, %1").arg(QLatin1String(c.sortKey));
        // Rows and definition are read after the table was rebuilt, so they describe the nullable
        // form. The work copy does not count in the definition, which is looked up by the exact
        // table name.
        const QStringList before = rowsOf(table, order);
        const QString definition = schemaOf(table);

        const ReorgResult r = reorganise({}, {{table, {QStringLiteral("Pokalanid"), QStringLiteral("Rundenid"),
                                                       QStringLiteral("Gruppe"), QLatin1String(c.sortKey)}}});
        ASSERT_TRUE(r.ok) << c.table << ": " << r.message.toStdString();

        EXPECT_EQ(ids(table), (QStringList{"1", "2", "3", "4"})) << c.table;
        EXPECT_EQ(rowsOf(table, QStringLiteral("id")), before) << c.table;  // key order is sort order now
        EXPECT_EQ(count(table, QStringLiteral("%1 IS NULL").arg(QLatin1String(c.extraCol))), 1) << c.table;
        EXPECT_EQ(schemaOf(table), definition) << c.table;
        EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("name = ?"), {table + QStringLiteral("_wk")}), 0);
        // The next key must be 5: the numbering goes on from the four new rows and not from 93,
        // the highest old key.
        sql(QStringLiteral("INSERT INTO %1 (Pokalanid) VALUES (5)").arg(table));
        EXPECT_EQ(scalar(QStringLiteral("SELECT max(id) FROM ") + table).toInt(), 5) << c.table;
    }
}

TEST_F(Reorg, AFailureInTheLastTableLeavesEveryTableAsItWas)
{
    // In each table the higher key has the lower place in sort order, or rather the larger
    // Pokalanid. A finished run would leave 1 and 2, so the old keys prove that the work on the
    // first two tables was undone.
    sql("INSERT INTO T_Tabelle (id, Pokalanid, Platz) VALUES (9, 2, 1), (3, 1, 1)");
    sql("INSERT INTO T_Gruppen (id, Pokalanid, Pos) VALUES (8, 2, 1), (4, 1, 1)");
    // The trigger below fires for each deleted row, so this table needs rows for the failure to
    // happen at all.
    sql("INSERT INTO T_RRSchema (id, Pokalanid, Spielid) VALUES (7, 2, 1), (5, 1, 1)");
    // The last table refuses to be emptied, after the first two are done.
    sql("CREATE TRIGGER refuse BEFORE DELETE ON T_RRSchema BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    const ReorgResult r = reorganise();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reported);  // the database layer told the user
    EXPECT_EQ(ids("T_Tabelle"), (QStringList{"3", "9"}));
    EXPECT_EQ(ids("T_Gruppen"), (QStringList{"4", "8"}));
    EXPECT_EQ(ids("T_RRSchema"), (QStringList{"5", "7"}));
    // In LIKE an underscore stands for any one character; the escape makes it a real underscore.
    EXPECT_EQ(count("sqlite_master", "name LIKE '%\\_wk' ESCAPE '\\'"), 0);
}

TEST_F(Reorg, AnOrphanedWorkCopyGetsItsNameBack)
{
    sql("INSERT INTO T_Gruppen (id, Pokalanid, Pos) VALUES (8, 2, 1), (4, 1, 1)");
    // Now only the work copy exists, as after a run that stopped between moving the rows out and
    // putting the table back. Its rows must be kept and not thrown away like those of a leftover
    // beside an existing table.
    sql("ALTER TABLE T_Gruppen RENAME TO T_Gruppen_wk");
    const ReorgResult r = reorganise();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(ids("T_Gruppen"), (QStringList{"1", "2"}));
    // Key 1 now belongs to Pokalanid 1, which had key 4: the recovered table was sorted too.
    EXPECT_EQ(scalar("SELECT Pokalanid FROM T_Gruppen WHERE id = 1").toInt(), 1);
    EXPECT_EQ(count("sqlite_master", "name = 'T_Gruppen_wk'"), 0);
}

TEST_F(Reorg, WindowRunsOnceAndShowsTheResult)
{
    sql("INSERT INTO T_Tabelle (id, Pokalanid, Platz) VALUES (9, 2, 1), (3, 1, 1)");
    ReorgWindow w;
    EXPECT_TRUE(w.doneLabel()->isHidden());
    w.startButton()->click();
    EXPECT_FALSE(w.doneLabel()->isHidden());
    EXPECT_TRUE(w.startButton()->isEnabled());
    EXPECT_EQ(w.progressBox()->percent(), 100);
    EXPECT_EQ(ids("T_Tabelle"), (QStringList{"1", "2"}));
    // No window that keeps row keys is open, so the run starts without a question.
    EXPECT_EQ(prompts_->count(), 0);
}

}  // namespace

namespace {

class ReorgGuard : public test::DbFixture {};

// A window stands in for a group window that keeps row keys.
class Holder : public KWindow {
public:
    // The window is opened and looked up under the name frmRREingabe, while the question to the
    // user contains its title.
    Holder() : KWindow(QStringLiteral("frmRREingabe")) { setWindowTitle(QStringLiteral("Ergebnisse Gruppe 1")); }
};

TEST_F(ReorgGuard, AWindowKeepingRowKeysIsNamedAndClosedWhenTheUserAgrees)
{
    sql("INSERT INTO T_Tabelle (id, Pokalanid, Platz) VALUES (9, 2, 1), (3, 1, 1)");
    WindowRegistry::registerFactory(QStringLiteral("frmRREingabe"), [] { return new Holder; });
    ASSERT_NE(WindowRegistry::show(QStringLiteral("frmRREingabe")), nullptr);
    ReorgWindow w;
    // No: nothing closes, nothing changes.
    prompts_->answer(2);
    w.startClicked();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Ergebnisse Gruppe 1")));
    EXPECT_TRUE(WindowRegistry::isOpen(QStringLiteral("frmRREingabe")));
    EXPECT_TRUE(w.doneLabel()->isHidden());
    // Both keys are still the old ones, so the refusal came before any work on the table.
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM (SELECT id FROM T_Tabelle ORDER BY id)").toString(), QStringLiteral("3,9"));

    // Yes: the window closes and the reorganisation runs.
    w.startClicked();
    // The answer 2 was used up by the first question. This one gets the default answer of the
    // prompts, which agrees.
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmRREingabe")));
    EXPECT_FALSE(w.doneLabel()->isHidden());
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM (SELECT id FROM T_Tabelle ORDER BY id)").toString(), QStringLiteral("1,2"));
    QApplication::processEvents();
}

}  // namespace
