/*
 * Checks the rules behind the play order: how times are read, stored and shown, how rounds are
 * listed and edited, and how games move between the waiting list and the queue. The time tests
 * call plain functions, while the others set up rows through PlayFixture and read the database
 * back after each call. A game's state lies in its columns: gameseq 0 is not queued, a higher
 * number is its place, and Beginn or Ende set takes it out of the lists. Queueing and releasing
 * also receive the order shown in the grid, which they store along with the change.
 */
#include "po_fixture.h"

#include "playorder/play_order.h"

using namespace kordavin::playorder;

namespace kordavin::test {
namespace {

// ---------------------------------------------------------------- times

struct BoxCase {
    const char* typed;
    const char* stored;  // "" = refused
};
class BoxTimes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTimes, AreCheckedAndNormalised)
{
    const BoxCase c = GetParam();
    const std::optional<QString> v = boxTimeToStore(QString::fromUtf8(c.typed));
    // A refused entry becomes the empty string, which is how the table writes a refusal. The typed
    // text is added to name the case that failed.
    EXPECT_EQ(v.value_or(QString()), QString::fromUtf8(c.stored)) << c.typed;
}

// 24:00 and 12:60 lie just past the valid range, 23:59 just inside it. Two digits are needed for
// the hour, so 7:30 is refused, and so is 19:30:00, although that is the form stored.
INSTANTIATE_TEST_SUITE_P(Typed, BoxTimes,
                         ::testing::Values(BoxCase{"19:30", "19:30:00"}, BoxCase{"00:00", "00:00:00"},
                                           BoxCase{"23:59", "23:59:00"}, BoxCase{"25:99", ""},
                                           BoxCase{"24:00", ""}, BoxCase{"12:60", ""}, BoxCase{"1_:3_", ""},
                                           BoxCase{"__:__", ""}, BoxCase{"", ""}, BoxCase{"7:30", ""},
                                           BoxCase{"19:30:00", ""}));

TEST(PlanTimes, PastMidnightSortAfterTheEveningAndShowModulo24)
{
    // Plan times are seconds since the start of the day and may run past 86400. 24:20 is 87600 and
    // keeps its hour 24 when stored.
    EXPECT_EQ(storedTime(23 * 3600 + 50 * 60), QStringLiteral("23:50:00"));
    EXPECT_EQ(storedTime(24 * 3600 + 20 * 60), QStringLiteral("24:20:00"));
    // The comparison is between texts. Stored as "00:20:00", the later game would sort before the
    // evening's.
    EXPECT_LT(storedTime(23 * 3600 + 50 * 60), storedTime(24 * 3600 + 20 * 60));  // as the list sorts them
    EXPECT_EQ(shownTime(24 * 3600 + 20 * 60), QStringLiteral("00:20"));
    EXPECT_EQ(timeSeconds(QStringLiteral("24:20:00")), 24 * 3600 + 20 * 60);
    // 600 - 85800 is -85200, and adding a day of 86400 gives 1200 seconds. The next line goes the
    // other way: 90000 less a day is 3600.
    EXPECT_EQ(wrapDuration(10 * 60 - (23 * 3600 + 50 * 60)), 20 * 60);  // 23:50 to 00:10
    EXPECT_EQ(wrapDuration(25 * 3600), 3600);
    // Midnight counts as no time set, just like a text that is not a time.
    EXPECT_FALSE(isSetTime(QStringLiteral("00:00:00")));
    EXPECT_FALSE(isSetTime(QStringLiteral("Mittag")));
}

// ---------------------------------------------------------------- rounds

class Rounds : public PlayFixture {};

TEST_F(Rounds, MeanGameTimeOfFinishedGamesBetweenRealPlayers)
{
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
    addRound(2, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
    addRound(3, QStringLiteral("DKO"), {}, 0);
    // Rounds 2 and 3 get a stored mean to fall back on. Round 1 has to work from its games.
    sql("update Pokalanrunden set gametimecal = '00:33:00' where Rundenid in (2, 3)");
    // Writes both players and both times and returns the row id, so that a caller can still alter
    // the game. The offset of 20 keeps the second players apart from the first ones.
    auto finish = [&](qint32 r, int spielid, const char* b, const char* e) {
        const qint32 id = game(r, 1, spielid);
        players(id, spielid, spielid + 20);
        setGame(id, QStringLiteral("Beginn"), QString::fromUtf8(b));
        setGame(id, QStringLiteral("Ende"), QString::fromUtf8(e));
        return id;
    };
    finish(1, 1, "10:00:00", "10:20:00");
    finish(1, 2, "10:00:00", "10:29:40");
    // A bye and a game without an end change nothing.
    setGame(finish(1, 3, "10:00:00", "12:00:00"), QStringLiteral("Spielerid2"), -1);
    // An end of 00:00:00 means the game has not ended.
    finish(1, 4, "10:00:00", "00:00:00");
    // Round 2 only has a game without an end: its stored mean stays.
    finish(2, 1, "10:00:00", "00:00:00");

    const QHash<qint32, qint64> means = meanGameSeconds(kTour);
    // Only 20:00 and 29:40 count: 2980 seconds over two games make 1490, or 24:50. The two-hour
    // bye would have raised this.
    EXPECT_EQ(means.value(1), 24 * 60 + 50);
    const QVector<RoundRow> rounds = listedRounds(scope());
    ASSERT_EQ(rounds.size(), 3);
    // The seconds are cut off, not rounded: 24:50 shows as 00:24.
    EXPECT_EQ(averageGameTimeText(rounds[0], means), QStringLiteral("00:24"));
    // Neither round 2 nor round 3 has a game that counts, so both show their stored gametimecal.
    EXPECT_EQ(averageGameTimeText(rounds[1], means), QStringLiteral("00:33"));
    EXPECT_EQ(averageGameTimeText(rounds[2], means), QStringLiteral("00:33"));
}

TEST_F(Rounds, AGameOverMidnightCountsItsRealLength)
{
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
    const qint32 id = game(1, 1, 1);
    players(id, 1, 2);
    setGame(id, QStringLiteral("Beginn"), QStringLiteral("23:50:00"));
    setGame(id, QStringLiteral("Ende"), QStringLiteral("00:15:00"));
    // 00:15 less 23:50 is -84900 seconds; with a day added that is 1500, or 25 minutes.
    EXPECT_EQ(meanGameSeconds(kTour).value(1), 25 * 60);
}

// Fault: a start stamped after the end (16:52 after 16:32) counted as a
// game of 23:40 and moved the mean from 00:01 to 02:10.
TEST_F(Rounds, AnImpossibleDurationStaysOutOfTheMean)
{
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
    // The middle game ends 20 minutes before it begins. Wrapped over midnight that would read as
    // 23:40 hours, or 85200 seconds.
    const char* times[][2] = {{"16:30:00", "16:31:00"}, {"16:52:00", "16:32:00"}, {"16:40:00", "16:41:00"}};
    for (int i = 0; i < 3; ++i) {
        const qint32 id = game(1, 1, i + 1);
        players(id, i + 1, i + 21);
        setGame(id, QStringLiteral("Beginn"), QString::fromUtf8(times[i][0]));
        setGame(id, QStringLiteral("Ende"), QString::fromUtf8(times[i][1]));
    }
    // Two games of 60 seconds remain. With the middle one counted the mean would be 85320 / 3 =
    // 28440 seconds, nearly eight hours.
    EXPECT_EQ(meanGameSeconds(kTour).value(1), 60);
    EXPECT_EQ(averageGameTimeText(listedRounds(scope()).value(0), meanGameSeconds(kTour)), QStringLiteral("00:01"));
}

TEST_F(Rounds, ListsKnockOutRoundsOfTheScopeByNumber)
{
    // Added out of order, so the sorting by Rundenid shows in the result.
    addRound(4, QStringLiteral("DKO"), {}, 0);
    // This mode is not a knock-out one: the round is missing from the whole list, and asking for
    // it by number gives an empty list.
    addRound(1, QStringLiteral("RR"), {}, 0);
    addRound(2, QStringLiteral("KO"), {}, 0);
    QVector<qint32> ids;
    for (const RoundRow& r : listedRounds(scope()))
        ids << r.rundenid;
    EXPECT_EQ(ids, (QVector<qint32>{2, 4}));
    EXPECT_EQ(listedRounds(scope(4)).size(), 1);
    EXPECT_TRUE(listedRounds(scope(1)).isEmpty());
}

// One typed time, the outcome expected and the text the column must hold afterwards. For an entry
// that is not written, that is the old short form "10:00".
struct WriteCase {
    const char* typed;
    WriteOutcome outcome;
    const char* stored;
};
// PlayFixture already brings the test base class, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class RoundTimes : public PlayFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RoundTimes, AreWrittenOnlyWhenValidAndChanged)
{
    const WriteCase c = GetParam();
    const qint32 id = addRound(1, QStringLiteral("KO"), {}, 0);  // begin 10:00:00, game time 00:20:00
    sql("update Pokalanrunden set timebeginn = '10:00' where id = ?", {id});  // an older short form
    // Taken after the set-up statements, so that the difference counts only those of
    // writeRoundTime().
    const qint64 before = kdb::Db::statementCount();
    EXPECT_EQ(writeRoundTime(id, TimeField::Begin, QString::fromUtf8(c.typed)), c.outcome);
    const qint64 statements = kdb::Db::statementCount() - before;
    EXPECT_EQ(scalar("select timebeginn from Pokalanrunden where id = ?", {id}).toString(), QString::fromUtf8(c.stored));
    // A bad entry is refused before the database is asked at all.
    if (c.outcome == WriteOutcome::Invalid) {
        EXPECT_EQ(statements, 0);
    }
    // The result goes back to the caller as an outcome, and no prompt is shown.
    EXPECT_EQ(prompts_->count(), 0);
}

// Typing 10:00 over the stored "10:00" is Unchanged, although its normalised form would be
// "10:00:00". Times are compared, not texts, and the short form is left alone.
INSTANTIATE_TEST_SUITE_P(Typed, RoundTimes,
                         ::testing::Values(WriteCase{"19:30", WriteOutcome::Written, "19:30:00"},
                                           WriteCase{"10:00", WriteOutcome::Unchanged, "10:00"},
                                           WriteCase{"25:99", WriteOutcome::Invalid, "10:00"},
                                           WriteCase{"1_:3_", WriteOutcome::Invalid, "10:00"}));

TEST_F(Rounds, WritesToARoundThatIsGoneReportNoRecord)
{
    const qint32 id = addRound(1, QStringLiteral("KO"), {}, 0);
    // The id is still held after its row has gone, as when a round is deleted while a window shows
    // it.
    sql("delete from Pokalanrunden where id = ?", {id});
    EXPECT_EQ(writeRoundTime(id, TimeField::GameTime, QStringLiteral("00:25")), WriteOutcome::NoRecord);
    EXPECT_EQ(writeTimeManagement(id, true), WriteOutcome::NoRecord);
    // A failed write must not bring the round back as a new row.
    EXPECT_EQ(count("Pokalanrunden"), 0);
}

// ---------------------------------------------------------------- games

class Order : public PlayFixture {
protected:
    // Three games with players in both slots, on sheet 1 of round 1. They start unqueued, and each
    // test numbers them itself.
    void SetUp() override
    {
        PlayFixture::SetUp();
        addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
        a = game(1, 1, 1);
        b = game(1, 1, 2);
        c = game(1, 1, 3);
        players(a, 1, 2);
        players(b, 3, 4);
        players(c, 5, 6);
    }
    // Returns the numbers in the order of the ids passed, which lets one comparison check several
    // games.
    QVector<int> seqs(const QVector<qint32>& ids)
    {
        QVector<int> out;
        for (qint32 id : ids)
            out << gameValue(id, QStringLiteral("gameseq")).toInt();
        return out;
    }
    // Keeps the order of queuedGames(), so the result stands for the rows of the grid.
    QVector<qint32> queuedIds(qint32 rundenid = 1)
    {
        QVector<qint32> out;
        for (const GameRow& g : queuedGames(scope(rundenid)))
            out << g.id;
        return out;
    }
    qint32 a = 0, b = 0, c = 0;
};

TEST_F(Order, QueueingNumbersTheGamesInTheOrderGiven)
{
    ASSERT_EQ(queueGames(scope(1), {}, {a, b, c}), EditOutcome::Done);
    EXPECT_EQ(seqs({a, b, c}), (QVector<int>{1, 2, 3}));
    EXPECT_EQ(queuedIds(), (QVector<qint32>{a, b, c}));
    // They have left the waiting games.
    for (const GameRow& g : waitingGames(kTour, {1}).value(0))
        EXPECT_NE(g.gameseq, 1);
    // The other twelve games of the sheet are still waiting, although no players were written into
    // them here.
    EXPECT_EQ(waitingGames(kTour, {1}).value(0).size(), 12);
}

TEST_F(Order, QueueingAfterAGameBeganTakesTheHighestNumberPlusOne)
{
    ASSERT_EQ(queueGames(scope(1), {}, {a, b}), EditOutcome::Done);
    setGame(b, QStringLiteral("Beginn"), QStringLiteral("10:05:00"));  // b leaves the grid, keeps 2
    // queuedIds() holds only a at this point. Counting the grid would give c the number 2, which b
    // still has, so the next number comes from the highest one stored.
    ASSERT_EQ(queueGames(scope(1), queuedIds(), {c}), EditOutcome::Done);
    EXPECT_EQ(seqs({a, b, c}), (QVector<int>{1, 2, 3}));
    EXPECT_EQ(queuedIds(), (QVector<qint32>{a, c}));
}

TEST_F(Order, QueueAndReleaseStoreTheOrderShownFirst)
{
    ASSERT_EQ(queueGames(scope(1), {}, {a, b, c}), EditOutcome::Done);
    const qint32 d = game(1, 1, 4);
    players(d, 7, 8);
    // The grid shows c, a, b after a drag; queueing d keeps that order.
    ASSERT_EQ(queueGames(scope(1), {c, a, b}, {d}), EditOutcome::Done);
    // The shown order is written first and d goes behind it, so the numbers that a, b and c had
    // before no longer matter.
    EXPECT_EQ(queuedIds(), (QVector<qint32>{c, a, b, d}));
    // Releasing a after the grid shows d, c, b, a.
    ASSERT_EQ(releaseGames({d, c, b}, {a}), EditOutcome::Done);
    // The first list holds the games that stay, in their new order, and the second those to
    // release.
    EXPECT_EQ(queuedIds(), (QVector<qint32>{d, c, b}));
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 0);
}

TEST_F(Order, AVanishedGameWritesNothing)
{
    ASSERT_EQ(queueGames(scope(1), {}, {a}), EditOutcome::Done);
    sql("delete from T_KOSchema where id = ?", {c});
    // b is there and could be numbered, but c is gone. The call is all or nothing, so b stays at
    // 0.
    EXPECT_EQ(queueGames(scope(1), {a}, {b, c}), EditOutcome::NoRecord);
    EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 0);
    // The same holds for releasing: with c gone, a keeps its place.
    EXPECT_EQ(releaseGames({a}, {c}), EditOutcome::NoRecord);
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 1);
}

