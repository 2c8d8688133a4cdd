// The ranking lists: rebuilding and showing a ranking, opening the scheme and
// list editors and the rankings desk, on a database with 10 tournaments and
// on one holding 1,000 played tournaments (100 placings with ranking points
// and 100 group standings without points each, 200,000 T_Tabelle rows).
//
// Argument: 0 = the small database (list over its 10 tournaments); 10 = the
// large database with the same lists (list over 10 of its tournaments); 100,
// 1000 = the large history with lists over that many tournaments.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "rankings/frm_ranglisten.h"
#include "rankings/frm_ranglisten_punkte.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/rankings_data.h"
#include "rankings/ranking_windows.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;
using kdb::Db;

namespace {

// Each pointer owns a folder with one database. They are globals because QTemporaryDir removes its
// folder when destroyed, and the files must last through all the benchmarks.
std::unique_ptr<QTemporaryDir> g_small, g_large, g_scale;
// The path openDatabase last switched to; empty means that the next call must open its file,
// whatever the connection is on.
QString g_open;

// Tournaments 1..n with their placings and standings, set-based.
void fillTournaments(int n)
{
    // `t` yields the tournaments 1..n and `k` the places 1..100. The last insert below spreads
    // 3,000 player numbers over them: tournament 1, place 1 gives (7919 + 31) % 3000 + 1 = player
    // 1951 and team 1951 % 60 = 31. As 31 and 3000 share no factor, no player appears twice in a
    // round.
    const QString cte = QStringLiteral("with recursive t(i) as (select 1 union all select i + 1 from t where i < %1), "
                                       "k(j) as (select 1 union all select j + 1 from k where j < 100) ")
                            .arg(n);
    Db::exec(cte + QStringLiteral("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv) "
                                  "select i, 'Turnier ' || i, 0 from t"));
    // Every tournament gets round 1 as a round robin and round 2 as a knock-out; the placings
    // below use the same two round numbers.
    Db::exec(cte + QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) "
                                  "select i, r, case r when 1 then 'Gruppen' else 'Finale' end, "
                                  "case r when 1 then 'RR' else 'KO' end from t, (select 1 as r union all select 2)"));
    // The knock-out placings carry points; the group standings none.
    Db::exec(cte + QStringLiteral(
                       "insert into T_Tabelle(Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, Platz, Spielerid, Vorname, "
                       "Nachname, Teamid, Team, Teamk, rlpoints) select i, r, case r when 1 then 'Gruppen' else "
                       "'Finale' end, 0, j, (i * 7919 + j * 31) % 3000 + 1, 'Vorname', 'Spieler ' || ((i * 7919 + "
                       "j * 31) % 3000 + 1), ((i * 7919 + j * 31) % 3000 + 1) % 60, 'Team ' || (((i * 7919 + j * 31) "
                       "% 3000 + 1) % 60), 'T', case r when 2 then 101 - j else 0 end "
                       "from t, k, (select 1 as r union all select 2)"));
}

// Adds a ranking list over the tournaments 1..`tournaments`. They must be in Pokalane already,
// because the detail rows are selected from there; a number beyond the last tournament simply adds
// no more rows.
void addList(const QString& name, int discipline, int tournaments)
{
    Db::exec(QStringLiteral("insert into R_Ranglistenhdr(rlbez, rldisziplin) values(?, ?)"), {name, discipline});
    // Has to be read before the next insert, which would replace it with a detail row's id.
    const qint64 rlid = Db::lastInsertId().toLongLong();
    Db::exec(QStringLiteral("insert into R_Ranglistendet(rlid, rlbez, rldisziplin, Pokalanid, Pokalanbezeichnung) "
                            "select ?, ?, ?, Pokalanid, Pokalanbezeichnung from Pokalane where Pokalanid <= ? "
                            "ORDER BY Pokalanid"),
             {rlid, name, discipline, tournaments});
}

void fillSchemes()
{
    for (int s = 1; s <= 10; ++s) {
        const qint64 id = *rankings::addScheme(QStringLiteral("Schema %1").arg(s));
        rankings::addFourEntrantRows(id);
    }
}

// Switches the one shared connection to `file`. It returns at once when that file is the current
// one, so benchmarks running in a row on the same database don't reopen it.
void openDatabase(const QString& file)
{
    if (g_open == file)
        return;
    Db::close();
    Db::setDatabaseFile(file);
    Module1::OpenDatabase();
    // Comes after the open, in the same order as in openFreshDatabase.
    mod_language::LoadGlobalTexts();
    g_open = file;
}

// Builds all three databases on the first call, whichever benchmark makes it, so even a run
// filtered down to the small database waits for the large ones. `g_small` doubles as the mark that
// this has been done.
void prepare()
{
    if (g_small)
        return;
    g_small = bench::openFreshDatabase();
    Db::transaction([] {
        // The tournaments go in before the lists, since addList copies their ids and names.
        fillTournaments(10);
        addList(QStringLiteral("Liga 10"), 1, 10);
        addList(QStringLiteral("Teams 10"), 3, 10);
        fillSchemes();
        return true;
    });
    g_large = bench::openFreshDatabase();
    Db::transaction([] {
        fillTournaments(1000);
        addList(QStringLiteral("Liga 10"), 1, 10);
        addList(QStringLiteral("Teams 10"), 3, 10);
        fillSchemes();
        return true;
    });
    // The same history with lists over many tournaments.
    g_scale = bench::openFreshDatabase();
    Db::transaction([] {
        fillTournaments(1000);
        addList(QStringLiteral("Liga 100"), 1, 100);
        addList(QStringLiteral("Teams 100"), 3, 100);
        addList(QStringLiteral("Liga 1000"), 1, 1000);
        addList(QStringLiteral("Teams 1000"), 3, 1000);
        return true;
    });
    // The connection is now on the database built last. With no name remembered, the next
    // openDatabase switches to the one that is asked for.
    g_open.clear();
}

