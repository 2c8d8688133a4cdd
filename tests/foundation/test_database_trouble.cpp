// A full disk while the database is created or brought up to date, and a
// file whose own names look like statements: the user reads plain words, the
// statement goes to the log, and the file stays as it was.
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/db_upgrade.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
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

// A disk that fills up as the commit writes: the database file `file` may not
// grow (a write past its end fails as a full disk does, SQLITE_FULL) while its
// journal still finds room. Through a VFS over the system's, the default for
// every connection opened while this lives.
struct FileCannotGrow {
    static QByteArray& file()
    {
        static QByteArray f;
        return f;
    }
    static sqlite3_vfs& vfs()
    {
        static sqlite3_vfs v{};
        return v;
    }
    static sqlite3_vfs*& system()
    {
        static sqlite3_vfs* s = nullptr;
        return s;
    }
    // The system's methods of an open file, and the same writing through write().
    static const sqlite3_io_methods*& systemMethods()
    {
        static const sqlite3_io_methods* m = nullptr;
        return m;
    }
    static sqlite3_io_methods& methods()
    {
        static sqlite3_io_methods m{};
        return m;
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        sqlite3_int64 size = 0;
        if (systemMethods()->xFileSize(f, &size) != SQLITE_OK || offset + amount > size)
            return SQLITE_FULL;
        return systemMethods()->xWrite(f, data, amount, offset);
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        const int rc = system()->xOpen(system(), name, f, flags, outFlags);
        if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && name && file() == QByteArray(name) && f->pMethods) {
            systemMethods() = f->pMethods;
            methods() = *f->pMethods;
            methods().xWrite = &FileCannotGrow::write;
            f->pMethods = &methods();
        }
        return rc;
    }
    explicit FileCannotGrow(const QString& path)
    {
        file() = QFile::encodeName(path);
        system() = sqlite3_vfs_find(nullptr);
        vfs() = *system();
        vfs().zName = "kordavin-file-cannot-grow";
        vfs().xOpen = &FileCannotGrow::open;
        sqlite3_vfs_register(&vfs(), 1);
    }
    ~FileCannotGrow()
    {
        sqlite3_vfs_register(system(), 1);
        sqlite3_vfs_unregister(&vfs());
        file().clear();
    }
};

