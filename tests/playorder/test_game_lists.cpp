/*
 * Checks the two read-only lists of a tournament: the games next to be played, and the pairings
 * sheet by sheet. Each test copies bracket templates into a round, fills slots and columns by SQL,
 * then compares the rows that orderedGameList() or pairingsOverview() builds. Player ids steer
 * much of it: a positive id is a player, -1 a bye and 0 nobody yet. Games must be copied before
 * their row ids can be looked up.
 */
#include "po_fixture.h"

#include "playorder/game_lists.h"

using namespace kordavin::playorder;

namespace kordavin::test {
namespace {

class OrderedList : public PlayFixture {};

TEST_F(OrderedList, NamesTheGamesThatFeedAnOpenSlot)
{
    addRound(1, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1, true, QStringLiteral("00:20:00"),
             QStringLiteral("Hauptrunde"));
    const qint32 g1 = game(1, 1, 1), g2 = game(1, 1, 2), g9 = game(1, 1, 9), g13 = game(1, 1, 13);
    players(g1, 1, 2);
    players(g2, 3, 4);
    // Game 9 knows its first player; its second comes from game 2's winner.
    sql("update T_KOSchema set Spielerid1 = 101, Nachname1 = 'N1', Vorname1 = 'Anna' where id = ?", {g9});
    // The numbers and the times disagree on purpose: game 2 has the highest gameseq, 3, but the
    // earliest schedule, 10:00. It is expected first, so gameseq alone does not set the order of
    // this list.
    sql("update T_KOSchema set gameseq = 1, schedule = '10:40:00' where id = ?", {g9});
    sql("update T_KOSchema set gameseq = 2, schedule = '11:00:00' where id = ?", {g13});
    sql("update T_KOSchema set gameseq = 3, schedule = '10:00:00' where id = ?", {g2});
    // Game 2 runs on a machine.
    sql("update T_KOSchema set Beginn = '10:02:00', Automat = 'Automat 4', refname = 'Meier' where id = ?", {g2});

    const QVector<ListedGame> list = orderedGameList(scope(1));
    ASSERT_EQ(list.size(), 2);  // game 13 has no real player yet
    // A game that has begun shows its machine where a waiting one shows its planned time.
    EXPECT_EQ(list[0].timeText, QStringLiteral("Automat 4"));
    EXPECT_EQ(list[0].player1, QStringLiteral("N3 Anna"));
    EXPECT_EQ(list[0].referee, QStringLiteral("Meier"));
    EXPECT_EQ(list[0].round, QStringLiteral("Hauptrunde"));
    // The stored 10:40:00 is shown without seconds, and "ca." marks it as an estimate.
    EXPECT_EQ(list[1].timeText, QStringLiteral("ca. 10:40"));
    EXPECT_EQ(list[1].player1, QStringLiteral("N1 Anna"));
    // The open slot names both players of the game that feeds it. "S:" marks the winner's way, and
    // the second name goes on an indented line.
    EXPECT_EQ(list[1].player2, QStringLiteral("S: N3 Anna\n    N4 Bernd"));

    // A slot reached only through a loser shows "V:".
    sql("update T_KOSchema set Spielerid2 = 104, Nachname2 = 'N4' where id = ?", {g13});
    // One real player is enough to bring game 13 in. Its 11:00 is the latest time, so it comes
    // third, and scope(0) finds it across all rounds.
    const QVector<ListedGame> again = orderedGameList(scope(0));
    ASSERT_EQ(again.size(), 3);
    // The loser of game 1 fills this slot, so both of that game's players are named.
    EXPECT_EQ(again[2].player1, QStringLiteral("V: N1 Anna\n    N2 Bernd"));
}

TEST_F(OrderedList, LeavesOutFinishedUnqueuedPlayerlessAndByeGames)
{
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1);
    // Each of the first four games is to fail one condition, and only `open` meets them all.
    const qint32 done = game(1, 1, 1), waiting = game(1, 1, 2), byes = game(1, 1, 3), oneBye = game(1, 1, 4);
    const qint32 open = game(1, 1, 5);
    players(done, 1, 2);
    players(waiting, 3, 4);
    players(oneBye, 5, 6);
    players(open, 7, 8);
    setGame(oneBye, QStringLiteral("Spielerid2"), -1);  // the bye sweep decides it
    // `waiting` is left out here, so it has two players but no place in the queue. `byes` is
    // queued without being given players.
    sql("update T_KOSchema set gameseq = 1 where id in (?, ?, ?, ?)", {done, byes, oneBye, open});
    setGame(done, QStringLiteral("Ende"), QStringLiteral("10:30:00"));
    const QVector<ListedGame> list = orderedGameList(scope(1));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, open);
    // Without a schedule the text is "ca." alone, with no time and no trailing space.
    EXPECT_EQ(list[0].timeText, QStringLiteral("ca."));  // never planned
}

class Pairings : public PlayFixture {};

TEST_F(Pairings, ListSheetsWithSeedsAndSkipDoubleByes)
{
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema21"), 21);
    copyTemplate(1, QStringLiteral("KOSchema22"), 22);
    players(game(1, 21, 1), 1, 2);
    // The seed 3 shows up as "(3)" after the name, while the team stays in a field of its own.
    sql("update T_KOSchema set Setzung1 = 3, Teamk1 = 'TSV' where id = ?", {game(1, 21, 1)});
    // Game 2 of sheet 21 is two byes; game 3 has one.
    players(game(1, 21, 3), 5, 6);
    // Only the id changes and the name N6 stays in the row. The pairing is still listed under that
    // name, unlike one of two byes.
    setGame(game(1, 21, 3), QStringLiteral("Spielerid2"), -1);
    players(game(1, 22, 1), 7, 8);
    sql("update T_KOSchema set Spielerid1 = 0 where Rundenid = 1 and Gruppe = 22 and Spielid = 2");

    const QVector<PairingRow> rows = pairingsOverview(scope(1));
    QStringList seen;
    // Each row becomes one string, such as "21/1 N1 Anna (3) | N2 Bernd", and an empty separator
    // row becomes "-", so order and content are compared together.
    for (const PairingRow& p : rows)
        seen << (p.separator ? QStringLiteral("-")
                             : QStringLiteral("%1/%2 %3 | %4").arg(p.gruppe).arg(p.number).arg(p.player1, p.player2));
    // Stops the test before the indexes below could run past the end.
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("21/1 N1 Anna (3) | N2 Bernd"));
    EXPECT_EQ(seen[1], QStringLiteral("21/3 N5 Anna | N6 Bernd"));
    EXPECT_EQ(rows[0].teamk1, QStringLiteral("TSV"));
    // The rest of sheet 21 are two byes; then one empty row and sheet 22,
    // whose game 2 has no first player and keeps no number.
    const int sep = int(seen.indexOf(QStringLiteral("-")));
    // Two pairings of sheet 21 stand at 0 and 1, so the separator is at 2. Without one, indexOf()
    // would give -1 and fail here.
    ASSERT_EQ(sep, 2);
    // One separator for two sheets: it stands between them and not after the last.
    EXPECT_EQ(seen.count(QStringLiteral("-")), 1);
    EXPECT_EQ(seen[3], QStringLiteral("22/1 N7 Anna | N8 Bernd"));
    EXPECT_EQ(seen.size(), 4);
}

}  // namespace
}  // namespace kordavin::test
