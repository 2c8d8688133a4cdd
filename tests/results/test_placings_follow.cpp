// The stored placings of a round follow its games: a result corrected in the
// bracket reaches the placings, their ranking points and the ranking lists
// in the same save, with no final table opened in between; a save whose
// placings cannot be written stores nothing and says so once; a late entry
// and a redraw take the stored placings along; a final table whose rebuild
// fails lists no old places.
#include "ko_fixture.h"
#include "play_round.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "registration/entrants.h"
#include "results/frm_kotabelle.h"
#include "results/placings.h"
#include "results/tarvolin_window.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/rankings_data.h"

#include <QApplication>
#include <QFile>

#include <memory>

namespace kordavin::test {
namespace {

using namespace knockout;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct FinishedRound {
    const char* what;
    const char* modus;
    int entrants;
    bool coinMoney;  // double knock-out: the sheets keep the placings on every refresh
    bool tarvolin;   // the Tarvolin final table owns the placings
};

const FinishedRound kRounds[] = {
    {"knock-out of 20", "KO", 20, false, false},
    {"double knock-out of 12 on the 16-place sheet", "DKO", 12, false, false},
    {"double knock-out of 20 on the 32-place sheets, coin money", "DKO", 20, true, false},
    {"double knock-out of 40 on the 64-place sheets, Tarvolin", "DKO", 40, false, true},
};

class PlacingsFollowTheGames : public kotest::KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        registerAllWindows();
        state().FieldCapacity = 64;
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        settle();
        KoFixture::TearDown();
    }

    // The round played to its end by the engine, its final table written
    // (placings stored, each place p earning 100 / p), and then given the
    // case's coin money or Tarvolin flag.
    playround::PlayRoundResult play(const FinishedRound& c)
    {
        playround::PlayRoundOptions o;
        o.mode = QLatin1String(c.modus);
        o.entrants = c.entrants;
        o.seed = 5;
        const playround::PlayRoundResult r = playround::playRound(o);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        if (c.coinMoney)
            sql("update Pokalanrunden set ewspiele = 3, ewbetrag = 1.5 where Pokalanid = ?", {r.pokalanId});
        if (c.tarvolin)
            sql("update Pokalane set tarvolin = -1 where Pokalanid = ?", {r.pokalanId});
        return r;
    }

    // The last decided game that gives place 1: the final, or the second
    // final where it was played.
    GameRef lastFinal(qint32 pokalanId, qint32 rundenId)
    {
        auto rows = kdb::Db::query("select Gruppe, Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? and "
                                   "Tabelle_Gewinner = 1 and Games1 <> Games2 order by Spielid desc, Gruppe limit 1",
                                   {pokalanId, rundenId});
        EXPECT_TRUE(rows && rows->next());
        return {{pokalanId, rundenId, rows->value(0).toInt()}, rows->value(1).toInt()};
    }

    // The game's result turned round in its game dialog's save.
    SaveResult correct(const GameRef& game)
    {
        const RoundSettings s = loadRoundSettings(game.sheet.pokalanId, game.sheet.rundenId);
        const DialogOpen d = openGameDialog(game, s, 1, false);
        EXPECT_TRUE(d.ok) << d.message.toStdString();
        GameEntry e = entryOf(d.model);
        std::swap(e.result1, e.result2);
        return saveGame(d.model, e, s, sheetKindFor(s.modus, game.sheet.gruppe));
    }

    qint32 placeOf(qint32 pokalanId, qint32 spielerid)
    {
        return scalar("select Platz from T_Tabelle where Pokalanid = ? and Spielerid = ?", {pokalanId, spielerid})
            .toInt();
    }

