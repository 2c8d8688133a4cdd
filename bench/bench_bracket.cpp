// The bracket engine on a sheet of 16 places: saving a game (dialog opened
// and saved, the winner forwarded; in a round without stored placings and in
// one whose final table was written) and refreshing the whole sheet (the
// queries of boxes, locks and side lists, and the window redrawing its boxes),
// on an otherwise empty database and on one that holds 1,000 and 10,000
// played knock-out tournaments.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "knockout/bracket_window.h"
#include "knockout/engine.h"
#include "knockout/side_lists.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace kordavin;
using namespace kordavin::knockout;
using kdb::Db;

namespace {

// `tournaments` tournaments, each with one knock-out round of 16 players
// played to its end: entrants, machines, 15 finished games and the final
// table.
void addHistory(int tournaments)
{
    // The statements build on each other: tournaments come first, and the later inserts find them
    // by aktiv = 0. The measured tournament is stored with aktiv = -1, so these selects would pass
    // it over.
    Db::transaction([&] {
        Db::exec("with recursive t(n) as (select 1 union all select n + 1 from t where n < ?) "
                 "insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) "
                 "select 'Turnier ' || n, 0, -1, -1 from t",
                 {tournaments});
        Db::exec("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, referee, startgeld) "
                 "select Pokalanid, 1, 'Hauptrunde', 'KO', -1, 5 from Pokalane where aktiv = 0");
        // Sixteen consecutive numbers per tournament keep the entrants apart: tournament 1 gets
        // 100017 to 100032, tournament 2 starts at 100033. With 10,000 tournaments numbered from 1
        // the highest is 260016, still below the 900001 at which the measured round's entrants
        // start.
        Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < 16) "
                 "insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, sgbezahlt, lostgames, "
                 "lostgame) select k.Pokalanid, 1, 100000 + k.Pokalanid * 16 + n, 'Spieler ' || n, 'Alt', -1, "
                 "n % 2, n % 8 from Pokalane k, p where k.aktiv = 0");
        Db::exec("with recursive m(n) as (select 1 union all select n + 1 from m where n < 4) "
                 "insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
                 "select k.Pokalanid, 1, n, 'Automat ' || n, -1 from Pokalane k, m where k.aktiv = 0");
        // The link text is sheet, next game and slot: game 1 gives 1-9-1, game 2 gives 1-9-2 and
        // game 14 gives 1-15-2. Game 15 is the final and leads nowhere, so its link is empty.
        Db::exec("with recursive g(n) as (select 1 union all select n + 1 from g where n < 15) "
                 "insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
                 "Nachname2, Games1, Games2, Beginn, Ende, Automatenid, Automat, Spielid_Gewinner, Tabelle_Verlierer, "
                 "gameseq, schedule) select k.Pokalanid, 1, 1, n, 100000 + k.Pokalanid * 16 + n, 'Spieler', "
                 "100000 + k.Pokalanid * 16 + 16 - n, 'Spieler', 3, 1, '10:00:00', '10:20:00', 1, 'Automat 1', "
                 "case when n < 15 then '1-' || (9 + (n - 1) / 2) || '-' || (1 + (n - 1) % 2) else '' end, 9, n, "
                 "'10:00:00' from Pokalane k, g where k.aktiv = 0");
        // Since a tournament's 16 numbers are consecutive, the remainder by 16 hands out each
        // place from 1 to 16 exactly once: 100017 gets place 2, 100032 gets place 1.
        Db::exec("insert into T_Tabelle(Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, Platz, Spielerid, Nachname, "
                 "rlpoints) select Pokalanid, 1, 'Hauptrunde', 0, 1 + (Spielerid % 16), Spielerid, Nachname, 10 "
                 "from T_Spieler where Pokalanid in (select Pokalanid from Pokalane where aktiv = 0)");
        return true;
    });
}

// The round that is measured: 16 entrants drawn on sheet 1, with referees,
// a start fee, time management and a points scheme, half of the first round
// played.
struct Measured {
    qint32 pokalanId = 0;
};

