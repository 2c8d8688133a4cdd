// What the sheet kinds decide in the bracket engine: the game slip of each
// kind, the referee lock lines of a player with several jobs, the caption of
// the popup's "entry fee paid" item, and byes beside a slot whose player is
// still to come (the single and the 16-place double knock-out; the larger
// sheets have their tests with their windows).
#include "ko_fixture.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::kotest::KoClockFixture;
using kordavin::kotest::KoRound;
using kordavin::kotest::RoundSpec;

namespace {

class SheetKindRules : public KoClockFixture {
protected:
    // A result saved through the functions behind the dialog, played from
    // 14:00 to 14:20 (0:0 takes the result back).
    SaveResult save(const KoRound& r, qint32 game, int a, int b, const SheetKind& kind)
    {
        const RoundSettings s = settings(r);
        const DialogOpen d = openGameDialog(r.game(1, game), s, 1, false);
        EXPECT_TRUE(d.ok) << d.message.toStdString();
        GameEntry e = entryOf(d.model);
        e.result1 = QString::number(a);
        e.result2 = QString::number(b);
        e.beginn = QStringLiteral("14:00:00");
        e.ende = QStringLiteral("14:20:00");
        return saveGame(d.model, e, s, kind);
    }
    qint32 at(const KoRound& r, const LinkTarget& t)
    {
        const GameRow g = row(r, t.gruppe, t.spielid);
        return (t.slot == 1 ? g.player1 : g.player2).spielerid;
    }
};

// ---------------------------------------------------------------- the slip

TEST_F(SheetKindRules, EachKindPrintsItsOwnSlip)
{
    GameDialogModel m;
    m.name1 = QStringLiteral("Becker Jonas");
    m.name2 = QStringLiteral("Schäfer Lea");
    m.machines = {{QStringLiteral("keine Angabe"), 0}, {QStringLiteral("Automat 3"), 3}};
    m.referees = {{QStringLiteral("keine Angabe"), 0}, {QStringLiteral("Wagner Tim"), 7}};
    GameEntry e;
    e.machineIndex = 1;
    e.refereeIndex = 1;
    RoundSettings s;
    s.rundenbezeichnung = QStringLiteral("Hauptrunde");
    s.referee = true;
    s.gewinnspiele = 3;
    s.gewinnsaetze = 5;
    const struct {
        SheetKindId kind;
        qint32 sheet, game;
        const char* header;
        const char* referee;
        const char* bestOf;
    } cases[] = {
        {SheetKindId::KnockOut16, 1, 9, "Hauptrunde / Raster 1 / Spiel 9", "Schreiber: Wagner Tim",
         "( Best of 3 Games of 5 of Legs )"},
        {SheetKindId::DoubleKO16, 1, 13, "Hauptrunde / Spiel 13", "Referee: Wagner Tim", ""},
        {SheetKindId::DoubleKO32First, 21, 4, "Hauptrunde / Spiel 4", "Referee: Wagner Tim", ""},
        {SheetKindId::DoubleKO32Second, 20, 37, "Hauptrunde / Spiel 37", "Referee: Wagner Tim", ""},
        {SheetKindId::DoubleKO64Winners, 61, 33, "Hauptrunde / Spiel 33", "Referee: Wagner Tim", ""},
        {SheetKindId::DoubleKO64Losers, 60, 101, "Hauptrunde / Spiel 101", "Referee: Wagner Tim", ""},
    };
    for (const auto& c : cases) {
        m.game = {{1, 1, c.sheet}, c.game};
        const GameSlip slip = gameSlip(m, e, s, sheetKind(c.kind));
        EXPECT_EQ(slip.header, QString::fromUtf8(c.header));
        EXPECT_EQ(slip.machine, QStringLiteral("Automat 3"));
        EXPECT_EQ(slip.players, QStringLiteral("Becker Jonas     :      Schäfer Lea"));
        EXPECT_EQ(slip.referee, QString::fromUtf8(c.referee));
        EXPECT_EQ(slip.bestOf, QString::fromUtf8(c.bestOf));
        EXPECT_EQ(sheetKind(c.kind).roundStartButton, c.kind == SheetKindId::KnockOut16);
    }
    // Without referees no referee line on any slip.
    s.referee = false;
    for (SheetKindId k : {SheetKindId::KnockOut16, SheetKindId::DoubleKO16})
        EXPECT_TRUE(gameSlip(m, e, s, sheetKind(k)).referee.isEmpty());
}

// ---------------------------------------------------------------- locks and popup

TEST_F(SheetKindRules, APlayerWithJobsInTwoRoundsLocksWithHisLastJobAndTheOpponentsFollow)
{
    for (SheetKindId id : {SheetKindId::KnockOut16, SheetKindId::DoubleKO16}) {
        const SheetKind& kind = sheetKind(id);
        SCOPED_TRACE(kind.window.toStdString());
        const KoRound r = makeRound({.modus = id == SheetKindId::KnockOut16 ? "KO" : "DKO", .entrants = 16,
                                     .referee = true, .refall = true});
        const GameRow g = row(r, 1, 1);
        ASSERT_TRUE(g.bothPlayers());
        const qint32 a = g.player1.spielerid, b = g.player2.spielerid;
        // Both are entered in a second round too and referee in each round.
        for (qint32 p : {a, b})
            sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) select Pokalanid, 2, "
                "Spielerid, Nachname, Vorname from T_Spieler where Pokalanid = ? and Rundenid = 1 and Spielerid = ?",
                {r.pokalanId, p});
        const auto job = [&](qint32 p, int runde, int game, const char* machine) {
            sql("update T_Spieler set refing = -1, refraster = 1, refgame = ?, refautomat = ?, refround = ? where "
                "Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                {game, QString::fromLatin1(machine), runde == 1 ? "Hauptrunde" : "Damen", r.pokalanId, runde, p});
        };
        job(a, 1, 5, "Automat 1");
        job(a, 2, 6, "Automat 2");
        job(b, 1, 7, "Automat 3");
        job(b, 2, 8, "");
        const QString sheetA = kind.lockLineShowsSheet ? QStringLiteral("Raster 1 - ") : QString();
        const auto line = [&](const PlayerCopy& p, const QString& machine, int game, const char* round) {
            return p.nachname + " " + p.vorname + ": ist Schreiber an " + machine + "\r\n" + sheetA + "Spiel "
                   + QString::number(game) + " - " + round + "\r\n\r\n";
        };
        const SheetView v = readSheetView(r.sheet(1), settings(r), kind);
        const GameBox* box = v.box(1);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->lockText, line(g.player1, "Automat 2", 6, "Damen") + line(g.player2, "Automat 3", 7, "Hauptrunde")
                                     + line(g.player2, "keine Angabe", 8, "Damen"));
    }
}

