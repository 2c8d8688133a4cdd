// The 16-place double knock-out sheet on the bracket engine: captions, the
// second-final rule, saving with loser forwarding and its correction, the
// bye sweep, popup items, the loser-entry panel, placings with coin money and
// ranking points, and whole rounds of 2 to 16 entrants played out.
#include "ko_fixture.h"

#include "doubleko/dko_sheet.h"
#include "foundation/db.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#ifdef KORDAVIN_HAVE_PLAY_ROUND
#include "play_round.h"
#endif

#include <QLocale>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

// The sheet kind handed to the saves, sweeps, views and popup items of the Dko tests, so they all
// work on the same bracket rules.
const SheetKind& dko() { return sheetKind(SheetKindId::DoubleKO16); }

// Helpers for a round played on sheet 1. play() saves one result, view() reads the sheet back with
// its captions, and playOut() repeats sweep, view and play until no open game has both players.
class Dko : public KoClockFixture {
protected:
    // Saves a result through the game dialog's functions, as the window does.
    SaveResult play(const KoRound& r, qint32 game, const QString& a, const QString& b, bool nocharge = false,
                    int machineIndex = 0, int refereeIndex = 0, const QString& ende = QStringLiteral("14:20:00"))
    {
        const RoundSettings s = settings(r);
        const DialogOpen o = openGameDialog(r.game(1, game), s, 1, false);
        // EXPECT, not ASSERT: googletest's ASSERT macros return without a value, which a function
        // returning SaveResult cannot do. A refused dialog is therefore recorded as a failure and
        // the save is still tried.
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        // The entry starts from the opened model and only the fields below are replaced. Calling
        // play() again on an ended game goes the same way, which is how the tests make a
        // correction.
        GameEntry e = entryOf(o.model);
        e.result1 = a;
        e.result2 = b;
        e.beginn = QStringLiteral("14:00:00");
        e.ende = ende;
        e.nocharge = nocharge;
        e.machineIndex = machineIndex;
        e.refereeIndex = refereeIndex;
        return saveGame(o.model, e, s, dko());
    }
    // Reads the database anew on each call, so it shows who stands in the slot now. Any slot other
    // than 1 means player 2.
    qint32 slotId(const KoRound& r, qint32 game, int slot)
    {
        const GameRow g = row(r, 1, game);
        return slot == 1 ? g.player1.spielerid : g.player2.spielerid;
    }
    SheetView view(const KoRound& r)
    {
        SheetView v = readSheetView(r.sheet(1), settings(r), dko());
        // The captions are set on the view already read, so reading comes first.
        applySheetCaptions(v, dkoSheet16());
        return v;
    }
    // Plays every game that can be played, the slot-1 player winning 3:1,
    // except where `slot2Wins` names the game; the second final only when due.
    void playOut(const KoRound& r, const QSet<qint32>& slot2Wins = {})
    {
        // A bound against an endless loop. The sheet has 33 games and an ended one is not picked
        // again, so 80 passes are more than a whole round needs. If saves stopped ending games,
        // the loop would run out and reach FAIL.
        for (int guard = 0; guard < 80; ++guard) {
            // The organiser moves the byes on before each game, as a player
            // reaching a game against a bye goes on only with the next sweep.
            const SweepResult sw = sweepByes(r.sheet(1), settings(r), dko());
            // ASSERT leaves only playOut(). The calling test carries on with its own checks after
            // such a failure.
            ASSERT_TRUE(sw.ok) << sw.message.toStdString();
            // `next` points into this view's boxes, so the view must stay alive until the game has
            // been saved. It is read after the sweep, because the sweep may have filled further
            // games.
            const SheetView v = view(r);
            const GameBox* next = nullptr;
            for (const GameBox& b : v.boxes)
                if (!b.hidden && b.game.bothPlayers() && !b.game.ended()) {
                    // The first playable box in layout order is taken. Saving it can fill later
                    // games, so the search starts over with a fresh view.
                    next = &b;
                    break;
                }
            // Nothing left to play is the normal end of the round.
            if (!next)
                return;
            // A named game is saved as 1:3 and any other as 3:1, so there is never a draw.
            const bool two = slot2Wins.contains(next->game.spielid);
            const SaveResult saved = play(r, next->game.spielid, two ? "1" : "3", two ? "3" : "1");
            ASSERT_TRUE(saved.ok) << next->game.spielid << " " << saved.message.toStdString();
        }
        FAIL() << "round did not end";
    }
};