TEST_F(Order, QueuedGamesOfEqualNumberFollowSheetDescendingThenGame)
{
    copyTemplate(1, QStringLiteral("KOSchema21"), 21);
    const qint32 x = game(1, 21, 1), y = game(1, 21, 2);
    players(x, 9, 10);
    players(y, 11, 12);
    // Three games share number 1. Sheet 21 goes before sheet 1, which puts x first; a and b are on
    // the same sheet and follow by game number. y has number 2 and comes last.
    sql("update T_KOSchema set gameseq = 1 where id in (?, ?, ?)", {a, x, b});
    sql("update T_KOSchema set gameseq = 2 where id = ?", {y});
    setGame(c, QStringLiteral("gameseq"), 3);
    setGame(c, QStringLiteral("Beginn"), QStringLiteral("10:00:00"));  // begun: not listed
    EXPECT_EQ(queuedIds(), (QVector<qint32>{x, a, b, y}));
    // Round scope and tournament scope see the same games here.
    EXPECT_EQ(queuedIds(0), queuedIds(1));
    // Round 2 was not added, and a scope without games gives an empty list.
    EXPECT_EQ(queuedIds(2), QVector<qint32>{});
}

// A bye reads as the bye text, not as its slot's names. Fault: a slot whose
// player is not known yet showed as nothing before the slash (" / Müller
// Jörg"); it shows nothing at all, and no slash.
TEST_F(Order, PairingTextNamesRealPlayersOnly)
{
    struct Case {
        // -1 is a bye, 0 a slot with nobody in it yet, and a positive id a real player.
        qint32 id1, id2;
        const char* shown;
    };
    // A bye is named only beside a real player, so the first and third cases give an empty text.
    const Case cases[] = {
        {-1, 0, ""},                          // a bye against nobody yet
        {0, 0, ""},
        {-1, -1, ""},
        {-1, 7, "Freilos / Müller Jörg"},
        {0, 7, "Müller Jörg"},
        {7, 0, "Lüdenscheidt-Bergmann Maximilian"},
        {7, 8, "Lüdenscheidt-Bergmann Maximilian / Müller Jörg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id1 << " " << c.id2);
        GameRow g;
        g.spielerid1 = c.id1;
        g.spielerid2 = c.id2;
        // What a slot holds besides its player: the bye's slot its old names.
        g.nachname1 = QStringLiteral("Lüdenscheidt-Bergmann");
        g.vorname1 = QStringLiteral("Maximilian");
        g.nachname2 = QStringLiteral("Müller");
        g.vorname2 = QStringLiteral("Jörg");
        // Names are cleared only for an unknown player. A bye keeps the old ones, which proves
        // that the id decides and not the name: {-1, 7} must read "Freilos", not
        // "Lüdenscheidt-Bergmann".
        if (c.id1 == 0) {
            g.nachname1.clear();
            g.vorname1.clear();
        }
        if (c.id2 == 0) {
            g.nachname2.clear();
            g.vorname2.clear();
        }
        EXPECT_EQ(pairingText(g), QString::fromUtf8(c.shown));
    }
}

TEST_F(Order, WaitingGamesComeInBlocksPerRoundByGameThenSheet)
{
    copyTemplate(1, QStringLiteral("KOSchema21"), 21);
    addRound(2, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0);
    setGame(game(1, 1, 1), QStringLiteral("Ende"), QStringLiteral("10:20:00"));
    // The rounds are asked for as 2, 1 and the blocks come back in that order, not sorted by
    // number.
    const QVector<QVector<GameRow>> blocks = waitingGames(kTour, {2, 1});
    ASSERT_EQ(blocks.size(), 2);
    // The sheet copied into round 2 has seven games, and none has been queued, begun or ended.
    EXPECT_EQ(blocks[0].size(), 7);
    ASSERT_GE(blocks[1].size(), 3);
    // Within a block the game number counts before the sheet, so game 1 of sheet 21 comes ahead of
    // game 2 of sheet 1.
    EXPECT_EQ(blocks[1][0].spielid, 1);
    EXPECT_EQ(blocks[1][0].gruppe, 21);  // game 1 of sheet 1 has ended
    EXPECT_EQ(blocks[1][1].spielid, 2);
    // For the same game number the lower sheet comes first here. The queue sorts the other way
    // round, with the higher sheet first.
    EXPECT_EQ(blocks[1][1].gruppe, 1);
    EXPECT_EQ(blocks[1][2].gruppe, 21);
}

}  // namespace
}  // namespace kordavin::test