// Opens the database the argument names and returns the list to rebuild.
qint64 listFor(int arg, bool teams)
{
    prepare();
    // An argument other than 0 and 10 selects the database with the long lists, which holds lists
    // only for 100 and 1000.
    const auto& dir = arg == 0 ? g_small : arg == 10 ? g_large : g_scale;
    openDatabase(dir->filePath(QStringLiteral("pokalan_ml.db")));
    // Argument 0 names the small database, not a list length: its lists are called "Liga 10" and
    // "Teams 10", just as in the large one.
    const int n = arg == 0 ? 10 : arg;
    const QString name = (teams ? QStringLiteral("Teams %1") : QStringLiteral("Liga %1")).arg(n);
    // The result is 0 when no list has that name.
    return Db::scalar(QStringLiteral("select rlid from R_Ranglistenhdr where rlbez = ?"), {name}, 0).toLongLong();
}

void BM_RebuildSingleRanking(benchmark::State& st)
{
    const qint64 rlid = listFor(int(st.range(0)), false);
    // Each pass rebuilds the same list, so from the second pass on the ranking of the pass before
    // is already there.
    for (auto _ : st)
        benchmark::DoNotOptimize(rankings::rebuildSingleRanking(rlid));
    // The counters are read after the timed loop and so add nothing to the measured time; they
    // show how much a rebuild had to work through.
    st.counters["results"] = double(rankings::countRankingResults(rlid, false));
    st.counters["players"] = double(rankings::loadSingleRanking(rlid)->size());
}
BENCHMARK(BM_RebuildSingleRanking)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RebuildTeamRanking(benchmark::State& st)
{
    const qint64 rlid = listFor(int(st.range(0)), true);
    for (auto _ : st)
        benchmark::DoNotOptimize(rankings::rebuildTeamRanking(rlid));
    st.counters["results"] = double(rankings::countRankingResults(rlid, true));
}
BENCHMARK(BM_RebuildTeamRanking)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The whole action: the window opens, rebuilds and shows the ranking.
void BM_OpenSingleRankingWindow(benchmark::State& st)
{
    const qint64 rlid = listFor(int(st.range(0)), false);
    // The desk's tournament id carries the id of the ranking list here, and is set before the
    // first window is made.
    state().desk.CurrentPokalanId = QString::number(rlid);
    for (auto _ : st) {
        // The window is made and deleted inside the loop, so its construction and teardown are
        // part of the measured time.
        auto* w = new rankings::SingleRankingWindow();
        w->load();
        benchmark::DoNotOptimize(w->grid()->dataRows());
        delete w;
    }
}
BENCHMARK(BM_OpenSingleRankingWindow)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenTournamentTeamRanking(benchmark::State& st)
{
    // Called only to open the database; the list's id is not needed, as this window is opened for
    // a tournament.
    listFor(int(st.range(0)), true);
    // Tournament 5 exists in the small and in the large database, so both arguments show a ranking
    // of the same tournament number.
    state().desk.CurrentPokalanId = QStringLiteral("5");
    for (auto _ : st) {
        auto* w = new rankings::TournamentTeamRankingWindow();
        w->load();
        benchmark::DoNotOptimize(w->grid()->dataRows());
        delete w;
    }
}
BENCHMARK(BM_OpenTournamentTeamRanking)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_OpenSchemeWindow(benchmark::State& st)
{
    listFor(int(st.range(0)), false);
    for (auto _ : st) {
        // Unlike the ranking windows above, no load() follows; the grid is read straight after
        // construction.
        auto* w = new rankings::PointsSchemeWindow();
        benchmark::DoNotOptimize(w->grid()->dataRows());
        delete w;
    }
}
BENCHMARK(BM_OpenSchemeWindow)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The list editor and its tournament choice (every tournament by name).
void BM_ListsWindowNewTournament(benchmark::State& st)
{
    listFor(int(st.range(0)), false);
    for (auto _ : st) {
        auto* w = new rankings::RankingListsWindow();
        // Sets the row before NewTournament, so every pass calls it with a new window on the same
        // row.
        w->grid()->setRow(1);
        w->NewTournament();
        benchmark::DoNotOptimize(w->tournamentCombo()->count());
        delete w;
    }
}
BENCHMARK(BM_ListsWindowNewTournament)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_OpenRankingsDesk(benchmark::State& st)
{
    listFor(int(st.range(0)), false);
    for (auto _ : st) {
        auto* d = new rankings::RankingsDesk();
        benchmark::DoNotOptimize(d->tree().nodes.size());
        delete d;
    }
}
BENCHMARK(BM_OpenRankingsDesk)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

// The generated main makes no QApplication. The first benchmark gets one through prepare, since
// openFreshDatabase calls ensureApp.
BENCHMARK_MAIN();
