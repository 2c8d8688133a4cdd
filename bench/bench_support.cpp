/*
 * Gives the benchmarks an application without a display, throwaway databases, played tournaments
 * to fill them with, and shared measuring loops. The connection, the desk state and the window
 * registry are shared by the whole process, so one database is in use at a time and windows are
 * closed before a switch. openFreshDatabase sets up the application itself, and reopenFor builds
 * on it by registering the bracket windows and letting its caller add a history. The fillers write
 * set-based SQL into whichever database is open; measureBracketRefresh then opens a window on
 * round 1 of a tournament through the desk state.
 */
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "doubleko/register.h"
#include "knockout/bracket_window.h"
#include "knockout/register.h"
#include "knockout/engine.h"
#include "results/placings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

namespace kordavin::bench {

// Later calls return at once, so the handlers below are installed a single time. A program that
// made its own QApplication before gets none of them from here.
void ensureApp()
{
    if (QApplication::instance())
        return;
    // Has to happen before the QApplication is made, which reads the variable then. A platform
    // chosen by the caller is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Answers every prompt at once, so that no dialog stops a run to wait for a person.
    Prompt::setHandler([](const PromptRequest&) { return QVariant(1); });
    // Stored placings follow every write, as in the program.
    results::registerPlacingsStep();
    // Pauses return immediately and don't end up in the measured times.
    wait::setPauseHandler([](int) {});
}

// Drops debug, info and warning messages for the whole process and prints the rest to stderr. Qt
// still ends the program after a fatal message.
void keepPlatformNotesOut()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// Takes the first `--sizes=` argument out of the command line: `--sizes=32,64` gives {32, 64}.
// Without one the defaults are returned; with nothing after the equals sign the list is empty.
// Call it before the benchmark library checks the arguments, as that doesn't know this one.
std::vector<int> takeSizes(int& argc, char** argv, std::vector<int> defaults)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--sizes=")))
            continue;
        std::vector<int> sizes;
        for (const QString& n : arg.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes.push_back(n.toInt());
        // Copies up to and including the null pointer at argv[argc], so the shortened list still
        // ends in one. With argc 3 and the match at 1, entries 2 and 3 move to 1 and 2, and argc
        // becomes 2.
        std::copy(argv + i + 1, argv + argc + 1, argv + i);  // benchmark's own arguments stay
        --argc;
        return sizes;
    }
    return defaults;
}

// Measures what SQLite itself needs for the statements, without Qt's query classes, on the
// connection already open. Each pass prepares them anew, so compiling the SQL is part of the time.
void readStatementsAlone(benchmark::State& st, std::initializer_list<const char*> statements)
{
    const QVariant handle = kdb::Db::connection().driver()->handle();
    // The variant holds a `sqlite3*`, and data() points at that pointer, hence the extra
    // dereference. `handle` must outlive this line's use of data().
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    for (auto _ : st) {
        qint64 sum = 0;
        for (const char* sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
                st.SkipWithError(sqlite3_errmsg(db));
                return;
            }
            // Reads every column of every row, text by its length and the rest as an integer,
            // because SQLite decodes a column only when it is asked for.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c)
                    sum += sqlite3_column_type(stmt, c) == SQLITE_TEXT ? sqlite3_column_bytes(stmt, c)
                                                                         : sqlite3_column_int64(stmt, c);
            sqlite3_finalize(stmt);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Goes round twice, because the events and deletions of the first round can post new ones.
void settle()
{
    for (int i = 0; i < 2; ++i) {
        QApplication::processEvents();
        // Outside a running event loop processEvents leaves objects given to deleteLater pending,
        // so their deletion is sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The caller must keep the returned folder for as long as it uses the database: destroying it
// removes the file.
std::unique_ptr<QTemporaryDir> openFreshDatabase()
{
    ensureApp();
    auto dir = std::make_unique<QTemporaryDir>();
    kdb::Db::setDatabaseFile(dir->filePath(QStringLiteral("pokalan_ml.db")));
    Module1::OpenDatabase();
    // Shared by the whole process, so it is set again for each database and a value left by an
    // earlier benchmark doesn't carry over.
    state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();
    return dir;
}

// Returns true when it built a new database, in which case the caller has to add its own rounds
// again. On false the database is the one used before, with every change made to it since.
bool reopenFor(int tournaments, const std::function<void(int)>& addHistory)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static int history = 0;
    // `history` starts at 0, so the folder is tested too; otherwise a first call for 0 tournaments
    // would open nothing.
    if (dir && history == tournaments)
        return false;
    WindowRegistry::closeAll();
    // The new database is opened before the assignment destroys the old folder, so the old file
    // goes only after the switch.
    dir = openFreshDatabase();
    register_knockout_windows();
    register_doubleko_windows();
    if (tournaments > 0)
        addHistory(tournaments);
    history = tournaments;
    return true;
}

// Registers the benchmarks grouped by history size. They run in the order of registration, so
// those that use reopenFor share one database per size instead of rebuilding it each time.
int runByHistory(int argc, char** argv, const std::function<void(int)>& registerFor)
{
    for (int tournaments : kHistories)
        registerFor(tournaments);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Adds one active tournament with a double knock-out round and returns its id. The round is
// numbered 1, which is what measureBracketRefresh opens.
qint32 addDoubleKoRound(int entrants, int machines)
{
    using kdb::Db;
    qint32 pokalanId = 0;
    Db::transaction([&] {
        Db::exec("insert into RLSchemahdr(shbez) values('Bench')");
        const qint32 scheme = Db::scalar("select max(shid) from RLSchemahdr", {}, 0).toInt();
        // Integer division: place 1 gets 100 points, place 3 gets 33, place 64 gets 1, and places
        // after 100 get 0.
        Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < ?) "
                 "insert into RLSchemapos(spshid, platz, anzsp, punkte) select ?, n, ?, 100 / n from p",
                 {entrants, scheme, entrants});
        // `aktiv` is -1 here and 0 for the played history, which is how
        // addPlayedDoubleKoTournaments leaves this tournament alone.
        Db::exec("insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) values('Stadtpokal', -1, -1, -1)");
        pokalanId = Db::lastInsertId().toInt();
        Db::exec("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, referee, refall, startgeld, "
                 "Gewinnsaetze, ewspiele, ewbetrag, rlschemaid) values(?, 1, 'Doppel-KO', 'DKO', -1, -1, 5, 3, 3, "
                 "1.5, ?)",
                 {pokalanId, scheme});
        // Entrant 5 gets `sgbezahlt` 0 and all others -1, so a round of five or more holds both
        // cases.
        Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < ?) "
                 "insert into T_Spieler(Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname, sgbezahlt) "
                 "select ?, 1, 1, 900000 + n, 'Name' || n, 'Vor', case when n = 5 then 0 else -1 end from p",
                 {entrants, pokalanId});
        Db::exec("with recursive m(n) as (select 1 union all select n + 1 from m where n < ?) "
                 "insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
                 "select ?, 1, n, 'Automat ' || n, -1 from m",
                 {machines, pokalanId});
        return true;
    });
    return pokalanId;
}

