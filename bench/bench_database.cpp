// Opening the database: every start checks the file against the shipped
// layout and rows (and writes nothing when it is up to date); a file of the
// first layout is brought up to date once. Each on an empty database and on
// one holding 1,000 played tournaments; the first read after another
// program's change also on one of 10,000, as are the copies of a read-only
// file whose every round another program left due, beside the plain copy
// of the same rows, each after another program's commit.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/db_internal.h"
#include "foundation/german_collation.h"
#include "foundation/module1.h"
#include "foundation/seams.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

using namespace kordavin;

namespace {

// 10,000 players; 1,000 tournaments of three knock-out rounds with 32
// entrants and 31 played games each: set-based, in one transaction.
const char* const kHistory[] = {
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
    "INSERT INTO Spieler (m_nname, m_vname, m_male) SELECT 'Spieler' || i, 'Vor' || (i % 97), -1 FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "INSERT INTO Pokalane (Pokalanbezeichnung, aktiv) SELECT 'Pokal ' || i, 0 FROM n",
    "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 3) "
    "INSERT INTO Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, gestartet) "
    "SELECT Pokalanid, r.i, 'Runde ' || r.i, 'KO', -1 FROM Pokalane, r "
    "WHERE Pokalanbezeichnung LIKE 'Pokal %'",
    "WITH RECURSIVE e(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM e WHERE i < 32) "
    "INSERT INTO T_Spieler (Pokalanid, Rundenid, Spielerid, Nachname, Vorname) "
    "SELECT Pokalanid, Rundenid, 1 + (Pokalanid * 37 + e.i * 11) % 10000, 'Spieler' || e.i, 'Vor' "
    "FROM Pokalanrunden, e WHERE Rundenbezeichnung LIKE 'Runde %'",
    "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 31) "
    "INSERT INTO T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, Nachname2, "
    "Games1, Games2, Beginn, Ende) "
    "SELECT Pokalanid, Rundenid, 1, g.i, g.i, 'A', g.i + 1, 'B', 2, 1, '10:00:00', '10:20:00' "
    "FROM Pokalanrunden, g WHERE Rundenbezeichnung LIKE 'Runde %'",
};

// Runs `statements` on a connection of its own, in one transaction (the
// file may still declare the custom collation, which the connection then
// needs); a failure ends the benchmark.
void runOnTheFile(const QString& file, const QStringList& statements)
{
    const QString name = QStringLiteral("bench-writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        const QVariant h = db.driver()->handle();
        registerGermanCollation(*static_cast<sqlite3* const*>(h.data()));
        db.transaction();
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql.left(60)), qPrintable(q.lastError().text()));
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The history statements.
void fillHistory(const QString& file, int tournaments = 1000)
{
    QStringList statements;
    for (const char* s : kHistory)
        statements << QString::fromLatin1(s).replace(QStringLiteral("i < 1000"), QStringLiteral("i < %1").arg(tournaments));
    runOnTheFile(file, statements);
}

void BM_OpenUpToDate(benchmark::State& state)
{
    auto dir = bench::openFreshDatabase();
    const QString file = kdb::Db::databaseFile();
    if (state.range(0)) {
        kdb::Db::close();
        fillHistory(file);
        Module1::OpenDatabase();
    }
    for (auto _ : state) {
        kdb::Db::close();
        benchmark::DoNotOptimize(Module1::OpenDatabase());
    }
    state.SetLabel(state.range(0) ? "1000 tournaments" : "empty");
    kdb::Db::close();
}
BENCHMARK(BM_OpenUpToDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A program update whose shipped rows changed: the texts, templates and
// pairing scheme are replaced, the user's rows stay.
void BM_RefreshShippedRows(benchmark::State& state)
{
    auto dir = bench::openFreshDatabase();
    const QString file = kdb::Db::databaseFile();
    if (state.range(0)) {
        kdb::Db::close();
        fillHistory(file);
        Module1::OpenDatabase();
    }
    for (auto _ : state) {
        state.PauseTiming();
        kdb::Db::exec(QStringLiteral("UPDATE a_shipped SET value = 'older'"));
        kdb::Db::close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Module1::OpenDatabase());
    }
    state.SetLabel(state.range(0) ? "1000 tournaments" : "empty");
    kdb::Db::close();
}
BENCHMARK(BM_RefreshShippedRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UpgradeFirstLayout(benchmark::State& state)
{
    bench::ensureApp();
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("first_layout.db"));
    QFile::copy(QStringLiteral(KORDAVIN_SOURCE_DIR "/tests/foundation/fixtures/pokalan_ml_before_versioning.db"), original);
    QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
    if (state.range(0))
        fillHistory(original);
    const QString file = dir.filePath(QStringLiteral("pokalan_ml.db"));
    kdb::Db::setDatabaseFile(file);
    for (auto _ : state) {
        state.PauseTiming();
        kdb::Db::close();
        QFile::remove(file);
        QFile::copy(original, file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Module1::OpenDatabase());
    }
    state.SetLabel(state.range(0) ? "1000 tournaments" : "empty");
    kdb::Db::close();
}
BENCHMARK(BM_UpgradeFirstLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The placings of the history's rounds, stored and kept in step from now on
// (32 rows a round), so that a change of a game makes its round due.
void keepHistoryPlacings(const QString& file)
{
    runOnTheFile(file, {QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Spielerid, Nachname, Vorname, "
                                       "Platz) SELECT Pokalanid, Rundenid, Spielerid, Nachname, Vorname, 1 FROM "
                                       "T_Spieler"),
                        QStringLiteral("UPDATE Pokalanrunden SET placingskept = -1 WHERE upper(Modus) = 'KO'"),
                        QStringLiteral("DELETE FROM a_placingsdue")});
}

// Another program on the file: a connection of its own.
class OtherProgram {
public:
    explicit OtherProgram(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(file);
        db.open();
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    // The first final of the file turned round.
    void turnAFinal()
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        if (!q.exec(QStringLiteral("UPDATE T_KOSchema SET Games1 = Games2, Games2 = Games1 WHERE Pokalanid = (SELECT "
                                   "min(Pokalanid) FROM T_KOSchema) AND Rundenid = 1 AND Spielid = 31")))
            qFatal("other program: %s", qPrintable(q.lastError().text()));
    }

private:
    static inline const QString kName = QStringLiteral("bench-other");
};

// The smallest read of a window (the settings row), outside a transaction,
// when nothing changed in the file: what looking for another program's
// change costs every read.
void BM_ReadNothingChanged(benchmark::State& state)
{
    auto dir = bench::openFreshDatabase();
    if (state.range(0)) {
        kdb::Db::close();
        fillHistory(kdb::Db::databaseFile());
        Module1::OpenDatabase();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kdb::Db::scalar(QStringLiteral("select sy_lgidx from a_system ORDER BY rowid")));
    state.SetLabel(state.range(0) ? "1000 tournaments" : "empty");
    kdb::Db::close();
}
BENCHMARK(BM_ReadNothingChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first read after another program turned a final round (a change of
// one round): the round's placings are brought in step before it reads
// (writable file), or the temporary copies brought up to date (read-only
// file). Range 0: read-only; range 1: the played tournaments (1, 1,000 or
// 10,000, each of three rounds with their placings).
// A fresh database of `tournaments` played tournaments whose placings the
// file keeps, closed; it lives as long as the returned folder.
std::unique_ptr<QTemporaryDir> closedHistory(int tournaments, QString& file)
{
    auto dir = bench::openFreshDatabase();
    file = kdb::Db::databaseFile();
    kdb::Db::close();
    fillHistory(file, tournaments);
    keepHistoryPlacings(file);
    return dir;
}

void BM_ReadAfterAnotherProgramsChange(benchmark::State& state)
{
    const bool readOnly = state.range(0) != 0;
    const int tournaments = int(state.range(1));
    QString file;
    const auto dir = closedHistory(tournaments, file);
    if (readOnly)
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Module1::OpenDatabase();
    {
        OtherProgram other(file);
        for (auto _ : state) {
            state.PauseTiming();
            other.turnAFinal();
            state.ResumeTiming();
            benchmark::DoNotOptimize(kdb::Db::scalar(QStringLiteral("select count(*) from T_Tabelle WHERE Pokalanid "
                                                                    "= 1 AND Platz = 1")));
        }
    }
    state.SetLabel(QStringLiteral("%1, %2 tournaments")
                       .arg(readOnly ? QStringLiteral("read-only") : QStringLiteral("writable"))
                       .arg(tournaments)
                       .toStdString());
    kdb::Db::close();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}
BENCHMARK(BM_ReadAfterAnotherProgramsChange)
    ->ArgNames({"readonly", "tournaments"})
    ->ArgsProduct({{0, 1}, {1, 1000, 10000}})
    ->Unit(benchmark::kMillisecond);

// The floor of the read-only case above: the bare SQL of a minimal
// catch-up on a connection of its own to the same read-only file, after
// the same commit of another program: in one read transaction, the look
// (PRAGMA data_version), the due round copied into a temporary table with
// its placings, its games read, its placings rewritten in the copy, the
// read, and the copies dropped again. Range: the played tournaments.
void BM_ReadAfterAnotherProgramsChangeFloor(benchmark::State& state)
{
    const int tournaments = int(state.range(0));
    QString file;
    const auto dir = closedHistory(tournaments, file);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("the floor's connection did not open");
    const auto exec = [db](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    };
    {
        OtherProgram other(file);
        for (auto _ : state) {
            state.PauseTiming();
            other.turnAFinal();
            state.ResumeTiming();
            exec("BEGIN; PRAGMA data_version; "
                 "CREATE TEMP TABLE due AS SELECT Pokalanid, Rundenid FROM a_placingsdue; "
                 "CREATE TEMP TABLE placings AS SELECT * FROM T_Tabelle WHERE (Pokalanid, Rundenid) IN "
                 "(SELECT Pokalanid, Rundenid FROM temp.due); "
                 "SELECT count(*) FROM T_KOSchema WHERE (Pokalanid, Rundenid) IN (SELECT Pokalanid, Rundenid FROM "
                 "temp.due); "
                 "DELETE FROM temp.placings; "
                 "INSERT INTO temp.placings (Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Platz) SELECT "
                 "Pokalanid, Rundenid, Spielerid, Nachname, Vorname, 1 FROM T_Spieler WHERE (Pokalanid, Rundenid) IN "
                 "(SELECT Pokalanid, Rundenid FROM temp.due); "
                 "SELECT count(*) FROM temp.placings WHERE Pokalanid = 1 AND Platz = 1; "
                 "DROP TABLE temp.placings; DROP TABLE temp.due; COMMIT");
        }
    }
    sqlite3_close(db);
    state.SetLabel(std::to_string(tournaments) + " tournaments, read-only");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}
BENCHMARK(BM_ReadAfterAnotherProgramsChangeFloor)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// `tournaments` played tournaments of one knock-out round each, whose 32
// placings the file keeps, placed by one points scheme; then another
// program raises the points of that scheme's first place, which leaves
// every round due. The file is made read-only and opened.
void openEveryRoundDue(const QString& file, int tournaments)
{
    const QString n = QString::number(tournaments);
    const QStringList played = {
        QStringLiteral("INSERT INTO RLSchemahdr (shbez) VALUES ('Liga')"),
        QStringLiteral("WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 32) INSERT INTO "
                       "RLSchemapos (spshid, platz, anzsp, punkte) SELECT (SELECT max(shid) FROM RLSchemahdr), i, 32, "
                       "100 - i FROM p"),
        QStringLiteral("WITH RECURSIVE t(i) AS (SELECT 1 WHERE %1 > 0 UNION ALL SELECT i + 1 FROM t WHERE i < %1) "
                       "INSERT INTO Pokalane (Pokalanbezeichnung, aktiv) SELECT 'Pokal ' || i, 0 FROM t")
            .arg(n),
        QStringLiteral("INSERT INTO Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, gestartet, "
                       "rlschemaid, placingskept) SELECT Pokalanid, 1, 'Hauptrunde', 'KO', -1, (SELECT max(shid) FROM "
                       "RLSchemahdr), -1 FROM Pokalane"),
        QStringLiteral("WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 32) INSERT INTO "
                       "T_Tabelle (Pokalanid, Rundenid, Rundenbezeichnung, Platz, Spielerid, Nachname, Vorname, "
                       "Verein, rlpoints) SELECT Pokalanid, 1, 'Hauptrunde', i, 1 + (Pokalanid * 37 + i * 11) % "
                       "10000, 'Spieler' || i, 'Vor' || (i % 7), 'Verein ' || (i % 13), 100 - i FROM Pokalane, p "
                       "ORDER BY Pokalanid, i"),
        QStringLiteral("DELETE FROM a_placingsdue"),
        QStringLiteral("DELETE FROM a_schemedue"),
        QStringLiteral("DELETE FROM a_schemerowsdue"),
    };
    runOnTheFile(file, played);
    runOnTheFile(file, {QStringLiteral("UPDATE RLSchemapos SET punkte = punkte + 1 WHERE platz = 1")});
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Module1::OpenDatabase();
}

// Runs `sql` on the program's connection (where the file's copies are made,
// as the program makes them).
void onTheConnection(const QString& sql)
{
    QSqlQuery q(kdb::Db::connection());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The copies and their floor below each iteration after another program's
// commit, as the program meets the copies: the commit empties the page
// cache of the program's connection, so both read the file's pages anew.
// A fixed count of iterations, the same for both.
constexpr int kColdIterations = 10;

// The file of openEveryRoundDue, opened for reading only, and another
// program beside it that changes the points scheme's row again before each
// iteration (every round stays due). The file itself is made writable again
// for that other program; the program's connection stays as it was opened.
class EveryRoundDueReadOnly {
public:
    explicit EveryRoundDueReadOnly(int tournaments) : dir_(bench::openFreshDatabase())
    {
        file_ = kdb::Db::databaseFile();
        kdb::Db::close();
        openEveryRoundDue(file_, tournaments);
        if (!kdb::Db::isReadOnly())
            qFatal("the file did not open for reading only");
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
    }
    ~EveryRoundDueReadOnly() { kdb::Db::close(); }
    // Another program's commit: the program's page cache is empty after it.
    void anotherProgramCommits() const
    {
        runOnTheFile(file_, {QStringLiteral("UPDATE RLSchemapos SET punkte = punkte + 1 WHERE platz = 1")});
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
};

// The temporary copies of a read-only file, made anew, whose every round
// another program left due (a row of the points scheme they all use
// changed): the tables the commit steps read and write, the placings of
// the due rounds (here all of them) among them, and the view through which
// the placings are read. Not the steps' work in them. Range: the played
// tournaments (0, 1,000 or 10,000, one round of 32 placings each).
void BM_ReadOnlyCopiesEveryRoundDue(benchmark::State& state)
{
    const EveryRoundDueReadOnly file(int(state.range(0)));
    QSqlDatabase db = kdb::Db::connection();
    QStringList whole = kdb::detail::inStepTables();
    const QVector<kdb::TableParts> parted = kdb::detail::partedTables();
    for (const kdb::TableParts& p : parted)
        whole.removeAll(p.table);
    QString why;
    for (auto _ : state) {
        state.PauseTiming();
        if (!kdb::detail::dropCopies(db, &why))
            qFatal("dropping the copies: %s", qPrintable(why));
        file.anotherProgramCommits();
        state.ResumeTiming();
        if (!kdb::detail::shadowTables(db, whole, &why, parted))
            qFatal("the copies: %s", qPrintable(why));
    }
    state.counters["rows"] = double(kdb::Db::scalar(QStringLiteral("select count(*) from T_Tabelle")).toLongLong());
    state.SetLabel(std::to_string(state.range(0)) + " tournaments, every round due, after another program's commit");
}
BENCHMARK(BM_ReadOnlyCopiesEveryRoundDue)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);

// The floor of the copies above: every row of the placings copied into a
// temporary table by the bare statement, on the same connection and file,
// after the same commit of another program.
void BM_PlainCopyOfTheGames(benchmark::State& state)
{
    const EveryRoundDueReadOnly file(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        onTheConnection(QStringLiteral("DROP TABLE IF EXISTS temp.plain_copy"));
        file.anotherProgramCommits();
        state.ResumeTiming();
        onTheConnection(QStringLiteral("CREATE TEMP TABLE plain_copy AS SELECT * FROM main.T_Tabelle"));
    }
    state.SetLabel(std::to_string(state.range(0)) + " tournaments, after another program's commit");
}
BENCHMARK(BM_PlainCopyOfTheGames)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kColdIterations)
    ->Unit(benchmark::kMillisecond);


// A save beside another program that has the file open: one club stored,
// as the club window stores it. The file is kept with a rollback journal or
// in WAL mode (another program had it open in WAL mode when the program
// opened it, so it stays so). With a reader, that other program holds a
// read transaction across the saves (WAL: a browser, a backup under way);
// with a rollback journal, where a read transaction holds every writer
// off, it reads the file before each save and then holds it open. Range:
// WAL (0 or 1), a reader (0 or 1), the played tournaments (0, 1,000 or
// 10,000).
class SaveBesideAnotherProgram {
public:
    SaveBesideAnotherProgram(bool wal, bool reader, int tournaments) : wal_(wal), reader_(reader)
    {
        dir_ = bench::openFreshDatabase();
        // A wait of the program's is a real one here.
        wait::setPauseHandler({});
        file_ = kdb::Db::databaseFile();
        kdb::Db::close();
        const QString played = playedFile(tournaments);
        QFile::remove(file_);
        QFile::copy(played, file_);
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray path = QFile::encodeName(file_);
        if (wal) {
            sqlite3* setter = nullptr;
            sqlite3_open(path.constData(), &setter);
            sqlite3_exec(setter, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
            sqlite3_close(setter);
        }
        sqlite3_open(path.constData(), &other_);
        sqlite3_open(path.constData(), &floor_);
        sqlite3_busy_timeout(floor_, 5000);
        otherReads();
        Module1::OpenDatabase();
        if (reader_ && wal_)
            run(other_, "BEGIN; SELECT count(*) FROM Vereine");
    }
    ~SaveBesideAnotherProgram()
    {
        kdb::Db::close();
        sqlite3_finalize(insert_);
        sqlite3_close(floor_);
        sqlite3_close(other_);
        wait::setPauseHandler([](int) {});
    }
    // Before each save, outside the time measured.
    void beforeASave() const
    {
        if (reader_ && !wal_)
            otherReads();
    }
    // The save through the program.
    void save()
    {
        const QString name = QStringLiteral("Verein %1").arg(++saved_);
        if (!kdb::Db::transaction(
                [&] { return kdb::Db::exec(QStringLiteral("INSERT INTO Vereine (v_name) VALUES (?)"), {name}); }))
            qFatal("the save failed");
    }
    // The same commit, bare, on a connection of its own.
    void saveBare()
    {
        if (!insert_)
            sqlite3_prepare_v2(floor_, "INSERT INTO Vereine (v_name) VALUES (?)", -1, &insert_, nullptr);
        const std::string name = "Verein " + std::to_string(++saved_);
        run(floor_, "BEGIN IMMEDIATE");
        sqlite3_bind_text(insert_, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert_) != SQLITE_DONE)
            qFatal("bare insert: %s", sqlite3_errmsg(floor_));
        sqlite3_reset(insert_);
        run(floor_, "COMMIT");
    }
    std::string label(int tournaments) const
    {
        return std::string(wal_ ? "WAL" : "rollback journal") + (reader_ ? ", beside a reader, " : ", no reader, ") +
               std::to_string(tournaments) + " tournaments";
    }
    // What the program keeps in its log after the saves, in pages.
    static double logPages(const QString& file)
    {
        return double(QFileInfo(file + QStringLiteral("-wal")).size()) / 4096.0;
    }
    QString file() const { return file_; }

private:
    static void run(sqlite3* db, const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    }
    void otherReads() const { run(other_, "SELECT count(*) FROM Vereine"); }
    // A file of the program's with `tournaments` played tournaments, made
    // once for each count and copied for every benchmark.
    static QString playedFile(int tournaments)
    {
        static QTemporaryDir dir;
        static QMap<int, QString> made;
        if (!made.contains(tournaments)) {
            const QString file = kdb::Db::databaseFile();
            if (tournaments > 0)
                fillHistory(file, tournaments);
            const QString copy = dir.filePath(QStringLiteral("played-%1.db").arg(tournaments));
            QFile::copy(file, copy);
            made.insert(tournaments, copy);
        }
        return made.value(tournaments);
    }

    bool wal_;
    bool reader_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
    sqlite3* other_ = nullptr;
    sqlite3* floor_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    int saved_ = 0;
};

void BM_SaveBesideAnotherProgram(benchmark::State& state)
{
    const int tournaments = int(state.range(2));
    SaveBesideAnotherProgram file(state.range(0) != 0, state.range(1) != 0, tournaments);
    for (auto _ : state) {
        state.PauseTiming();
        file.beforeASave();
        state.ResumeTiming();
        file.save();
    }
    state.counters["log pages"] = SaveBesideAnotherProgram::logPages(file.file());
    state.SetLabel(file.label(tournaments));
}
BENCHMARK(BM_SaveBesideAnotherProgram)
    ->ArgNames({"wal", "reader", "tournaments"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1000, 10000}})
    ->Unit(benchmark::kMillisecond);

// The floor of the save above: the same commit on a connection of its own,
// bare (BEGIN IMMEDIATE, the insert, COMMIT), beside the same reader.
void BM_SaveBesideAnotherProgramFloor(benchmark::State& state)
{
    const int tournaments = int(state.range(1));
    SaveBesideAnotherProgram file(state.range(0) != 0, true, tournaments);
    for (auto _ : state) {
        state.PauseTiming();
        file.beforeASave();
        state.ResumeTiming();
        file.saveBare();
    }
    state.SetLabel(file.label(tournaments) + ", bare SQL");
}
BENCHMARK(BM_SaveBesideAnotherProgramFloor)
    ->ArgNames({"wal", "tournaments"})
    ->ArgsProduct({{0, 1}, {0, 1000, 10000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