TEST_F(SheetKindRules, TheFeePaidItemIsTheNameFollowedByTheTextAsItStands)
{
    const KoRound r = makeRound({.entrants = 8, .startgeld = 5.0, .feesPaid = false});
    const SheetView v = readSheetView(r.sheet(1), settings(r), sheetKind(SheetKindId::KnockOut16));
    const GameBox* box = v.box(9);
    ASSERT_TRUE(box);
    ASSERT_EQ(box->reason[0], LockReason::FeeUnpaid);
    const QString name = box->name1;
    const auto feeItem = [&] {
        for (const PopupItem& it : popupItems(*box, settings(r), sheetKind(SheetKindId::KnockOut16)))
            if (it.action == GamePopupAction::MarkFeePaid1)
                return it.caption;
        return QString();
    };
    sql("update a_system set sy_lgidx = 1");
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(feeItem(), name + ": Startgeld bezahlt");
    sql("update a_system set sy_lgidx = 2");
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(feeItem(), name + ": Entry fee paid");
    // A text of the table is put after the name as it is written there.
    sql("update a_language set lg_text = ' / bezahlt?' where lg_form = 'txt_popup_bezahlt' and lg_lgidx = 2");
    mod_language::clearCache();
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(feeItem(), name + " / bezahlt?");
    sql("update a_language set lg_text = '(bezahlt)' where lg_form = 'txt_popup_bezahlt' and lg_lgidx = 2");
    mod_language::clearCache();
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(feeItem(), name + "(bezahlt)");
    sql("update a_system set sy_lgidx = 1");
    mod_language::clearCache();
    mod_language::LoadGlobalTexts();
}

