// The knock-out draw of a full field: 128 entrants in single knock-out (nine
// sheets) and 64 in double knock-out (two sheets), on an empty database and
// on one that already holds 1,000 played tournaments with drawn rounds.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "knockout/draw.h"

#include <benchmark/benchmark.h>

using namespace kordavin;
using kdb::Db;

namespace {

// Times knockout::drawRound on the two rounds of one tournament, Bench-Cup: round 1 has 128
// entrants in mode KO, round 2 has 64 in mode DKO. Both benchmarks go through drawOnce, which lets
// prepare build the database, looks up the tournament and then repeats the draw on the same round.
// g_dir owns the directory of the current database and g_history tells which variant it holds, so
// both must change together. Building and filling stay outside the timed loop.
std::unique_ptr<QTemporaryDir> g_dir;
bool g_history = false;

// 1,000 earlier tournaments, each with a knock-out round of 64 entrants: the
// entrants, their draw positions, 135 games with results and a final table.
void fillHistory()
{
    Db::transaction([] {
        // %1 is the last number produced, so numbers.arg(64) gives k.i = 1 to 64.
        const QString numbers = QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) ");
        // The order matters: rounds and entrants are selected from Pokalane, groups and the final
        // table from T_Spieler. Entrant 6 lands in group (6 - 1) % 4 + 1 = 2 at position (6 - 1) /
        // 4 + 1 = 2. Games 1 and 2 both name '1-9-1' as the winner's next game, since (i + 1) / 2
        // + 8 is 9 for either.
        return Db::exec(numbers.arg(1000) +
                        QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv) SELECT printf('Turnier %d', i), 0 FROM k")) &&
               Db::exec(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, gestartet) "
                                       "SELECT Pokalanid, 1, 'Hauptrunde', 'KO', -1 FROM Pokalane")) &&
               Db::exec(numbers.arg(64) +
                        QStringLiteral("Insert into T_Spieler(Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname, "
                                       "Vereinsid, Teamid) SELECT p.Pokalanid, 1, (k.i - 1) % 4 + 1, k.i, "
                                       "printf('Name %d', k.i), 'Vorname', k.i % 9, k.i % 7 FROM Pokalane p, k")) &&
               Db::exec(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname) "
                                       "SELECT Pokalanid, 1, Gruppe, (Spielerid - 1) / 4 + 1, Spielerid, Nachname "
                                       "FROM T_Spieler")) &&
               Db::exec(numbers.arg(15) +
                        QStringLiteral(", s(g) AS (VALUES (1), (41), (42), (43), (44)) "
                                       "Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, Games1, Games2, Beginn, Ende, Spielid_Gewinner) "
                                       "SELECT p.Pokalanid, 1, s.g, k.i, k.i, k.i + 20, 3, 1, '19:00:00', '19:20:00', "
                                       "printf('1-%d-1', (k.i + 1) / 2 + 8) FROM Pokalane p, k, s")) &&
               Db::exec(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Platz) "
                                       "SELECT Pokalanid, 1, Spielerid, Spielerid FROM T_Spieler"));
    });
}

void prepare(bool history)
{
    // The first call finds g_dir null and builds even though g_history already equals false.
    if (g_dir && g_history == history)
        return;
    bench::ensureApp();
    // Releases the old directory before the new one is made; the assignment alone would hold both
    // for a while.
    g_dir.reset();
    g_dir = bench::openFreshDatabase();
    g_history = history;
    // The handler returns at once, so a pause requested through it adds nothing to the measured
    // time.
    wait::setPauseHandler([](int) {});
    // Must run before Bench-Cup is inserted: the history selects from all of Pokalane and would
    // give the cup a round and 64 entrants as well.
    if (history)
        fillHistory();
    Db::transaction([] {
        Db::exec(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv) values('Bench-Cup', -1)"));
        // Read before the next insert, which would replace the last id.
        const qint32 p = Db::lastInsertId().toInt();
        for (const auto& [r, mode, n] : {std::tuple{1, "KO", 128}, std::tuple{2, "DKO", 64}}) {
            Db::exec(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, SetzVerein, "
                                    "SetzTeam) values(?, ?, 'Runde', ?, -1, -1)"),
                     {p, r, QString::fromLatin1(mode)});
            // The parameters bind in text order, so the entrant count n comes before p and r.
            // Entrant 15 gets Vereinsid 15 % 11 = 4, Teamid 15 % 6 = 3 and Setzung 99; entrant 6
            // gets Vereinsid 6, Teamid 0 and Setzung 6.
            Db::exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                                    "Insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Vereinsid, "
                                    "Teamid, Setzung) SELECT ?, ?, 100000 + k.i, printf('Spieler %d', k.i), 'Vorname', "
                                    "CASE WHEN k.i % 3 = 0 THEN k.i % 11 ELSE 0 END, CASE WHEN k.i % 5 = 0 THEN k.i % 6 "
                                    "ELSE 0 END, CASE WHEN k.i <= 8 THEN k.i ELSE 99 END FROM k"),
                     {n, p, r});
        }
        return true;
    });
}

qint32 benchTournament()
{
    return Db::scalar(QStringLiteral("select Pokalanid from Pokalane WHERE Pokalanbezeichnung = 'Bench-Cup'")).toInt();
}

void drawOnce(benchmark::State& state, qint32 rundenId)
{
    prepare(state.range(0) != 0);
    const qint32 p = benchTournament();
    state.counters["stored_games"] = Db::scalar(QStringLiteral("select count(*) from T_KOSchema")).toDouble();
    for (auto _ : state) {
        const knockout::DrawResult r = knockout::drawRound(p, rundenId);
        if (!r.ok) {
            // The temporary string lives until the call ends, which is enough because
            // SkipWithError copies the text.
            state.SkipWithError(r.message.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.groups);
    }
}

// range(0): 0 = empty database, 1 = with 1,000 played tournaments.
void BM_DrawKnockOut128(benchmark::State& state) { drawOnce(state, 1); }
void BM_DrawDoubleKnockOut64(benchmark::State& state) { drawOnce(state, 2); }

}  // namespace

// Only one variant exists at a time, so in the default order each change between 0 and 1 rebuilds
// the database.
BENCHMARK(BM_DrawKnockOut128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDoubleKnockOut64)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