// The check of the whole file that an upgrade runs on a read-only connection
// of its own (every other connection to `file` writes): held at its start
// until release(), or refused its connection as a file that is busy.
struct TheCheck {
    enum How { Held, Refused };
    static QByteArray& file()
    {
        static QByteArray f;
        return f;
    }
    static std::atomic<int>& how()
    {
        static std::atomic<int> h{Held};
        return h;
    }
    static std::atomic<bool>& released()
    {
        static std::atomic<bool> r{false};
        return r;
    }
    static std::atomic<int>& refusals()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static int connecting(sqlite3* db, const char**, const struct sqlite3_api_routines*)
    {
        const char* name = sqlite3_db_filename(db, "main");
        if (!name || file() != QByteArray(name) || sqlite3_db_readonly(db, "main") != 1)
            return SQLITE_OK;
        if (how() == Refused) {
            ++refusals();
            return SQLITE_BUSY;
        }
        // Waits for the word, not for a time (bounded all the same).
        for (int turns = 0; turns < 60000 && !released(); ++turns)
            sqlite3_sleep(1);
        return SQLITE_OK;
    }
    TheCheck(const QString& path, How h)
    {
        file() = QFile::encodeName(path);
        how() = h;
        released() = false;
        refusals() = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TheCheck::connecting));
    }
    ~TheCheck()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&TheCheck::connecting));
        file().clear();
    }
    void release() { released() = true; }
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
// was running ("CREATE TABLE ..."); one that met it at its commit said only
// that the file could not be brought up to date. The user reads once, in
// plain words, that the disk is full and the file stays as it was; the
// statement is in the log; the file is untouched, and opens once there is
// room.
TEST_F(DatabaseTrouble, AnUpgradeThatMeetsAFullDiskSaysSoPlainlyAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* where;
        std::function<std::shared_ptr<void>(const QString& file, int pages)> fill;
        QRegularExpression logged;  // the statement the log names
    };
    const Case cases[] = {
        {"at a statement", [](const QString& file, int pages) { return std::make_shared<FullDisk>(file, pages); },
         statementText()},
        {"at the commit", [](const QString& file, int) { return std::make_shared<FileCannotGrow>(file); },
         QRegularExpression(QStringLiteral("\\bCOMMIT\\b"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
        const int pages = valueIn(dbPath(), QStringLiteral("PRAGMA page_count")).toInt();
        ASSERT_GT(pages, 0);
        const QByteArray before = fileHash(dbPath());
        prompts_->clear();
        LogCapture log;
        {
            const std::shared_ptr<void> full = c.fill(dbPath(), pages);
            EXPECT_FALSE(Module1::OpenDatabase());
        }
        ASSERT_EQ(prompts_->count(), 1);
        const QString shown = prompts_->lastText();
        // The full disk's message with its advice.
        EXPECT_TRUE(shown.contains(QStringLiteral("Platz schaffen")) || shown.contains(QStringLiteral("make room")))
            << shown.toStdString();
        EXPECT_FALSE(statementText().match(shown).hasMatch()) << shown.toStdString();
        EXPECT_TRUE(shown.contains(dbPath()));
        // The log names the statement that met the full disk.
        const QStringList failed = log.lines().filter(QStringLiteral("upgrade statement failed:"));
        ASSERT_FALSE(failed.isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(c.logged.match(failed.first()).hasMatch()) << failed.first().toStdString();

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
}

// Fault: an upgrade whose changes outgrew its page cache wrote them into the
// file under its exclusive lock; the check of the file beside it, starting to
// read after that, waited for the lock, took "database is locked" for damage,
// and the upgrade was rolled back. Here SQLite's soft heap limit (a machine
// short of memory) makes the page cache write out its changes at once, and
// the check starts only once the upgrade has done its steps. Checked beside
// the upgrade, and before it as a file too large for that is, the file is
// brought up to date and is sound.
TEST_F(DatabaseTrouble, AnUpgradeUnderMemoryPressureIsCheckedAndGoesThrough)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "checked beside the upgrade" : "checked before the upgrade");
        ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
        prompts_->clear();
        kdb::upgrade::setCheckBesideUpTo(beside ? kdb::upgrade::kCheckBesideUpTo : 0);
        // A check before the upgrade cannot wait for its steps.
        TheCheck check(dbPath(), TheCheck::Held);
        if (!beside)
            check.release();
        Db::setOpenProgress([&](kdb::OpenStage stage, qint64, qint64) {
            if (stage == kdb::OpenStage::BringingInStep)
                check.release();
        });
        const sqlite3_int64 heapLimit = sqlite3_soft_heap_limit64(256 * 1024);
        const bool opened = Module1::OpenDatabase();
        sqlite3_soft_heap_limit64(heapLimit);
        Db::setOpenProgress({});
        kdb::upgrade::setCheckBesideUpTo(kdb::upgrade::kCheckBesideUpTo);
        ASSERT_TRUE(opened) << Db::lastError().toStdString();
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(count(QStringLiteral("Spieler")), 3);
    }
}

// Fault: a check of the file that could not read it (the file busy, a read
// failing) was taken for damage, and the open said the file was damaged. The
// check is tried once more; one that comes to no answer is not called damage,
// the file stays as it was, and the next start brings it up to date.
TEST_F(DatabaseTrouble, ACheckThatCannotReadTheFileIsNotTakenForDamage)
{
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    const QByteArray before = fileHash(dbPath());
    prompts_->clear();
    {
        TheCheck check(dbPath(), TheCheck::Refused);
        EXPECT_FALSE(Module1::OpenDatabase());
        EXPECT_EQ(check.refusals(), 2);
    }
    ASSERT_EQ(prompts_->count(), 1);
    const QString shown = prompts_->lastText();
    EXPECT_FALSE(shown.contains(QString::fromUtf8("beschädigt"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("nicht auf den Stand dieser Version gebracht"))) << shown.toStdString();
    EXPECT_EQ(fileHash(dbPath()), before);

    prompts_->clear();
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
}

// Fault: the upgrade of an older file does the work the file holds for the
// commit steps in its own transaction, but a failure there undid only that
// work: a full disk that met it left the upgrade to commit, and the message
// said that nothing was saved. The upgrade is whole or nothing: the file
// stays byte for byte as it was, the one message says that it could not be
// brought up to date (on a full disk, that the disk is full), and once the
// work can be done the file opens brought up to date.
TEST_F(DatabaseTrouble, AnUpgradeWhoseDueWorkFailsCommitsNothing)
{
    // The pages of the file brought up to date: room for the upgrade.
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    const int upgradedPages = scalar(QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_GT(upgradedPages, 0);
    struct Case {
        const char* what;
        std::function<bool()> work;  // the work of a commit step
        bool fullDisk;               // room for the upgrade and little more
        QStringList told;            // what the message says, in German or English
    };
    const Case cases[] = {
        {"a full disk",
         [] { return Db::exec(QStringLiteral("update Spieler set m_passnr = zeroblob(8000000)")); }, true,
         {QStringLiteral("Platz schaffen"), QStringLiteral("make room")}},
        {"a step that gives up", [] { return false; }, false,
         {QStringLiteral("nicht auf den Stand dieser Version gebracht"),
          QStringLiteral("could not be brought up to date")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
        const QByteArray before = fileHash(dbPath());
        prompts_->clear();
        {
            std::optional<FullDisk> full;
            if (c.fullDisk)
                full.emplace(dbPath(), upgradedPages + 16);
            const int step = Db::addCommitStep(c.work, [] { return QStringLiteral("Der Schritt gab auf."); });
            const auto removed = qScopeGuard([step] { Db::removeCommitStep(step); });
            EXPECT_FALSE(Module1::OpenDatabase());
        }
        ASSERT_EQ(prompts_->count(), 1);
        const QString shown = prompts_->lastText();
        EXPECT_TRUE(shown.contains(c.told[0]) || shown.contains(c.told[1])) << shown.toStdString();
        EXPECT_TRUE(shown.contains(dbPath())) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("nichts gespeichert")) || shown.contains(QStringLiteral("nothing was saved")))
            << shown.toStdString();
        EXPECT_EQ(fileHash(dbPath()), before);
        EXPECT_EQ(valueIn(dbPath(), QStringLiteral("PRAGMA user_version")).toInt(), 0);

        prompts_->clear();
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
        EXPECT_EQ(count(QStringLiteral("Spieler")), 3);
    }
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
