// A second final that is not needed is no game to play: no list of games to
// play shows it, whatever the sheet, and it appears once the losers' side has
// won the final. Rounds are played to the end both ways.
#include "ko_fixture.h"

#include "knockout/side_lists.h"
#include "playorder/game_lists.h"
#include "playorder/play_order.h"

#ifdef KORDAVIN_HAVE_PLAY_ROUND
#include "play_round.h"

namespace kordavin::kotest {
namespace {

using namespace knockout;

struct SecondFinalCase {
    int entrants;
    qint32 sheet;
    qint32 finalGame;
    qint32 secondFinal;
};

class SecondFinal : public KoFixture, public ::testing::WithParamInterface<SecondFinalCase> {
protected:
    // The lists of games to play that name the game: waiting, and, once it is
    // queued, the queue, the ordered game list and the sheet's next games.
    QStringList listsNaming(qint32 pid, qint32 rid, qint32 gruppe, qint32 spielid)
    {
        QStringList found;
        const qint64 id = scalar("select id from T_KOSchema where Pokalanid = ? and Rundenid = ? and Gruppe = ? and "
                                 "Spielid = ?",
                                 {pid, rid, gruppe, spielid})
                              .toLongLong();
        sql("update T_KOSchema set gameseq = 0 where Pokalanid = ? and Rundenid = ?", {pid, rid});
        for (const auto& block : playorder::waitingGames(pid, {rid}))
            for (const playorder::GameRow& g : block)
                if (g.id == id)
                    found << QStringLiteral("waiting");
        sql("update T_KOSchema set gameseq = id where Pokalanid = ? and Rundenid = ?", {pid, rid});
        for (const playorder::GameRow& g : playorder::queuedGames({pid, rid}))
            if (g.id == id)
                found << QStringLiteral("queued");
        for (const playorder::ListedGame& g : playorder::orderedGameList({pid, rid}))
            if (g.id == id)
                found << QStringLiteral("game list");
        const RoundSettings s = loadRoundSettings(pid, rid);
        for (const NextGameRow& g : nextGames({pid, rid, gruppe}, s, sheetKindFor(s.modus, gruppe)))
            if (g.id == id)
                found << QStringLiteral("next games");
        return found;
    }
    int pairingRows(qint32 pid, qint32 rid, qint32 gruppe)
    {
        int n = 0;
        for (const playorder::PairingRow& p : playorder::pairingsOverview({pid, rid}))
            n += !p.separator && p.gruppe == gruppe;
        return n;
    }
    qint32 placeOf(qint32 pid, qint32 rid, qint32 spielerid)
    {
        return scalar("select Platz from T_Tabelle where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                      {pid, rid, spielerid})
            .toInt();
    }
};

TEST_P(SecondFinal, IsListedNowhereUntilTheLosersSideWinsTheFinal)
{
    const SecondFinalCase c = GetParam();
    bool seen[2] = {false, false};  // the final won by slot 1, by slot 2
    for (quint32 seed = 1; seed <= 40 && !(seen[0] && seen[1]); ++seed) {
        playround::PlayRoundOptions o;
        o.mode = QStringLiteral("DKO");
        o.entrants = c.entrants;
        o.seed = seed;
        const playround::PlayRoundResult res = playround::playRound(o);
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        EXPECT_TRUE(res.problems.isEmpty()) << res.problems.join("; ").toStdString();
        EXPECT_EQ(res.placed, c.entrants);
        const qint32 pid = res.pokalanId, rid = res.rundenId;
        const GameRef finalRef{{pid, rid, c.sheet}, c.finalGame}, secondRef{{pid, rid, c.sheet}, c.secondFinal};
        const GameRow fin = readGame(finalRef).value_or(GameRow{});
        ASSERT_TRUE(fin.ended());
        const bool needed = secondFinalNeeded(fin);
        if (seen[needed])
            continue;
        seen[needed] = true;
        SCOPED_TRACE(needed ? "the losers' side won the final" : "the winners' side won the final");
        const GameRow second = readGame(secondRef).value_or(GameRow{});
        // The second final holds both finalists either way.
        EXPECT_TRUE(second.bothPlayers());
        const int pairings = pairingRows(pid, rid, c.sheet);
        if (!needed) {
            EXPECT_FALSE(second.begun());
            EXPECT_EQ(listsNaming(pid, rid, c.sheet, c.secondFinal).join(", ").toStdString(), "");
            EXPECT_EQ(placeOf(pid, rid, fin.player1.spielerid), 1);
            EXPECT_EQ(placeOf(pid, rid, fin.player2.spielerid), 2);
            // Taken back to a win of the losers' side, it is a game to play.
            sql("update T_KOSchema set Games1 = 0, Games2 = 3 where id = ?", {fin.id});
            EXPECT_EQ(listsNaming(pid, rid, c.sheet, c.secondFinal).join(", ").toStdString(),
                      "waiting, queued, game list, next games");
            EXPECT_EQ(pairingRows(pid, rid, c.sheet), pairings + 1);
        } else {
            ASSERT_TRUE(second.ended());
            const qint32 champion = second.games1 > second.games2 ? second.player1.spielerid
                                                                  : second.player2.spielerid;
            EXPECT_EQ(placeOf(pid, rid, champion), 1);
            EXPECT_EQ(placeOf(pid, rid, champion == second.player1.spielerid ? second.player2.spielerid
                                                                              : second.player1.spielerid),
                      2);
            // Before it is played, the needed second final is a game to play.
            sql("update T_KOSchema set Games1 = 0, Games2 = 0, Beginn = '00:00:00', Ende = '00:00:00' where id = ?",
                {second.id});
            EXPECT_EQ(listsNaming(pid, rid, c.sheet, c.secondFinal).join(", ").toStdString(),
                      "waiting, queued, game list, next games");
            EXPECT_EQ(pairingRows(pid, rid, c.sheet), pairings);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both ways of the final";
}

INSTANTIATE_TEST_SUITE_P(EverySheet, SecondFinal,
                         ::testing::Values(SecondFinalCase{12, 1, 30, 33}, SecondFinalCase{27, 20, 62, 65},
                                           SecondFinalCase{40, 61, 126, 127}));

}  // namespace
}  // namespace kordavin::kotest
#endif
