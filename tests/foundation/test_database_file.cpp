// The database file: readable by the stock sqlite3 tool, brought up to date
// when an older version of the program made it, refused when a newer one did, read-only
// files, interrupted creations, and failures that nobody may miss.
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <QSqlDriver>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// Output of the stock sqlite3 tool, which knows nothing of our collation.
QString stockSqlite(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

bool haveStockSqlite() { return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(); }


}  // namespace

class DatabaseFile : public DbFixture {
protected:
    // Closes the program's database, lets `change` work on the file, opens it again.
    bool reopen() { Db::close(); return Module1::OpenDatabase(); }
    void TearDown() override
    {
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        Db::setBusyTimeout(5000);
        DbFixture::TearDown();
    }
};

TEST_F(DatabaseFile, NewFileDeclaresNoCustomCollationAndPassesTheStockCheck)
{
    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("sql LIKE '%GERMAN%'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
    if (!haveStockSqlite())
        GTEST_SKIP() << "sqlite3 tool not installed";
    sql(QStringLiteral("insert into Spieler (m_nname) values ('Öztürk')"));
    Db::close();
    EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("select count(*) from Spieler")), QStringLiteral("1"));
}

namespace {

// Every text row of the open database, in one comparable list.
QStringList allTexts()
{
    QStringList out;
    auto rows = Db::query(QStringLiteral("select lg_form, lg_lblidx, lg_lgidx, lg_text from a_language "
                                         "ORDER BY lg_form, lg_lgidx, lg_lblidx, lg_text"));
    while (rows && rows->next())
        out << QStringLiteral("%1|%2|%3|%4").arg(rows->value(0).toString(), rows->value(1).toString(),
                                                 rows->value(2).toString(), rows->value(3).toString());
    return out;
}

}  // namespace

TEST_F(DatabaseFile, FileOfTheFirstLayoutIsUpgradedWithEveryUserRowKept)
{
    const qint64 shippedTexts = count(QStringLiteral("a_language"));
    const QStringList freshTexts = allTexts();
    ASSERT_TRUE(replaceDatabaseFile(oldProgramFile()));
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(prompts_->count(), 0);

    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("sql LIKE '%GERMAN%'")), 0);
    // The user's rows and settings as they were.
    QStringList names;
    auto rows = Db::query(QStringLiteral("select m_nname from Spieler ORDER BY m_nname COLLATE GERMAN"));
    while (rows->next())
        names << rows->value(0).toString();
    EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8("Adler,Ärger,Öztürk"));
    EXPECT_EQ(count(QStringLiteral("T_Spieler"), QStringLiteral("Pokalanid = 1 AND Rundenid = 1")), 3);
    EXPECT_EQ(scalar(QStringLiteral("select Pokalanbezeichnung from Pokalane")).toString(),
              QString::fromUtf8("Frühjahrspokal"));
    EXPECT_EQ(scalar(QStringLiteral("select sy_email from a_system")).toString(), QStringLiteral("club@example.org"));
    EXPECT_EQ(scalar(QStringLiteral("select lokal from a_tarvolin")).toDouble(), 20.0);
    // The counts of changes the rankings are kept by arrive with the file.
    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'trigger' AND name LIKE '%\\_stand\\_%' ESCAPE '\\'")), 12);
    sql(QStringLiteral("insert into T_Tabelle (Pokalanid, Spielerid, rlpoints) values (1, 1, 5)"));
    EXPECT_EQ(scalar(QStringLiteral("select stand from a_rankingstand WHERE id = 1")).toInt(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("select rlstandeinzel from R_Ranglistenhdr UNION ALL select NULL")).isNull());
    // A deleted player's number is not given again.
    sql(QStringLiteral("insert into Spieler (m_nname) values ('Neu')"));
    EXPECT_EQ(Db::lastInsertId().toLongLong(), 5);
    // The shipped texts are the current ones again.
    EXPECT_EQ(count(QStringLiteral("a_language")), shippedTexts);
    EXPECT_EQ(count(QStringLiteral("a_language"), QStringLiteral("lg_text = 'ALT'")), 0);
    // Texts of windows that file has no rows for, and reworded ones, arrive
    // word for word in both languages.
    EXPECT_EQ(allTexts(), freshTexts);
    for (const char* form : {"frmKOAuslosung", "frmKORaster16MSFlexGrid2", "frmGruppenauslosung", "frmKOGames",
                             "frmKOTabelleMSFlexGrid1", "frmRLEinzelMSFlexGrid1", "frmSupport"})
        for (int language : {1, 2})
            EXPECT_GT(count(QStringLiteral("a_language"), QStringLiteral("lg_form = ? AND lg_lgidx = ?"),
                            {QLatin1String(form), language}),
                      0)
                << form << " " << language;
    EXPECT_TRUE(Module1::OpenDatabase());
    EXPECT_EQ(state().texts.MsgZeitschema,
              scalar(QStringLiteral("select lg_text from a_language WHERE lg_form = 'msgboxzeitschema' AND lg_lgidx = 1"))
                  .toString());
    EXPECT_TRUE(state().texts.MsgZeitschema.contains(QStringLiteral("Dartautomat")));
    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("name = 'Spieler_name'")), 1);

    // Up to date now: opening again writes nothing.
    Db::close();
    const QByteArray upgraded = fileHash(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    Db::close();
    EXPECT_EQ(fileHash(dbPath()), upgraded);
    if (haveStockSqlite()) {
        EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

TEST_F(DatabaseFile, MissingTablesColumnsIndexesAndChangedShippedRowsAreRepairedOnOpen)
{
    sql(QStringLiteral("insert into Spieler (m_nname) values ('Adler')"));
    sql(QStringLiteral("DROP TABLE T_Teamrangliste"));
    // A file from before the column had it no trigger naming the column either.
    sql(QStringLiteral("DROP TRIGGER R_Einzelrangliste_stand_update"));
    sql(QStringLiteral("ALTER TABLE R_Einzelrangliste DROP COLUMN teilnahmen"));
    sql(QStringLiteral("DROP INDEX T_Spieler_player_in_round"));
    // An index declared otherwise than the shipped schema declares it is declared anew.
    sql(QStringLiteral("DROP INDEX T_Tabelle_ranking_points"));
    sql(QStringLiteral("CREATE INDEX T_Tabelle_ranking_points ON T_Tabelle (Pokalanid) WHERE rlpoints > 0"));
    // So are triggers, and a missing one comes back.
    const QString shippedTrigger =
        scalar(QStringLiteral("select sql from sqlite_master WHERE name = 'R_Teamrangliste_stand_insert'")).toString();
    sql(QStringLiteral("DROP TRIGGER R_Teamrangliste_stand_insert"));
    sql(QStringLiteral("CREATE TRIGGER R_Teamrangliste_stand_insert AFTER INSERT ON R_Teamrangliste BEGIN SELECT 1; END"));
    sql(QStringLiteral("DROP TRIGGER T_Tabelle_stand_delete"));
    sql(QStringLiteral("ALTER TABLE R_Ranglistenhdr DROP COLUMN rlstandteam"));
    const qint64 templates = count(QStringLiteral("KOSchema1"));
    sql(QStringLiteral("DELETE FROM KOSchema1"));
    sql(QStringLiteral("insert into a_language (lg_form, lg_lgidx, lg_text) values ('stale', 1, 'x')"));
    // The user's settings stay; a user table left empty gets its first row.
    sql(QStringLiteral("update a_system set sy_email = 'club@example.org'"));
    sql(QStringLiteral("delete from a_tarvolin"));
    // As a file from before the shipped rows changed.
    sql(QStringLiteral("UPDATE a_shipped SET value = 'older'"));
    ASSERT_TRUE(reopen()) << Db::lastError().toStdString();

    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("name IN ('T_Teamrangliste', 'T_Spieler_player_in_round')")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select sql from sqlite_master WHERE name = 'T_Tabelle_ranking_points'")).toString(),
              QStringLiteral("CREATE INDEX T_Tabelle_ranking_points ON T_Tabelle (Pokalanid, Spielerid, rlpoints, Teamid) "
                             "WHERE rlpoints > 0"));
    sql(QStringLiteral("insert into R_Einzelrangliste (Ranglistenid, Spielerid) values (1, 1)"));
    EXPECT_EQ(scalar(QStringLiteral("select teilnahmen from R_Einzelrangliste")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'trigger' AND name LIKE '%\\_stand\\_%' ESCAPE '\\'")), 12);
    EXPECT_EQ(count(QStringLiteral("KOSchema1")), templates);
    EXPECT_EQ(scalar(QStringLiteral("select sql from sqlite_master WHERE name = 'R_Teamrangliste_stand_insert'")).toString(),
              shippedTrigger);
    sql(QStringLiteral("insert into R_Teamrangliste (Ranglistenid, Teamid) values (1, 1)"));
    EXPECT_EQ(scalar(QStringLiteral("select stand from a_rankingstand WHERE id = 3")).toInt(), 1);
    sql(QStringLiteral("insert into T_Tabelle (Pokalanid, Spielerid, rlpoints) values (1, 1, 5)"));
    sql(QStringLiteral("delete from T_Tabelle"));
    EXPECT_EQ(scalar(QStringLiteral("select stand from a_rankingstand WHERE id = 1")).toInt(), 2);
    sql(QStringLiteral("insert into R_Ranglistenhdr (rlbez, rlstandteam) values ('Liga', 7)"));
    EXPECT_EQ(count(QStringLiteral("a_language"), QStringLiteral("lg_form = 'stale'")), 0);
    EXPECT_EQ(count(QStringLiteral("Spieler")), 1);
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select sy_email from a_system")).toString(), QStringLiteral("club@example.org"));
    EXPECT_EQ(count(QStringLiteral("a_tarvolin")), 1);
}

TEST_F(DatabaseFile, FileOfANewerProgramIsRefusedAndLeftUntouched)
{
    sql(QStringLiteral("PRAGMA user_version = %1").arg(kdb::kSchemaVersion + 1));
    Db::close();
    const QByteArray before = fileHash(dbPath());
    EXPECT_FALSE(Module1::OpenDatabase());
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("neueren Version"))) << prompts_->lastText().toStdString();
    // The file's texts are not read: the message is in both languages.
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("newer version"))) << prompts_->lastText().toStdString();
    EXPECT_EQ(fileHash(dbPath()), before);
}

TEST_F(DatabaseFile, DatabaseOfAnotherProgramIsRefusedAndLeftUntouched)
{
    Db::close();
    QFile::remove(dbPath());
    {
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.run(QStringLiteral("create table Kunden (id integer primary key, name text)")));
    }
    const QByteArray before = fileHash(dbPath());
    EXPECT_FALSE(Module1::OpenDatabase());
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("keine Datenbank dieses Programms")));
    EXPECT_EQ(fileHash(dbPath()), before);
}

TEST_F(DatabaseFile, InterruptedCreationIsClearedAndAnEmptyFileCreatedAnew)
{
    Db::close();
    QFile::remove(dbPath());
    // What a start that was ended during the creation leaves behind.
    QFile leftover(Db::creationFile(dbPath()));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();
    QFile empty(dbPath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_FALSE(QFile::exists(Db::creationFile(dbPath())));
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);
}

TEST_F(DatabaseFile, ReadOnlyFileIsAnnouncedAtOpenAndASaveSaysWhyItFails)
{
    Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = fileHash(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    EXPECT_TRUE(Db::isReadOnly());
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("schreibgeschützt")));
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);  // reading works

    EXPECT_FALSE(Db::transaction([] { return Db::exec(QStringLiteral("insert into Vereine (v_name) values ('X')")); }));
    ASSERT_EQ(prompts_->count(), 2);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("schreibgeschützt")));
    EXPECT_EQ(fileHash(dbPath()), before);
}

