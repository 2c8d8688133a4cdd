/*
 * Plans games onto machines against a test database and checks the stored result: start times and
 * order on the games, free times on the machines. The fixture sets up a round and fixes the clock,
 * a test then adds machines and marks games as begun, ended or planned, and run() hands the game
 * order and the start text to runTimeScheme. What a run writes stays in the tables, so a second
 * run in the same test starts from the first one's results. The parameterized cases check that a
 * stopped or failed run leaves the old plan intact, and the last test calls planGames directly,
 * without a database.
 */
#include "po_fixture.h"

#include "playorder/game_lists.h"
#include "playorder/time_scheme.h"

using namespace kordavin::playorder;

namespace kordavin::test {
namespace {

class Scheme : public PlayFixture {
protected:
    // Round 1: a 16-place knock-out with real players in the first round.
    void SetUp() override
    {
        PlayFixture::SetUp();
        roundRow = addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
        // Game s gets players 2s-1 and 2s, so game 1 has 1 and 2 and game 8 has 15 and 16. Games 9
        // and up stay without players and depend on the games that feed them.
        for (int s = 1; s <= 8; ++s)
            players(game(1, 1, s), 2 * s - 1, 2 * s);
        // Games that began or ended did so before the plan is made.
        fixClock(QStringLiteral("10:30"));
    }
    QString sched(qint32 id) { return gameValue(id, QStringLiteral("schedule")).toString(); }
    QStringList scheds(const QVector<qint32>& ids)
    {
        QStringList out;
        for (qint32 id : ids)
            out << sched(id);
        return out;
    }
    // The default start of 10:00 lies before the fixture's clock of 10:30, so the tests that
    // expect 10:00 also show that a given start is not moved up to the current time.
    SchemeRun run(const QVector<qint32>& order, const QString& start = QStringLiteral("10:00"), qint32 r = 1)
    {
        return runTimeScheme(scope(r), start, order);
    }
    // Row id of round 1 in Pokalanrunden, needed by the tests that change its gametime or timemgm.
    // It is not the round number that scope() takes.
    qint32 roundRow = 0;
};

TEST_F(Scheme, TwoFreeMachinesTakeTheFirstTwoGamesAtTheStart)
{
    const qint32 m1 = addMachine(1), m2 = addMachine(2);
    const QVector<qint32> g{game(1, 1, 1), game(1, 1, 2), game(1, 1, 3)};
    const SchemeRun r = run(g);
    ASSERT_EQ(r.outcome, SchemeOutcome::Planned);
    // With 20 minutes a game, both machines are free again at 10:20. The tie goes to the machine
    // added first, so game 3 runs on m1 until 10:40 and m2 stays at 10:20.
    EXPECT_EQ(scheds(g), (QStringList{"10:00:00", "10:00:00", "10:20:00"}));
    EXPECT_EQ(machineFree(m1), QStringLiteral("10:40:00"));
    EXPECT_EQ(machineFree(m2), QStringLiteral("10:20:00"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gameValue(g[i], QStringLiteral("gameseq")).toInt(), i + 1);
}

TEST_F(Scheme, StoresTheOrderShownAndDropsWhatItDoesNotShow)
{
    addMachine(1);
    const qint32 a = game(1, 1, 1), b = game(1, 1, 2), c = game(1, 1, 3);
    sql("update T_KOSchema set gameseq = 1 where id = ?", {a});
    sql("update T_KOSchema set gameseq = 2 where id = ?", {c});
    // c is queued but left out of the order, so its gameseq must fall back to 0. The single
    // machine makes the order visible in the times: b at 10:00, a at 10:20.
    ASSERT_EQ(run({b, a}).outcome, SchemeOutcome::Planned);
    EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 1);
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 2);
    EXPECT_EQ(gameValue(c, QStringLiteral("gameseq")).toInt(), 0);
    EXPECT_EQ(scheds({b, a}), (QStringList{"10:00:00", "10:20:00"}));
}

TEST_F(Scheme, AGameWaitsForTheGamesThatFeedIt)
{
    // Four machines, so that the waits checked below come from the feeding games and not from a
    // lack of machines.
    for (int m = 1; m <= 4; ++m)
        addMachine(m);
    const qint32 g1 = game(1, 1, 1), g2 = game(1, 1, 2), g3 = game(1, 1, 3), g4 = game(1, 1, 4);
    const qint32 g9 = game(1, 1, 9), g10 = game(1, 1, 10);
    // Game 3 has begun at 10:05: game 10 counts from there, not from a plan.
    setGame(g3, QStringLiteral("Beginn"), QStringLiteral("10:05:00"));
    // Game 4 stands later in the order than game 10: its earlier plan counts.
    setGame(g4, QStringLiteral("schedule"), QStringLiteral("10:30:00"));
    // Game 10 takes the later end of its two feeders: game 3 ends at 10:05 + 20 = 10:25, game 4 at
    // 10:30 + 20 = 10:50. Game 4 is planned after game 10 in this run, so only its stored time is
    // known at that point.
    ASSERT_EQ(run({g1, g2, g9, g10, g4}).outcome, SchemeOutcome::Planned);
    EXPECT_EQ(sched(g9), QStringLiteral("10:20:00"));   // after games 1 and 2, with machines free at 10:00
    EXPECT_EQ(sched(g10), QStringLiteral("10:50:00"));  // after game 4's earlier plan of 10:30
}

TEST_F(Scheme, ALosersGameWaitsForTheGameWhoseLoserItTakes)
{
    addRound(2, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1);
    for (int m = 1; m <= 4; ++m)
        addMachine(m);
    const qint32 w1 = game(2, 1, 1), w2 = game(2, 1, 2), l13 = game(2, 1, 13);
    players(w1, 31, 32);
    players(w2, 33, 34);
    // Both times are set to show which one wins: counted from its begin, game 1 would end at 10:30
    // and push the loser's game to 10:30 instead of 10:20.
    setGame(w1, QStringLiteral("Beginn"), QStringLiteral("10:10:00"));
    setGame(w1, QStringLiteral("Ende"), QStringLiteral("10:18:00"));  // ended: its end counts
    ASSERT_EQ(run({w2, l13}, QStringLiteral("10:00"), 2).outcome, SchemeOutcome::Planned);
    EXPECT_EQ(sched(w2), QStringLiteral("10:00:00"));
    EXPECT_EQ(sched(l13), QStringLiteral("10:20:00"));  // loser of game 2; game 1 ended at 10:18
}

TEST_F(Scheme, ARunningGameHoldsItsMachineUntilItsPlannedEnd)
{
    sql("update Pokalanrunden set gametime = '00:30:00' where id = ?", {roundRow});
    const qint32 busy = addMachine(5, 0, false, QStringLiteral("08:00:00"));
    const qint32 other = addMachine(6, 0, false, QStringLiteral("12:00:00"));
    const qint32 running = game(1, 1, 8);
    setGame(running, QStringLiteral("Beginn"), QStringLiteral("09:50:00"));
    // The game refers to its machine by the number given to addMachine, whereas busy holds the row
    // id that the SQL updates use.
    setGame(running, QStringLiteral("Automatenid"), 5);
    const qint32 g1 = game(1, 1, 1);
    ASSERT_EQ(run({g1}, QStringLiteral("11:00")).outcome, SchemeOutcome::Planned);
    // Game 8 ends at 09:50 + 30 = 10:20, which replaces the stored 08:00. A busy machine counts
    // from its own free time even when that lies before the start of 11:00, so game 1 gets 10:20
    // and the machine is free at 10:50.
    EXPECT_EQ(sched(g1), QStringLiteral("10:20:00"));
    EXPECT_EQ(machineFree(busy), QStringLiteral("10:50:00"));
    EXPECT_EQ(machineFree(other), QStringLiteral("12:00:00"));  // busy, no running game known: kept

    // Without time management the running game's machine keeps its time.
    sql("update Pokalanrunden set timemgm = 0 where id = ?", {roundRow});
    sql("update T_Automaten set uhrzeitfrei = '13:00:00' where id = ?", {busy});
    ASSERT_EQ(run({g1}, QStringLiteral("11:00")).outcome, SchemeOutcome::Planned);
    // Machine 5 now keeps its stored 13:00, so machine 6, still at 12:00 after the first run, is
    // the earlier one.
    EXPECT_EQ(sched(g1), QStringLiteral("12:00:00"));
}

TEST_F(Scheme, ABusyMachineWithoutAFreeTimeIsFreeFromTheStart)
{
    const qint32 busy = addMachine(1, 0, false);  // no free time stored
    const qint32 g1 = game(1, 1, 1);
    ASSERT_EQ(run({g1}).outcome, SchemeOutcome::Planned);
    EXPECT_EQ(sched(g1), QStringLiteral("10:00:00"));
    EXPECT_EQ(machineFree(busy), QStringLiteral("10:20:00"));
}

TEST_F(Scheme, APlanPastMidnightSortsAfterTheEvening)
{
    sql("update Pokalanrunden set gametime = '00:30:00' where id = ?", {roundRow});
    const qint32 m = addMachine(1);
    const QVector<qint32> g{game(1, 1, 1), game(1, 1, 2), game(1, 1, 3)};
    ASSERT_EQ(run(g, QStringLiteral("23:50")).outcome, SchemeOutcome::Planned);
    // Hours run on past 24 in the stored times, so that 24:20 still sorts after 23:50; the list
    // below shows it as 00:20.
    EXPECT_EQ(scheds(g), (QStringList{"23:50:00", "24:20:00", "24:50:00"}));
    EXPECT_EQ(machineFree(m), QStringLiteral("25:20:00"));
    // Queued again in reverse: the list still goes by planned start.
    sql("update T_KOSchema set gameseq = 4 - gameseq where gameseq > 0");
    QStringList times;
    for (const ListedGame& l : orderedGameList(scope(1)))
        times << l.timeText;
    EXPECT_EQ(times, (QStringList{"ca. 23:50", "ca. 00:20", "ca. 00:50"}));
}

// Planned just after midnight: what began before midnight and what an evening
// plan stored ("24:30") counts from the night before, not from the coming one.
TEST_F(Scheme, APlanAfterMidnightTakesTheEveningsGamesAsTheyAre)
{
    const qint32 m1 = addMachine(1, 0, false), m2 = addMachine(2), m3 = addMachine(3, 0, false, "24:30:00");
    const qint32 running = game(1, 1, 8);
    setGame(running, QStringLiteral("Beginn"), QStringLiteral("23:50:00"));
    setGame(running, QStringLiteral("Automatenid"), 1);
    fixClock(QStringLiteral("00:04"));
    const QVector<qint32> g{game(1, 1, 1), game(1, 1, 2), game(1, 1, 3), game(1, 1, 4)};
    ASSERT_EQ(run(g, QStringLiteral("00:05")).outcome, SchemeOutcome::Planned);
    // Machine 1 is free at 23:50 + 20 = 00:10, machine 2 at the start, machine 3 at 00:30. Game 1
    // takes machine 2 (00:05), game 2 machine 1 (00:10), game 3 machine 2 again (00:25). At 00:30
    // machines 1 and 3 tie and game 4 goes to machine 1, so machine 3 gets no game and its 24:30
    // is only rewritten as 00:30.
    EXPECT_EQ(scheds(g), (QStringList{"00:05:00", "00:10:00", "00:25:00", "00:30:00"}));
    EXPECT_EQ(machineFree(m1), QStringLiteral("00:50:00"));
    EXPECT_EQ(machineFree(m2), QStringLiteral("00:45:00"));
    EXPECT_EQ(machineFree(m3), QStringLiteral("00:30:00"));
}

// The plan made at 21:30 with the round's begin (09:00) still in the start
// box: the game running since 21:20 holds its machine until 21:40 and the
// game it feeds waits for it, as does the game fed by one that ended; games
// count from when they began or ended, whatever the start box says.
TEST_F(Scheme, RunningAndEndedGamesCountFromTheMomentOfThePlan)
{
    // Game 9 starts at the later of game 1's planned end (begin + 20 minutes) and game 2's end. In
    // the second case 21:00 + 20 = 21:20 has already passed, so 21:25 decides. In the fourth the
    // start of 20:00 belongs to the evening before, so 00:15 + 20 is stored as 24:35.
    const struct {
        const char* now;
        const char* start;
        const char* began;  // the running game 1, on machine 1
        const char* ended;  // game 2
        const char* other;  // game 3, first in the order: the free machine at the start
        const char* fed;    // game 9, fed by games 1 and 2
    } cases[] = {
        {"21:30", "09:00", "21:20:00", "21:25:00", "09:00:00", "21:40:00"},
        {"21:30", "09:00", "21:00:00", "21:25:00", "09:00:00", "21:25:00"},
        {"21:30", "21:30", "21:20:00", "21:25:00", "21:30:00", "21:40:00"},
        {"00:20", "20:00", "00:15:00", "23:55:00", "20:00:00", "24:35:00"},
        {"08:50", "09:00", "08:45:00", "08:40:00", "09:00:00", "09:05:00"},
    };
    addMachine(1, 0, false);
    addMachine(2);
    const qint32 running = game(1, 1, 1), ended = game(1, 1, 2), fed = game(1, 1, 9), other = game(1, 1, 3);
    setGame(running, QStringLiteral("Automatenid"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + ", start " + c.start);
        fixClock(QString::fromLatin1(c.now));
        setGame(running, QStringLiteral("Beginn"), QString::fromLatin1(c.began));
        setGame(ended, QStringLiteral("Ende"), QString::fromLatin1(c.ended));
        // Each run stores new free times, so they are reset to give every case the same machines.
        sql("update T_Automaten set uhrzeitfrei = '00:00:00'");
        ASSERT_EQ(run({other, fed}, QString::fromLatin1(c.start)).outcome, SchemeOutcome::Planned);
        EXPECT_EQ(sched(other), QString::fromLatin1(c.other));
        EXPECT_EQ(sched(fed), QString::fromLatin1(c.fed));
    }
}

TEST_F(Scheme, APlayerWhoRefereesStartsAfterThatGame)
{
    addMachine(1);
    addMachine(2);
    addMachine(3);
    const qint32 refereed = game(1, 1, 8);
    setGame(refereed, QStringLiteral("Beginn"), QStringLiteral("10:10:00"));
    setGame(refereed, QStringLiteral("refid"), 101);
    sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, refing) values(?, 1, 101, 'N1', -1)",
        {kTour});
    // Game 8 ends at 10:10 + 20 = 10:30 and holds back game 1 only. Game 2 starts at 10:00
    // although it stands later in the order, since a third machine leaves room for both.
    const qint32 g1 = game(1, 1, 1), g2 = game(1, 1, 2);  // player 101 plays game 1
    ASSERT_EQ(run({g1, g2}).outcome, SchemeOutcome::Planned);
    EXPECT_EQ(sched(g1), QStringLiteral("10:30:00"));
    EXPECT_EQ(sched(g2), QStringLiteral("10:00:00"));
}