TEST(DkoSheet, CaptionsNameLoserTargetsFinalsAndPlaceGames)
{
    const DkoSheet& s = dkoSheet16();
    struct Case {
        qint32 game;
        const char* loserLink;
        const char* caption;
    };
    // The middle part of a link is the target game: "1-19-2" gives V-19. Targets 31 and 32 are
    // place games and show as P7 and P5. Game 3 has a target but keeps the plain caption, as does
    // game 12, whose link holds no game number. Game 30 is called the final despite its link to
    // game 33.
    for (const Case& c : {Case{3, "1-14-1", "Spiel 3"}, Case{9, "1-19-2", "Spiel 9 (V-19)"},
                          Case{21, "1-25-2", "Spiel 21 (V-25)"}, Case{23, "1-31-1", "Spiel 23 (V-P7)"},
                          Case{26, "1-32-2", "Spiel 26 (V-P5)"}, Case{13, "", "Spiel 13"},
                          Case{12, "1-x-2", "Spiel 12"}, Case{30, "1-33-2", "Finale"},
                          Case{31, "", "Spiel um Platz 7"}, Case{32, "", "Spiel um Platz 5"},
                          Case{33, "", "Finale 2"}}) {
        SCOPED_TRACE(c.game);
        GameRow g;
        g.spielid = c.game;
        g.loserLink = QString::fromLatin1(c.loserLink);
        EXPECT_EQ(gameCaption(g, s), QString::fromUtf8(c.caption));
    }
    ASSERT_EQ(s.layout.boxes.size(), 33);
    ASSERT_EQ(s.seeds.size(), 16);
    // The list is counted from 0, so these are the seventh and eighth entries. They stand side by
    // side, and their captions add up to 17, as in a draw of 16 where the best meets the weakest.
    EXPECT_EQ(s.seeds[6].caption, "4");
    EXPECT_EQ(s.seeds[7].caption, "13");
    // The leading space is part of the expected caption.
    EXPECT_EQ(loserEntryCaption(27), " Verlierer Spiel 27");
}

TEST(DkoSheet, SecondFinalOnlyWhenTheLosersSideWonTheFinal)
{
    struct Case {
        const char *r1, *r2;
        bool shown;
    };
    // The legs must be compared as numbers: as text "10" sorts before "9", which would turn both
    // of those cases round. With results entered, only a lead for slot 1 hides the second final,
    // so 2:2 shows it. Without results it stays hidden.
    for (const Case& c : {Case{"", "", false}, Case{"3", "1", false}, Case{"10", "9", false},
                          Case{"1", "3", true}, Case{"9", "10", true}, Case{"2", "2", true}}) {
        SCOPED_TRACE(std::string(c.r1) + ":" + c.r2);
        EXPECT_EQ(secondFinalShown(c.r1, c.r2), c.shown);
    }
}

