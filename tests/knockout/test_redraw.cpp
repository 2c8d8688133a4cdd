// A new draw of a round whose games were begun in the game dialog gives back
// what those games held: their machines, their referees and their players,
// as the lists beside the bracket show them; what another round's running
// game holds stays busy.
#include "ko_fixture.h"

#include "foundation/db.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "knockout/side_lists.h"

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::kotest::KoFixture;
using kordavin::kotest::KoRound;
using kordavin::kotest::RoundSpec;

namespace {

struct RedrawCase {
    const char* modus;
    int entrants;
    bool tournamentMachines;  // spielg: one set of machines for every round
};

class Redraw : public KoFixture, public ::testing::WithParamInterface<RedrawCase> {
protected:
    // Opens the game's dialog, picks the machine and the referee by their
    // ids and saves: begun at 14:00 or only with the machine chosen.
    void saveWith(const KoRound& r, const GameRow& g, qint32 machine, qint32 referee, bool begun)
    {
        const RoundSettings s = settings(r);
        const DialogOpen d = openGameDialog(g.ref(), s, 1, false);
        ASSERT_TRUE(d.ok) << d.message.toStdString();
        saveOpened(r, g, d.model, machine, referee, begun);
    }
    void saveOpened(const KoRound& r, const GameRow& g, const GameDialogModel& model, qint32 machine, qint32 referee,
                    bool begun)
    {
        GameEntry e = entryOf(model);
        e.machineIndex = -1;
        for (int i = 0; i < model.machines.size(); ++i)
            if (model.machines[i].id == machine)
                e.machineIndex = i;
        ASSERT_GE(e.machineIndex, 0) << "machine " << machine << " not offered";
        e.refereeIndex = *refereeEntryFor(model, referee);
        if (begun)
            e.beginn = QStringLiteral("14:00:00");
        const SaveResult saved = saveGame(model, e, settings(r), sheetKindFor(settings(r).modus, g.gruppe));
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    }
    // The games of the round with two players, in stored order.
    QVector<GameRow> pairs(const KoRound& r)
    {
        QVector<GameRow> out;
        for (const GameRow& g : readRoundGames(r.pokalanId, r.rundenId))
            if (g.bothPlayers())
                out << g;
        return out;
    }
    qint32 otherThan(const KoRound& r, const QVector<qint32>& taken)
    {
        for (qint32 p : r.players)
            if (!taken.contains(p))
                return p;
        return 0;
    }
    bool machineFree(qint32 automatenid)
    {
        return count("T_Automaten", "Automatenid = ? and frei = 0", {automatenid}) == 0;
    }
    bool busy(qint32 pokalanId, qint32 spielerid, const char* flag)
    {
        const QString where = QStringLiteral("Pokalanid = ? and Spielerid = ? and %1 <> 0").arg(QLatin1String(flag));
        return count("T_Spieler", where, {pokalanId, spielerid}) > 0;
    }
};

TEST_P(Redraw, FreesTheMachinesRefereesAndPlayersOfTheGamesItDrops)
{
    const RedrawCase c = GetParam();
    RoundSpec spec;
    spec.modus = QString::fromLatin1(c.modus);
    spec.entrants = c.entrants;
    spec.referee = true;
    spec.machines = 3;
    spec.buildGames = false;
    const KoRound r = makeRound(spec);
    ASSERT_TRUE(drawRound(r.pokalanId, r.rundenId).ok);
    // A second round of the same tournament, with machines of its own unless
    // the tournament shares one set.
    RoundSpec other;
    other.pokalanId = r.pokalanId;
    other.rundenId = 2;
    other.roundName = QStringLiteral("Damen");
    other.entrants = 8;
    other.referee = true;
    other.machines = c.tournamentMachines ? 0 : 2;
    const KoRound b = makeRound(other);
    if (c.tournamentMachines) {
        sql("update Pokalane set spielg = -1, spielgr = 0 where Pokalanid = ?", {r.pokalanId});
        sql("update T_Automaten set Rundenid = 0 where Pokalanid = ?", {r.pokalanId});
    }
    const qint32 m1 = r.machineIds[0], m2 = r.machineIds[1], m3 = r.machineIds[2];
    // Round 2's game plays on the same machine where the tournament shares them.
    const qint32 mOther = c.tournamentMachines ? m3 : b.machineIds[0];

    // Round 1: one game begun with a machine and a referee, one only with a
    // machine chosen, and one begun with the referee (and, where the machines
    // are shared, the machine) that round 2 took in a dialog open at the same
    // time.
    const QVector<GameRow> games = pairs(r);
    ASSERT_GE(games.size(), 3);
    const GameRow running = games[0], waiting = games[1], third = games[2];
    const qint32 referee = otherThan(r, {running.player1.spielerid, running.player2.spielerid});
    saveWith(r, running, m1, referee, true);
    saveWith(r, waiting, m2, 0, false);
    const QVector<qint32> inThird{third.player1.spielerid, third.player2.spielerid};
    const qint32 shared = otherThan(r, {running.player1.spielerid, running.player2.spielerid, referee,
                                        third.player1.spielerid, third.player2.spielerid});
    const GameRow elsewhere = pairs(b).value(0);
    ASSERT_TRUE(elsewhere.bothPlayers());
    sql("update Pokalanrunden set refall = -1 where Pokalanid = ? and Rundenid = ?", {r.pokalanId, r.rundenId});
    const DialogOpen third1 = openGameDialog(third.ref(), settings(r), 1, false);
    const DialogOpen other2 = openGameDialog(elsewhere.ref(), settings(b), 1, false);
    ASSERT_TRUE(third1.ok && other2.ok);
    saveOpened(r, third, third1.model, m3, shared, true);
    saveOpened(b, elsewhere, other2.model, mOther, shared, true);
    ASSERT_FALSE(machineFree(m1));
    ASSERT_FALSE(machineFree(m2));
    ASSERT_TRUE(busy(r.pokalanId, referee, "refing"));
    ASSERT_TRUE(busy(r.pokalanId, running.player1.spielerid, "playing"));

    // The new draw, agreed to.
    const int played = playedGameCount(r.pokalanId, r.rundenId);
    ASSERT_EQ(played, 2);
    const DrawResult drawn = drawRound(r.pokalanId, r.rundenId, {}, played);
    ASSERT_TRUE(drawn.ok) << drawn.message.toStdString();

    EXPECT_TRUE(machineFree(m1));
    EXPECT_TRUE(machineFree(m2));
    EXPECT_EQ(machineFree(m3), !c.tournamentMachines);
    EXPECT_FALSE(machineFree(mOther));  // round 2 plays on it
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and Rundenid = ? and playing <> 0", {r.pokalanId, r.rundenId}), 0);
    EXPECT_FALSE(busy(r.pokalanId, referee, "refing"));
    EXPECT_TRUE(busy(r.pokalanId, shared, "refing"));  // he referees round 2's game
    EXPECT_TRUE(busy(b.pokalanId, elsewhere.player1.spielerid, "playing"));
    EXPECT_TRUE(busy(b.pokalanId, elsewhere.player2.spielerid, "playing"));

    // What the lists beside the new bracket offer.
    const RoundSettings s = settings(r);
    const qint32 sheet = readRoundGames(r.pokalanId, r.rundenId).value(0).gruppe;
    QVector<qint32> free;
    for (const FreeMachineRow& m : freeMachines(r.sheet(sheet), s, sheetKindFor(s.modus, sheet)))
        free << m.automatenid;
    EXPECT_TRUE(free.contains(m1) && free.contains(m2) && !free.contains(mOther));
    QVector<qint32> candidates;
    for (const RefereeRow& row : refereeCandidates(r.sheet(sheet), s, sheetKindFor(s.modus, sheet)))
        candidates << row.spielerid;
    for (qint32 p : {referee, running.player1.spielerid, running.player2.spielerid, inThird[0], inThird[1]})
        EXPECT_TRUE(candidates.contains(p)) << p;
    EXPECT_FALSE(candidates.contains(shared));
}

INSTANTIATE_TEST_SUITE_P(Draws, Redraw,
                         ::testing::Values(RedrawCase{"KO", 8, false}, RedrawCase{"KO", 20, true},
                                           RedrawCase{"DKO", 12, false}, RedrawCase{"DKO", 24, true}),
                         [](const auto& info) {
                             return std::string(info.param.modus) + std::to_string(info.param.entrants) +
                                    (info.param.tournamentMachines ? "SharedMachines" : "RoundMachines");
                         });

}  // namespace