// Call it once per database: the inserts after the first take every tournament with `aktiv` 0, not
// just the ones added by this call.
void addPlayedDoubleKoTournaments(int tournaments, int entrants, int tableSheet)
{
    using kdb::Db;
    Db::exec("with recursive t(n) as (select 1 union all select n + 1 from t where n < ?) "
             "insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) "
             "select 'Turnier ' || n, 0, -1, -1 from t",
             {tournaments});
    Db::exec("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, referee, startgeld, "
             "ewspiele, ewbetrag) select Pokalanid, 1, 'Doppel-KO', 'DKO', -1, 5, 3, 1.5 from Pokalane "
             "where aktiv = 0");
    // Gives each tournament its own block of player ids. With 64 entrants tournament 2 has 100129
    // to 100192 and tournament 3 starts at 100193. `entrants` must be at least 2, as half of it is
    // the divisor for `lostgame`.
    Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < ?) "
             "insert into T_Spieler(Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname, sgbezahlt, "
             "ewbezahlt, lostgames, lostgame) select k.Pokalanid, 1, 1, 100000 + k.Pokalanid * ? + n, "
             "'Spieler ' || n, 'Alt', -1, -1, 2, n % ? from Pokalane k, p where k.aktiv = 0",
             {entrants, entrants, entrants / 2});
    Db::exec("with recursive m(n) as (select 1 union all select n + 1 from m where n < 4) "
             "insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
             "select k.Pokalanid, 1, n, 'Automat ' || n, -1 from Pokalane k, m where k.aktiv = 0");
    // A tournament's ids are consecutive, so the remainder hands out each place exactly once: with
    // 64 entrants, 100129 % 64 = 33 gives place 34. It reads T_Spieler and so has to follow that
    // insert.
    Db::exec("insert into T_Tabelle(Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, Platz, Spielerid, Nachname, "
             "rlpoints) select Pokalanid, 1, 'Doppel-KO', ?, 1 + (Spielerid % ?), Spielerid, Nachname, 10 "
             "from T_Spieler where Pokalanid in (select Pokalanid from Pokalane where aktiv = 0)",
             {tableSheet, entrants});
}

// Puts a round into one of two starting states: placings worked out and stored, or none at all.
void storePlacings(const knockout::SheetRef& sheet, bool stored)
{
    using kdb::Db;
    if (stored) {
        results::placingsToList(sheet.pokalanId, sheet.rundenId);
        return;
    }
    // The flag and the rows change together, so the round is never left marked as keeping placings
    // it no longer has.
    Db::transaction([&] {
        return Db::exec("update Pokalanrunden set placingskept = 0 where Pokalanid = ? and Rundenid = ?",
                        {sheet.pokalanId, sheet.rundenId}) &&
               Db::exec("delete from T_Tabelle where Pokalanid = ? and Rundenid = ?", {sheet.pokalanId, sheet.rundenId});
    });
}

