// Round-robin actions on an empty database and on one that holds 1,000
// played tournaments: saving the results of a group of 8 with its standings,
// the group draw of 128 entrants and the schedule of their 16 groups.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "groups/frm_gruppen.h"
#include "groups/frm_rreingabe.h"
#include "groups/frm_rrtabellen.h"
#include "groups/group_data.h"

#include <benchmark/benchmark.h>

using namespace kordavin;
using namespace kordavin::groups;
using kdb::Db;

namespace {

// Times the work on round-robin rounds: saving one group's results, drawing and scheduling a large
// round, and creating and deleting three windows. Two databases, without and with history, are
// built on first use and then kept, and the benchmark's argument indexes g_dir, g_group8 and g_big
// alike. A benchmark starts with useDatabase, because an earlier one may have left the other
// database open. Tournament 900000 lies clear of the history's numbers 1 to 1,000.
constexpr qint32 kTour = 900000;

// 1,000 played tournaments, set-based: each with a round-robin round of 32
// entrants in 4 groups of 8 with every match played and its standings.
void fillHistory()
{
    Db::transaction([] {
        const QString tours = QStringLiteral("with recursive t(p) as (select 1 union all select p + 1 from t where p < 1000) ");
        // Entrant and game formulas have to agree on who is in which group. For i = 13 the entrant
        // is number 14, in group 13 / 8 + 1 = 2 at position 13 % 8 + 1 = 6; a game of group 2 with
        // s1_team1 = 6 gives (2 - 1) * 8 + 6 = 14 too. Spielid restarts at 1 in each group. games2
        // is a remainder of 3, so 0 to 2, and the first player wins every game with 3.
        return Db::exec(QStringLiteral("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv) ") + tours +
                        QStringLiteral("select p, 'Turnier ' || p, 0 from t")) &&
               Db::exec(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, "
                                       "Gruppen, gestartet) ") +
                        tours + QStringLiteral("select p, 1, 'Vorrunde', 'RR', 4, -1 from t")) &&
               Db::exec(QStringLiteral("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) ") +
                        tours + QStringLiteral(", k(i) as (select 0 union all select i + 1 from k where i < 31) "
                                               "select p, 1, i + 1, 'Name' || i, 'Vor' from t, k")) &&
               Db::exec(QStringLiteral("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname) ") +
                        tours + QStringLiteral(", k(i) as (select 0 union all select i + 1 from k where i < 31) "
                                               "select p, 1, i / 8 + 1, i % 8 + 1, i + 1, 'Name' || i from t, k")) &&
               Db::exec(QStringLiteral("insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, games1, games2) ") +
                        tours + QStringLiteral(", g(n) as (select 1 union all select n + 1 from g where n < 4) "
                                               "select p, 1, n, row_number() over (partition by p, n order by "
                                               "s1_spieltag, r.rowid), (n - 1) * 8 + s1_team1, (n - 1) * 8 + s1_team2, "
                                               "3, (p + s1_team1) % 3 from t, g, RRSchema r where s1_sid = 8")) &&
               Db::exec(QStringLiteral("insert into T_Tabelle(Pokalanid, Rundenid, Gruppe, Platz, Spielerid, "
                                       "pointsp, gamesp) ") +
                        tours + QStringLiteral(", k(i) as (select 0 union all select i + 1 from k where i < 31) "
                                               "select p, 1, i / 8 + 1, i % 8 + 1, i + 1, 14 - 2 * (i % 8), 20 from t, k"));
    });
}

// A round of `n` entrants in `groups` groups, drawn and scheduled.
RoundKey setUpRound(qint32 rundenid, int n, int groups)
{
    const RoundKey r{kTour, rundenid};
    Db::exec(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, Gruppen, dvdifp) "
                            "values(?, ?, 'Bench', 'RR', ?, -1)"),
             {kTour, rundenid, groups});
    // The count n binds first because the recursive part stands first in the text. With n = 8, i
    // runs from 0 to 7 and the ids from 500000 to 500007; the larger round reuses these ids under
    // its own Rundenid.
    Db::exec(QStringLiteral("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Teamid) "
                            "with recursive k(i) as (select 0 union all select i + 1 from k where i + 1 < ?) "
                            "select ?, ?, 500000 + i, 'B' || i, i % 6 from k"),
             {n, kTour, rundenid});
    // Set before the draw, so that the setup in either database starts from the same seed.
    Random::setFixedSeed(1);
    groupDraw(r, groups);
    buildSchedule(r);
    return r;
}