    // The round's placings as stored, row by row with their ids.
    std::string storedPlacings(qint32 pokalanId)
    {
        QStringList out;
        auto rows = kdb::Db::query("select id || '|' || Gruppe || '|' || Platz || '|' || Spielerid || '|' || "
                                   "rlpoints from T_Tabelle where Pokalanid = ? order by id",
                                   {pokalanId});
        while (rows && rows->next())
            out << rows->value(0).toString();
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // The single ranking list's first row, "<points>|<player>", as its window
    // shows it when it is opened.
    std::string rankingTop(qint64 rlid)
    {
        state().desk.CurrentPokalanId = QString::number(rlid);
        QWidget* window = WindowRegistry::show(rankings::kSingleRankingWindow);
        settle();
        FlexGrid* g = window ? window->findChild<FlexGrid*>() : nullptr;
        const QString top = g && g->dataRows() > 0 ? g->TextMatrix(1, 1) + QLatin1Char('|') + g->TextMatrix(1, 3)
                                                   : QString();
        WindowRegistry::close(rankings::kSingleRankingWindow);
        settle();
        return top.toStdString();
    }

    // "100|<name>": first in the ranking with the points of place 1.
    std::string firstWith100(qint32 spielerid)
    {
        return "100|" +
               scalar("select Nachname || ' ' || Vorname from T_Spieler where Spielerid = ?", {spielerid})
                   .toString()
                   .toStdString();
    }
};

// Fault: a correction changed the games only; the placings, their points
// and every ranking list kept the old winner until someone opened the
// round's final table.
TEST_F(PlacingsFollowTheGames, ACorrectionReachesTheRankingList)
{
    for (const FinishedRound& c : kRounds) {
        SCOPED_TRACE(c.what);
        const playround::PlayRoundResult round = play(c);
        ASSERT_TRUE(round.ok);
        const qint64 rlid = *rankings::addRankingList(QString::fromLatin1(c.what), rankings::kSingle);
        ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);

        const GameRef game = lastFinal(round.pokalanId, round.rundenId);
        const GameRow before = readGame(game).value_or(GameRow{});
        const qint32 winner = before.games1 > before.games2 ? before.player1.spielerid : before.player2.spielerid;
        const qint32 second = winner == before.player1.spielerid ? before.player2.spielerid : before.player1.spielerid;
        ASSERT_EQ(placeOf(round.pokalanId, winner), 1);
        EXPECT_EQ(rankingTop(rlid), firstWith100(winner));

        const int stand = scalar("select coalesce(sum(stand), 0) from a_rankingstand").toInt();
        prompts_->clear();
        const SaveResult saved = correct(game);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        EXPECT_EQ(prompts_->count(), 0);

        // Stored in the save: the places, the points, and the count of
        // changes the ranking lists are kept by.
        EXPECT_EQ(placeOf(round.pokalanId, second), 1);
        EXPECT_EQ(placeOf(round.pokalanId, winner), 2);
        EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?",
                         {round.pokalanId, second}).toInt(), 100);
        EXPECT_GT(scalar("select coalesce(sum(stand), 0) from a_rankingstand").toInt(), stand);
        EXPECT_EQ(rankingTop(rlid), firstWith100(second));

        // The rows are those the window that keeps them writes: its rebuild
        // finds nothing to change.
        const std::string stored = storedPlacings(round.pokalanId);
        if (c.coinMoney)
            ASSERT_TRUE(rebuildPlacings(game.sheet, PlacingForm::PlayedGames).ok);
        else
            ASSERT_TRUE(results::writeFinalTable({round.pokalanId, round.rundenId, 0},
                                                 c.tarvolin ? results::PlacingForm::PlayedGames
                                                            : results::PlacingForm::ByeAware));
        EXPECT_EQ(storedPlacings(round.pokalanId), stored);
    }
}

// The same correction while the placings cannot be written (a full disk, as
// far as the database tells it): the whole save is rolled back and the user
// hears why once.
TEST_F(PlacingsFollowTheGames, ACorrectionWhosePlacingsCannotBeWrittenStoresNothing)
{
    for (const FinishedRound& c : {kRounds[0], kRounds[2]}) {
        SCOPED_TRACE(c.what);
        const playround::PlayRoundResult round = play(c);
        ASSERT_TRUE(round.ok);
        const GameRef game = lastFinal(round.pokalanId, round.rundenId);
        sql("CREATE TRIGGER full_disk BEFORE UPDATE ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'database or disk is "
            "full'); END");
        const QMap<QString, QStringList> before = databaseContent();
        prompts_->clear();
        EXPECT_FALSE(correct(game).ok);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("database or disk is full")))
            << prompts_->lastText().toStdString();
        EXPECT_EQ(contentChanges(before, databaseContent()).join(QLatin1Char('\n')).toStdString(), "");
        sql("DROP TRIGGER full_disk");
    }
}