// Fault: a read-only file's placings, copied into temporary tables so that
// they could be brought in step with the games, were left as an empty
// temporary table where the copy failed (here at a damaged page), which hid
// the file's own placings for the whole session. A copy that fails leaves no
// temporary table, index or trigger behind: the file's own table is read.
TEST_F(DatabaseFile, AReadOnlyFileWhosePlacingsCannotBeCopiedShowsItsOwn)
{
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO "
                       "T_Tabelle (Pokalanid, Rundenid, Platz, Nachname) SELECT 1, 1, i, 'Spieler ' || i || "
                       "printf('%.60c', 'x') FROM n"));
    // Work that another program left due.
    rawSql(QStringLiteral("insert into a_placingsdue (Pokalanid, Rundenid) values (1, 1)"));
    const int root = scalar(QStringLiteral("select rootpage from sqlite_master WHERE name = 'T_Tabelle'")).toInt();
    Db::close();
    const QVector<int> leaves = leafPages(dbPath(), root);
    ASSERT_GE(leaves.size(), 4);
    ASSERT_TRUE(overwritePages(dbPath(), {leaves.last()}));
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_TRUE(Db::isReadOnly());
    EXPECT_EQ(count(QStringLiteral("temp.sqlite_master")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select Nachname from T_Tabelle WHERE id = 1")).toString().left(10),
              QStringLiteral("Spieler 1x"));
}

namespace {

// The placings of tournament 1, one line per row: place, player, name,
// points. Through the program (a reading, which first looks for another
// program's commit) or straight from the connection as it stands.
std::string placingsOf(bool asTheConnectionHoldsThem = false)
{
    const QString sql = QStringLiteral("select Platz, Spielerid, Nachname, rlpoints from T_Tabelle WHERE Pokalanid = 1 "
                                       "ORDER BY Platz, Spielerid, id");
    QStringList rows;
    if (asTheConnectionHoldsThem) {
        QSqlQuery q(Db::connection());
        if (!q.exec(sql))
            return "not read";
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString());
        return rows.join(QLatin1Char(';')).toStdString();
    }
    const bool read = Db::readRows(sql, {}, [&](const kdb::RowReader& r) {
        rows << QStringLiteral("%1|%2|%3|%4").arg(r.text(0), r.text(1), r.text(2), r.text(3));
    });
    return read ? rows.join(QLatin1Char(';')).toStdString() : "not read";
}

// The connection's temporary tables, views, indexes and triggers (not
// SQLite's own).
std::string temporaryObjects()
{
    QStringList out;
    QSqlQuery q(Db::connection());
    q.exec(QStringLiteral("select type || ' ' || name from sqlite_temp_master WHERE name NOT LIKE 'sqlite\\_%' "
                          "ESCAPE '\\' ORDER BY type, name"));
    while (q.next())
        out << q.value(0).toString();
    return out.join(QLatin1Char(',')).toStdString();
}

// Takes the file as a write under way does (BEGIN EXCLUSIVE) on another
// connection as soon as it can once the connection it watches begins its
// `at`-th statement (not while that connection reads the file itself): the
// statement that then reads the file meets the lock. `tookAt`: the
// statement it took the file at, 0 for none.
struct LockFromStatement {
    sqlite3* other = nullptr;
    int at = 0;
    int seen = 0;
    int tookAt = 0;
    static int onStatement(unsigned, void* self, void*, void*)
    {
        auto* l = static_cast<LockFromStatement*>(self);
        if (++l->seen >= l->at && l->tookAt == 0 &&
            sqlite3_exec(l->other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            l->tookAt = l->seen;
        return 0;
    }
    void release()
    {
        if (tookAt != 0)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

// Runs `look` with another program taking the file from one statement of
// it on (`lock`, which `look` watches and releases), then from the
// statement after the one it took the file at, and so on: every statement
// at which it can take the file is tried, one after another.
void atEveryStatementThatCanMeetTheLock(sqlite3* locker, const std::function<void(LockFromStatement& lock)>& look)
{
    for (int at = 1, tries = 0;; ++tries) {
        ASSERT_LT(tries, 1000) << "the look never ended";
        SCOPED_TRACE(at);
        LockFromStatement lock{locker, at};
        look(lock);
        lock.release();
        if (::testing::Test::HasFatalFailure() || lock.tookAt == 0)
            return;  // past the look's last statement: every one was tried
        at = lock.tookAt + 1;
    }
}

// Told once, in the program's words (never the database's English): the
// file is held by another program.
void expectToldOnceThatTheFileIsHeld(const PromptScript& prompts)
{
    ASSERT_EQ(prompts.count(), 1);
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("von einem anderen Programm benutzt")))
        << prompts.lastText().toStdString();
    EXPECT_FALSE(prompts.lastText().contains(QStringLiteral("locked"))) << prompts.lastText().toStdString();
}

// Watches, while it lives, the next connection to `file` that opens (the
// program's, as it opens the file) with `lock`.
class WatchTheNextConnection {
public:
    WatchTheNextConnection(const QString& file, LockFromStatement* lock)
    {
        path() = QFile::encodeName(file);
        watching() = lock;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchTheNextConnection::opened));
    }
    ~WatchTheNextConnection()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&WatchTheNextConnection::opened));
        watching() = nullptr;
    }

private:
    static QByteArray& path()
    {
        static QByteArray p;
        return p;
    }
    static LockFromStatement*& watching()
    {
        static LockFromStatement* l = nullptr;
        return l;
    }
    static int opened(sqlite3* db, const char**, const struct sqlite3_api_routines*)
    {
        const char* name = sqlite3_db_filename(db, "main");
        if (watching() && name && path() == QByteArray(name))
            sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &LockFromStatement::onStatement, std::exchange(watching(), nullptr));
        return SQLITE_OK;
    }
};

// Knock-out rounds of four (round 1 of the tournaments 1 to `tournaments`)
// whose placings the file keeps: A beat B and C beat D in the semi-finals,
// A beat C in the final.
void playRoundsOfFour(int tournaments)
{
    ASSERT_TRUE(Db::exec(QStringLiteral("insert into RLSchemahdr (shid, shbez) values (1, 'Liga')")));
    ASSERT_TRUE(Db::exec(QStringLiteral("insert into RLSchemapos (spshid, platz, anzsp, punkte) values (1, 1, 0, 100), "
                                        "(1, 2, 0, 50), (1, 3, 0, 25)")));
    // Each statement takes the tournament's number once per `?`.
    const std::pair<const char*, int> statements[] = {
        {"insert into Pokalane (Pokalanid, Pokalanbezeichnung) values (?, 'Pokal')", 1},
        {"insert into Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid) values (?, 1, "
         "'Finale', 'KO', 1)",
         1},
        {"insert into T_Spieler (Pokalanid, Rundenid, Spielerid, Nachname) values (?, 1, 1, 'A'), (?, 1, 2, 'B'), "
         "(?, 1, 3, 'C'), (?, 1, 4, 'D')",
         4},
        {"insert into T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
         "Nachname2, Games1, Games2, Tabelle_Gewinner, Tabelle_Verlierer) values (?, 1, 1, 1, 1, 'A', 2, 'B', 2, "
         "1, 0, 3), (?, 1, 1, 2, 3, 'C', 4, 'D', 2, 0, 0, 3), (?, 1, 1, 3, 1, 'A', 3, 'C', 2, 1, 1, 2)",
         3},
        {"update Pokalanrunden set placingskept = -1 where Pokalanid = ?", 1}};
    for (int t = 1; t <= tournaments; ++t)
        for (const auto& [s, uses] : statements)
            ASSERT_TRUE(Db::exec(QString::fromLatin1(s), QVariantList(uses, t))) << s;
    ASSERT_EQ(placingsOf(), "1|1|A|100;2|3|C|50;3|2|B|25;3|4|D|25");
}

// A round of four in tournament 1 (playRoundsOfFour). Then the program
// closes the file, and another program turns the final round, which leaves
// the round's placings due in the file.
void playARoundOfFourAndTurnTheFinal(const QString& file)
{
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(1));
    Db::close();
    OtherProgram other(file);
    ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Spielid = 3")));
}

// Another program that goes on writing `file`, one that takes it meanwhile,
// both opened while the file could be written; then the file made
// read-only, the program's wait for another program set to none.
struct AnotherProgramOnAReadOnlyFile {
    explicit AnotherProgramOnAReadOnlyFile(const QString& file) : writer(file)
    {
        writer.run(QStringLiteral("select count(*) from a_system"));
        sqlite3_open(QFile::encodeName(file).constData(), &locker);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        Db::setBusyTimeout(0);
    }
    ~AnotherProgramOnAReadOnlyFile() { sqlite3_close(locker); }
    // Commits a change of the round of four: A named `name` in the final.
    bool renameInTheFinal(const QString& name)
    {
        return writer.run(QStringLiteral("update T_KOSchema set Nachname1 = ? where Spielid = 3"), {name});
    }
    OtherProgram writer;
    sqlite3* locker = nullptr;
};

// The placings of the round of four once the final is turned, with A named
// `a` in it.
std::string turned(const QString& a)
{
    return QStringLiteral("1|3|C|100;2|1|%1|50;3|2|B|25;3|4|D|25").arg(a).toStdString();
}

}  // namespace

// Fault: another program committed to a read-only file and then held it
// again; the reads that met its lock took the file for an older layout or
// for one without tables, the copies were dropped and made in part (or not
// at all), and the windows showed placings older than the games, or ones
// mixed from two states, without a word, until another program committed
// again. A failed read is a failure: the copies are replaced whole or kept
// whole, the reading that met the failure fails and tells it once, in the
// program's words, and the next look makes the copies anew. Tried with the
// lock met at every statement of the look at which the other program can
// take the file, one after another.
TEST_F(DatabaseFile, AReadOnlyFilesCopiesAreReplacedWholeOrKept)
{
    ASSERT_NO_FATAL_FAILURE(playARoundOfFourAndTurnTheFinal(dbPath()));
    AnotherProgramOnAReadOnlyFile other(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    ASSERT_EQ(placingsOf(), turned(QStringLiteral("A")));
    const std::string copies = temporaryObjects();
    ASSERT_FALSE(copies.empty());
    sqlite3* ours = kdb::handleOf(Db::connection());
    ASSERT_TRUE(ours);

    std::string before = turned(QStringLiteral("A"));
    atEveryStatementThatCanMeetTheLock(other.locker, [&](LockFromStatement& lock) {
        // Another program commits a change of the round, then takes the
        // file as soon as it can once the program's look has begun its
        // `at`-th statement.
        const QString name = QStringLiteral("A%1").arg(lock.at);
        ASSERT_TRUE(other.renameInTheFinal(name));
        const std::string after = turned(name);
        Db::endAction();
        prompts_->clear();
        sqlite3_trace_v2(ours, SQLITE_TRACE_STMT, &LockFromStatement::onStatement, &lock);
        std::string shown;
        const bool read = Db::reading([&] { shown = placingsOf(); });
        sqlite3_trace_v2(ours, 0, nullptr, nullptr);
        lock.release();

        // The copies as before or as after, never a mixture; nothing more.
        EXPECT_EQ(temporaryObjects(), copies);
        const std::string held = placingsOf(true);
        if (read) {
            EXPECT_EQ(shown, after);
            EXPECT_EQ(held, after);
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        } else {
            EXPECT_TRUE(held == before || held == after) << held;
            expectToldOnceThatTheFileIsHeld(*prompts_);
        }
        // The next look tries again.
        Db::endAction();
        prompts_->clear();
        EXPECT_EQ(placingsOf(), after);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        before = after;
    });
}

// Fault: a read-only file that another program took while it opened was
// called "not a database of this program" (or one of an older version that
// cannot be read): the reads of its layout that met the lock were taken for
// a file without tables. The open reads through the same functions as every
// later look: it says once that another program holds the file and leaves
// it, or it opens with its copies whole. Tried with the lock met at every
// statement of the open at which the other program can take the file.
TEST_F(DatabaseFile, AReadOnlyFileOpensWithItsCopiesWholeOrSaysAnotherProgramHoldsIt)
{
    ASSERT_NO_FATAL_FAILURE(playARoundOfFourAndTurnTheFinal(dbPath()));
    AnotherProgramOnAReadOnlyFile other(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    const std::string copies = temporaryObjects();
    ASSERT_NE(copies, "");

    atEveryStatementThatCanMeetTheLock(other.locker, [&](LockFromStatement& lock) {
        Db::close();
        // More work due: the open makes the copies for it.
        const QString name = QStringLiteral("A%1").arg(lock.at);
        ASSERT_TRUE(other.renameInTheFinal(name));
        prompts_->clear();
        bool opened = false;
        {
            WatchTheNextConnection watch(dbPath(), &lock);
            opened = Module1::OpenDatabase();
        }
        if (opened)
            sqlite3_trace_v2(kdb::handleOf(Db::connection()), 0, nullptr, nullptr);
        lock.release();
        if (!opened) {
            expectToldOnceThatTheFileIsHeld(*prompts_);
            return;
        }
        ASSERT_TRUE(Db::isReadOnly());
        EXPECT_EQ(temporaryObjects(), copies);
        // The read-only note; where a read of the settings after the open
        // met the lock, that another program holds the file, once.
        ASSERT_GE(prompts_->count(), 1);
        ASSERT_LE(prompts_->count(), 2);
        EXPECT_TRUE(prompts_->log().first().text.contains(QString::fromUtf8("schreibgeschützt")))
            << prompts_->log().first().text.toStdString();
        if (prompts_->count() == 2) {
            EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("von einem anderen Programm benutzt")))
                << prompts_->lastText().toStdString();
        }
        Db::endAction();
        EXPECT_EQ(placingsOf(), turned(name));
    });
}