TEST_F(Dko, SaveForwardsWinnerAndLoserAndACorrectionSwapsThem)
{
    // Losses are booked for the referee list, so in a round with referees.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .referee = true});
    // Both ids are taken before the first save and must be above 0. Otherwise an empty draw could
    // match empty target slots and the comparisons below would prove nothing.
    const qint32 a = slotId(r, 1, 1), b = slotId(r, 1, 2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_TRUE(play(r, 1, "3", "1").ok);
    // Game 1 sends its winner to slot 1 of game 9 and its loser to slot 1 of game 13.
    EXPECT_EQ(slotId(r, 9, 1), a);
    EXPECT_EQ(slotId(r, 13, 1), b);
    EXPECT_EQ(scalar("select lostgames from T_Spieler where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                     {r.pokalanId, r.rundenId, b}).toInt(), 1);
    // The correction: the other player won. Targets swap and the loss moves.
    ASSERT_TRUE(play(r, 1, "1", "3").ok);
    EXPECT_EQ(slotId(r, 9, 1), b);
    EXPECT_EQ(slotId(r, 13, 1), a);
    const auto lost = [&](qint32 id) {
        return scalar("select lostgames from T_Spieler where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                      {r.pokalanId, r.rundenId, id}).toInt();
    };
    // After 3:1 the loss stood with b. After 1:3 it must be taken back from b as well as booked
    // for a, so b returns to 0 and does not stay at 1.
    EXPECT_EQ(lost(a), 1);
    EXPECT_EQ(lost(b), 0);
}

TEST_F(Dko, RunningSaveOccupiesMachineAndReferee)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .referee = true});
    // A running save: a machine and a referee chosen, no end time.
    const DialogOpen o = openGameDialog(r.game(1, 2), settings(r), 1, false);
    ASSERT_TRUE(o.ok);
    // Index 1 is chosen below, so both lists need at least two entries.
    ASSERT_GT(o.model.machines.size(), 1);
    ASSERT_GT(o.model.referees.size(), 1);
    GameEntry e = entryOf(o.model);
    e.beginn = "14:00:00";
    e.machineIndex = 1;
    e.refereeIndex = 1;
    ASSERT_TRUE(saveGame(o.model, e, settings(r), dko()).ok);
    // The row is read after the save. It holds ids, while the entry held positions in the model's
    // lists, so the checks look the ids up through the same model.
    const GameRow g = row(r, 1, 2);
    EXPECT_TRUE(g.running());
    EXPECT_EQ(g.automatenid, o.model.machines[1].id);
    EXPECT_EQ(g.refid, o.model.referees[1].id);
    EXPECT_EQ(count("T_Automaten", "Pokalanid = ? and Automatenid = ? and frei = 0",
                    {r.pokalanId, o.model.machines[1].id}), 1);
    // Flags are compared with <> 0 because a set flag may be stored as -1, as other tests here
    // write it.
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and Spielerid = ? and refing <> 0",
                    {r.pokalanId, o.model.referees[1].id}), 1);
    // A count of 2 needs two different player rows, so this also proves that both places of the
    // game are filled.
    EXPECT_EQ(count("T_Spieler", "Pokalanid = ? and Spielerid in (?, ?) and playing <> 0",
                    {r.pokalanId, g.player1.spielerid, g.player2.spielerid}), 2);
}

TEST_F(Dko, ByeSweepTravelsBothLinksOnceAndLeavesTheSecondFinal)
{
    // 11 entrants leave 5 of the 16 places as byes.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 11});
    const SweepResult first = sweepByes(r.sheet(1), settings(r), dko());
    ASSERT_TRUE(first.ok);
    EXPECT_GT(first.swept, 0);
    // Every first-round bye game is settled; a bye also reaches the losers' side.
    int byeOnLosersSide = 0;
    for (const GameRow& g : readSheetGames(r.sheet(1))) {
        if (g.spielid <= 8 && (g.player1.isBye() || g.player2.isBye())) {
            EXPECT_TRUE(g.ended()) << g.spielid;
        }
        // Games 13 to 16 take in the losers of the first round. A bye that loses its game travels
        // there by the loser link like a player, so at least one must turn up.
        if (g.spielid >= 13 && g.spielid <= 16)
            byeOnLosersSide += int(g.player1.isBye()) + int(g.player2.isBye());
    }
    EXPECT_GT(byeOnLosersSide, 0);
    const QVector<GameRow> before = readSheetGames(r.sheet(1));
    const SweepResult again = sweepByes(r.sheet(1), settings(r), dko());
    ASSERT_TRUE(again.ok);
    const QVector<GameRow> after = readSheetGames(r.sheet(1));
    // The loop below pairs the rows by position and reads both lists at the same index, so the
    // sizes must match first.
    ASSERT_EQ(before.size(), after.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].player1, after[i].player1);
        EXPECT_EQ(before[i].player2, after[i].player2);
        EXPECT_EQ(before[i].ende, after[i].ende);
    }
    // The second final depends on the result of the final, so the sweep must neither fill nor
    // start it.
    const GameRow g33 = row(r, 1, 33);
    EXPECT_EQ(g33.player1.spielerid, 0);
    EXPECT_FALSE(g33.begun());
}

