// A full disk while the database is created or brought up to date, and a
// file whose own names look like statements: the user reads plain words, the
// statement goes to the log, and the file stays as it was.
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// A disk that is full once the file has `pages` pages: SQLite's own limit,
// set on every connection to `file` as it opens, meets the same failure
// (SQLITE_FULL) as a disk without room.
struct FullDisk {
    static QByteArray& file()
    {
        static QByteArray f;
        return f;
    }
    static int& pages()
    {
        static int p = 0;
        return p;
    }
    static int limit(sqlite3* db, const char**, const struct sqlite3_api_routines*)
    {
        const char* name = sqlite3_db_filename(db, "main");
        if (name && file() == QByteArray(name)) {
            const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(pages());
            sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
        }
        return SQLITE_OK;
    }
    FullDisk(const QString& path, int pageLimit)
    {
        file() = QFile::encodeName(path);
        pages() = pageLimit;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&FullDisk::limit));
    }
    ~FullDisk()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&FullDisk::limit));
        file().clear();
    }
};

// A statement as the user must never read one.
const QRegularExpression& statementText()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(CREATE|INSERT|ALTER|DROP|DELETE|UPDATE|SELECT|PRAGMA)\\b|\\.sql\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Opens `file` on its own connection and gives the first value of `sql`.
QVariant valueIn(const QString& file, const QString& sql)
{
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return v;
}

void runIn(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("change"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("change"));
}

}  // namespace

class DatabaseTrouble : public DbFixture {};

// Fault: an upgrade that met a full disk showed the user the raw statement it
// was running ("CREATE TABLE ..."). The user reads once, in plain words, that
// the disk is full and the file stays as it was; the statement is in the log;
// the file is untouched, and opens once there is room.
TEST_F(DatabaseTrouble, AnUpgradeThatMeetsAFullDiskSaysSoPlainlyAndLeavesTheFileAsItWas)
{
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    const int pages = valueIn(dbPath(), QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_GT(pages, 0);
    const QByteArray before = fileHash(dbPath());
    LogCapture log;
    {
        FullDisk full(dbPath(), pages);
        EXPECT_FALSE(Module1::OpenDatabase());
    }
    ASSERT_EQ(prompts_->count(), 1);
    const QString shown = prompts_->lastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("kein Platz mehr frei")) || shown.contains(QStringLiteral("disk is full")))
        << shown.toStdString();
    EXPECT_FALSE(statementText().match(shown).hasMatch()) << shown.toStdString();
    EXPECT_TRUE(shown.contains(dbPath()));
    // The log names the statement that met the full disk.
    const QStringList failed = log.lines().filter(QStringLiteral("upgrade statement failed:"));
    ASSERT_FALSE(failed.isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(statementText().match(failed.first()).hasMatch()) << failed.first().toStdString();

    // Byte for byte as it was.
    EXPECT_EQ(fileHash(dbPath()), before);
    // With room again the upgrade goes through.
    prompts_->clear();
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(prompts_->count(), 0);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("Spieler")), 3);
}

// A disk too full to create the database: said plainly, and no half-made file
// is left behind.
TEST_F(DatabaseTrouble, ADiskTooFullToCreateTheDatabaseSaysSoAndLeavesNoFile)
{
    Db::close();
    ASSERT_TRUE(QFile::remove(dbPath()));
    {
        FullDisk full(Db::creationFile(dbPath()), 4);
        EXPECT_FALSE(Module1::OpenDatabase());
    }
    ASSERT_EQ(prompts_->count(), 1);
    const QString shown = prompts_->lastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("kein Platz mehr frei")) && shown.contains(QStringLiteral("disk is full")))
        << shown.toStdString();
    EXPECT_FALSE(statementText().match(shown).hasMatch()) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(dbPath()));
    EXPECT_FALSE(QFile::exists(Db::creationFile(dbPath())));
}

