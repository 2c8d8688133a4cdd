// Opening the round results: the final table of a 128-entrant knock-out round
// (rebuild of the placings, award and list) and the coin-money window of a
// 64-place double knock-out round, on an empty database (arg 0) and on one
// that holds 1,000 played tournaments (arg 1); and a change of a points
// scheme's row used by 1,000 and by 10,000 played tournaments.
#include "bench_support.h"

#include "bracket_simulation.h"
#include "bracket_template_rows.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "results/coin_money_window.h"
#include "results/frm_kotabelle.h"
#include "results/placings.h"
#include "rankings/rankings_data.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kordavin;
using kdb::Db;

namespace {

// The measured tournament, beyond the ids of every history.
constexpr qint32 kTournament = 50000;

// `tournaments` finished tournaments of one 64-entrant knock-out round each:
// entrants, the 16-place sheet's games with results, placings with ranking
// points, and a round-robin round of 16 games. Set-based, in one transaction.
void fillHistory(int tournaments)
{
    Db::transaction([&] {
        const QString t = QStringLiteral("WITH RECURSIVE t(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM t WHERE n < %1), "
                                         "p(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < 64) ")
                              .arg(tournaments);
        return Db::exec(QStringLiteral("INSERT INTO Pokalane (Pokalanid, Pokalanbezeichnung) ") + t +
                        QStringLiteral("SELECT n, 'Turnier ' || n FROM t")) &&
               Db::exec(QStringLiteral("INSERT INTO Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, "
                                       "rlschemaid, ewspiele, ewbetrag) ") +
                        t + QStringLiteral("SELECT n, 1, 'Hauptrunde', 'KO', 1, 3, 0.5 FROM t UNION ALL "
                                           "SELECT n, 2, 'Vorrunde', 'RR', 0, 3, 0.5 FROM t")) &&
               Db::exec(QStringLiteral("INSERT INTO T_Spieler (Pokalanid, Rundenid, Spielerid, Nachname, Vorname) ") + t +
                        QStringLiteral("SELECT t.n, 1, p.n, 'Nachname' || p.n, 'Vorname' || p.n FROM t, p")) &&
               Db::exec(QStringLiteral("INSERT INTO T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, Games1, Games2, Tabelle_Gewinner, Tabelle_Verlierer) ") +
                        t + QStringLiteral("SELECT t.n, 1, 1, k.Spielid, k.Spielid * 2 - 1, k.Spielid * 2, 3, 1, "
                                           "k.Tabelle_Gewinner, k.Tabelle_Verlierer FROM t, KOSchema1 k")) &&
               Db::exec(QStringLiteral("INSERT INTO T_RRSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Spielerid2, games1, games2) ") +
                        t + QStringLiteral("SELECT t.n, 2, 1, p.n, p.n, p.n + 1, 2, 1 FROM t, p WHERE p.n <= 16")) &&
               Db::exec(QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Rundenbezeichnung, Platz, "
                                       "Spielerid, Nachname, Vorname, rlpoints) ") +
                        t + QStringLiteral("SELECT t.n, 1, 'Hauptrunde', p.n, p.n, 'Nachname' || p.n, 'Vorname' || "
                                           "p.n, 100 - p.n FROM t, p"));
    });
}

// The measured rounds: a 128-entrant knock-out (round 1) and a 64-place
// double knock-out (round 2), drawn from the shipped templates and played
// through, and a points scheme for every place.
void fillRounds()
{
    const brackets::TemplateLookup lookup = [](const QString& table) -> const QVector<brackets::TemplateGame>* {
        const brackets::BracketTemplate* tpl = brackets::findBracketTemplate(table);
        return tpl ? &tpl->games : nullptr;
    };
    std::mt19937 rng(7);
    Db::transaction([&] {
        Db::exec(QStringLiteral("INSERT INTO RLSchemapos (spshid, platz, anzsp, punkte) WITH RECURSIVE p(n) AS "
                                "(SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < 128) "
                                "SELECT 1, p.n, a.n, 200 - p.n FROM p, (SELECT 8 AS n UNION ALL SELECT 16 UNION ALL "
                                "SELECT 32 UNION ALL SELECT 64 UNION ALL SELECT 128) a"));
        Db::exec(QStringLiteral("INSERT INTO Pokalane (Pokalanid, Pokalanbezeichnung) VALUES (?, 'Messung')"), {kTournament});
        const struct {
            qint32 round;
            brackets::Mode mode;
            int entrants;
            const char* modus;
        } rounds[] = {{1, brackets::Mode::KnockOut, 128, "KO"}, {2, brackets::Mode::DoubleKnockOut, 64, "DKO"}};
        for (const auto& r : rounds) {
            Db::exec(QStringLiteral("INSERT INTO Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid, "
                                    "SetzVerein, ewspiele, ewbetrag) VALUES (?, ?, 'Runde', ?, 1, -1, 3, 0.5)"),
                     {kTournament, r.round, QString::fromLatin1(r.modus)});
            Db::exec(QStringLiteral("INSERT INTO T_Spieler (Pokalanid, Rundenid, Spielerid, Nachname, Vorname) "
                                    "WITH RECURSIVE p(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < ?) "
                                    "SELECT ?, ?, n, 'Nachname' || n, 'Vorname' || n FROM p"),
                     {r.entrants, kTournament, r.round});
            QString error;
            brackets::MemoryRoundDriver driver(r.mode, brackets::drawRound(r.mode, r.entrants, lookup, rng, &error));
            brackets::simulateRound(driver, r.mode, r.entrants, brackets::fieldSizeFor(r.mode, r.entrants), rng);
            for (const brackets::GameState& g : driver.state())
                Db::exec(QStringLiteral("INSERT INTO T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                        "Nachname1, Spielerid2, Nachname2, Games1, Games2, Tabelle_Gewinner, "
                                        "Tabelle_Verlierer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {kTournament, r.round, g.sheet, g.spielid, g.player1,
                          QStringLiteral("Nachname%1").arg(g.player1), g.player2,
                          QStringLiteral("Nachname%1").arg(g.player2), g.games1, g.games2, g.placeWinner, g.placeLoser});
        }
        return true;
    });
}