TEST_F(Dko, PopupOffersLateEntryOnlyInTheFirstRound)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 15});
    using A = GamePopupAction;
    // The box is dereferenced without a check, so the game number must exist on the sheet.
    const auto actionsOf = [&](const SheetView& v, qint32 game) {
        QVector<GamePopupAction> out;
        for (const PopupItem& it : popupItems(*v.box(game), settings(r), dko()))
            out.append(it.action);
        return out;
    };
    // The bye of the 15-entrant draw can be filled until the sweep settles it:
    // then its opponent stands in the next game already.
    qint32 byeGame = 0;
    int byeSlot = 0;
    // 15 entrants in 16 places leave one bye, so at most one box matches. Its number and slot are
    // copied because this view is gone after the loop.
    for (const GameBox& b : view(r).boxes)
        if (b.game.spielid <= 8 && (b.game.player1.isBye() || b.game.player2.isBye())) {
            byeGame = b.game.spielid;
            byeSlot = b.game.player1.isBye() ? 1 : 2;
        }
    ASSERT_GT(byeGame, 0);
    const QVector<PopupItem> before = popupItems(*view(r).box(byeGame), settings(r), dko());
    ASSERT_EQ(before.size(), 4);
    // Items 0 and 1 start and manage the game, items 2 and 3 change player 1 and player 2. A bye
    // in slot 2 is thus found at index 3, with a caption ending in "(2)".
    EXPECT_TRUE(before[1 + byeSlot].caption.endsWith(QStringLiteral("(%1)").arg(byeSlot)));
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), dko()).ok);
    // Once the sweep has settled the game, only the bye's opponent can still be changed: with the
    // bye in slot 1 that is player 2.
    EXPECT_EQ(actionsOf(view(r), byeGame),
              (QVector<A>{A::StartGame, A::ManageGame, byeSlot == 1 ? A::ChangePlayer2 : A::ChangePlayer1}));

    // The winners of games 3 and 4 meet in game 10, so both must be saved before that game has two
    // players and a popup at all. Game 5 is still unplayed and stands for the first round.
    ASSERT_TRUE(play(r, 3, "3", "1").ok);
    ASSERT_TRUE(play(r, 4, "3", "1").ok);
    const SheetView v = view(r);
    EXPECT_EQ(actionsOf(v, 5), (QVector<A>{A::StartGame, A::ManageGame, A::ChangePlayer1, A::ChangePlayer2}));
    EXPECT_EQ(actionsOf(v, 10), (QVector<A>{A::StartGame, A::ManageGame}));
    EXPECT_TRUE(actionsOf(v, 12).isEmpty());  // one player not known yet
}

TEST_F(Dko, RefereeLockLineNamesGameAndRoundButNoSheet)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .referee = true});
    const qint32 p = slotId(r, 5, 1);
    // The referee duty is written straight to the player's row, so no game 7 has to be running.
    // The view must build the lock from these columns alone.
    sql("update T_Spieler set refing = -1, refautomat = 'Automat 2', refgame = 7, refround = 'Vorrunde' "
        "where Pokalanid = ? and Spielerid = ?", {r.pokalanId, p});
    const SheetView v = view(r);
    const GameBox* b = v.box(5);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->locked);
    // Index 0 is the reason for slot 1, the slot the player was taken from.
    EXPECT_EQ(b->reason[0], LockReason::Refereeing);
    EXPECT_TRUE(b->lockText.contains("Automat 2\r\nSpiel 7 - Vorrunde"));
    EXPECT_FALSE(b->lockText.contains("Raster"));
}

