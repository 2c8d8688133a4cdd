// Filling and sorting the player list with 10,000 players, and a player's
// edit saved.
#include "bench_support.h"

#include "foundation/db.h"
#include "masterdata/frm_spieler.h"
#include "masterdata/players.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

using namespace kordavin;

namespace {

constexpr int kPlayers = 10000;

struct PlayerData {
    std::unique_ptr<QTemporaryDir> dir;
    PlayerData()
    {
        dir = bench::openFreshDatabase();
        const QStringList surnames{QStringLiteral("Müller"), QStringLiteral("Schmidt"), QStringLiteral("Öztürk"),
                                   QStringLiteral("Weber"),  QStringLiteral("Meier"),   QStringLiteral("Becker"),
                                   QStringLiteral("Ärmel"),  QStringLiteral("Zander"),  QStringLiteral("Hoffmann"),
                                   QStringLiteral("Koch")};
        const QStringList firstNames{QStringLiteral("Anna"), QStringLiteral("Jörg"), QStringLiteral("Klaus"),
                                     QStringLiteral("Eva"), QStringLiteral("Björn"), QStringLiteral("Heinz")};
        kdb::Db::transaction([&] {
            for (int i = 0; i < kPlayers; ++i) {
                players::PlayerRecord r;
                r.nname = surnames[i % surnames.size()] + QString::number(i % 997);
                r.vname = firstNames[(i / 7) % firstNames.size()];
                r.plz = QString::number(10000 + (i * 7919) % 89999);
                r.ort = QStringLiteral("Ort %1").arg(i % 50);
                r.passnr = QString::number(i * 13 % 100000);
                r.evname = QStringLiteral("Verein %1").arg(i % 40);
                r.teamname = QStringLiteral("Team %1").arg(i % 120);
                if (!players::insert(r))
                    return false;
            }
            return true;
        });
    }
};

PlayerData& data()
{
    static PlayerData d;
    return d;
}

// The list statement alone.
void BM_PlayerListQuery(benchmark::State& st)
{
    data();
    for (auto _ : st) {
        auto rows = players::list(QString(), QStringLiteral("m_plz DESC, m_nname ASC, m_vname ASC"));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PlayerListQuery)->Unit(benchmark::kMillisecond);

// A full fill of the player window's list: statement, grid rows, row
// fitting, sort marker. Each header click sorts anew (PLZ ascending, then
// descending, alternating).
void BM_PlayerWindowFillAndSort(benchmark::State& st)
{
    data();
    frmSpieler w;
    for (auto _ : st) {
        w.HeaderSort(2);
        benchmark::DoNotOptimize(w.grid()->dataRows());
    }
    st.counters["rows"] = w.grid()->dataRows();
}
BENCHMARK(BM_PlayerWindowFillAndSort)->Unit(benchmark::kMillisecond);

// The star search over both names.
void BM_PlayerWindowStarSearch(benchmark::State& st)
{
    data();
    frmSpieler w;
    w.searchBox()->setText(QStringLiteral("*ei"));
    for (auto _ : st) {
        w.Refresh();
        benchmark::DoNotOptimize(w.grid()->dataRows());
    }
    st.counters["rows"] = w.grid()->dataRows();
}
BENCHMARK(BM_PlayerWindowStarSearch)->Unit(benchmark::kMillisecond);

// A player's edit saved as his window saves it: one statement outside a
// transaction, which runs as a transaction of its own. The name changes
// every time, so that every save writes.
void BM_PlayerEdit(benchmark::State& st)
{
    data();
    const qint64 id = kdb::Db::scalar(QStringLiteral("select m_id from Spieler order by m_id limit 1 offset 5000")).toLongLong();
    std::optional<players::PlayerRecord> r = players::load(id);
    if (!r) {
        st.SkipWithError("no player");
        return;
    }
    const QString name = r->nname;
    qint64 n = 0;
    const qint64 before = kdb::Db::statementCount();
    for (auto _ : st) {
        r->nname = name + QString::number(++n % 2);
        benchmark::DoNotOptimize(players::save(*r));
    }
    // Statements a save costs.
    st.counters["statements"] = double(kdb::Db::statementCount() - before) / double(st.iterations());
}
BENCHMARK(BM_PlayerEdit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