// A file whose own table names and AUTOINCREMENT counters carry quotes and
// statement text is brought up to date like any other: its odd rows and
// tables stay as they are, nothing of them is run, and the counters of the
// program's tables are kept.
TEST_F(DatabaseTrouble, NamesInTheFileAreReadAsValuesNeverRunAsStatements)
{
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    const QString odd = QStringLiteral("odd\"\"name'); DROP TABLE Spieler; --");
    runIn(dbPath(), {QStringLiteral("CREATE TABLE \"%1\" (x INTEGER PRIMARY KEY AUTOINCREMENT, y TEXT)").arg(odd),
                     QStringLiteral("INSERT INTO \"%1\" (y) VALUES ('kept')").arg(odd),
                     QStringLiteral("CREATE INDEX \"idx' OR 1=1 --\" ON \"%1\" (y)").arg(odd),
                     QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                    "('Spieler'' OR name = ''Pokalane', 1000)"),
                     QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                    "('x''); DELETE FROM Spieler; --', 2000)")});
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
    EXPECT_EQ(count(QStringLiteral("Spieler")), 3);
    EXPECT_EQ(scalar(QStringLiteral("select y from \"%1\"").arg(odd)).toString(), QStringLiteral("kept"));
    EXPECT_EQ(count(QStringLiteral("sqlite_sequence"), QStringLiteral("seq IN (1000, 2000)")), 2);
    // The players' counter is the file's own: a deleted number is not given again.
    sql(QStringLiteral("insert into Spieler (m_nname) values ('Neu')"));
    EXPECT_EQ(Db::lastInsertId().toLongLong(), 5);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Fault: a list whose statement met a damaged page after its first rows
// ended there without a word, so that the rows before it stood for the whole
// list; a grid kept them; a count stood in as 0; and after "the database is
// damaged; it stays unchanged" the next save wrote into the file.
TEST_F(DatabaseTrouble, ARowThatCannotBeReadFailsTheWholeReadingAndNothingIsWrittenAfter)
{
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO "
                       "Vereine (v_name, v_namek) SELECT 'Verein ' || i || printf('%.60c', 'x'), 'V' || i FROM n"));
    const int root = scalar(QStringLiteral("select rootpage from sqlite_master WHERE name = 'Vereine'")).toInt();
    Db::close();
    const QVector<int> leaves = leafPages(dbPath(), root);
    ASSERT_GE(leaves.size(), 4);
    ASSERT_TRUE(overwritePages(dbPath(), {leaves[leaves.size() / 2]}));
    const QByteArray before = fileHash(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    prompts_->clear();

    // Each way of reading the list: it reads rows before the damaged page,
    // then says that it failed.
    const QString list = QStringLiteral("select v_id, v_name from Vereine ORDER BY v_id");
    struct Case {
        const char* how;
        std::function<bool()> readFails;
    };
    const Case cases[] = {
        {"query",
         [&] {
             auto rows = Db::query(list);
             int n = 0;
             while (rows && rows->next())
                 ++n;
             EXPECT_GT(n, 0);
             return !rows || rows->failed();
         }},
        {"rows one by one",
         [&] {
             int n = 0;
             const bool ok = Db::readRows(list, {}, [&](const kdb::RowReader&) { ++n; });
             EXPECT_GT(n, 0);
             return !ok;
         }},
        {"grid",
         [&] {
             FlexGrid grid(nullptr, QStringLiteral("grid"));
             grid.setCols(2);
             const bool ok = grid.AddRows(list, {}, QVector<int>{0, 1});
             EXPECT_EQ(grid.dataRows(), 0);
             return !ok;
         }},
        {"count", [&] { return Db::scalar(QStringLiteral("select count(*) from Vereine"), {}, -1).toInt() == -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        prompts_->clear();
        bool failed = false;
        // Read twice in one reading, as a window reads its lists: told once.
        const bool whole = Db::reading([&] {
            failed = c.readFails();
            c.readFails();
        });
        EXPECT_TRUE(failed);
        EXPECT_FALSE(whole);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("beschädigt"))) << prompts_->lastText().toStdString();
    }
    EXPECT_TRUE(kdb::readWhole([&] {
                    QStringList names;
                    if (auto rows = Db::query(list))
                        while (rows->next())
                            names << rows->value(1).toString();
                    return names;
                }).isEmpty());

    // The file is known to be damaged: a save writes nothing and says why,
    // in place of the database's "read-only".
    prompts_->clear();
    EXPECT_FALSE(Db::transaction([] { return Db::exec(QStringLiteral("insert into Teams (t_name) values ('Neu')")); }));
    EXPECT_FALSE(Db::exec(QStringLiteral("insert into Teams (t_name) values ('Neu')")));
    ASSERT_EQ(prompts_->count(), 2);
    for (const PromptRequest& p : prompts_->log()) {
        EXPECT_TRUE(p.text.contains(QString::fromUtf8("beschädigt"))) << p.text.toStdString();
        EXPECT_FALSE(p.text.contains(QStringLiteral("readonly"))) << p.text.toStdString();
    }
    Db::close();
    EXPECT_EQ(fileHash(dbPath()), before);
}