TEST_F(Dko, LoserPanelShowsThePlayersOrTheFeedingPairByExactLink)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16});
    // A row of another sheet whose link only contains the text "1-9-1".
    sql("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Nachname1, Vorname1, Nachname2, Vorname2, "
        "Spielid_Gewinner) values(?, ?, 11, 1, 'Falsch', 'F', 'Falsch', 'G', '11-9-1')",
        {r.pokalanId, r.rundenId});
    // The names are read before any game is played and serve for both halves: first as the feeding
    // pairs, later as the players who came through.
    const GameRow g1 = row(r, 1, 1), g2 = row(r, 1, 2);
    LoserSource src = loserSource(r.sheet(1), 9);
    ASSERT_TRUE(src.found);
    // While game 9 is empty, each side shows both players of the game feeding it, joined by " / ".
    // A search for links by contained text could bring in the Falsch row here.
    EXPECT_EQ(src.name[0], g1.player1.nachname + " " + g1.player1.vorname + " / " + g1.player2.nachname + " " +
                               g1.player2.vorname);
    EXPECT_EQ(src.name[1], g2.player1.nachname + " " + g2.player1.vorname + " / " + g2.player2.nachname + " " +
                               g2.player2.vorname);
    EXPECT_TRUE(src.pair[0] && src.pair[1]);
    EXPECT_TRUE(src.legs[0].isEmpty());
    // Games 1 and 2 come first, since their winners fill game 9. Slot 1 wins the first and slot 2
    // the second, so the names expected below are g1's player 1 and g2's player 2.
    ASSERT_TRUE(play(r, 1, "3", "1").ok);
    ASSERT_TRUE(play(r, 2, "0", "3").ok);
    ASSERT_TRUE(play(r, 9, "3", "0").ok);
    src = loserSource(r.sheet(1), 9);
    EXPECT_EQ(src.name[0], g1.player1.nachname + " " + g1.player1.vorname);
    EXPECT_EQ(src.name[1], g2.player2.nachname + " " + g2.player2.vorname);
    EXPECT_EQ(src.legs[0], "3");
    EXPECT_EQ(src.legs[1], "0");  // the loser's 0 legs are shown too
    EXPECT_FALSE(src.pair[0] || src.pair[1]);

    // A feeding game with a place not filled yet names the player it has,
    // with no separator, and nothing at all when it has none.
    sql("update T_KOSchema set Spielerid1 = 0, Nachname1 = '', Vorname1 = '' where Pokalanid = ? and Rundenid = ? "
        "and Gruppe = 1 and Spielid = 4",
        {r.pokalanId, r.rundenId});
    sql("update T_KOSchema set Spielerid1 = 0, Nachname1 = '', Vorname1 = '', Spielerid2 = 0, Nachname2 = '', "
        "Vorname2 = '' where Pokalanid = ? and Rundenid = ? and Gruppe = 1 and Spielid = 3",
        {r.pokalanId, r.rundenId});
    const GameRow g4 = row(r, 1, 4);
    // Game 10 is fed by game 3 at index 0 and game 4 at index 1. Both sides still count as pairs,
    // although one has a single player and the other none.
    src = loserSource(r.sheet(1), 10);
    ASSERT_TRUE(src.found);
    EXPECT_TRUE(src.pair[0] && src.pair[1]);
    EXPECT_EQ(src.name[0], QString());
    EXPECT_EQ(src.name[1], g4.player2.nachname + " " + g4.player2.vorname);
    EXPECT_EQ(src.players[1].size(), 1);
}