// The databases measured on: empty, with 1,000 and with 10,000 played
// tournaments, each made when first used.
constexpr int kHistories[] = {0, 1000, 10000};
std::unique_ptr<QTemporaryDir> g_db[std::size(kHistories)];
int g_open = -1;

// Opens the database of `history` (an index of kHistories).
void useDatabase(int history)
{
    if (g_open == history)
        return;
    Db::close();
    if (!g_db[history]) {
        g_db[history] = bench::openFreshDatabase();
        if (kHistories[history] > 0)
            fillHistory(kHistories[history]);
        fillRounds();
    } else {
        Db::setDatabaseFile(g_db[history]->filePath(QStringLiteral("pokalan_ml.db")));
        Module1::OpenDatabase();
        mod_language::LoadGlobalTexts();
    }
    g_open = history;
}

void selectRound(qint32 round)
{
    state().desk.CurrentPokalanId = QString::number(kTournament);
    state().desk.CurrentRundenId = QString::number(round);
    state().desk.CurrentGruppe = QStringLiteral("0");
    state().desk.DeskCaption = QStringLiteral("Runde");
}

void BM_WriteFinalTable128(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(results::placingsToList(kTournament, 1));
    // Rows in the whole table: shows which database ran.
    st.counters["T_Tabelle"] = Db::scalar(QStringLiteral("SELECT count(*) FROM T_Tabelle"), {}, 0).toDouble();
    st.counters["placed"] =
        Db::scalar(QStringLiteral("SELECT count(*) FROM T_Tabelle WHERE Pokalanid = ? AND rlpoints > 0"), {kTournament}, 0)
            .toDouble();
}
BENCHMARK(BM_WriteFinalTable128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FinalTableOpen128(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    selectRound(1);
    for (auto _ : st) {
        results::frmKOTabelle w;
        benchmark::DoNotOptimize(w.grid()->dataRows());
    }
}
BENCHMARK(BM_FinalTableOpen128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CoinMoneyOpenDoubleKnockOut64(benchmark::State& st)
{
    useDatabase(int(st.range(0)));
    selectRound(2);
    for (auto _ : st) {
        results::frmEinwurf w;
        benchmark::DoNotOptimize(w.grid()->dataRows());
    }
}
BENCHMARK(BM_CoinMoneyOpenDoubleKnockOut64)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A change of the points of a scheme's row that the played rounds of the
// history (1,000 or 10,000) use and whose placings they keep: the row decides
// place 1 of every one of them, and the change's transaction brings their
// points in step.
void BM_SchemePointsChange(benchmark::State& st)
{
    useDatabase(st.range(0) == 1000 ? 1 : 2);
    Db::transaction([] {
        return Db::exec(QStringLiteral("UPDATE Pokalanrunden SET placingskept = -1 WHERE Pokalanid <> ? AND "
                                       "Rundenid = 1 AND placingskept = 0"),
                        {kTournament});
    });
    // The row of place 1 for the history rounds' 64 entrants.
    const qint64 spid = Db::scalar(QStringLiteral("SELECT spid FROM RLSchemapos WHERE spshid = 1 AND platz = 1 AND "
                                                  "anzsp = 64 ORDER BY spid LIMIT 1"))
                            .toLongLong();
    // Every change changes the points, also in the benchmark's repetitions.
    static int points = 300;
    for (auto _ : st)
        benchmark::DoNotOptimize(rankings::updateSchemeRow(spid, 1, 64, ++points));
    st.counters["rounds"] = Db::scalar(QStringLiteral("SELECT count(*) FROM Pokalanrunden WHERE rlschemaid = 1 AND "
                                                      "placingskept <> 0")).toDouble();
    st.counters["points"] = Db::scalar(QStringLiteral("SELECT count(*) FROM T_Tabelle WHERE Platz = 1 AND rlpoints = ?"),
                                       {points}).toDouble();
}
BENCHMARK(BM_SchemePointsChange)->ArgName("tournaments")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