// A read-only file's copies hold the rounds whose work is due, brought in
// step; every other row is read as the file has it, also one another
// program wrote itself after the copies were made, and once a program that
// writes the file has done the due work (no round is due any more), the
// file's own tables are read again. A row the work adds takes an id the
// file's table never gave.
TEST_F(DatabaseFile, AReadOnlyFilesCopiesHoldTheDueRoundsAndTheFileTheRest)
{
    ASSERT_NO_FATAL_FAILURE(playARoundOfFourAndTurnTheFinal(dbPath()));
    AnotherProgramOnAReadOnlyFile program(dbPath());
    OtherProgram& other = program.writer;
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    ASSERT_EQ(placingsOf(), turned(QStringLiteral("A")));
    ASSERT_NE(temporaryObjects(), "");
    const auto otherTournament = [this] {
        return scalar(QStringLiteral("select group_concat(Platz || '|' || Nachname, ';') from (select Platz, Nachname "
                                     "from T_Tabelle WHERE Pokalanid = 2 ORDER BY id)"))
            .toString()
            .toStdString();
    };

    // Another program writes rows of the due round itself (a second row of
    // B, D's row gone), then the row of a round that is not due, which takes
    // the file's highest id, and changes a game of the due round.
    ASSERT_TRUE(other.run(QStringLiteral("insert into T_Tabelle (Pokalanid, Rundenid, Platz, Spielerid, Nachname) "
                                         "values (1, 1, 9, 2, 'B')")));
    ASSERT_TRUE(other.run(QStringLiteral("delete from T_Tabelle where Pokalanid = 1 and Spielerid = 4")));
    ASSERT_TRUE(other.run(QStringLiteral("insert into T_Tabelle (Pokalanid, Rundenid, Platz, Spielerid, Nachname) "
                                         "values (2, 1, 1, 7, 'G')")));
    ASSERT_TRUE(program.renameInTheFinal(QStringLiteral("Neu")));
    EXPECT_EQ(placingsOf(), turned(QStringLiteral("Neu")));
    EXPECT_EQ(otherTournament(), "1|G");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) - count(distinct id) from T_Tabelle")).toInt(), 0);
    {
        QSqlQuery q(Db::connection());
        ASSERT_TRUE(q.exec(QStringLiteral("select (select id from T_Tabelle WHERE Pokalanid = 1 AND Spielerid = 4) > "
                                          "(select max(id) from main.T_Tabelle)")) &&
                    q.next());
        EXPECT_TRUE(q.value(0).toBool()) << "D's new row took an id the file's table gave";
    }
    // A row of a round that is not due, written after the copies were made.
    ASSERT_TRUE(other.run(QStringLiteral("update T_Tabelle set Nachname = 'H' where Pokalanid = 2")));
    EXPECT_EQ(otherTournament(), "1|H");
    EXPECT_EQ(placingsOf(), turned(QStringLiteral("Neu")));

    // A program that writes the file does the due work: the file's tables
    // are read, and no copy is left.
    ASSERT_TRUE(other.run(QStringLiteral("update T_Tabelle set Platz = 5, Nachname = 'file' where Pokalanid = 1")));
    ASSERT_TRUE(other.run(QStringLiteral("delete from a_placingsdue")));
    EXPECT_EQ(placingsOf(), "5|1|file|100;5|2|file|25;5|2|file|0;5|3|file|50");
    EXPECT_EQ(temporaryObjects(), "");
    EXPECT_EQ(prompts_->count(), 1) << prompts_->lastText().toStdString();  // the read-only note of the open
}

// Fault: with every round of a read-only file due (another program changed
// the points scheme they all use), the copy of the placings read the due
// rounds' rows by their index and sorted them all, at twice the time and
// memory of a plain copy of the table. The copies read the due rows as it
// costs least (a few by the file's index, most in the file's order, each
// checked for its round, all of them as the table's records are); however
// many rounds are due, they hold the due rounds' rows and no other, brought
// in step, and every other round is read as the file has it.
TEST_F(DatabaseFile, AReadOnlyFilesCopiesShowTheSameHoweverManyRoundsAreDue)
{
    constexpr int kTournaments = 10;
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(kTournaments));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    const auto placingsOfTournament = [](int t) {
        QStringList rows;
        Db::readRows(QStringLiteral("select Platz, Spielerid, Nachname, rlpoints from T_Tabelle WHERE Pokalanid = ? "
                                    "ORDER BY Platz, Spielerid, id"),
                     {t}, [&](const kdb::RowReader& r) {
                         rows << QStringLiteral("%1|%2|%3|%4").arg(r.text(0), r.text(1), r.text(2), r.text(3));
                     });
        return rows.join(QLatin1Char(';')).toStdString();
    };
    // The rows the copy of the placings holds (a copy in parts keeps them
    // under a name of its own, read through a view of the table's name).
    const auto rowsCopied = [] {
        QSqlQuery q(Db::connection());
        if (!q.exec(QStringLiteral("select name from sqlite_temp_master WHERE type = 'table' AND name IN "
                                   "('T_Tabelle', 'T_Tabelle_kordavin_rows') ORDER BY name")) ||
            !q.next())
            return qint64(-1);
        const QString copy = q.value(0).toString();
        q.finish();
        return q.exec(QStringLiteral("select count(*) from temp.\"%1\"").arg(copy)) && q.next()
                   ? q.value(0).toLongLong()
                   : qint64(-1);
    };
    for (const int due : {1, 6, kTournaments}) {
        SCOPED_TRACE(due);
        Db::close();
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(played, dbPath()));
        {
            OtherProgram other(dbPath());
            ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where "
                                                 "Spielid = 3 and Pokalanid <= ?"),
                                  {due}));
        }
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        prompts_->clear();
        ASSERT_TRUE(Module1::OpenDatabase());
        ASSERT_TRUE(Db::isReadOnly());
        for (int t = 1; t <= kTournaments; ++t)
            EXPECT_EQ(placingsOfTournament(t),
                      t <= due ? turned(QStringLiteral("A")) : "1|1|A|100;2|3|C|50;3|2|B|25;3|4|D|25")
                << t;
        EXPECT_EQ(rowsCopied(), 4 * due);
        EXPECT_EQ(prompts_->count(), 1) << prompts_->lastText().toStdString();  // the read-only note
    }
}