// Enters a 3:1 or 1:3 result the way the game dialog does, so a measured save includes the
// program's own steps around it. Returns whether the save succeeded.
bool saveResult(const knockout::GameRef& game, const knockout::RoundSettings& settings, bool slotOneWins)
{
    using namespace knockout;
    const DialogOpen d = openGameDialog(game, settings, 1, false);
    // Starts from what the dialog shows, so the fields not set below keep their values.
    GameEntry e = entryOf(d.model);
    e.result1 = slotOneWins ? QStringLiteral("3") : QStringLiteral("1");
    e.result2 = slotOneWins ? QStringLiteral("1") : QStringLiteral("3");
    e.beginn = QStringLiteral("14:00:00");
    e.ende = QStringLiteral("14:20:00");
    return saveGame(d.model, e, settings, sheetKindFor(settings.modus, game.sheet.gruppe)).ok;
}

namespace {

// The columns of a table but for its key, which a copy numbers anew.
QStringList columnsOf(const QString& table)
{
    QStringList out;
    auto rows = kdb::Db::query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    // Column 5 of table_info is the column's position in the primary key, 0 for one outside it;
    // column 1 is its name.
    while (rows && rows->next())
        if (rows->value(5).toInt() == 0)
            out << rows->value(1).toString();
    return out;
}

}  // namespace

// Copies tournament `from` to the ids from + 1 to from + copies, which must be free. It stops at
// the first failed insert and returns false; rows written before that stay unless the caller's
// transaction takes them back.
bool copyTournament(qint32 from, int copies, int players)
{
    using kdb::Db;
    // The recursive list below yields its first row whatever the limit, so a count of 0 would
    // otherwise still make one copy.
    if (copies <= 0)
        return true;
    const QString k = QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < %1) ")
                          .arg(copies);
    // Shifts the players by copy: with 32 players, player 5 becomes (5 + 211) % 32 + 1 = 25 in
    // copy 1. Every table uses the same shift, so entrants, games and placings still agree. Values
    // that aren't positive, and nulls, stay as they are.
    const auto player = [players](const QString& c) {
        return QStringLiteral("case when %1 > 0 then (%1 + k.i * 211) % %2 + 1 else %1 end").arg(c).arg(players);
    };
    bool ok = Db::exec(QStringLiteral("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv, tarvolin, spielg, "
                                      "spielgr, spielgg, zeitmgm) ") +
                           k +
                           QStringLiteral("select Pokalanid + k.i, 'Turnier ' || (Pokalanid + k.i), 0, 0, spielg, "
                                          "spielgr, spielgg, zeitmgm from Pokalane, k where Pokalanid = ? ORDER BY k.i"),
                       {from});
    for (const char* t : {"Pokalanrunden", "T_Spieler", "T_Automaten", "T_Gruppen", "T_KOSchema", "T_RRSchema",
                          "T_Tabelle"}) {
        const QString table = QString::fromLatin1(t);
        const QStringList cols = columnsOf(table);
        QStringList exprs;
        // Builds one expression per column in the order of `cols`, as the insert matches the two
        // lists by position.
        for (const QString& c : cols) {
            if (c == QLatin1String("Pokalanid"))
                exprs << QStringLiteral("Pokalanid + k.i");
            else if (c == QLatin1String("Spielerid") || c == QLatin1String("Spielerid1") ||
                     c == QLatin1String("Spielerid2"))
                exprs << player(c);
            else
                exprs << c;
        }
        // The order writes copy after copy, each in the source's row order, so newly numbered keys
        // follow that order too.
        ok = ok && Db::exec(QStringLiteral("insert into %1(%2) ").arg(table, cols.join(QStringLiteral(", "))) + k +
                                QStringLiteral("select %1 from %2, k where Pokalanid = ? ORDER BY k.i, %2.rowid")
                                    .arg(exprs.join(QStringLiteral(", ")), table),
                            {from});
    }
    return ok;
}

void measureBracketRefresh(benchmark::State& st, qint32 pokalanId, const QString& windowName,
                           const QString& caption, qint32 gruppe)
{
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(pokalanId);
    d.CurrentRundenId = QStringLiteral("1");
    d.CurrentGruppe = QString::number(gruppe);
    d.DeskCaption = caption;
    // The desk state above must be set by now. The cast gives null both when no window opened and
    // when the name belongs to another kind of window.
    auto* w = qobject_cast<knockout::BracketWindow*>(WindowRegistry::show(windowName));
    if (!w) {
        st.SkipWithError("the bracket window did not open");
        return;
    }
    // Works off the events of opening, so that they don't count in the first pass.
    QApplication::processEvents();
    for (auto _ : st) {
        w->Refresh();
        // Includes the repainting that Refresh leaves in the event queue.
        QApplication::processEvents();
    }
    WindowRegistry::closeAll();
    QApplication::processEvents();
}

}  // namespace kordavin::bench
