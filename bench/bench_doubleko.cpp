// The double knock-out window of 16 places: the refresh of its 33 games (the
// queries of boxes, locks and side lists, the placings with ranking points
// and the coin list, and the window redrawing everything) and saving a game
// with its loser forwarded, once on an otherwise empty database and once on
// one that holds 1,000 played double knock-out tournaments.
#include "bench_support.h"

#include "doubleko/dko_sheet.h"
#include "doubleko/frm_dkoraster16.h"
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;
using namespace kordavin::knockout;
using kdb::Db;

namespace {

// 1,000 tournaments, each with one double knock-out round of 16 players
// played to its end: entrants, machines, the 33 games of the template all
// finished 3:1, and the final table with points.
void addHistory()
{
    Db::transaction([] {
        bench::addPlayedDoubleKoTournaments(16, 1);
        Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
                 "Nachname2, Games1, Games2, Beginn, Ende, Automatenid, Automat, Spielid_Gewinner, "
                 "Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, schedule) "
                 "select k.Pokalanid, 1, 1, d.Spielid, 100000 + k.Pokalanid * 16 + 1 + (d.Spielid % 16), 'Spieler', "
                 "100000 + k.Pokalanid * 16 + 1 + ((d.Spielid + 7) % 16), 'Spieler', 3, 1, '10:00:00', '10:20:00', "
                 "1, 'Automat 1', d.Spielid_Gewinner, d.Spielid_Verlierer, d.Tabelle_Gewinner, d.Tabelle_Verlierer, "
                 "d.Spielid, '10:00:00' from Pokalane k, DKOSchema1 d where k.aktiv = 0");
        return true;
    });
}

// The round that is measured: 16 entrants on the template's first round,
// with referees, a start fee, coin money and time management; four games
// of the first round played, so that losers stand on the losers' side.
qint32 addMeasuredRound()
{
    const qint32 pokalanId = bench::addDoubleKoRound(16, 4);
    Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
             "Nachname2, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, "
             "schedule) select ?, 1, 1, Spielid, case when Spielid <= 8 then 900000 + Spielid else 0 end, "
             "case when Spielid <= 8 then 'Name' || Spielid else '' end, "
             "case when Spielid <= 8 then 900017 - Spielid else 0 end, "
             "case when Spielid <= 8 then 'Name' || (17 - Spielid) else '' end, Spielid_Gewinner, "
             "Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, Spielid, '15:00:00' from DKOSchema1",
             {pokalanId});
    const RoundSettings s = loadRoundSettings(pokalanId, 1);
    for (qint32 game : {1, 2, 3, 4})
        bench::saveResult({{pokalanId, 1, 1}, game}, s, true);
    return pokalanId;
}

qint32 g_pokalan = 0;

void prepare(bool history)
{
    if (bench::reopenFor(history, addHistory))
        g_pokalan = addMeasuredRound();
}

SheetRef sheet() { return {g_pokalan, 1, 1}; }

void BM_DkoSaveGame(benchmark::State& st)
{
    prepare(st.range(0) != 0);
    const RoundSettings s = loadRoundSettings(g_pokalan, 1);
    bool slotOne = true;
    for (auto _ : st) {
        // Game 6 and its correction: winner and loser change places each time.
        benchmark::DoNotOptimize(bench::saveResult({sheet(), 6}, s, slotOne));
        slotOne = !slotOne;
    }
}

void BM_DkoRefreshQueries(benchmark::State& st)
{
    prepare(st.range(0) != 0);
    const RoundSettings s = loadRoundSettings(g_pokalan, 1);
    const SheetKind& kind = sheetKind(SheetKindId::DoubleKO16);
    for (auto _ : st) {
        SheetView v = readSheetView(sheet(), s, kind);
        doubleko::applySheetCaptions(v, doubleko::dkoSheet16());
        benchmark::DoNotOptimize(v.boxes.size());
        benchmark::DoNotOptimize(doubleko::refreshCoinMoney(sheet(), s).rows.size());
    }
}

void BM_DkoRefreshWindow(benchmark::State& st)
{
    prepare(st.range(0) != 0);
    bench::measureBracketRefresh(st, g_pokalan, QStringLiteral("frmDKORaster16_fs"), QStringLiteral("Raster - Stadtpokal / Doppel-KO"));
}

}  // namespace

// Argument 0: the empty database; 1: with 1,000 played tournaments.
BENCHMARK(BM_DkoSaveGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DkoRefreshQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DkoRefreshWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