// Returns the new tournament's number, which the benchmarks need to address the round. The lambda
// fills m by reference, so the number outlives the transaction.
Measured addMeasuredRound()
{
    Measured m;
    Db::transaction([&] {
        Db::exec("insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) values('Stadtpokal', -1, -1, -1)");
        // Must be read before the next insert, which would replace the last inserted id with its
        // own.
        m.pokalanId = Db::lastInsertId().toInt();
        Db::exec("insert into RLSchemahdr(shbez) values('Bench')");
        const qint32 scheme = Db::scalar("select max(shid) from RLSchemahdr", {}, 0).toInt();
        // Integer division makes the points fall with the place: 100 for the first, 50 for the
        // second, 33 for the third and 6 for the sixteenth.
        Db::exec("with recursive p(n) as (select 1 union all select n + 1 from p where n < 16) "
                 "insert into RLSchemapos(spshid, platz, anzsp, punkte) select ?, n, 16, 100 / n from p",
                 {scheme});
        Db::exec("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, referee, refall, startgeld, "
                 "Gewinnsaetze, rlschemaid) values(?, 1, 'Hauptrunde', 'KO', -1, -1, 5, 3, ?)",
                 {m.pokalanId, scheme});
        // Entrant 5 alone gets a false sgbezahlt, so the round holds both values of that column.
        for (int i = 1; i <= 16; ++i)
            Db::exec("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, sgbezahlt) "
                     "values(?, 1, ?, ?, 'Vor', ?)",
                     {m.pokalanId, 900000 + i, QStringLiteral("Name%1").arg(i), kdb::flag(i != 5)});
        for (int a = 1; a <= 4; ++a)
            Db::exec("insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
                     "values(?, 1, ?, ?, -1)",
                     {m.pokalanId, a, QStringLiteral("Automat %1").arg(a)});
        // Only games 1 to 8 get players, paired from both ends: game 1 has entrants 1 and 16, game
        // 8 has 8 and 9. Games 9 to 15 start with player number 0 and no names, to be filled by
        // forwarded winners. The insert sets no result, start or end for any game.
        for (int g = 1; g <= 15; ++g) {
            const bool first = g <= 8;
            // Two neighbouring games feed one later game: 3 and 4 lead to slots 1 and 2 of game
            // 10, 13 and 14 to those of game 15.
            const QString link = g < 15 ? QStringLiteral("1-%1-%2").arg(9 + (g - 1) / 2).arg(1 + (g - 1) % 2)
                                        : QString();
            // Tabelle_Verlierer holds the best place open to a game's loser: 9 for the eight games
            // of the first round, 5 for games 9 to 12, 3 for games 13 and 14, and 2 for the final.
            Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Spielerid2, "
                     "Nachname2, Spielid_Gewinner, Tabelle_Verlierer, gameseq, schedule) values(?, 1, 1, ?, ?, ?, ?, "
                     "?, ?, ?, ?, '15:00:00')",
                     {m.pokalanId, g, first ? 900000 + g : 0, first ? QStringLiteral("Name%1").arg(g) : QString(),
                      first ? 900000 + 17 - g : 0, first ? QStringLiteral("Name%1").arg(17 - g) : QString(), link,
                      g <= 8 ? 9 : g <= 12 ? 5 : g <= 14 ? 3 : 2, g});
        }
        return true;
    });
    return m;
}

// Shared by the benchmarks below; prepare() has to run before it is read.
Measured g_round;

// The measured round is added only when reopenFor() returns true; otherwise g_round keeps naming
// the round added earlier, with whatever earlier saves left in it.
void prepare(int tournaments)
{
    if (bench::reopenFor(tournaments, addHistory))
        g_round = addMeasuredRound();
}

// Round 1 and sheet 1 are the Rundenid and Gruppe that addMeasuredRound() writes, so these must
// change together.
SheetRef sheet() { return {g_round.pokalanId, 1, 1}; }

// Opens and saves game 3 again and again, entrant 3 against entrant 14, whose link 1-10-1 sends
// the winner to slot 1 of game 10. Settings and sheet kind are loaded before the loop and stay out
// of the time.
void BM_SaveGame(benchmark::State& st)
{
    prepare(int(st.range(0)));
    // The round's placings stored as its final table writes them, or none.
    bench::storePlacings(sheet(), st.range(1) != 0);
    const RoundSettings s = loadRoundSettings(g_round.pokalanId, 1);
    const SheetKind& kind = sheetKind(SheetKindId::KnockOut16);
    bool slotOne = true;
    for (auto _ : st) {
        const DialogOpen d = openGameDialog({sheet(), 3}, s, 2, false);
        GameEntry e = entryOf(d.model);
        // The result alternates between 3:1 and 1:3, so each save after the first changes the
        // winner and has a different player to forward, instead of storing the same game again.
        // The 3 equals the Gewinnsaetze of the measured round.
        e.result1 = slotOne ? QStringLiteral("3") : QStringLiteral("1");
        e.result2 = slotOne ? QStringLiteral("1") : QStringLiteral("3");
        e.machineIndex = 1;
        const SaveResult r = saveGame(d.model, e, s, kind);
        benchmark::DoNotOptimize(r.ok);
        slotOne = !slotOne;
    }
}

// One iteration is the sum of four reads: the boxes, the free machines, the next games and the
// referee candidates. No window takes part, so the drawing cost shows only in
// BM_RefreshSheetWindow.
void BM_RefreshSheetQueries(benchmark::State& st)
{
    prepare(int(st.range(0)));
    const RoundSettings s = loadRoundSettings(g_round.pokalanId, 1);
    const SheetKind& kind = sheetKind(SheetKindId::KnockOut16);
    for (auto _ : st) {
        const SheetView v = readSheetView(sheet(), s, kind);
        benchmark::DoNotOptimize(v.boxes.size());
        benchmark::DoNotOptimize(freeMachines(sheet(), s, kind).size());
        benchmark::DoNotOptimize(nextGames(sheet(), s, kind).size());
        benchmark::DoNotOptimize(refereeCandidates(sheet(), s, kind).size());
    }
}

void BM_RefreshSheetWindow(benchmark::State& st)
{
    prepare(int(st.range(0)));
    // The title is put together from the tournament and round names that addMeasuredRound()
    // stores, so renaming either there means changing it here too.
    bench::measureBracketRefresh(st, g_round.pokalanId, QStringLiteral("frmKORaster16"), QStringLiteral("Raster - Stadtpokal / Hauptrunde"));
}

}  // namespace

// The first argument: the played tournaments (0, 1,000, 10,000). The saves'
// second argument: 1 when the round's placings are stored.
int main(int argc, char** argv)
{
    // Registers the benchmarks for one history size n together. Google Benchmark runs them in the
    // order of registration by default, so those of one size follow each other and can share its
    // database.
    return bench::runByHistory(argc, argv, [](int n) {
        benchmark::RegisterBenchmark("BM_SaveGame", BM_SaveGame)->Args({n, 0})->Args({n, 1})->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RefreshSheetQueries", BM_RefreshSheetQueries)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_RefreshSheetWindow", BM_RefreshSheetWindow)->Arg(n)->Unit(benchmark::kMillisecond);
    });
}
