// The database reorganisation over T_Tabelle with 100,000 rows (and the two
// other tables with 10,000 each), and over almost empty tables.
#include "bench_support.h"

#include "foundation/db.h"
#include "maintenance/reorg.h"

#include <benchmark/benchmark.h>

using namespace kordavin;

namespace {

// Rows in shuffled order, as a database that has seen many rebuilds has them.
void fill(int tabelle, int other)
{
    // 7919 shares no factor with 1000, so neighbouring rows fall into distant tournaments (i = 1
    // gives 919, i = 2 gives 838) and each run of 1,000 rows meets every number once. Platz
    // spreads over 1 to 64 in the same way.
    kdb::Db::transaction([&] {
        return kdb::Db::exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO T_Tabelle (Pokalanid, Rundenid, Gruppe, Platz, Spielerid, Nachname, Vorname, rlpoints) "
                   "SELECT (i * 7919) % 1000, (i * 31) % 6, 0, (i * 13) % 64 + 1, i, 'Name ' || i, 'Vorname', i % 50 FROM n"),
                   {tabelle})
            && kdb::Db::exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO T_Gruppen (Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname) "
                   "SELECT (i * 7919) % 1000, (i * 31) % 6, i % 8 + 1, (i * 13) % 8 + 1, i, 'Name ' || i FROM n"),
                   {other})
            && kdb::Db::exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO T_RRSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2) "
                   "SELECT (i * 7919) % 1000, (i * 31) % 6, i % 8 + 1, i, i, i + 1 FROM n"),
                   {other});
    });
}

void reorganise(benchmark::State& st, int tabelle, int other)
{
    bench::ensureApp();
    // dir must outlive the loop, because it owns the directory the database lies in.
    auto dir = bench::openFreshDatabase();
    // Filled once, so only the first pass meets the shuffled rows; later passes work on what the
    // previous one left.
    fill(tabelle, other);
    for (auto _ : st) {
        // The qualification is needed: inside this function the plain name finds the benchmark
        // helper.
        const auto r = maintenance::reorganise();
        if (!r.ok)
            st.SkipWithError("reorganisation failed");
    }
}

void BM_ReorgEmpty(benchmark::State& st) { reorganise(st, 10, 10); }
void BM_Reorg100kRows(benchmark::State& st) { reorganise(st, 100000, 10000); }

}  // namespace

BENCHMARK(BM_ReorgEmpty)->Unit(benchmark::kMillisecond);
// A fixed count keeps the library from calling the function again to find a suitable one, which
// would insert 120,000 rows each time.
BENCHMARK(BM_Reorg100kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
