// The double knock-out windows: the refresh of the 16-place window (33
// games) and of the second window of 32 places (49 games), each with the
// queries of boxes, locks and side lists, the placings with ranking points
// and the coin list, and the window redrawing everything; saving a game with
// its loser forwarded, on the 16-place sheet and from the first sheet of 32
// places to the second. On an otherwise empty database and on one that holds
// 1,000 and 10,000 played double knock-out tournaments.
#include "bench_support.h"

#include "doubleko/dko_sheet.h"
#include "doubleko/frm_dkoraster16.h"
#include "doubleko/frm_dkoraster32.h"
#include "doubleko/register.h"
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"
#include "knockout/register.h"
#include "knockout/side_lists.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;
using namespace kordavin::knockout;
using kdb::Db;

namespace {

// `tournaments` tournaments, each with one double knock-out round of 16
// players played to its end: entrants, machines, the 33 games of the
// template all finished 3:1, and the final table with points.
void addHistory(int tournaments)
{
    Db::transaction([&] {
        bench::addPlayedDoubleKoTournaments(tournaments, 16, 1);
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

// The round of 32 places that is measured: 32 entrants on the first sheet,
// referees, a start fee, coin money and time management; the first round
// and the second sheet's first games played, so that both sides of the
// second sheet hold players and the losers of its first losers' round are
// placed.
qint32 addMeasuredRound32()
{
    qint32 pokalanId = 0;
    Db::transaction([&] {
        Db::exec("insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) values('Stadtpokal 32', -1, -1, -1)");
        pokalanId = Db::lastInsertId().toInt();
        const qint32 scheme = Db::scalar("select max(shid) from RLSchemahdr", {}, 0).toInt();
        Db::exec("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, referee, refall, startgeld, "
                 "Gewinnsaetze, ewspiele, ewbetrag, rlschemaid) values(?, 1, 'Doppel-KO 32', 'DKO', -1, -1, 5, 3, 3, "
                 "1.5, ?)",
                 {pokalanId, scheme});
        Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < 32) "
                 "insert into T_Spieler(Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname, sgbezahlt) "
                 "select ?, 1, 1, 800000 + n, 'Name' || n, 'Vor', case when n = 7 then 0 else -1 end from p",
                 {pokalanId});
        Db::exec("with recursive m(n) as (select 1 union all select n + 1 from m where n < 8) "
                 "insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
                 "select ?, 1, n, 'Automat ' || n, -1 from m",
                 {pokalanId});
        Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
                 "Nachname2, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, "
                 "schedule) select ?, 1, 21, Spielid, 800000 + 2 * Spielid - 1, 'Name' || (2 * Spielid - 1), "
                 "800000 + 2 * Spielid, 'Name' || (2 * Spielid), Spielid_Gewinner, Spielid_Verlierer, "
                 "Tabelle_Gewinner, Tabelle_Verlierer, Spielid, '15:00:00' from DKOSchema21",
                 {pokalanId});
        Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, "
                 "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, schedule) "
                 "select ?, 1, 20, Spielid, 0, 0, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, "
                 "Tabelle_Verlierer, Spielid, '16:00:00' from DKOSchema20",
                 {pokalanId});
        return true;
    });
    const RoundSettings s = loadRoundSettings(pokalanId, 1);
    const auto play = [&](qint32 gruppe, qint32 game) {
        const DialogOpen d = openGameDialog({{pokalanId, 1, gruppe}, game}, s, 1, false);
        GameEntry e = entryOf(d.model);
        e.result1 = QStringLiteral("3");
        e.result2 = QStringLiteral("1");
        e.beginn = QStringLiteral("14:00:00");
        e.ende = QStringLiteral("14:20:00");
        saveGame(d.model, e, s, sheetKindFor(QStringLiteral("DKO"), gruppe));
    };
    for (qint32 game = 2; game <= 16; ++game)
        play(21, game);
    for (qint32 game : {18, 19, 20, 26, 27, 28})
        play(20, game);
    return pokalanId;
}

qint32 g_pokalan = 0;
qint32 g_pokalan32 = 0;

void prepare(int tournaments)
{
    if (bench::reopenFor(tournaments, addHistory)) {
        g_pokalan = addMeasuredRound();
        g_pokalan32 = addMeasuredRound32();
    }
}