// A late entry into a drawn round changes its number of entrants and so the
// points of its stored placings; a redraw drops the games that placed
// anybody, and their placings go with them.
TEST_F(PlacingsFollowTheGames, ALateEntryAndARedrawTakeTheStoredPlacingsAlong)
{
    const kotest::KoRound r = makeRound({.entrants = 13, .seed = 3});
    ASSERT_NE(r.pokalanId, 0);
    const qint32 scheme = scalar("select rlschemaid from Pokalanrunden where Pokalanid = ?", {r.pokalanId}).toInt();
    // A first-round loser (place 9) earns 7 points among 13 entrants, 8 among 14.
    sql("insert into RLSchemapos(spshid, platz, anzsp, punkte) values(?, 9, 13, 7), (?, 9, 14, 8)", {scheme, scheme});

    // The first round's games between two players played; the final table opened.
    const RoundSettings s = settings(r);
    auto games = kdb::Db::query("select Spielid from T_KOSchema where Pokalanid = ? and Spielerid1 > 0 and "
                                "Spielerid2 > 0 and Tabelle_Verlierer = 9 order by Spielid",
                                {r.pokalanId});
    QVector<qint32> losers;
    while (games && games->next()) {
        const DialogOpen d = openGameDialog(r.game(1, games->value(0).toInt()), s, 1, false);
        GameEntry e = entryOf(d.model);
        e.result1 = QStringLiteral("3");
        ASSERT_TRUE(saveGame(d.model, e, s, sheetKindFor(s.modus, 1)).ok);
        losers << d.model.player2.spielerid;
    }
    ASSERT_EQ(losers.size(), 5);
    ASSERT_TRUE(results::writeFinalTable({r.pokalanId, r.rundenId, 0}, results::PlacingForm::ByeAware));
    const auto pointsOfLosers = [&] {
        QVector<int> points;
        for (const qint32 loser : std::as_const(losers))
            points << scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?",
                             {r.pokalanId, loser})
                          .toInt();
        return points;
    };
    EXPECT_EQ(pointsOfLosers(), QVector<int>(5, 7));

    // A new entrant takes a bye's place: 14 entrants.
    sql("insert into Spieler(m_nname, m_vname) values('Spät', 'Sam')");
    const qint64 late = kdb::Db::lastInsertId().toLongLong();
    auto bye = kdb::Db::query("select Spielid, case when Spielerid1 = -1 then 1 else 2 end from T_KOSchema where "
                              "Pokalanid = ? and (Spielerid1 = -1 or Spielerid2 = -1) order by Spielid limit 1",
                              {r.pokalanId});
    ASSERT_TRUE(bye && bye->next());
    registration::SlotTarget target;
    target.round = {r.pokalanId, r.rundenId};
    target.gruppe = 1;
    target.spielid = bye->value(0).toInt();
    target.slot = bye->value(1).toInt();
    const auto entered = registration::lateEntryIntoSlot(target, {late, QStringLiteral("Spät Sam")}, "Freilos");
    ASSERT_EQ(entered.outcome, registration::Outcome::Entered);
    EXPECT_EQ(pointsOfLosers(), QVector<int>(5, 8));

    // The round drawn anew: no game has a result, nobody a place.
    const DrawResult drawn = drawRound(r.pokalanId, r.rundenId, {}, playedGameCount(r.pokalanId, r.rundenId));
    ASSERT_TRUE(drawn.ok) << drawn.message.toStdString();
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);
}

// Fault: a final table whose rebuild failed listed the places stored before
// as if they were the games' result. It says why once and lists none; a
// file open for reading only lists its placings as stored, without a word.
TEST_F(PlacingsFollowTheGames, AFinalTableThatCannotWriteListsNoOldPlaces)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    // Placings that no longer agree with the games, as a file written before
    // the placings followed every save may hold them.
    const GameRef game = lastFinal(round.pokalanId, round.rundenId);
    sql("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Pokalanid = ? and Gruppe = ? and Spielid = ?",
        {round.pokalanId, game.sheet.gruppe, game.spielid});
    sql("CREATE TRIGGER full_disk BEFORE UPDATE ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
        "END");
    auto& desk = state().desk;
    desk.CurrentPokalanId = QString::number(round.pokalanId);
    desk.CurrentRundenId = QString::number(round.rundenId);
    desk.CurrentGruppe = QStringLiteral("0");
    const auto check = [&](auto* w, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("database or disk is full")));
        EXPECT_FALSE(w->grid()->isVisibleTo(w));
        EXPECT_EQ(w->grid()->dataRows(), 0);
        prompts_->clear();
    };
    prompts_->clear();
    {
        results::frmKOTabelle w;
        check(&w, "final table");
    }
    {
        results::frmTVTabelle1 w;
        check(&w, "Tarvolin final table");
    }

    // Read only: the placings as stored, and only the warning of the open.
    sql("DROP TRIGGER full_disk");
    kdb::Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(kdb::Db::isReadOnly());
    prompts_->clear();
    {
        results::frmKOTabelle w;
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(w.grid()->dataRows(), kRounds[0].entrants);
    }
    kdb::Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
}  // namespace kordavin::test