TEST_F(Scheme, StartBoxWithoutATimeMeansNow)
{
    addMachine(1);
    fixClock(QStringLiteral("08:30"));
    const qint32 g1 = game(1, 1, 1);
    // The first run leaves the machine's free time at 08:50, yet the next ones plan 08:30 again: a
    // machine marked free is taken from the start, whatever time is stored for it.
    for (const QString& box : {QStringLiteral("00:00"), QStringLiteral("__:__"), QString()}) {
        ASSERT_EQ(run({g1}, box).outcome, SchemeOutcome::Planned) << box.toStdString();
        EXPECT_EQ(sched(g1), QStringLiteral("08:30:00"));
    }
    EXPECT_EQ(run({g1}, QStringLiteral("25:99")).outcome, SchemeOutcome::InvalidStart);
}

// One way for a run to end without a plan. machine tells whether a machine exists, gametime is the
// round's game length, and writeRefused makes the database reject the update of the machines.
struct StopCase {
    const char* what;
    bool machine;
    const char* gametime;
    SchemeOutcome outcome;
    bool writeRefused = false;
};
class SchemeStops : public Scheme, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SchemeStops, ChangeNothing)
{
    const StopCase c = GetParam();
    if (c.machine)
        addMachine(1);
    sql("update Pokalanrunden set gametime = ? where id = ?", {QString::fromUtf8(c.gametime), roundRow});
    const qint32 a = game(1, 1, 1), b = game(1, 1, 2);
    sql("update T_KOSchema set gameseq = 1, schedule = '09:00:00' where id = ?", {a});
    sql("update T_KOSchema set gameseq = 2, schedule = '09:20:00' where id = ?", {b});
    sql("update T_Automaten set uhrzeitfrei = '07:00:00'");
    // The trigger must come after the update above, which it would otherwise abort. It blocks the
    // machine table only, so the unchanged games checked below show that their part of the plan is
    // not kept either.
    if (c.writeRefused)
        sql("create trigger refuse before update on T_Automaten begin select raise(abort, 'locked'); end");
    prompts_->clear();
    // The order is the reverse of the stored one, so any sequence number written by mistake would
    // show.
    const SchemeRun r = run({b, a});
    EXPECT_EQ(r.outcome, c.outcome);
    // The failure is told once (by the database layer); the stops tell nothing here.
    EXPECT_EQ(prompts_->count(), c.writeRefused ? 1 : 0);
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 1);
    EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 2);
    EXPECT_EQ(scheds({a, b}), (QStringList{"09:00:00", "09:20:00"}));
    EXPECT_EQ(count("T_Automaten", "uhrzeitfrei <> '07:00:00'"), 0);
    if (c.outcome == SchemeOutcome::NoGameTime) {
        EXPECT_EQ(r.roundName, QStringLiteral("Runde 1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SchemeStops,
                         ::testing::Values(StopCase{"no machine", false, "00:20:00", SchemeOutcome::NoMachine},
                                           StopCase{"no game time", true, "00:00:00", SchemeOutcome::NoGameTime},
                                           StopCase{"write refused", true, "00:20:00", SchemeOutcome::Failed, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "no
                             // machine" becomes no_machine.
                             return QString::fromUtf8(info.param.what).replace(' ', '_').toStdString();
                         });

TEST(Planner, ReportsEachGameAndStopsAtAGameWithoutMachines)
{
    QVector<PlanGame> games(3);
    for (int i = 0; i < 3; ++i) {
        games[i].id = i + 1;
        games[i].duration = 600;
        // The entries are positions in the machine list, not machine numbers: 0 means the machine
        // numbered 7.
        games[i].machines = {0};
    }
    games[2].machines = {};
    QVector<int> seen;
    const PlanResult r = planGames({{7, 1000}}, games, [&](int done) { seen << done; });
    EXPECT_FALSE(r.ok);
    // stoppedAt is the zero-based index of the game that cannot be placed, while the callback
    // counts finished games from 1. The third game therefore gives 2, after reports of 1 and 2.
    EXPECT_EQ(r.stoppedAt, 2);
    EXPECT_EQ(seen, (QVector<int>{1, 2}));
    games[2].machines = {0};
    const PlanResult ok = planGames({{7, 1000}}, games);
    ASSERT_TRUE(ok.ok);
    // One machine free at 1000 and games of 600 each give 1000, 1600 and 2200, and the machine is
    // free at 2200 + 600 = 2800.
    EXPECT_EQ(ok.starts, (QVector<qint64>{1000, 1600, 2200}));
    EXPECT_EQ(ok.machines[0].freeAt, 2800);
}

}  // namespace
}  // namespace kordavin::test