// ---------------------------------------------------------------- byes beside a waiting slot

TEST_F(SheetKindRules, AByeBesideAWaitingSlotStaysOpenUntilItsPlayerHasComeAndOpensAgainWhenHeIsTakenBack)
{
    for (SheetKindId id : {SheetKindId::KnockOut16, SheetKindId::DoubleKO16}) {
        const SheetKind& kind = sheetKind(id);
        SCOPED_TRACE(kind.window.toStdString());
        const KoRound r = makeRound({.modus = id == SheetKindId::KnockOut16 ? "KO" : "DKO", .entrants = 16});
        // Game 2 holds two byes; game 1 is not played yet.
        sql("update T_KOSchema set Spielerid1 = -1, Vorname1 = '', Nachname1 = '', Spielerid2 = -1, Vorname2 = '', "
            "Nachname2 = '' where Pokalanid = ? and Gruppe = 1 and Spielid = 2",
            {r.pokalanId});
        const GameRow one = row(r, 1, 1), two = row(r, 1, 2);
        // The games where game 1's winner (and loser) meet a bye of game 2.
        QVector<LinkTarget> meets{*parseLink(one.winnerLink)};
        if (kind.followsLoserLink)
            meets << *parseLink(one.loserLink);
        ASSERT_EQ(parseLink(two.winnerLink)->spielid, meets[0].spielid);

        ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), kind).ok);
        EXPECT_TRUE(row(r, 1, 2).ended());  // two byes: settled, a bye goes on
        for (const LinkTarget& m : meets) {
            const GameRow g = row(r, 1, m.spielid);
            ASSERT_TRUE(g.player1.isBye() || g.player2.isBye()) << m.spielid;
            EXPECT_EQ(at(r, m), 0) << m.spielid;
            EXPECT_FALSE(g.begun()) << m.spielid;
            EXPECT_EQ(at(r, *parseLink(g.winnerLink)), 0) << m.spielid;
            EXPECT_FALSE(row(r, 1, parseLink(g.winnerLink)->spielid).freilos) << m.spielid;
        }

        // The save of game 1 brings the players; their games wait for the
        // next sweep, which sends them on.
        ASSERT_TRUE(save(r, 1, 3, 1, kind).ok);
        const qint32 came[2] = {one.player1.spielerid, one.player2.spielerid};
        for (int i = 0; i < meets.size(); ++i) {
            EXPECT_EQ(at(r, meets[i]), came[i]);
            EXPECT_FALSE(row(r, 1, meets[i].spielid).begun());
        }
        ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), kind).ok);
        for (int i = 0; i < meets.size(); ++i) {
            const GameRow g = row(r, 1, meets[i].spielid);
            EXPECT_TRUE(g.ended()) << meets[i].spielid;
            EXPECT_EQ(at(r, *parseLink(g.winnerLink)), came[i]) << meets[i].spielid;
        }

        // Game 1 taken back: nobody stands beside the byes any more, and
        // their games wait again; what they had sent on is taken back too.
        ASSERT_TRUE(save(r, 1, 0, 0, kind).ok);
        for (const LinkTarget& m : meets) {
            const GameRow g = row(r, 1, m.spielid);
            EXPECT_EQ(at(r, m), 0) << m.spielid;
            EXPECT_FALSE(g.begun() || g.ended()) << m.spielid;
            EXPECT_EQ(at(r, *parseLink(g.winnerLink)), 0) << m.spielid;
        }

        // A waiting game that stands stamped all the same is opened again by
        // the next sweep.
        sql("update T_KOSchema set Beginn = '13:00:00', Ende = '13:00:00' where Pokalanid = ? and Gruppe = 1 and "
            "Spielid = ?",
            {r.pokalanId, meets[0].spielid});
        ASSERT_TRUE(sweepByes(r.sheet(1), settings(r), kind).ok);
        EXPECT_FALSE(row(r, 1, meets[0].spielid).begun());
    }
}

}  // namespace