// Fault: beside another program that commits many times a second, each
// for a few milliseconds, the reads of a read-only file took seconds and
// most ended with the message that another program holds the file: a read
// that had waited for a commit looked again and made the copies anew, and
// while it did, the other program's next commit waited for it and then
// landed in the read that ran once more, which so waited again, in a loop
// that used up the whole wait. A reading and its look see the file in one
// picture, waiting only where another program commits; a commit that lands
// while a reading runs is brought in at the next look. Counted through the
// seams, not timed: the
// copies made anew, by the log (the pause of a wait really pauses here, as
// the other program needs the time to commit).
TEST_F(DatabaseFile, AReadOnlyFileBesideABusyWriterReadsWithoutAWait)
{
    ASSERT_NO_FATAL_FAILURE(playARoundOfFourAndTurnTheFinal(dbPath()));
    // The other program, opened while the file could be written: a
    // connection of its own that waits for a lock as a program does.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &writer), SQLITE_OK);
    sqlite3_busy_timeout(writer, 60000);
    ASSERT_EQ(sqlite3_exec(writer, "select count(*) from a_system", nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    prompts_->clear();
    wait::setPauseHandler([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    LogCapture log;
    const auto copiesMade = [&log] {
        return int(log.lines().filter(QStringLiteral("the temporary copies follow it")).size());
    };

    // It names A in the final "W1", "W2", ... every 10 to 30 ms (the round
    // due again each time). `begun` is the last name whose commit has begun:
    // other connections may see a commit before sqlite3_step returns, so a
    // reading may show any name up to it. `committed` is the last name whose
    // commit has returned: no reading begun after it may show an older one.
    constexpr int kCommits = 120;
    std::atomic<int> begun{0};
    std::atomic<int> committed{0};
    sqlite3_stmt* rename = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(writer, "update T_KOSchema set Nachname1 = ? where Spielid = 3", -1, &rename, nullptr),
              SQLITE_OK);
    std::thread other([&] {
        unsigned dice = 71;
        for (int n = 1; n <= kCommits; ++n) {
            dice = dice * 1103515245u + 12345u;
            std::this_thread::sleep_for(std::chrono::milliseconds(10 + int(dice >> 16) % 21));
            const std::string name = "W" + std::to_string(n);
            sqlite3_bind_text(rename, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            begun = n;
            const int rc = sqlite3_step(rename);
            sqlite3_reset(rename);
            if (rc != SQLITE_DONE)
                break;
            committed = n;
        }
    });
    // A name `shown` that one of the writer's commits from `from` to `to` left.
    const auto committedBetween = [](const std::string& shown, int from, int to) {
        for (int n = from; n <= to; ++n)
            if (shown == turned(n == 0 ? QStringLiteral("A") : QStringLiteral("W%1").arg(n)))
                return true;
        return false;
    };
    int readings = 0;
    while (committed < kCommits && !::testing::Test::HasFailure()) {
        Db::endAction();
        const int copiesBefore = copiesMade();
        const int from = committed;
        // A window's reading: a few statements one after the other.
        std::string shown[4];
        const bool read = Db::reading([&] {
            for (std::string& placings : shown)
                placings = placingsOf();
        });
        const int to = begun;
        ++readings;
        SCOPED_TRACE(readings);
        EXPECT_TRUE(read);
        // One state, brought in once by its look, never in a loop.
        EXPECT_TRUE(committedBetween(shown[0], from, to)) << shown[0];
        for (const std::string& placings : shown)
            EXPECT_EQ(placings, shown[0]);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_LE(copiesMade() - copiesBefore, 1);
    }
    other.join();
    sqlite3_finalize(rename);
    sqlite3_close(writer);
    EXPECT_EQ(committed, kCommits);
    EXPECT_GT(readings, 1);
    // The last commit is brought in at the next look.
    Db::endAction();
    EXPECT_EQ(placingsOf(), turned(QStringLiteral("W%1").arg(kCommits)));
}

// Fault that must not come back: one commit of another program to a
// read-only file made its copies anew at every later read, not at the one
// look that found it. Counted by the log line each making of the copies
// after another program's commit writes.
TEST_F(DatabaseFile, OneForeignCommitToAReadOnlyFileMakesItsCopiesOnceNotAtEveryLaterRead)
{
    ASSERT_NO_FATAL_FAILURE(playARoundOfFourAndTurnTheFinal(dbPath()));
    AnotherProgramOnAReadOnlyFile other(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    prompts_->clear();
    LogCapture log;
    const auto copiesMade = [&log] {
        return int(log.lines().filter(QStringLiteral("the temporary copies follow it")).size());
    };
    for (int commit = 1; commit <= 2; ++commit) {
        SCOPED_TRACE(commit);
        const QString name = QStringLiteral("E%1").arg(commit);
        ASSERT_TRUE(other.renameInTheFinal(name));
        for (int read = 0; read < 4; ++read) {
            Db::endAction();
            EXPECT_EQ(placingsOf(), turned(name));
        }
        EXPECT_EQ(copiesMade(), commit);
    }
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
}

// A read-only file's copies stand from one look to the next while work is
// due, and only their rows are filled anew (in place while they are few,
// else in a copy made anew); what the program shows after each commit of
// another program is what copies made anew for the same file show (the
// program opening it again): every placing with its id, the counts of
// changes the rankings are kept by, the records of due work. The commits:
// a game of one round changed, the scheme of every round changed, a round
// with more rows than the copies fill in place, the due work done by a
// program that writes the file (the copies go), and one round due again.
TEST_F(DatabaseFile, AReadOnlyFilesStandingCopiesShowWhatCopiesMadeAnewShow)
{
    constexpr int kTournaments = 10;
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(kTournaments));
    Db::close();
    AnotherProgramOnAReadOnlyFile program(dbPath());
    OtherProgram& other = program.writer;
    ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Spielid = 3 "
                                         "and Pokalanid = 1")));
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    prompts_->clear();
    const auto shown = [] {
        QStringList out;
        const auto rows = [&](const QString& sql) {
            Db::readRows(sql, {}, [&](const kdb::RowReader& r) {
                QStringList row;
                for (int c = 0; c < 6; ++c)
                    row << r.text(c);
                out << row.join(QLatin1Char('|'));
            });
        };
        Db::reading([&] {
            rows(QStringLiteral("select id, Pokalanid, Platz, Spielerid, Nachname, rlpoints from T_Tabelle ORDER BY id"));
            rows(QStringLiteral("select 'stand', id, stand, 0, 0, 0 from a_rankingstand ORDER BY id"));
            rows(QStringLiteral("select 'due', (select count(*) from a_placingsdue), (select count(*) from "
                                "a_schemedue), (select count(*) from a_schemerowsdue), 0, 0"));
        });
        return out.join(QLatin1Char(';')).toStdString();
    };
    const std::pair<const char*, const char*> commits[] = {
        {"a game of one round", "update T_KOSchema set Nachname1 = 'E' where Spielid = 3 and Pokalanid = 2"},
        {"the scheme of every round", "update RLSchemapos set punkte = punkte + 1 where platz = 1"},
        {"a round of many rows",
         "with recursive n(i) as (select 100 union all select i + 1 from n where i < 4300) insert into T_Tabelle "
         "(Pokalanid, Rundenid, Platz, Spielerid, Nachname, rlpoints) select 3, 1, 9, i, 'X' || i, 1 from n"},
        {"a game of that round", "update T_KOSchema set Nachname1 = 'F' where Spielid = 3 and Pokalanid = 3"},
        {"the due work done", "delete from a_placingsdue; delete from a_schemedue; delete from a_schemerowsdue"},
        {"one round due again", "update T_KOSchema set Nachname1 = 'G' where Spielid = 3 and Pokalanid = 4"},
    };
    for (const auto& [what, sql] : commits) {
        SCOPED_TRACE(what);
        for (const QString& statement : QString::fromLatin1(sql).split(QStringLiteral("; ")))
            ASSERT_TRUE(other.run(statement)) << statement.toStdString();
        Db::endAction();
        const std::string standing = shown();
        Db::close();
        ASSERT_TRUE(Module1::OpenDatabase());
        ASSERT_TRUE(Db::isReadOnly());
        EXPECT_EQ(standing, shown());
        EXPECT_EQ(prompts_->count(), 1) << prompts_->lastText().toStdString();  // the read-only note
        prompts_->clear();
    }
}

// A read-only file's layout is compared once per open and again when
// another program changed it: a table another program dropped meanwhile is
// read as the upgrade would make it up (empty), not missed by the reads.
TEST_F(DatabaseFile, AReadOnlyFileWhoseLayoutAnotherProgramChangesIsComparedAgain)
{
    Db::close();
    AnotherProgramOnAReadOnlyFile other(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(Db::isReadOnly());
    prompts_->clear();
    EXPECT_EQ(Db::scalar(QStringLiteral("select count(*) from Automaten"), {}, -1).toInt(), 0);
    ASSERT_TRUE(other.writer.run(QStringLiteral("DROP TABLE Automaten")));
    Db::endAction();
    EXPECT_EQ(Db::scalar(QStringLiteral("select count(*) from Automaten"), {}, -1).toInt(), 0);
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
}

namespace {

// The winner of each final of the tournaments 1 to `tournaments` (by its
// games), and the player each tournament's placings put first: each one
// statement of the program.
std::vector<int> finalWinners(int tournaments)
{
    std::vector<int> out(size_t(tournaments) + 1, 0);
    const bool read = Db::readRows(QStringLiteral("select Pokalanid, case when Games1 > Games2 then Spielerid1 else "
                                                  "Spielerid2 end from T_KOSchema WHERE Spielid = 3 ORDER BY Pokalanid"),
                                   {}, [&](const kdb::RowReader& r) {
                                       if (r.integer(0) >= 1 && r.integer(0) <= tournaments)
                                           out[size_t(r.integer(0))] = int(r.integer(1));
                                   });
    return read ? out : std::vector<int>{};
}

int placedFirst(int tournament)
{
    return Db::scalar(QStringLiteral("select Spielerid from T_Tabelle WHERE Pokalanid = ? AND Platz = 1 ORDER BY id"),
                      {tournament}, 0)
        .toInt();
}

// Another program's change: it turns the final of one of the tournaments 1
// to `tournaments`, the next one each time.
AnotherWriter::Change turnTheFinals(int tournaments)
{
    return [tournaments](int n) {
        return QVector<AnotherWriter::Statement>{
            {QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Spielid = 3 and Pokalanid = ?"),
             {(n - 1) % tournaments + 1}}};
    };
}

}  // namespace

// Fault: each statement of a reading took its own picture of the file, and
// a reading brought in at most two commits of another program: beside a
// program that turned the finals of three tournaments while a window read
// them, the third showed its placings from before the turn beside its turned
// games. A reading sees one committed state from its first read to its
// last: another program's commit lands before its look (and is brought in
// there), or waits for it, or (a WAL file) is not seen. Commits land before
// every statement, and as each picture's transaction begins, where the look
// must already hold the read lock; where the work a commit left is done in a
// transaction of its own, another lands before the look that follows it.
TEST_F(DatabaseFile, AReadingSeesOneCommittedStateWhateverLandsMeanwhile)
{
    constexpr int kTournaments = 4;
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(kTournaments));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    for (const FileKind kind : {FileKind::ReadOnly, FileKind::Writable, FileKind::Wal}) {
        SCOPED_TRACE(nameOf(kind));
        const auto other = reopenAs(played, kind, turnTheFinals(kTournaments));
        ASSERT_TRUE(other);
        prompts_->clear();
        for (int reading = 1; reading <= 3; ++reading) {
            SCOPED_TRACE(reading);
            Db::endAction();
            // The commit before the first statement lands as its picture
            // begins, another as the picture is begun anew.
            other->commitBeforeEveryStatementOf(kdb::handleOf(Db::connection()), "BEGIN", 2);
            std::vector<int> winners, again;
            std::vector<int> first(kTournaments + 1, 0);
            const bool read = Db::reading([&] {
                winners = finalWinners(kTournaments);
                for (int t = 1; t <= kTournaments; ++t) {
                    other->commit();
                    first[size_t(t)] = placedFirst(t);
                }
                other->commit();
                again = finalWinners(kTournaments);
            });
            other->stop();
            EXPECT_TRUE(read);
            ASSERT_EQ(winners.size(), size_t(kTournaments) + 1);
            EXPECT_EQ(again, winners);
            for (int t = 1; t <= kTournaments; ++t)
                EXPECT_EQ(first[size_t(t)], winners[size_t(t)]) << "tournament " << t;
        }
        EXPECT_GT(other->landed(), 0);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        // What landed meanwhile is read at the next look, in step.
        Db::endAction();
        const std::vector<int> winners = finalWinners(kTournaments);
        ASSERT_EQ(winners.size(), size_t(kTournaments) + 1);
        for (int t = 1; t <= kTournaments; ++t)
            EXPECT_EQ(placedFirst(t), winners[size_t(t)]) << "tournament " << t;
    }
}

// Fault: beside a program that commits without a pause, each look found a
// new commit after the work of the last one was done, and a read could
// follow it without end. Each further round goes through the action's one
// wait: once that is used up, the read fails and says once that another
// program holds the file, and shows nothing of a state whose work is not
// done.
TEST_F(DatabaseFile, AReadBesideAProgramThatNeverStopsCommittingEndsWithinTheWait)
{
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(1));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    constexpr int kWait = 100;
    Db::setBusyTimeout(kWait);
    const auto other = reopenAs(played, FileKind::Writable, turnTheFinals(1));
    ASSERT_TRUE(other);
    prompts_->clear();
    pauses_.clear();
    other->commitBeforeEveryStatementOf(kdb::handleOf(Db::connection()), "BEGIN");
    EXPECT_EQ(placingsOf(), "not read");
    other->stop();
    expectToldOnceThatTheFileIsHeld(*prompts_);
    int waited = 0;
    for (const int ms : std::as_const(pauses_))
        waited += ms;
    EXPECT_EQ(waited, kWait);
    Db::endAction();
    const std::vector<int> winners = finalWinners(1);
    ASSERT_EQ(winners.size(), 2u);
    EXPECT_EQ(placedFirst(1), winners[1]);
}