SheetRef sheet() { return {g_pokalan, 1, 1}; }

void BM_DkoSaveGame(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::storePlacings({g_pokalan, 1, 1}, st.range(1) != 0);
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
    prepare(int(st.range(0)));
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
    prepare(int(st.range(0)));
    bench::measureBracketRefresh(st, g_pokalan, QStringLiteral("frmDKORaster16_fs"), QStringLiteral("Raster - Stadtpokal / Doppel-KO"));
}

// Game 1 of the first sheet of 32 places and its correction: its winner and
// its loser change places in games 17 and 25 of the second sheet each time.
void BM_Dko32SaveAcrossSheets(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::storePlacings({g_pokalan32, 1, 21}, st.range(1) != 0);
    const RoundSettings s = loadRoundSettings(g_pokalan32, 1);
    const SheetKind& kind = sheetKind(SheetKindId::DoubleKO32First);
    bool slotOne = true;
    for (auto _ : st) {
        const DialogOpen d = openGameDialog({{g_pokalan32, 1, 21}, 1}, s, 1, false);
        GameEntry e = entryOf(d.model);
        e.result1 = slotOne ? QStringLiteral("3") : QStringLiteral("1");
        e.result2 = slotOne ? QStringLiteral("1") : QStringLiteral("3");
        e.beginn = QStringLiteral("14:00:00");
        e.ende = QStringLiteral("14:20:00");
        const SaveResult r = saveGame(d.model, e, s, kind);
        if (!r.ok)
            st.SkipWithError("the save failed");
        slotOne = !slotOne;
    }
}

void BM_Dko32RefreshQueries(benchmark::State& st)
{
    prepare(int(st.range(0)));
    const RoundSettings s = loadRoundSettings(g_pokalan32, 1);
    const SheetKind& kind = sheetKind(SheetKindId::DoubleKO32Second);
    const SheetRef second{g_pokalan32, 1, 20};
    for (auto _ : st) {
        SheetView v = readSheetView(second, s, kind);
        doubleko::applySheetCaptions(v, doubleko::dkoSheet322());
        benchmark::DoNotOptimize(v.boxes.size());
        benchmark::DoNotOptimize(nextGames(second, s, kind).size());
        benchmark::DoNotOptimize(freeMachines(second, s, kind).size());
        benchmark::DoNotOptimize(refereeCandidates(second, s, kind).size());
        benchmark::DoNotOptimize(doubleko::refreshCoinMoney(second, s, kind).rows.size());
    }
}

void BM_Dko32RefreshFirstWindow(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::measureBracketRefresh(st, g_pokalan32, QStringLiteral("frmDKORaster321_fs"),
                                 QStringLiteral("Raster Spiele 1 - 16 - Stadtpokal 32 / Doppel-KO 32"), 21);
}

void BM_Dko32RefreshSecondWindow(benchmark::State& st)
{
    prepare(int(st.range(0)));
    bench::measureBracketRefresh(st, g_pokalan32, QStringLiteral("frmDKORaster322_fs"),
                                 QStringLiteral("Raster Spiele 17 - 65 - Stadtpokal 32 / Doppel-KO 32"), 20);
}

}  // namespace

// The first argument: the played tournaments (0, 1,000, 10,000). The saves'
// second argument: 1 when the round's placings are stored, as the sheets of
// a round that charges coin money keep them.
int main(int argc, char** argv)
{
    return bench::runByHistory(argc, argv, [](int n) {
        const auto ms = benchmark::kMillisecond;
        benchmark::RegisterBenchmark("BM_DkoSaveGame", BM_DkoSaveGame)->Args({n, 0})->Args({n, 1})->Unit(ms);
        benchmark::RegisterBenchmark("BM_DkoRefreshQueries", BM_DkoRefreshQueries)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_DkoRefreshWindow", BM_DkoRefreshWindow)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko32SaveAcrossSheets", BM_Dko32SaveAcrossSheets)->Args({n, 0})->Args({n, 1})->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko32RefreshQueries", BM_Dko32RefreshQueries)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko32RefreshFirstWindow", BM_Dko32RefreshFirstWindow)->Arg(n)->Unit(ms);
        benchmark::RegisterBenchmark("BM_Dko32RefreshSecondWindow", BM_Dko32RefreshSecondWindow)->Arg(n)->Unit(ms);
    });
}