TEST_F(Dko, CoinMoneyListsPlacedUnsettledPlayersWithChargedLegs)
{
    // 1.50 for 3 legs makes 0.50 a leg, the rate behind the amount expected below.
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .ewspiele = 3, .ewbetrag = 1.5});
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), dko()).ok);
    // Game 1's loser goes out in game 13 after 3:1 and 3:0 (7 legs charged);
    // an uncharged game of his does not count.
    qint32 firstRoundGame = 0;
    for (qint32 g = 1; g <= 8 && !firstRoundGame; ++g)
        if (row(r, 1, g).bothPlayers())
            firstRoundGame = g;
    ASSERT_GT(firstRoundGame, 0);
    const qint32 out = slotId(r, firstRoundGame, 2);
    ASSERT_TRUE(play(r, firstRoundGame, "3", "1").ok);
    // The link is dereferenced at once, so the first-round game must have a loser target that can
    // be parsed.
    const qint32 loserGame = parseLink(row(r, 1, firstRoundGame).loserLink)->spielid;
    // First-round games feed the losers' side in pairs, 1 with 2 and 3 with 4. An odd game's
    // partner is the next one and an even game's the one before, and playing it gives the player
    // an opponent.
    ASSERT_TRUE(play(r, firstRoundGame % 2 ? firstRoundGame + 1 : firstRoundGame - 1, "3", "0").ok);
    const GameRow lg = row(r, 1, loserGame);
    ASSERT_TRUE(lg.bothPlayers());
    // The player may stand in either slot of the losers' game, so the result is turned to make him
    // lose by 3 legs to 0 both ways.
    const bool outIsOne = lg.player1.spielerid == out;
    ASSERT_TRUE(play(r, loserGame, outIsOne ? "0" : "3", outIsOne ? "3" : "0").ok);

    // The amount text is built during the refresh, so the German locale is needed only around that
    // call. It is reset before the next ASSERT, which could otherwise leave the test with the
    // locale still set for later ones.
    setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    CoinState st = refreshCoinMoney(r.sheet(1), settings(r));
    setUserLocale(std::nullopt);
    ASSERT_TRUE(st.placings.ok);
    // Captures `st` by reference, so after each refresh it searches the new rows. A pointer it
    // returned earlier must not be used once `st` has been assigned again.
    const auto find = [&](qint32 spielerid) -> const CoinRow* {
        for (const CoinRow& c : st.rows)
            if (c.spielerid == spielerid)
                return &c;
        return nullptr;
    };
    const CoinRow* c = find(out);
    ASSERT_TRUE(c);
    // 3:1 and 3:0 make 4 + 3 = 7 legs, and 7 times 0.50 is 3.50.
    EXPECT_EQ(c->games, 7);
    EXPECT_EQ(c->amountText, "3,50 €");
    EXPECT_FALSE(find(slotId(r, firstRoundGame, 1)));  // still playing: no placing
    // Ranking points come with every rebuild.
    EXPECT_GT(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                     {r.pokalanId, r.rundenId, out}).toInt(), 0);

    // The losers' game marked uncharged drops from the count; settled players go.
    sql("update T_KOSchema set nocharge = -1 where Pokalanid = ? and Rundenid = ? and Spielid = ?",
        {r.pokalanId, r.rundenId, loserGame});
    st = refreshCoinMoney(r.sheet(1), settings(r));
    ASSERT_TRUE(find(out));
    // Without the 3 legs of the losers' game, the 4 of the first-round game remain.
    EXPECT_EQ(find(out)->games, 4);
    // The payment is booked by the id of the list row, not by the player's id.
    ASSERT_TRUE(markCoinPaid(find(out)->id).ok);
    st = refreshCoinMoney(r.sheet(1), settings(r));
    EXPECT_FALSE(find(out));
}

TEST_F(Dko, NoCoinMoneyWritesNoPlacingsAndZeroGamesDivideNothing)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 8});
    ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), dko()).ok);
    playOut(r);
    // The round is played to its end, so players could be placed. With no charge set, the refresh
    // still succeeds but lists nobody and writes no row to the table.
    const CoinState st = refreshCoinMoney(r.sheet(1), settings(r));
    EXPECT_TRUE(st.placings.ok);
    EXPECT_TRUE(st.rows.isEmpty());
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);
    // A round charging an amount for 0 games lists the players at nothing.
    sql("update Pokalanrunden set ewspiele = 0, ewbetrag = 2 where Pokalanid = ?", {r.pokalanId});
    const CoinState zero = refreshCoinMoney(r.sheet(1), settings(r));
    ASSERT_EQ(zero.rows.size(), 8);
    // 2 divided by 0 games would give infinity, which is not equal to 0.0, so the comparison also
    // catches a division that was carried out.
    for (const CoinRow& c : zero.rows)
        EXPECT_EQ(c.amount, 0.0);
}