// Fault: a failure met while the connection held the file (in a reading's
// picture, in the look of a read or of a transaction) could be told at
// once: another program that wanted to write waited as long as the message
// stood. Each is told once, when the program has given the file back.
TEST_F(DatabaseFile, AFailureIsToldOnceTheFileIsGivenBack)
{
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(1));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    // A commit step that gives up while `failing`: the copies of a
    // read-only file cannot be made then.
    bool failing = false;
    const int step = Db::addCommitStep([&failing] { return !failing; }, [] { return QStringLiteral("gescheitert"); });
    const auto removeStep = qScopeGuard([step] { Db::removeCommitStep(step); });
    struct Case {
        const char* what;
        FileKind kind;
        bool copiesFail;
        std::function<bool()> act;
    };
    const Case cases[] = {
        {"a reading whose second read fails", FileKind::Writable, false,
         [] {
             return Db::reading([] {
                 Db::scalar(QStringLiteral("select count(*) from Vereine"));
                 Db::scalar(QStringLiteral("select nothing from NoSuchTable"));
             });
         }},
        {"a read whose look cannot make the copies", FileKind::ReadOnly, true,
         [] { return Db::query(QStringLiteral("select count(*) from Vereine")).has_value(); }},
        {"a transaction whose look cannot make the copies", FileKind::ReadOnly, true,
         [] { return Db::transaction([] { return true; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failing = false;
        const auto other = reopenAs(played, c.kind, turnTheFinals(1));
        ASSERT_TRUE(other);
        QStringList told;
        QVector<bool> givenBack;
        Prompt::setHandler([&](const PromptRequest& r) {
            told << r.text;
            givenBack << other->couldTakeTheFile();
            return QVariant(1);
        });
        if (c.copiesFail) {
            ASSERT_TRUE(other->commit());  // work due for the copies
            failing = true;
        }
        Db::endAction();
        EXPECT_FALSE(c.act());
        failing = false;
        prompts_->setAnswering(true);
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(givenBack.value(0)) << told.value(0).toStdString();
    }
}

// Fault: a transaction that brought in another program's commit at its look
// and then rolled back marked that commit as brought in: the next reads
// showed the placings from before it (in a read-only file, the copies the
// rollback took back) beside its games. The next look brings it in again.
TEST_F(DatabaseFile, ACommitBroughtInByATransactionThatRolledBackIsBroughtInAgain)
{
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(1));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    for (const FileKind kind : {FileKind::Writable, FileKind::ReadOnly}) {
        SCOPED_TRACE(nameOf(kind));
        const auto other = reopenAs(played, kind, turnTheFinals(1));
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->commit());
        prompts_->clear();
        Db::endAction();
        EXPECT_FALSE(Db::transaction([] { return false; }));
        EXPECT_EQ(placingsOf(), turned(QStringLiteral("A")));
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    }
}

// Fault: a reading that asked the user something (a message box, a
// dialog) would hold the file while the question stood: another program
// could not write for as long. The picture ends before the program waits
// for the user; the reads after it see what landed meanwhile, in step.
TEST_F(DatabaseFile, AReadingGivesTheFileBackWhileItWaitsForTheUser)
{
    ASSERT_NO_FATAL_FAILURE(playRoundsOfFour(1));
    Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    const auto other = reopenAs(played, FileKind::Writable, turnTheFinals(1));
    ASSERT_TRUE(other);
    prompts_->setAnswering(false);
    // While the box stands (seen at two ticks in a row, so the event loop
    // has waited in between), another program takes the file and commits.
    bool tookTheFile = false;
    bool committed = false;
    QPointer<QMessageBox> seen;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box == seen) {
            tookTheFile = other->couldTakeTheFile();
            committed = other->commit();
            box->accept();
        }
        seen = box;
    });
    closer.start();
    std::string before, after;
    const bool read = Db::reading([&] {
        before = placingsOf();
        Prompt::message(nullptr, QStringLiteral("Bitte bestätigen"), PromptIcon::Information);
        after = placingsOf();
    });
    closer.stop();
    EXPECT_TRUE(read);
    EXPECT_TRUE(tookTheFile);
    EXPECT_TRUE(committed);
    EXPECT_EQ(before, "1|1|A|100;2|3|C|50;3|2|B|25;3|4|D|25");
    EXPECT_EQ(after, turned(QStringLiteral("A")));
}

// Fault: a write inside a reading (a window whose read needs a write) held
// the reading's read lock while it asked for the write lock: beside
// another program's write under way, SQLite refuses that at once instead
// of waiting for it (and a WAL picture behind the last commit cannot
// write). The write gives up the reading's picture, waits for the other
// program as any write does, and the reads after it see both writes.
TEST_F(DatabaseFile, AWriteInsideAReadingWaitsForAnotherWriter)
{
    Db::close();
    const QString fresh = dir_->filePath(QStringLiteral("fresh.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), fresh));
    for (const FileKind kind : {FileKind::Writable, FileKind::Wal}) {
        SCOPED_TRACE(nameOf(kind));
        ASSERT_TRUE(reopenAs(fresh, kind, {}));
        OtherProgram other(dbPath(), 0);
        prompts_->clear();
        // The other program commits its write while the program waits for it.
        wait::setPauseHandler([&](int ms) {
            pauses_.append(ms);
            other.run(QStringLiteral("COMMIT"));
        });
        int clubs = -1;
        bool saved = false;
        const bool read = Db::reading([&] {
            EXPECT_EQ(Db::scalar(QStringLiteral("select count(*) from Vereine")).toInt(), 0);
            ASSERT_TRUE(other.run(QStringLiteral("BEGIN IMMEDIATE")));
            ASSERT_TRUE(other.run(QStringLiteral("insert into Vereine (v_name) values ('Andere')")));
            saved = Db::transaction([] { return Db::exec(QStringLiteral("insert into Vereine (v_name) values ('Unsere')")); });
            clubs = Db::scalar(QStringLiteral("select count(*) from Vereine")).toInt();
        });
        other.run(QStringLiteral("ROLLBACK"));
        EXPECT_TRUE(read);
        EXPECT_TRUE(saved);
        EXPECT_EQ(clubs, 2);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    }
}

// Fault: an action of the program could end while a message box of its own
// was open, so that what followed the box began an action of its own. A
// start on a read-only file that another program held waited for it, then
// showed the note that the file is read-only; the other program took the
// file again meanwhile, and the settings, read after the note, waited for
// it the whole wait once more. The start is one action: it waits once in
// all, and says once that another program holds the file. The boxes are
// the program's real ones, each closed by a timer once it has stood open
// for a turn of it.
TEST_F(DatabaseFile, AStartThatMeetsAHeldFileWaitsOnceAndSaysItOnce)
{
    AnotherProgramOnAReadOnlyFile other(dbPath());
    constexpr int kWait = 100;
    Db::setBusyTimeout(kWait);
    Db::close();
    // The other program holds the file as the start begins, and gives it
    // back while the start waits (at its third step).
    ASSERT_EQ(sqlite3_exec(other.locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool held = true;
    wait::setPauseHandler([&](int ms) {
        pauses_.append(ms);
        if (held && pauses_.size() == 3)
            held = sqlite3_exec(other.locker, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK;
    });
    // It takes the file again while the first box stands open.
    QStringList boxes;
    QPointer<QMessageBox> seen;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box == seen) {
            boxes << box->text();
            box->accept();
        } else if (box && boxes.isEmpty() && !held) {
            held = sqlite3_exec(other.locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        seen = box;
    });
    closer.start();
    prompts_->setAnswering(false);
    const bool opened = Module1::OpenDatabase();
    closer.stop();
    sqlite3_exec(other.locker, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_TRUE(opened);
    int waited = 0;
    for (const int ms : std::as_const(pauses_))
        waited += ms;
    EXPECT_EQ(waited, kWait);
    const std::string said = boxes.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(boxes.size(), 2) << said;
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("schreibgeschützt"))) << said;
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("von einem anderen Programm benutzt"))) << said;
}

TEST_F(DatabaseFile, CommitBlockedByAnotherProgramIsReportedOnceAndSavesNothing)
{
    Db::setBusyTimeout(100);
    ASSERT_TRUE(reopen());
    {
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.run(QStringLiteral("BEGIN")));
        ASSERT_TRUE(other.run(QStringLiteral("select count(*) from Spieler")));  // holds a read lock
        EXPECT_FALSE(Db::transaction([] { return Db::exec(QStringLiteral("insert into Vereine (v_name) values ('X')")); }));
        ASSERT_EQ(prompts_->count(), 1);
        // In the program's words, not the database's ("database is locked").
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("von einem anderen Programm benutzt")))
            << prompts_->lastText().toStdString();
        EXPECT_FALSE(prompts_->lastText().contains(QStringLiteral("locked"))) << prompts_->lastText().toStdString();
        other.run(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(count(QStringLiteral("Vereine")), 0);
}

TEST_F(DatabaseFile, ExceptionInsideAnActionIsReportedOnceAndRolledBack)
{
    EXPECT_FALSE(Db::transaction([]() -> bool {
        Db::exec(QStringLiteral("insert into Vereine (v_name) values ('X')"));
        throw std::runtime_error("out of paper");
    }));
    ASSERT_EQ(prompts_->count(), 1);
    // The program's own words; what went wrong inside is in the log.
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("fehlgeschlagen"))) << prompts_->lastText().toStdString();
    EXPECT_FALSE(prompts_->lastText().contains(QStringLiteral("out of paper")));
    EXPECT_EQ(count(QStringLiteral("Vereine")), 0);
}

// A support person sees what failed: the statement and its bound values go
// to the log (category kordavin.db).
TEST_F(DatabaseFile, FailingStatementIsLoggedWithItsValues)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        if (QLatin1String(c.category) == QLatin1String("kordavin.db"))
            logged << m;
    });
    EXPECT_FALSE(Db::exec(QStringLiteral("insert into NoSuchTable (a) values (?)"), {QStringLiteral("O'Neill")}));
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("NoSuchTable")));
    EXPECT_TRUE(logged[0].contains(QStringLiteral("'O'Neill'")));
    EXPECT_EQ(prompts_->count(), 1);
}

// ---------------------------------------------------------------- two programs on one file

// Fault: two copies of the program on one file overwrote each other without
// a word. A second copy is refused before it touches the file; the lock is an
// operating-system lock that goes with its program, so one that crashed locks
// nobody out.
TEST_F(DatabaseFile, ASecondCopyOnTheSameFileIsRefusedBeforeItTouchesIt)
{
    // This program holds its file: another copy's attempt on the lock fails.
    const QByteArray ours = QFile::encodeName(Db::lockFile(dbPath()));
    const int probe = ::open(ours.constData(), O_RDWR);
    ASSERT_GE(probe, 0) << "the lock file lies beside the database";
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);

    // Another copy holds a second folder's file: opening that is refused,
    // and the file is not even created.
    QTemporaryDir otherFolder;
    const QString file = otherFolder.filePath(QStringLiteral("pokalan_ml.db"));
    const QByteArray theirs = QFile::encodeName(Db::lockFile(file));
    const int held = ::open(theirs.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Db::close();
    Db::setDatabaseFile(file);
    prompts_->clear();
    EXPECT_FALSE(Module1::OpenDatabase());
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("läuft bereits"))) << prompts_->lastText().toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // That copy ends (however it ends, its lock goes with it): the file opens.
    ::close(held);
    EXPECT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);
}

namespace {

// What a statement gives on the connection `db` (its first column), one
// line per row; "failed" where it failed.
std::string readOn(sqlite3* db, const char* sql)
{
    std::string out;
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        out = "failed";
    } else {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out += (out.empty() ? "" : "\n") + std::string(text ? text : "");
        }
        if (rc != SQLITE_DONE)
            out = "failed";
    }
    sqlite3_finalize(statement);
    return out;
}

// What a statement gives on a connection of its own, as another program or
// the next start opens the file (`readOnly`: without writing into it or
// the files beside it), one line per row; "failed" where it failed.
std::string readAfresh(const QString& file, const char* sql, bool readOnly = false)
{
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const std::string out =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) == SQLITE_OK ? readOn(db, sql)
                                                                                               : "failed";
    sqlite3_close(db);
    return out;
}

