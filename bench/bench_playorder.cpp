// The play order of a 64-place double knock-out on 16 machines with 127
// queued games: the time scheme (with its writes), opening the play-order
// window (and closing it, which stores the order) and opening the ordered
// game list. Each on an empty database and on one that holds 1,000 played
// tournaments.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/shared_state.h"
#include "playorder/frm_ko_games.h"
#include "playorder/frm_ko_games_list1.h"
#include "playorder/time_scheme.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;
using kdb::Db;

namespace {

// Times planning and viewing the play order of one double knock-out: running the time scheme,
// opening and closing the play-order window, and opening the ordered game list. openDatabase comes
// first in each benchmark; it builds the empty or the history database once, later switches
// between the two, and points the desk state at the tournament. Changes made by one benchmark stay
// in the database for the next. Tournament 5000 lies outside the history's numbers 1 to 1,000.
constexpr qint32 kTour = 5000;

// 1,000 played tournaments: a 16-place knock-out and a 64-place double
// knock-out each, every game played and planned, 64 entrants per round and
// 16 machines, written set-based in one transaction.
bool fillHistory()
{
    return Db::transaction([] {
        const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        // Each arg() call fills the lowest marker still open, so the calls must come in the order
        // round, group, source table: game.arg(2).arg(61) followed by the table name copies
        // DKOSchema61 into round 2 as group 61.
        const QString game = QStringLiteral(
            "INSERT INTO T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, Nachname1, "
            "Nachname2, Beginn, Ende, Games1, Games2, gameseq, schedule, Automatenid, Automat, Spielid_Gewinner, "
            "Spielid_Verlierer) SELECT p.Pokalanid, %1, %2, k.Spielid, 1000 + k.Spielid, 2000 + k.Spielid, 'Alt', "
            "'Neu', '10:00:00', '10:21:00', 3, 1, k.Spielid, '10:00:00', 1 + k.Spielid % 16, 'Automat', "
            "k.Spielid_Gewinner, k.Spielid_Verlierer FROM Pokalane p CROSS JOIN %3 k");
        // Pokalane is filled first, because every later statement multiplies its rows by rounds,
        // games, entrants or machines. The machine number 1 + Spielid % 16 stays within the 16
        // machines written last: game 16 gets machine 1, game 17 machine 2.
        return Db::exec(n.arg(1000) + QStringLiteral("INSERT INTO Pokalane(Pokalanid, Pokalanbezeichnung, aktiv, "
                                                     "spielg, zeitmgm) SELECT i, 'Turnier ' || i, 0, -1, -1 FROM n")) &&
               Db::exec(QStringLiteral("INSERT INTO Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, "
                                       "timemgm, gametime, gametimecal) SELECT Pokalanid, r.r, 'Runde', "
                                       "CASE r.r WHEN 1 THEN 'KO' ELSE 'DKO' END, -1, '00:20:00', '00:22:00' "
                                       "FROM Pokalane CROSS JOIN (SELECT 1 AS r UNION ALL SELECT 2) r")) &&
               Db::exec(game.arg(1).arg(1).arg(QStringLiteral("KOSchema1"))) &&
               Db::exec(game.arg(2).arg(61).arg(QStringLiteral("DKOSchema61"))) &&
               Db::exec(game.arg(2).arg(60).arg(QStringLiteral("DKOSchema60"))) &&
               Db::exec(n.arg(64) + QStringLiteral("INSERT INTO T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) "
                                                   "SELECT p.Pokalanid, r.r, 1000 + i, 'Spieler' FROM Pokalane p "
                                                   "CROSS JOIN n CROSS JOIN (SELECT 1 AS r UNION ALL SELECT 2) r")) &&
               Db::exec(n.arg(16) + QStringLiteral("INSERT INTO T_Automaten(Pokalanid, Automatenid, "
                                                   "Automatenbezeichnung, frei, uhrzeitfrei) SELECT p.Pokalanid, i, "
                                                   "'Automat ' || i, -1, '18:00:00' FROM Pokalane p CROSS JOIN n"));
    });
}

// The tournament planned: a drawn 64-place double knock-out, 16 machines,
// 127 games queued.
QVector<qint32> g_order;

bool addTournament()
{
    const QString n16 = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16) ");
    const bool ok = Db::transaction([&] {
        // The schema rows are copied before the update, which puts players only into games whose
        // Spielerid1 is -1. Each of these gets its own pair: game 5 has players 9 and 10, game 6
        // has 11 and 12.
        return Db::exec(QStringLiteral("INSERT INTO Pokalane(Pokalanid, Pokalanbezeichnung, aktiv, spielg, zeitmgm) "
                                       "VALUES(?, 'Stadtmeisterschaft', -1, -1, -1)"),
                        {kTour}) &&
               Db::exec(QStringLiteral("INSERT INTO Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, "
                                       "timemgm, timebeginn, gametime) VALUES(?, 1, 'Hauptrunde', 'DKO', -1, "
                                       "'10:00:00', '00:20:00')"),
                        {kTour}) &&
               Db::exec(QStringLiteral("INSERT INTO T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, Spielid_Gewinner, Spielid_Verlierer) SELECT ?, 1, 61, Spielid, "
                                       "Spielerid1, Spielerid2, Spielid_Gewinner, Spielid_Verlierer FROM DKOSchema61"),
                        {kTour}) &&
               Db::exec(QStringLiteral("INSERT INTO T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, Spielid_Gewinner, Spielid_Verlierer) SELECT ?, 1, 60, Spielid, "
                                       "Spielerid1, Spielerid2, Spielid_Gewinner, Spielid_Verlierer FROM DKOSchema60"),
                        {kTour}) &&
               Db::exec(QStringLiteral("UPDATE T_KOSchema SET Spielerid1 = 2 * Spielid - 1, Nachname1 = 'Erster', "
                                       "Vorname1 = 'Anna', Spielerid2 = 2 * Spielid, Nachname2 = 'Zweiter', "
                                       "Vorname2 = 'Bernd' WHERE Pokalanid = ? AND Spielerid1 = -1"),
                        {kTour}) &&
               Db::exec(n16 + QStringLiteral("INSERT INTO T_Automaten(Pokalanid, Automatenid, Automatenbezeichnung, "
                                             "frei) SELECT ?, i, 'Automat ' || i, -1 FROM n"),
                        {kTour});
    });
    // The function runs once for each database, and without this the second run would append its
    // ids to those of the first.
    g_order.clear();
    // Descending order puts the games of group 61 ahead of those of group 60, and the limit cuts
    // the list at 127.
    auto rows = Db::query(QStringLiteral("SELECT id FROM T_KOSchema WHERE Pokalanid = ? ORDER BY Gruppe DESC, "
                                         "Spielid LIMIT 127"),
                          {kTour});
    while (rows && rows->next())
        g_order << qint32(rows->value(0).toLongLong());
    playorder::queueGames({kTour, 1}, {}, g_order);
    // Fewer than 127 ids means that the schema tables supplied too few games, even if every
    // statement succeeded.
    return ok && g_order.size() == 127;
}