// Index 0 is the database without history, index 1 the one with it. A non-null entry also marks
// that database as already prepared.
std::unique_ptr<QTemporaryDir> g_dir[2];
RoundKey g_group8[2], g_big[2];

void prepare(int withHistory)
{
    if (g_dir[withHistory])
        return;
    g_dir[withHistory] = bench::openFreshDatabase();
    if (withHistory) {
        fillHistory();
        // A group of 8 has 8 * 7 / 2 = 28 games, so 1,000 tournaments with 4 groups make 112,000
        // rows. The count also catches an RRSchema without the expected rows for 8, where the
        // insert itself would succeed with too few.
        if (Db::scalar(QStringLiteral("select count(*) from T_RRSchema")).toInt() != 1000 * 4 * 28)
            qFatal("the history was not written");
    }
    // Round 1 is a single group of 8; round 2 has 128 / 16 = 8 entrants per group as well.
    g_group8[withHistory] = setUpRound(1, 8, 1);
    g_big[withHistory] = setUpRound(2, 128, 16);
}

void useDatabase(int withHistory)
{
    prepare(withHistory);
    // The file is named before the reopening, so that open() takes the wanted database. This also
    // happens right after prepare has built it, so a benchmark starts on a newly opened connection
    // either way.
    Db::setDatabaseFile(g_dir[withHistory]->filePath(QStringLiteral("pokalan_ml.db")));
    Db::close();
    Db::open();
}

void BM_SaveGroupOf8(benchmark::State& st)
{
    const int h = int(st.range(0));
    useDatabase(h);
    StandingsRules rules;
    rules.dvdifp = true;
    // Read once, outside the timed loop; only the typed results change between saves.
    const QVector<Match> matches = readMatches(g_group8[h], 1);
    int turn = 0;
    for (auto _ : st) {
        QVector<TypedResult> typed;
        // turn shifts the second score, so a save differs from the one before it: game 5 is 3:1 in
        // the first pass, then 3:2, 3:3 and 3:0. Draws therefore occur too.
        for (const Match& m : matches)
            typed.append({m.spielid, 3, (m.spielid + turn) % 4});
        ++turn;
        if (!saveGroupResults(g_group8[h], 1, typed, rules, QStringLiteral("Bench")))
            st.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveGroupOf8)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

void BM_DrawAndSchedule128(benchmark::State& st)
{
    const int h = int(st.range(0));
    useDatabase(h);
    for (auto _ : st) {
        // The schedule is built only if the draw reports Done. Each pass draws the same round
        // again on top of the previous result, and the window benchmarks that use g_big then show
        // whatever draw came last.
        if (groupDraw(g_big[h], 16).outcome != DrawOutcome::Done || !buildSchedule(g_big[h]).ok)
            st.SkipWithError("draw failed");
    }
}
BENCHMARK(BM_DrawAndSchedule128)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

// Opening a window of the round as the desk does: load, fill, delete.
template <typename W>
void openWindow(benchmark::State& st, const RoundKey& r, int gruppe)
{
    // The windows are constructed without arguments, so the round and group have to be in the
    // shared desk state before the first one is created.
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(r.pokalanid);
    d.CurrentRundenId = QString::number(r.rundenid);
    d.CurrentGruppe = QString::number(gruppe);
    d.DeskCaption = QStringLiteral("Bench");
    for (auto _ : st) {
        // The window has no parent and belongs to this loop, so its destruction is part of the
        // measured time.
        auto* w = new W();
        benchmark::DoNotOptimize(w);
        delete w;
    }
}

void BM_ResultEntryGroupOf8(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    // Round 1 was drawn as one group, so 1 is its only group number.
    openWindow<frmRREingabe>(st, g_group8[st.range(0)], 1);
}
BENCHMARK(BM_ResultEntryGroupOf8)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

void BM_OverviewOf16Groups(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    openWindow<frmGruppen>(st, g_big[st.range(0)], 0);
}
BENCHMARK(BM_OverviewOf16Groups)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

void BM_ResultsPageOf4Groups(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    openWindow<frmRRTabellen>(st, g_big[st.range(0)], 1);
}
BENCHMARK(BM_ResultsPageOf4Groups)->Arg(0)->Arg(1)->ArgName("history")->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the application object exists before any benchmark
// creates a widget.
int main(int argc, char** argv)
{
    bench::ensureApp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