// Another program on the file with a connection of its own (the stock
// sqlite3 tool, a database browser), open until it is closed.
class RawProgram {
public:
    explicit RawProgram(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawProgram() { sqlite3_close(db_); }
    RawProgram(const RawProgram&) = delete;
    RawProgram& operator=(const RawProgram&) = delete;
    // What a statement gives, as readOn.
    std::string read(const char* sql) { return readOn(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};

// Stores a club as the club window does; false when the program refused.
bool saveAClub(const char* club)
{
    return Db::transaction(
        [&] { return Db::exec(QStringLiteral("insert into Vereine (v_name) values (?)"), {QString::fromLatin1(club)}); });
}

// The program's database file, new and closed, with nothing beside it;
// `wal`: another program put it in WAL mode.
void newClosedFile(const QString& file, bool wal)
{
    Db::close();
    for (const char* beside : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(beside));
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    Db::close();
    if (wal) {
        ASSERT_EQ(readAfresh(file, "PRAGMA journal_mode = WAL"), "wal");
    }
}

}  // namespace

// Fault: a file renamed over the program's (by a sync tool, a restore)
// took the next save, with no message, into the write-ahead log beside it,
// which the next opener applied to the new file ("Rowid out of order"); with
// a rollback journal the save failed with a message that said nothing of
// why, and the windows went on with the file taken away. Whether the file
// is renamed over, deleted or moved away, kept with a rollback journal or a
// write-ahead log: a save and a read after it are each refused with one
// message that says so; the file moved away holds what was saved before;
// the file that then stands at the path reads sound and as it was put
// there, while the program still runs and after it ended, and keeps its
// bytes.
TEST_F(DatabaseFile, AFileMovedOrReplacedWhileOpenTakesNoWriteAndLeavesTheNewFileAlone)
{
    enum class Away { RenamedOver, Deleted, MovedAway };
    const struct {
        bool wal;
        Away away;
        int language;
        const char* says;
    } cases[] = {
        {false, Away::RenamedOver, 1, "verschoben, ersetzt oder gelöscht"},
        {false, Away::Deleted, 1, "verschoben, ersetzt oder gelöscht"},
        {false, Away::MovedAway, 1, "verschoben, ersetzt oder gelöscht"},
        {true, Away::RenamedOver, 2, "moved, replaced or deleted"},
        {true, Away::Deleted, 2, "moved, replaced or deleted"},
        {true, Away::MovedAway, 2, "moved, replaced or deleted"},
    };
    QTemporaryDir elsewhere;
    const QString replacement = elsewhere.filePath(QStringLiteral("replacement.db"));
    const QString away = elsewhere.filePath(QStringLiteral("away.db"));
    const QByteArray path = QFile::encodeName(dbPath());
    const auto save = saveAClub;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wal ? "write-ahead log, " : "rollback journal, ") << int(c.away));
        // A new file of the program's, and another one of the program's with
        // more pages, which another program is about to put in its place.
        Db::close();
        for (const char* beside : {"", "-wal", "-shm", "-journal"})
            QFile::remove(dbPath() + QLatin1String(beside));
        QFile::remove(away);
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        Db::close();
        QFile::remove(replacement);
        ASSERT_TRUE(QFile::copy(dbPath(), replacement));
        ASSERT_EQ(readAfresh(replacement, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                          "300) INSERT INTO Vereine (v_name) SELECT 'Club ' || i FROM n"),
                  "");
        const QByteArray replacementBytes = fileHash(replacement);
        // In WAL mode, kept so by another program that has it open.
        std::optional<RawProgram> keeper;
        if (c.wal) {
            ASSERT_EQ(readAfresh(dbPath(), "PRAGMA journal_mode = WAL"), "wal");
            keeper.emplace(dbPath());
            ASSERT_EQ(keeper->read("select count(*) from a_system"), "1");
        }
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        ASSERT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), c.wal ? "wal" : "delete");
        state().LanguageIndex = c.language;
        ASSERT_TRUE(save("Saved before"));
        // Taken away under the program.
        switch (c.away) {
        case Away::RenamedOver:
            ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), path.constData()), 0);
            break;
        case Away::Deleted:
            ASSERT_EQ(::unlink(path.constData()), 0);
            break;
        case Away::MovedAway:
            ASSERT_EQ(::rename(path.constData(), QFile::encodeName(away).constData()), 0);
            break;
        }
        prompts_->clear();
        Db::endAction();
        EXPECT_FALSE(save("Saved after"));
        EXPECT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.says))) << prompts_->lastText().toStdString();
        Db::endAction();
        EXPECT_FALSE(Db::reading([] {
            Db::scalar(QStringLiteral("select count(*) from Vereine"));
            Db::scalar(QStringLiteral("select count(*) from a_system"));
        }));
        EXPECT_EQ(prompts_->count(), 2);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.says))) << prompts_->lastText().toStdString();
        // Restored where the file was taken away.
        if (c.away != Away::RenamedOver) {
            ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), path.constData()), 0);
        }
        // Another program reads the new file while this one still runs, ...
        EXPECT_EQ(readAfresh(dbPath(), "PRAGMA integrity_check", true), "ok");
        EXPECT_EQ(readAfresh(dbPath(), "select count(*) from Vereine WHERE v_name NOT LIKE 'Club %'", true), "0");
        // ... and once it ended, as the next start does.
        Db::close();
        keeper.reset();
        state().LanguageIndex = 1;
        EXPECT_EQ(fileHash(dbPath()), replacementBytes);
        EXPECT_EQ(readAfresh(dbPath(), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(readAfresh(dbPath(), "select count(*) from Vereine WHERE v_name NOT LIKE 'Club %'"), "0");
        EXPECT_EQ(fileHash(dbPath()), replacementBytes);
        if (c.away == Away::MovedAway) {
            EXPECT_EQ(readAfresh(away, "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(readAfresh(away, "select v_name from Vereine WHERE v_name LIKE 'Saved %' ORDER BY v_name"),
                      "Saved before");
        }
    }
}

// Fault: a file renamed over the program's WAL file (a restore, a sync
// tool), which a third program (the stock sqlite3, a browser) opened and
// committed a change to and kept open: at the next click the program,
// having seen the move, checkpointed the log beside the path, which held
// the third program's commit to the new file, into the file taken away and
// emptied it; the new file lost the change, and the third program read the
// old value again. Once the file moved, nothing of the program touches the
// path or what lies beside it, neither at a click nor at its end: the third
// program's change stays in the new file, whether the program's file stayed
// in WAL mode (another program had it open when the program opened it) or
// was given a rollback journal, and whether the third program is still
// open when the program ends or not.
TEST_F(DatabaseFile, AReplacedFileKeepsWhatAnotherProgramSavedToIt)
{
    QTemporaryDir elsewhere;
    const QString replacement = elsewhere.filePath(QStringLiteral("replacement.db"));
    for (const bool keptInWal : {false, true})
        for (const bool click : {false, true})
            for (const bool thirdStaysOpen : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kept in WAL " << keptInWal << ", click " << click
                                                << ", third program open at the end " << thirdStaysOpen);
                ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
                QFile::remove(replacement);
                ASSERT_TRUE(QFile::copy(dbPath(), replacement));
                std::optional<RawProgram> keeper;
                if (keptInWal) {
                    keeper.emplace(dbPath());
                    ASSERT_EQ(keeper->read("select count(*) from Vereine"), "0");
                }
                ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
                EXPECT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), keptInWal ? "wal" : "delete");
                ASSERT_TRUE(saveAClub("Saved before"));
                ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(dbPath()).constData()),
                          0);
                std::optional<RawProgram> third(std::in_place, dbPath());
                ASSERT_EQ(third->read("insert into Vereine (v_name) values ('Third') returning v_name"), "Third");
                prompts_->clear();
                if (click) {
                    Db::endAction();
                    EXPECT_FALSE(saveAClub("Saved after"));
                    EXPECT_EQ(prompts_->count(), 1);
                    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("verschoben, ersetzt oder gelöscht")))
                        << prompts_->lastText().toStdString();
                }
                EXPECT_EQ(third->read("select group_concat(v_name) from Vereine"), "Third");
                if (!thirdStaysOpen)
                    third.reset();
                // The program ends.
                Db::close();
                if (third) {
                    EXPECT_EQ(third->read("select group_concat(v_name) from Vereine"), "Third");
                }
                third.reset();
                keeper.reset();
                EXPECT_EQ(readAfresh(dbPath(), "select group_concat(v_name) from Vereine"), "Third");
                EXPECT_EQ(readAfresh(dbPath(), "PRAGMA integrity_check"), "ok");
            }
}

// Fault: every save of a WAL file beside another program's open read
// transaction (a backup under way, a browser) waited 90 ms for the log to be
// emptied, which the reader kept from completing. Beside a reader, in WAL
// mode and with a rollback journal, a save waits for nothing (no pause at
// all); the log it could not empty is emptied while the program is idle,
// once the reader is done.
TEST_F(DatabaseFile, ASaveBesideAnotherProgramsReaderWaitsForNothing)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), wal));
        // Open when the program opens the file: a WAL file stays so.
        RawProgram reader(dbPath());
        ASSERT_EQ(reader.read("select count(*) from Vereine"), "0");
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        ASSERT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), wal ? "wal" : "delete");
        // With a rollback journal a read transaction holds every writer off:
        // the reader reads before each save instead.
        if (wal) {
            ASSERT_EQ(reader.read("begin"), "");
        }
        pauses_.clear();
        for (const char* club : {"One", "Two", "Three"}) {
            Db::endAction();
            ASSERT_EQ(reader.read("select count(*) >= 0 from Vereine"), "1");
            EXPECT_TRUE(saveAClub(club));
        }
        EXPECT_EQ(pauses_, QVector<int>());
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        const QString log = dbPath() + QStringLiteral("-wal");
        if (wal) {
            EXPECT_EQ(reader.read("select count(*) from Vereine"), "0");
            EXPECT_GT(QFileInfo(log).size(), 0);
            ASSERT_EQ(reader.read("commit"), "");
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(log).size() == 0; }, 60000));
        }
        Db::endAction();
        EXPECT_EQ(count(QStringLiteral("Vereine")), 3);
        EXPECT_EQ(QFileInfo(log).size(), 0);
        EXPECT_EQ(pauses_, QVector<int>());
        Db::close();
    }
}

// Fault: a data file reached through a symbolic link that another program
// repointed while the program ran took the next save, reported stored, into
// the link's old target: the file the user's path names stayed unchanged.
// A repointed link counts as a moved file: one message, and neither file is
// written.
TEST_F(DatabaseFile, AFileReachedThroughARepointedLinkCountsAsMoved)
{
    const QString first = dbPath();
    const QString second = dir_->filePath(QStringLiteral("second.db"));
    const QString link = dir_->filePath(QStringLiteral("link.db"));
    Db::close();
    ASSERT_TRUE(QFile::copy(first, second));
    ASSERT_EQ(::symlink(QFile::encodeName(first).constData(), QFile::encodeName(link).constData()), 0);
    Db::setDatabaseFile(link);
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    ASSERT_TRUE(saveAClub("Saved before"));
    const QByteArray firstBytes = fileHash(first);
    const QByteArray secondBytes = fileHash(second);
    // Repointed at once, as a tool does: a new link renamed over the old one.
    const QString newLink = dir_->filePath(QStringLiteral("new-link.db"));
    ASSERT_EQ(::symlink(QFile::encodeName(second).constData(), QFile::encodeName(newLink).constData()), 0);
    ASSERT_EQ(::rename(QFile::encodeName(newLink).constData(), QFile::encodeName(link).constData()), 0);
    prompts_->clear();
    Db::endAction();
    EXPECT_FALSE(saveAClub("Saved after"));
    EXPECT_FALSE(Db::reading([] { Db::scalar(QStringLiteral("select count(*) from Vereine")); }));
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("verschoben, ersetzt oder gelöscht")))
        << prompts_->lastText().toStdString();
    Db::close();
    EXPECT_EQ(fileHash(first), firstBytes);
    EXPECT_EQ(fileHash(second), secondBytes);
    EXPECT_EQ(readAfresh(first, "select group_concat(v_name) from Vereine"), "Saved before");
}

namespace {

// SQLite's status call on the file (the one its look whether the file moved
// makes, as the program's own does), failing for the program's database
// file while `failures` last, as a network share's hiccup fails it.
struct FailingStatus {
    static int& failures()
    {
        static int left = 0;
        return left;
    }
    static int call(const char* path, struct stat* status)
    {
        if (failures() > 0 && QByteArray(path).endsWith("/pokalan_ml.db")) {
            --failures();
            errno = EIO;
            return -1;
        }
        return ::stat(path, status);
    }
    explicit FailingStatus(int times)
    {
        failures() = times;
        vfs()->xSetSystemCall(vfs(), "stat", reinterpret_cast<sqlite3_syscall_ptr>(&FailingStatus::call));
    }
    ~FailingStatus()
    {
        vfs()->xSetSystemCall(vfs(), "stat", nullptr);
        failures() = 0;
    }
    static sqlite3_vfs* vfs() { return sqlite3_vfs_find(nullptr); }
};

}  // namespace