TEST_F(Dko, PlayedSecondFinalOverridesTheFinalsPlaces)
{
    const KoRound r = makeRound({.modus = "DKO", .entrants = 16, .ewspiele = 1, .ewbetrag = 1});
    // The losers' side finalist wins the final and then the second final.
    playOut(r, {30, 33});
    const GameRow f = row(r, 1, 30), f2 = row(r, 1, 33);
    ASSERT_TRUE(f2.ended());
    EXPECT_TRUE(view(r).secondFinalNeeded);
    ASSERT_TRUE(refreshCoinMoney(r.sheet(1), settings(r)).placings.ok);
    const auto place = [&](qint32 id) {
        return scalar("select Platz from T_Tabelle where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                      {r.pokalanId, r.rundenId, id}).toInt();
    };
    // The final's winner goes into slot 1 of the second final and loses it.
    ASSERT_EQ(f2.player1.spielerid, f.player2.spielerid);
    // The final's player 1 lost the final but won the second final from slot 2, so he takes place
    // 1. Places read from the final alone would be the other way round.
    EXPECT_EQ(place(f.player1.spielerid), 1);
    EXPECT_EQ(place(f.player2.spielerid), 2);
}

TEST_F(Dko, RoundsOfTwoToSixteenPlayOutToCompletePlacings)
{
    for (int n = 2; n <= 16; ++n) {
        SCOPED_TRACE(n);
        // The charge is needed for the check itself, since a round without coin money writes no
        // placings. The seed follows n, so a failing size can be repeated with the same draw.
        const KoRound r = makeRound({.modus = "DKO", .entrants = n, .seed = quint32(n), .ewspiele = 1,
                                     .ewbetrag = 0.5});
        // Sizes 3, 6, 9, 12 and 15 let slot 2 win the final and so go through the second final.
        // The others end with the final.
        playOut(r, n % 3 == 0 ? QSet<qint32>{30} : QSet<qint32>{});
        ASSERT_TRUE(refreshCoinMoney(r.sheet(1), settings(r)).placings.ok);
        // Exactly n placed rows means that no entrant is missing and that none of the 16 - n byes
        // was given a place.
        EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Rundenid = ? and Platz > 0", {r.pokalanId, r.rundenId}), n);
        EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Rundenid = ? and Platz = 1", {r.pokalanId, r.rundenId}), 1);
    }
}

#ifdef KORDAVIN_HAVE_PLAY_ROUND
// Built only where the round player is available. It creates and plays the round itself, so the
// checks use the ids it returns instead of a round from makeRound().
TEST_F(Dko, RoundPlayerPlaysSixteenPlaceRoundsOnThisSheetKind)
{
    for (int n = 2; n <= 16; ++n) {
        SCOPED_TRACE(n);
        playround::PlayRoundOptions o;
        o.mode = QStringLiteral("DKO");
        o.entrants = n;
        // Seeds 102 to 116 stay clear of the seeds 2 to 16 in the test above.
        o.seed = quint32(100 + n);
        const playround::PlayRoundResult res = playround::playRound(o);
        ASSERT_TRUE(res.ok) << res.message.toStdString();
        EXPECT_TRUE(res.problems.isEmpty()) << res.problems.join("; ").toStdString();
        EXPECT_EQ(res.placed, n);
        // The round's one sheet is the 16-place double knock-out sheet.
        const QString modus = scalar("select Modus from Pokalanrunden where Pokalanid = ? and Rundenid = ?",
                                     {res.pokalanId, res.rundenId}).toString();
        EXPECT_EQ(sheetKindFor(modus, 1).window, "frmDKORaster16_fs");
        // The sheet has its full 33 games whatever the number of entrants, even for two players.
        EXPECT_EQ(count("T_KOSchema", "Pokalanid = ? and Rundenid = ? and Gruppe = 1",
                        {res.pokalanId, res.rundenId}), 33);
    }
}
#endif

}  // namespace
}  // namespace kordavin::kotest
