// The Control Desk's tree for 100 active tournaments of 6 rounds each: group
// rounds with drawn groups, drawn knock-out and double knock-out brackets of
// every size, and rounds not drawn yet.
#include "bench_support.h"

#include "foundation/db.h"
#include "setup/control_desk.h"
#include "setup/desk_tree.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;

namespace {

// Doubles as the mark that the database is filled. It sits at namespace scope because a
// QTemporaryDir by default deletes its directory when destroyed, and both benchmarks use the same
// data.
std::unique_ptr<QTemporaryDir> g_dir;

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so every call after the first returns at once.
void fillDatabase()
{
    if (g_dir)
        return;
    g_dir = bench::openFreshDatabase();
    using kdb::Db;
    // One transaction spans all inserts: 243 rows per tournament (1 tournament, 6 rounds, 40 group
    // places, 84 players, 112 games), 24,300 in total.
    Db::transaction([] {
        // Each sheet gets games 1 to 16 whatever its number, with only the key columns set.
        auto bracket = [](qint32 p, qint32 r, std::initializer_list<int> sheets) {
            for (int g : sheets)
                for (int game = 1; game <= 16; ++game)
                    Db::exec(QStringLiteral("Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(?, ?, ?, ?)"),
                             {p, r, g, game});
        };
        auto players = [](qint32 p, qint32 r, int n) {
            for (int i = 1; i <= n; ++i)
                Db::exec(QStringLiteral("Insert into T_Spieler(Pokalanid, Rundenid, Spielerid) values(?, ?, ?)"), {p, r, i});
        };
        for (int t = 1; t <= 100; ++t) {
            // Even t sets spielg and odd t spielgr, so exactly one of the two is set; t = 10 sets
            // spielg and tarvolin.
            Db::exec(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv, spielg, spielgr, zeitmgm, tarvolin) "
                                    "values(?, -1, ?, ?, -1, ?)"),
                     {QStringLiteral("Turnier %1").arg(t), kdb::flag(t % 2 == 0), kdb::flag(t % 2 == 1),
                      kdb::flag(t % 5 == 0)});
            // Read before the rounds go in, as later inserts can change the last id.
            const qint32 p = Db::lastInsertId().toInt();
            auto round = [p](int r, const char* mode, int groups, bool started) {
                Db::exec(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, Gruppen, "
                                        "gestartet, ewspiele) values(?, ?, ?, ?, ?, ?, 2)"),
                         {p, r, QStringLiteral("Runde %1").arg(r), QString::fromLatin1(mode), groups, kdb::flag(started)});
            };
            // 1: round robin, 8 groups of 5.
            round(1, "RR", 8, true);
            // Player ids stay distinct within the round because m is below 10: group 3, position 2
            // gives 32.
            for (int g = 1; g <= 8; ++g)
                for (int m = 1; m <= 5; ++m)
                    Db::exec(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid) "
                                            "values(?, 1, ?, ?, ?)"),
                             {p, g, m, g * 10 + m});
            // 2: knock-out, 20 players on three sheets.
            round(2, "KO", 0, false);
            players(p, 2, 20);
            bracket(p, 2, {1, 21, 22});
            // 3, 4: double knock-out with 24 and 40 players.
            round(3, "DKO", 0, true);
            players(p, 3, 24);
            bracket(p, 3, {20, 21});
            round(4, "DKO", 0, false);
            players(p, 4, 40);
            bracket(p, 4, {60, 61});
            // 5: not drawn; 6: round robin before its group draw.
            round(5, "KO", 0, false);
            round(6, "RR", 0, false);
        }
        return true;
    });
}

// Each pass times both the database read and the building of the tree; the filling stays outside
// the loop.
void BM_DeskTreeFromDatabase(benchmark::State& st)
{
    fillDatabase();
    std::size_t nodes = 0;
    for (auto _ : st) {
        const desk::DeskTree tree = desk::buildDeskTree(desk::loadDeskInput().value());
        nodes = std::size_t(tree.nodes.size());
        benchmark::DoNotOptimize(tree.formTable.data());
    }
    st.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_DeskTreeFromDatabase)->Unit(benchmark::kMillisecond);

// Deleting the window is timed along with its construction.
void BM_DeskWindowLoad(benchmark::State& st)
{
    fillDatabase();
    for (auto _ : st) {
        auto* desk = new ControlDesk();
        benchmark::DoNotOptimize(desk);
        delete desk;
    }
}
BENCHMARK(BM_DeskWindowLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// A command-line filter can run either benchmark alone, which is why each calls fillDatabase
// itself.
BENCHMARK_MAIN();