// Fault: one failed look at the file's status (a network share's hiccup)
// marked the file moved for good and forced a restart. A look that fails
// once is looked at again (after a short pause): the save goes on without
// a message. One that keeps failing counts as a moved file.
TEST_F(DatabaseFile, AStatusLookThatFailsOnceIsLookedAtAgain)
{
    {
        const FailingStatus hiccup(1);
        Db::endAction();
        EXPECT_TRUE(saveAClub("Saved"));
        EXPECT_EQ(FailingStatus::failures(), 0);
    }
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(pauses_.size(), 1);
    EXPECT_EQ(count(QStringLiteral("Vereine")), 1);
    {
        const FailingStatus gone(1000);
        Db::endAction();
        EXPECT_FALSE(saveAClub("Not saved"));
    }
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("verschoben, ersetzt oder gelöscht")))
        << prompts_->lastText().toStdString();
}

// Fault: a file renamed over the program's between the look before a save's
// commit and the commit itself took the save into the file taken away, and
// the save was reported stored. The commit lands in the file the program
// had open, never in the new one, and the user hears once that it is not in
// the file at the path.
TEST_F(DatabaseFile, AFileMovedDuringASavesCommitKeepsTheSaveOutOfTheNewFile)
{
    const QString replacement = dir_->filePath(QStringLiteral("replacement.db"));
    const QString away = dir_->filePath(QStringLiteral("away.db"));
    Db::close();
    ASSERT_TRUE(QFile::copy(dbPath(), replacement));
    const QByteArray replacementBytes = fileHash(replacement);
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    struct Move {
        QByteArray path, away, replacement;
        bool done = false;
    } move{QFile::encodeName(dbPath()), QFile::encodeName(away), QFile::encodeName(replacement)};
    sqlite3* program = kdb::handleOf(Db::connection());
    sqlite3_commit_hook(
        program,
        [](void* m) {
            auto* move = static_cast<Move*>(m);
            if (!std::exchange(move->done, true)) {
                ::rename(move->path.constData(), move->away.constData());
                ::rename(move->replacement.constData(), move->path.constData());
            }
            return 0;
        },
        &move);
    prompts_->clear();
    Db::endAction();
    EXPECT_FALSE(saveAClub("During the commit"));
    sqlite3_commit_hook(program, nullptr, nullptr);
    EXPECT_TRUE(move.done);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("verschoben, ersetzt oder gelöscht")))
        << prompts_->lastText().toStdString();
    Db::close();
    EXPECT_EQ(fileHash(dbPath()), replacementBytes);
    EXPECT_EQ(readAfresh(dbPath(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(readAfresh(away, "select group_concat(v_name) from Vereine"), "During the commit");
}

// Fault: with two writers some saves failed at once with "database is
// locked" although a busy time-out was set: the transaction read first and,
// meeting the other writer, could not wait.
TEST_F(DatabaseFile, ATransactionWaitsForAnotherWriterInsteadOfFailingAtOnce)
{
    // Each side says where it is; each waits for what the other says, never
    // for a time, so the order of events is the same on any machine.
    struct Sides {
        std::atomic<bool> holding{false};       // the other program holds its write
        std::atomic<bool> ourWait{false};       // our transaction waits for it
        std::atomic<bool> ourRead{false};       // our transaction has read
        std::atomic<bool> theirWait{false};     // the other's commit waits for our read
        std::atomic<bool> theirCommit{false};   // the other has committed
    } sides;
    // Waits for a side's word: yields in turns, bounded (a minute at most).
    const auto awaitWord = [](const std::function<bool()>& said) {
        for (int turns = 0; turns < 60000 && !said(); ++turns)
            sqlite3_sleep(1);
        return said();
    };
    // A busy connection tells its side that it waits, then keeps waiting
    // (bounded) like a busy time-out.
    const auto busyWaits = [](void* flag, int tries) {
        static_cast<std::atomic<bool>*>(flag)->store(true);
        sqlite3_sleep(1);
        return tries < 60000 ? 1 : 0;
    };
    const QVariant handle = Db::connection().driver()->handle();
    ASSERT_STREQ(handle.typeName(), "sqlite3*");
    sqlite3* ours = *static_cast<sqlite3* const*>(handle.constData());
    sqlite3_busy_handler(ours, busyWaits, &sides.ourWait);

    std::thread other([this, &sides, &awaitWord, &busyWaits] {
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(dbPath()).constData(), &h);
        sqlite3_busy_handler(h, busyWaits, &sides.theirWait);
        sqlite3_exec(h, "BEGIN; insert into Vereine (v_name) values ('Andere')", nullptr, nullptr, nullptr);
        sides.holding = true;
        // The other program commits once our transaction waits for it, or,
        // had our transaction read without waiting, while it holds that read.
        awaitWord([&] { return sides.ourWait || sides.ourRead; });
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sides.theirCommit = true;
        sqlite3_close(h);
    });
    ASSERT_TRUE(awaitWord([&] { return bool(sides.holding); }));
    const bool saved = Db::transaction([&] {
        Db::scalar(QStringLiteral("select count(*) from Vereine"));
        sides.ourRead = true;
        // The other program wants to commit meanwhile: we write once it waits
        // for us, or once it is done.
        awaitWord([&] { return sides.theirWait || sides.theirCommit; });
        return Db::exec(QStringLiteral("insert into Vereine (v_name) values ('Unsere')"));
    });
    other.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Vereine")), 2);
}

// Fault: a damaged file, one held by another program and one whose
// interrupted write needs write access to be finished were all reported as
// "not a database of this program". Each says what it is; none is changed.
TEST_F(DatabaseFile, DamagedBusyAndInterruptedFilesEachSayWhatTheyAreAndStayUntouched)
{
    // A file that a write was cut off in: the database changed half-way and
    // the journal that undoes it, as a power cut leaves them.
    const QString sourceFolder = dir_->filePath(QStringLiteral("source"));
    QDir().mkpath(sourceFolder);
    const QString half = sourceFolder + QStringLiteral("/pokalan_ml.db");
    QFile::copy(dbPath(), half);
    {
        OtherProgram writer(half);
        ASSERT_TRUE(writer.run(QStringLiteral("PRAGMA cache_size = 1")));
        ASSERT_TRUE(writer.run(QStringLiteral("BEGIN")));
        ASSERT_TRUE(writer.run(QStringLiteral("update a_language set lg_text = lg_text || ' (neu)'")));
        QFile::copy(half, half + QStringLiteral(".cut"));
        QFile::copy(half + QStringLiteral("-journal"), half + QStringLiteral(".cut-journal"));
        writer.run(QStringLiteral("ROLLBACK"));
    }
    ASSERT_TRUE(QFile::exists(half + QStringLiteral(".cut-journal")));

    struct Case {
        const char* what;
        std::function<void(const QString& file)> make;
        const char* says;
    };
    const Case cases[] = {
        {"truncated",
         [](const QString& f) {
             QFile file(f);
             file.resize(file.size() / 3);
         },
         "beschädigt"},
        {"bytes flipped in the header",
         [](const QString& f) {
             QFile file(f);
             file.open(QIODevice::ReadWrite);
             file.seek(0);
             file.write("NOT SQLITE FORMAT");
         },
         "beschädigt"},
        {"interrupted write, read-only file",
         [&half](const QString& f) {
             QFile::remove(f);
             QFile::copy(half + QStringLiteral(".cut"), f);
             QFile::copy(half + QStringLiteral(".cut-journal"), f + QStringLiteral("-journal"));
             QFile::setPermissions(f, QFile::ReadOwner);
         },
         "Schreibrecht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Db::close();
        QFile::remove(dbPath() + QStringLiteral("-journal"));
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(half, dbPath()));
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        c.make(dbPath());
        const QByteArray before = fileHash(dbPath());
        prompts_->clear();
        EXPECT_FALSE(Module1::OpenDatabase());
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.says))) << prompts_->lastText().toStdString();
        EXPECT_FALSE(prompts_->lastText().contains(QStringLiteral("keine Datenbank dieses Programms")));
        EXPECT_EQ(fileHash(dbPath()), before);
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    // The journal of the interrupted write is still there for a program with
    // write access, which then finishes the write back to the state before.
    EXPECT_TRUE(QFile::exists(dbPath() + QStringLiteral("-journal")));
    prompts_->clear();
    EXPECT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    EXPECT_EQ(count(QStringLiteral("a_language"), QStringLiteral("lg_text LIKE '% (neu)'")), 0);

    // Held by another program: "try again", and the file as it was.
    Db::setBusyTimeout(100);
    Db::close();
    {
        OtherProgram other(dbPath());
        ASSERT_TRUE(other.run(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        ASSERT_TRUE(other.run(QStringLiteral("BEGIN EXCLUSIVE")));
        prompts_->clear();
        EXPECT_FALSE(Module1::OpenDatabase());
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("noch einmal versuchen")))
            << prompts_->lastText().toStdString();
        other.run(QStringLiteral("ROLLBACK"));
    }
    EXPECT_TRUE(Module1::OpenDatabase());
}

namespace {

// Another program as a process of its own (the stock sqlite3 tool) on the
// file, kept open and given one statement after the other. Its locks on the
// file and on the log's index are those of another process, as a backup
// tool's or a database browser's are.
class StockSession {
public:
    explicit StockSession(const QString& file)
    {
        p_.setProcessChannelMode(QProcess::MergedChannels);
        p_.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
        p_.waitForStarted(20000);
    }
    ~StockSession()
    {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(20000))
            p_.kill();
    }
    StockSession(const StockSession&) = delete;
    StockSession& operator=(const StockSession&) = delete;
    // What `sql` gave, once the tool said it has run it (a mark it prints
    // after it).
    std::string run(const char* sql)
    {
        const QByteArray mark = "@@ran " + QByteArray::number(++runs_) + "@@";
        p_.write(QByteArray(sql) + "\n.print " + mark + "\n");
        QByteArray out;
        while (!out.contains(mark) && p_.waitForReadyRead(20000))
            out += p_.readAll();
        return out.left(out.indexOf(mark)).trimmed().toStdString();
    }

private:
    QProcess p_;
    int runs_ = 0;
};

// The clock seam, a second further at each look: how often the program
// looked at the clock tells how often it tried to empty the log while idle.
struct CountedClock {
    CountedClock()
    {
        Clock::setNow([this] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(++looks); });
    }
    ~CountedClock() { Clock::setNow({}); }
    // Lets the event loop run until the clock was looked at `more` times
    // more (a minute at the most).
    bool await(int more)
    {
        const int until = looks + more;
        return QTest::qWaitFor([&] { return looks >= until; }, 60000);
    }
    int looks = 0;
};

qint64 logSize(const QString& file) { return QFileInfo(file + QStringLiteral("-wal")).size(); }

}  // namespace

// Fault: a reader of another program kept the log alive while the program
// saved, and a file was put in place of the program's; a third program
// saved to the new file. Had the program's idle retry or its close emptied
// the log (once the reader was done), it would have copied the log, the
// third program's save with it, into the file taken away, and truncated it:
// the new file lost that save. Neither the retry nor the close touches the
// log once the file moved: the new file holds the third program's save,
// while that program is still open and after it ended.
TEST_F(DatabaseFile, ALogHeldByAReaderLeavesAReplacementAsItsOwnerSavedIt)
{
    if (!haveStockSqlite())
        GTEST_SKIP() << "the stock sqlite3 tool is not installed";
    const QString replacement = dir_->filePath(QStringLiteral("replacement.db"));
    for (const bool retried : {true, false}) {
        SCOPED_TRACE(retried ? "an idle retry, then the close" : "the close alone");
        ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
        QFile::remove(replacement);
        ASSERT_TRUE(QFile::copy(dbPath(), replacement));
        std::optional<StockSession> reader(std::in_place, dbPath());
        ASSERT_EQ(reader->run("select count(*) from Vereine;"), "0");
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        ASSERT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), "wal");
        ASSERT_EQ(reader->run("begin; select count(*) from Vereine;"), "0");
        CountedClock clock;
        ASSERT_TRUE(saveAClub("Ours"));
        ASSERT_GT(logSize(dbPath()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(dbPath()).constData()), 0);
        StockSession third(dbPath());
        ASSERT_EQ(third.run("insert into Vereine (v_name) values ('Third'); "
                            "select count(*) from Vereine WHERE v_name = 'Third';"),
                  "1");
        // The reader is done: the log could be emptied now.
        ASSERT_EQ(reader->run("commit;"), "");
        reader.reset();
        if (retried) {
            ASSERT_TRUE(clock.await(1));
        }
        Db::close();
        EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("select count(*) from Vereine WHERE v_name = 'Third'"))
                      .toStdString(),
                  "1");
        EXPECT_EQ(third.run("select count(*) from Vereine WHERE v_name = 'Third';"), "1");
        EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("PRAGMA integrity_check")).toStdString(), "ok");
    }
}