std::unique_ptr<QTemporaryDir> g_empty, g_history;
// Tells which of the two databases was opened last; it means nothing until one of them exists.
bool g_historyOpen = false;

void openDatabase(bool history)
{
    // A reference, so that the assignment further down stores the new directory in the global it
    // was chosen from.
    std::unique_ptr<QTemporaryDir>& dir = history ? g_history : g_empty;
    // All three conditions are needed: the directory is null before the first build, the other
    // database may be the current one, and the connection may have been closed.
    if (dir && g_historyOpen == history && Db::isOpen())
        return;
    if (!dir) {
        Db::close();
        dir = bench::openFreshDatabase();
        // The history has to come before the tournament. It selects from all of Pokalane and would
        // otherwise add its own rounds, games and machines to tournament 5000.
        if (history && !fillHistory())
            qFatal("history not written");
        if (!addTournament())
            qFatal("tournament not written");
    } else {
        // Closed first, then pointed at the other file, then opened, so the connection never
        // changes its file while open.
        Db::close();
        Db::setDatabaseFile(dir->filePath(QStringLiteral("pokalan_ml.db")));
        Db::open();
    }
    g_historyOpen = history;
    // The windows take no arguments and find their tournament and round here. An early return
    // above leaves the values from the previous call in place.
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(kTour);
    d.CurrentRundenId = QStringLiteral("1");
    d.DeskCaption = QStringLiteral("Spielplan - Stadtmeisterschaft / Hauptrunde");
}

void BM_TimeScheme(benchmark::State& st)
{
    openDatabase(st.range(0) != 0);
    for (auto _ : st) {
        const playorder::SchemeRun r = playorder::runTimeScheme({kTour, 1}, QStringLiteral("10:00"), g_order);
        // A run counts only if it reports Planned and covers the whole queue; a partly planned
        // queue would look faster than it is.
        if (r.outcome != playorder::SchemeOutcome::Planned || r.planned != 127)
            st.SkipWithError("not planned");
    }
}
BENCHMARK(BM_TimeScheme)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlayOrderWindowOpenAndClose(benchmark::State& st)
{
    openDatabase(st.range(0) != 0);
    for (auto _ : st) {
        auto* w = new playorder::frmKOGames;
        benchmark::DoNotOptimize(w->grid2()->dataRows());
        // Deleting a widget sends it no close event, so close() has to come first for the storing
        // of the order to be measured.
        w->close();
        delete w;
    }
}
BENCHMARK(BM_PlayOrderWindowOpenAndClose)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OrderedGameListOpen(benchmark::State& st)
{
    openDatabase(st.range(0) != 0);
    for (auto _ : st) {
        auto* w = new playorder::frmKOGamesList1;
        benchmark::DoNotOptimize(w->grid());
        delete w;
    }
}
BENCHMARK(BM_OrderedGameListOpen)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object must exist before the first window, and openDatabase does not create it.
int main(int argc, char** argv)
{
    bench::ensureApp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection is closed before the directories go, since resetting them deletes the files
    // it would still hold open. Doing this here also keeps the removal out of static destruction.
    Db::close();
    g_empty.reset();
    g_history.reset();
    return 0;
}