// Fault: while another program's reader kept the log alive, the program
// wrote "the write-ahead log could not be emptied yet" at every try, once a
// second: a backup of an hour, 3,600 lines. It is said once for as long as
// the log stays so, and said again for the next reader's stay; the log is
// still tried again (by the clock) and emptied once the reader is done.
TEST_F(DatabaseFile, ALogKeptByAReaderIsReportedOnceForItsStayAndStillTriedAgain)
{
    const QString notEmptied = QStringLiteral("could not be emptied yet");
    const auto linesSaying = [&](const LogCapture& log) {
        return std::count_if(log.lines().cbegin(), log.lines().cend(),
                             [&](const QString& line) { return line.contains(notEmptied); });
    };
    ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
    RawProgram reader(dbPath());
    ASSERT_EQ(reader.read("select count(*) from Vereine"), "0");
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    ASSERT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), "wal");
    LogCapture log;
    CountedClock clock;
    for (const char* club : {"One", "Two"}) {
        SCOPED_TRACE(club);
        ASSERT_EQ(reader.read("begin"), "");
        ASSERT_EQ(reader.read("select count(*) >= 0 from Vereine"), "1");
        Db::endAction();
        ASSERT_TRUE(saveAClub(club));
        // Tried again and again (a minute of the clock), said once.
        ASSERT_TRUE(clock.await(60));
        EXPECT_GT(logSize(dbPath()), 0);
        EXPECT_EQ(linesSaying(log), club == std::string("One") ? 1 : 2);
        ASSERT_EQ(reader.read("commit"), "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return logSize(dbPath()) == 0; }, 60000));
    }
    EXPECT_EQ(count(QStringLiteral("Vereine")), 2);
}

// Fault: an idle retry that found the program busy (a reading under way)
// gave up: the log, which the reader no longer kept, stayed full until the
// next save or the end of the program. A retry that finds the program busy
// tries again once it is idle.
TEST_F(DatabaseFile, AnIdleRetryThatFindsTheProgramBusyTriesAgain)
{
    ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
    RawProgram reader(dbPath());
    ASSERT_EQ(reader.read("select count(*) from Vereine"), "0");
    ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
    ASSERT_EQ(reader.read("begin"), "");
    ASSERT_EQ(reader.read("select count(*) from Vereine"), "0");
    CountedClock clock;
    ASSERT_TRUE(saveAClub("One"));
    ASSERT_GT(logSize(dbPath()), 0);
    ASSERT_EQ(reader.read("commit"), "");
    // A reading under way meets the retries: each finds the program busy.
    bool met = false;
    EXPECT_TRUE(Db::reading([&] {
        Db::scalar(QStringLiteral("select count(*) from Vereine"));
        const int before = clock.looks;
        for (int turns = 0; turns < 1000000 && clock.looks < before + 3; ++turns)
            QCoreApplication::processEvents();
        met = clock.looks >= before + 3;
    }));
    ASSERT_TRUE(met);
    EXPECT_GT(logSize(dbPath()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return logSize(dbPath()) == 0; }, 60000));
    EXPECT_EQ(count(QStringLiteral("Vereine")), 1);
}

// Fault: a WAL file that another program kept so, replaced during a save's
// commit or while a reader of another program kept the program's saves in
// the log, was told "nothing was saved": the file then at the path read
// with the save. The message says what is so: nothing was saved where the
// log held none of the program's saves; else that a save may have reached
// the file now at the path, and to close every program first.
TEST_F(DatabaseFile, AMoveSaysASaveMayHaveReachedTheNewFileWhereTheLogHeldOne)
{
    enum class When { DuringTheCommit, ReaderKeptTheLog, LogEmptied };
    const struct {
        When when;
        int language;
        const char* says;
        const char* saysNot;
    } cases[] = {
        {When::DuringTheCommit, 1, "kann in die Datei gelangt sein", "es wurde nichts gespeichert"},
        {When::ReaderKeptTheLog, 2, "may have reached the file that is now at that place", "nothing was saved"},
        {When::LogEmptied, 2, "nothing was saved", "may have reached"},
    };
    const QString replacement = dir_->filePath(QStringLiteral("replacement.db"));
    const QString away = dir_->filePath(QStringLiteral("away.db"));
    struct Move {
        QByteArray path, away, replacement;
        bool done = false;
    };
    const auto replace = [](void* m) {
        auto* move = static_cast<Move*>(m);
        if (!std::exchange(move->done, true)) {
            ::rename(move->path.constData(), move->away.constData());
            ::rename(move->replacement.constData(), move->path.constData());
        }
        return 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.when));
        ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
        QFile::remove(replacement);
        QFile::remove(away);
        ASSERT_TRUE(QFile::copy(dbPath(), replacement));
        RawProgram keeper(dbPath());
        ASSERT_EQ(keeper.read("select count(*) from Vereine"), "0");
        ASSERT_TRUE(Module1::OpenDatabase()) << Db::lastError().toStdString();
        ASSERT_EQ(readOn(kdb::handleOf(Db::connection()), "PRAGMA journal_mode"), "wal");
        state().LanguageIndex = c.language;
        Move move{QFile::encodeName(dbPath()), QFile::encodeName(away), QFile::encodeName(replacement)};
        prompts_->clear();
        Db::endAction();
        switch (c.when) {
        case When::DuringTheCommit:
            sqlite3_commit_hook(kdb::handleOf(Db::connection()), replace, &move);
            EXPECT_FALSE(saveAClub("Saved"));
            sqlite3_commit_hook(kdb::handleOf(Db::connection()), nullptr, nullptr);
            break;
        case When::ReaderKeptTheLog:
            ASSERT_EQ(keeper.read("begin"), "");
            ASSERT_EQ(keeper.read("select count(*) from Vereine"), "0");
            ASSERT_TRUE(saveAClub("Saved"));
            ASSERT_GT(logSize(dbPath()), 0);
            replace(&move);
            Db::endAction();
            EXPECT_FALSE(saveAClub("Not saved"));
            break;
        case When::LogEmptied:
            ASSERT_TRUE(saveAClub("Saved"));
            ASSERT_EQ(logSize(dbPath()), 0);
            replace(&move);
            Db::endAction();
            EXPECT_FALSE(saveAClub("Not saved"));
            break;
        }
        ASSERT_TRUE(move.done);
        EXPECT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.says))) << prompts_->lastText().toStdString();
        EXPECT_FALSE(prompts_->lastText().contains(QString::fromUtf8(c.saysNot)))
            << prompts_->lastText().toStdString();
        // What the message says: another program that opens the file now at
        // the path reads the save where the log held it, else not.
        if (haveStockSqlite()) {
            EXPECT_EQ(stockSqlite(dbPath(), QStringLiteral("select count(*) from Vereine WHERE v_name = 'Saved'"))
                          .toStdString(),
                      c.when == When::LogEmptied ? "0" : "1");
        }
        if (c.when == When::ReaderKeptTheLog) {
            ASSERT_EQ(keeper.read("commit"), "");
        }
        Db::close();
        state().LanguageIndex = 1;
    }
}

namespace {

// SQLite's call that opens a file, refusing to make or write one in
// `folder`, as in a folder the user may not write (a test run by root may
// write every folder).
struct UnwritableFolder {
    static QByteArray& folder()
    {
        static QByteArray f;
        return f;
    }
    static int call(const char* path, int flags, int mode)
    {
        if ((flags & (O_CREAT | O_WRONLY | O_RDWR)) && QByteArray(path).startsWith(folder() + '/')) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    explicit UnwritableFolder(const QString& path)
    {
        folder() = QFile::encodeName(path);
        vfs()->xSetSystemCall(vfs(), "open", reinterpret_cast<sqlite3_syscall_ptr>(&UnwritableFolder::call));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~UnwritableFolder()
    {
        vfs()->xSetSystemCall(vfs(), "open", nullptr);
        QFile::setPermissions(QFile::decodeName(folder()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        folder().clear();
    }
    static sqlite3_vfs* vfs() { return sqlite3_vfs_find(nullptr); }
};

}  // namespace

// Fault: a file kept in WAL mode in a folder the program may not write, with
// no -shm beside it, did not open ("could not be opened"; SQLite: "attempt
// to write a readonly database"). Where no -wal holds commits it opens for
// reading, with the note of a read-only file, and nothing is made beside
// it. Where a -wal holds commits, which SQLite cannot read there, the user
// is told why and what to do, in the language of the file; nothing is made
// beside it either.
TEST_F(DatabaseFile, AWalFileInAFolderThatCannotBeWrittenOpensForReadingOrSaysWhatToDo)
{
    const struct {
        bool logHolds;
        int language;
        const char* says;
    } cases[] = {
        {false, 1, "schreibgeschützt"},
        {false, 2, "read-only"},
        {true, 1, "zusammen mit ihrer -wal-Datei in einen Ordner kopieren"},
        {true, 2, "copy the file together with its -wal file into a folder you may write"},
    };
    const QString folder = QFileInfo(dbPath()).absolutePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "commits in the -wal " << c.logHolds << ", language " << c.language);
        ASSERT_NO_FATAL_FAILURE(newClosedFile(dbPath(), true));
        ASSERT_EQ(readAfresh(dbPath(), c.language == 1 ? "update a_system set sy_lgidx = 1"
                                                        : "update a_system set sy_lgidx = 2"),
                  "");
        ASSERT_EQ(readAfresh(dbPath(), "insert into Vereine (v_name) values ('In the file')"), "");
        if (c.logHolds) {
            // A program that saved into the log and ended without copying it
            // into the file; its index went with it.
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &other), SQLITE_OK);
            sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            ASSERT_EQ(readOn(other, "insert into Vereine (v_name) values ('In the log') returning v_name"), "In the log");
            sqlite3_close(other);
            ASSERT_TRUE(QFile::remove(dbPath() + QStringLiteral("-shm")));
            ASSERT_GT(logSize(dbPath()), 0);
        }
        ASSERT_FALSE(QFile::exists(dbPath() + QStringLiteral("-shm")));
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const QByteArray bytes = fileHash(dbPath());
        state().LanguageIndex = c.language == 1 ? 2 : 1;
        prompts_->clear();
        {
            const UnwritableFolder unwritable(folder);
            QFile::setPermissions(dbPath(), QFile::ReadOwner);
            EXPECT_EQ(Module1::OpenDatabase(), !c.logHolds) << Db::lastError().toStdString();
            ASSERT_EQ(prompts_->count(), 1);
            EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.says))) << prompts_->lastText().toStdString();
            if (!c.logHolds) {
                EXPECT_TRUE(Db::isReadOnly());
                EXPECT_EQ(count(QStringLiteral("Vereine"), QStringLiteral("v_name = 'In the file'")), 1);
                EXPECT_EQ(prompts_->count(), 1) << prompts_->lastText().toStdString();
            }
            Db::close();
        }
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        EXPECT_EQ(fileHash(dbPath()), bytes);
        state().LanguageIndex = 1;
    }
}
