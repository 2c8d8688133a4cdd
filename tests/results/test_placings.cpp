#include "results_fixture.h"

#include "bracket_simulation.h"
#include "bracket_template_rows.h"
#include "foundation/shared_state.h"
#include "results/placings.h"

#include <algorithm>

namespace kordavin::test {
namespace {

using results::PlacingForm;
using results::PlacingScope;

// The rebuild of one scope in a form, in a transaction of its own.
bool writeFinalTable(const PlacingScope& scope, PlacingForm form)
{
    return kdb::Db::transaction([&] { return results::rebuildFinalTable(scope, form); });
}

constexpr PlacingScope kRound{ResultsFixture::kTournament, 1, 0};
using Places = QMap<qint32, int>;

class Placings : public ResultsFixture {
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        addTournament();
    }
};

// Four players through the 8-place sheet: A(1) beats B(2), D(4) beats C(3),
// A beats D in the final.
TEST_F(Placings, FourPlayersGetWinnerRunnerUpAndTwoThirds)
{
    addRound({});
    playFourPlayers();
    for (PlacingForm form : {PlacingForm::ByeAware, PlacingForm::PlayedGames}) {
        ASSERT_TRUE(writeFinalTable(kRound, form));
        EXPECT_EQ(places(), (Places{{1, 1}, {4, 2}, {2, 3}, {3, 3}}));
    }
    // The row carries the round's name, the desk group and the player's columns.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Rundenbezeichnung || '|' || Gruppe || '|' || Nachname || '|' || "
                                    "Vorname || '|' || Vereinsid || '|' || Verein FROM T_Tabelle WHERE Spielerid = 4"))
                  .toString(),
              QStringLiteral("Hauptrunde|0|Nachname4|Vorname4|4|Verein4"));
    EXPECT_EQ(prompts_->count(), 0);
}

struct GameCase {
    const char* what;
    qint32 p1, p2;
    int g1, g2;
    int winnerPlace, loserPlace;
    Places byeAware, playedGames;
};

TEST_F(Placings, OneGameUnderBothCountingRules)
{
    const GameCase cases[] = {
        {"slot 1 wins 3:1", 11, 12, 3, 1, 1, 2, {{11, 1}, {12, 2}}, {{11, 1}, {12, 2}}},
        {"slot 2 wins 1:3", 11, 12, 1, 3, 1, 2, {{12, 1}, {11, 2}}, {{12, 1}, {11, 2}}},
        {"equal legs 2:2", 11, 12, 2, 2, 1, 2, {}, {}},
        {"not played 0:0", 11, 12, 0, 0, 1, 2, {}, {}},
        {"player against a bye", 11, -1, 0, 0, 5, 0, {{11, 5}}, {}},
        {"bye against a player", -1, 12, 0, 0, 5, 9, {{12, 5}}, {}},
        {"bye against a bye", -1, -1, 0, 0, 5, 9, {}, {}},
        {"player against an empty slot", 11, 0, 0, 0, 5, 9, {}, {}},
        {"player against a bye, no winner's place", 11, -1, 0, 0, 0, 9, {}, {}},
        {"decided game without places", 11, 12, 3, 0, 0, 0, {}, {}},
        {"only the loser is placed", 11, 12, 3, 0, 0, 9, {{12, 9}}, {{12, 9}}},
        {"bye that won legs places nobody", 11, -1, 0, 2, 5, 9, {}, {}},
    };
    addRound({});
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.what);
        setGame(1, 15, c.p1, c.p2, c.g1, c.g2);
        sql(QStringLiteral("UPDATE T_KOSchema SET Tabelle_Gewinner = ?, Tabelle_Verlierer = ? WHERE Spielid = 15"),
            {c.winnerPlace, c.loserPlace});
        ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
        EXPECT_EQ(places(), c.byeAware);
        ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::PlayedGames));
        EXPECT_EQ(places(), c.playedGames);
    }
}

// Double knock-out: the final (30) is lost by the winners' side, the second
// final (33) turns it round. A player placed by two games keeps one row with
// the place of the later game and the columns of the first.
TEST_F(Placings, SecondFinalOverridesTheFinal)
{
    addRound({.modus = QStringLiteral("DKO")});
    copyTemplate(QStringLiteral("DKOSchema1"), 1);
    setGame(1, 30, 5, 6, 1, 3);
    setGame(1, 33, 5, 6, 3, 0);
    sql(QStringLiteral("UPDATE T_KOSchema SET Verein1 = 'later club' WHERE Spielid = 33"));
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::PlayedGames));
    EXPECT_EQ(places(), (Places{{5, 1}, {6, 2}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Verein FROM T_Tabelle WHERE Spielerid = 5")).toString(),
              QStringLiteral("Verein5"));
    // Stored in any order, read by sheet and game all the same.
    sql(QStringLiteral("UPDATE T_KOSchema SET id = id + 1000 WHERE Spielid <> 33"));
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{5, 1}, {6, 2}}));
}

struct AwardCase {
    int entrants;
    int firstPlacePoints;
};

TEST_F(Placings, AwardTakesTheRowForTheEntrantsOrElseTheLargestField)
{
    addSchemeRow(3, 1, 8, 30);
    addSchemeRow(3, 1, 32, 50);
    addSchemeRow(3, 1, 16, 40);
    addSchemeRow(3, 2, 16, 20);
    addSchemeRow(4, 3, 12, 99);  // another scheme
    addRound({.rlschemaid = 3});
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    setGame(1, 13, 21, 22, 3, 0);  // 22: third, no row in the scheme
    setGame(1, 15, 21, 23, 3, 1);
    const AwardCase cases[] = {{8, 30}, {12, 50}, {16, 40}, {32, 50}, {40, 50}};
    int entrants = 0;
    for (const AwardCase& c : cases) {
        SCOPED_TRACE(c.entrants);
        while (entrants < c.entrants)
            addEntrant(100 + ++entrants);
        for (PlacingForm form : {PlacingForm::ByeAware, PlacingForm::PlayedGames}) {
            ASSERT_TRUE(writeFinalTable(kRound, form));
            EXPECT_EQ(points(), (Places{{21, c.firstPlacePoints}, {23, 20}, {22, 0}}));
        }
        const QMap<qint32, qint32> table = results::placingPoints(3, c.entrants);
        EXPECT_EQ(table.value(1), c.firstPlacePoints);
        EXPECT_FALSE(table.contains(3));
    }
    // No points scheme: every row 0.
    sql(QStringLiteral("UPDATE Pokalanrunden SET rlschemaid = 0"));
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(points(), (Places{{21, 0}, {23, 0}, {22, 0}}));
}

TEST_F(Placings, ReopeningGivesTheSameRowsUnderTheSameIds)
{
    addSchemeRow(1, 1, 4, 10);
    addSchemeRow(1, 2, 4, 6);
    addRound({.rlschemaid = 1});
    addEntrants(4);
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    setGame(1, 13, 1, 2, 3, 1);
    setGame(1, 14, 3, 4, 0, 3);
    setGame(1, 15, 1, 4, 3, 2);
    // Ids and player numbers far beyond 16 bits.
    sql(QStringLiteral("UPDATE T_KOSchema SET Spielerid1 = Spielerid1 + 70000 WHERE Spielerid1 > 0"));
    sql(QStringLiteral("UPDATE T_KOSchema SET Spielerid2 = Spielerid2 + 70000 WHERE Spielerid2 > 0"));
    sql(QStringLiteral("INSERT INTO T_Tabelle (id, Pokalanid, Rundenid) VALUES (2147483000, 99, 99)"));

    const QString rows = QStringLiteral("SELECT group_concat(Spielerid || ':' || Platz || ':' || rlpoints, ' ') FROM "
                                        "(SELECT * FROM T_Tabelle WHERE Pokalanid = ? ORDER BY Spielerid)");
    const QString ids = QStringLiteral("SELECT group_concat(id, ' ') FROM (SELECT id FROM T_Tabelle ORDER BY id)");
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    const QString first = scalar(rows, {kTournament}).toString();
    const QString firstIds = scalar(ids).toString();
    const qint64 firstMinId = scalar(QStringLiteral("SELECT min(id) FROM T_Tabelle WHERE Pokalanid = ?"),
                                     {kTournament}).toLongLong();
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(first, QStringLiteral("70001:1:10 70002:3:0 70003:3:0 70004:2:6"));
    EXPECT_EQ(scalar(rows, {kTournament}).toString(), first);
    // Nothing changed, so nothing was written: the rows keep their ids and
    // the next id is still the one after them.
    EXPECT_EQ(scalar(ids).toString(), firstIds);
    EXPECT_EQ(scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'T_Tabelle'")).toLongLong(),
              firstMinId + 3);
    EXPECT_GT(firstMinId, 2147483000);
    EXPECT_EQ(count(QStringLiteral("T_Tabelle"), QStringLiteral("Pokalanid = 99")), 1);
}

TEST_F(Placings, FailureKeepsTheOldRowsAndIsToldOnce)
{
    addRound({});
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    setGame(1, 15, 1, 2, 3, 1);
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    setGame(1, 15, 1, 2, 0, 3);

    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}}));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen")))
        << prompts_->lastText().toStdString();
    sql(QStringLiteral("DROP TRIGGER refuse"));

    // The round was deleted meanwhile: its final table says so once.
    prompts_->clear();
    sql(QStringLiteral("DELETE FROM Pokalanrunden"));
    EXPECT_FALSE(results::placingsToList(kTournament, 1));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}}));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
}

// The rebuild writes only as part of the transaction of the action that
// changed its inputs: on its own it refuses and writes nothing.
TEST_F(Placings, TheRebuildRunsOnlyInsideATransaction)
{
    addRound({});
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    setGame(1, 15, 1, 2, 3, 1);
    ASSERT_FALSE(kdb::Db::inTransaction());
    EXPECT_FALSE(results::rebuildFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_FALSE(results::bringDuePlacingsInStep());
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 0);
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}}));
}

// A round with groups: the rebuild keeps to the desk's group, counts that
// group's entrants, and a player who holds a row of another group keeps that
// one row with the new place.
TEST_F(Placings, RoundWithGroupsKeepsToTheDesksGroup)
{
    addSchemeRow(2, 1, 2, 7);
    addSchemeRow(2, 1, 3, 9);
    addRound({.rlschemaid = 2, .gruppen = 2});
    copyTemplate(QStringLiteral("KOSchema0"), 1);
    copyTemplate(QStringLiteral("KOSchema0"), 2);
    for (qint32 p : {1, 2})
        addEntrant(p, 1, 1);
    for (qint32 p : {3, 4, 5})
        addEntrant(p, 1, 2);
    setGame(1, 15, 1, 2, 3, 0);
    setGame(2, 15, 3, 4, 3, 0);
    setGame(2, 14, 5, 2, 0, 3);  // player 2 wrongly also in group 2
    sql(QStringLiteral("UPDATE T_KOSchema SET Tabelle_Gewinner = 3 WHERE Gruppe = 2 AND Spielid = 14"));

    ASSERT_TRUE(writeFinalTable({kTournament, 1, 1}, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}}));
    EXPECT_EQ(points(), (Places{{1, 7}, {2, 0}}));
    ASSERT_TRUE(writeFinalTable({kTournament, 1, 2}, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 3}, {3, 1}, {4, 2}, {5, 3}}));
    EXPECT_EQ(points(), (Places{{1, 9}, {2, 0}, {3, 9}, {4, 0}, {5, 0}}));
    EXPECT_EQ(count(QStringLiteral("T_Tabelle"), QStringLiteral("Gruppe = 2")), 3);
    // Group 1 again: its rows are rebuilt, group 2's stay.
    ASSERT_TRUE(writeFinalTable({kTournament, 1, 1}, PlacingForm::ByeAware));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 3}}));
}

// A save in a round with groups that keeps its placings brings each group's
// placings in step with that group's games and entrants, as that group's
// final table writes them: the round keeps its placings, so also a group
// whose final table was never opened.
TEST_F(Placings, ASaveKeepsEachGroupAsItsFinalTableWritesIt)
{
    addSchemeRow(2, 1, 2, 7);
    addSchemeRow(2, 1, 3, 9);
    addSchemeRow(2, 2, 0, 4);
    addRound({.rlschemaid = 2, .gruppen = 3});
    for (qint32 g : {1, 2, 3})
        copyTemplate(QStringLiteral("KOSchema0"), g);
    for (const auto& [p, g] : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}})
        addEntrant(p, 1, g);
    setGame(1, 15, 1, 2, 3, 0);
    setGame(2, 15, 3, 4, 3, 0);
    setGame(3, 15, 6, 7, 3, 0);
    ASSERT_TRUE(results::placingsToList(kTournament, 1));
    EXPECT_EQ(places(), (Places{{1, 1}, {2, 2}, {3, 1}, {4, 2}, {6, 1}, {7, 2}}));

    // Every final corrected, in the save's transaction.
    ASSERT_TRUE(kdb::Db::transaction([this] {
        setGame(1, 15, 1, 2, 0, 3);
        setGame(2, 15, 3, 4, 1, 3);
        setGame(3, 15, 6, 7, 0, 3);
        return true;
    }));
    EXPECT_EQ(places(), (Places{{1, 2}, {2, 1}, {3, 2}, {4, 1}, {6, 2}, {7, 1}}));
    // The award covers every row of the round, as a group's final table
    // does, with the points for the entrants of the group rebuilt last.
    EXPECT_EQ(points(), (Places{{1, 4}, {2, 7}, {3, 4}, {4, 7}, {6, 4}, {7, 7}}));
    const auto rows = [this] {
        return scalar(QStringLiteral("SELECT group_concat(id || ':' || Gruppe || ':' || Spielerid || ':' || Platz || "
                                     "':' || rlpoints, ' ') FROM (SELECT * FROM T_Tabelle ORDER BY id)"))
            .toString()
            .toStdString();
    };
    const std::string stored = rows();
    for (qint32 g : {1, 2, 3})
        ASSERT_TRUE(writeFinalTable({kTournament, 1, g}, PlacingForm::ByeAware));
    EXPECT_EQ(rows(), stored);
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(Placings, RoundWithoutGamesWritesNothing)
{
    addRound({});
    sql(QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Spielerid, Platz) VALUES (?, 1, 9, 1)"),
        {kTournament});
    ASSERT_TRUE(writeFinalTable(kRound, PlacingForm::ByeAware));
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 0);
}

// Whole rounds drawn and played through the shipped templates: every player
// ends with the place the bracket gives him and the scheme's points for it.
TEST_F(Placings, PlayedRoundsEndWithTheSchemesPoints)
{
    struct RoundCase {
        brackets::Mode mode;
        int entrants;
    };
    const RoundCase cases[] = {{brackets::Mode::KnockOut, 5},       {brackets::Mode::KnockOut, 13},
                               {brackets::Mode::KnockOut, 40},      {brackets::Mode::KnockOut, 128},
                               {brackets::Mode::DoubleKnockOut, 9}, {brackets::Mode::DoubleKnockOut, 27},
                               {brackets::Mode::DoubleKnockOut, 64}};
    std::mt19937 rng(1604);
    qint32 rundenid = 0;
    for (const RoundCase& c : cases) {
        ++rundenid;
        SCOPED_TRACE(c.entrants);
        const bool dko = c.mode == brackets::Mode::DoubleKnockOut;
        addRound({.rundenid = rundenid, .modus = dko ? QStringLiteral("DKO") : QStringLiteral("KO"),
                  .rlschemaid = rundenid});
        QSqlDatabase db = kdb::Db::connection();
        db.transaction();
        addEntrants(c.entrants, rundenid);
        // Points 500 - place for exactly N entrants; a larger field's rows lose to them.
        sql(QStringLiteral("INSERT INTO RLSchemapos (spshid, platz, anzsp, punkte) WITH RECURSIVE p(n) AS "
                           "(SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < 128) "
                           "SELECT ?, n, ?, 500 - n FROM p UNION ALL SELECT ?, n, 999, 1 FROM p"),
            {rundenid, c.entrants, rundenid});
        db.commit();
        const brackets::RoundState games = playWholeRound(c.mode, c.entrants, rundenid, rng);
        for (PlacingForm form : {PlacingForm::ByeAware, PlacingForm::PlayedGames}) {
            ASSERT_TRUE(writeFinalTable({kTournament, rundenid, 0}, form));
            const QMap<int, int> expected = brackets::finalPlaces(
                games, form == PlacingForm::ByeAware ? brackets::PlacingForm::ByeAware
                                                     : brackets::PlacingForm::PlayedGames);
            QMap<qint32, int> wantedPoints;
            for (auto it = expected.begin(); it != expected.end(); ++it)
                wantedPoints.insert(it.key(), 500 - it.value());
            EXPECT_EQ(places(rundenid), expected);
            EXPECT_EQ(points(rundenid), wantedPoints);
        }
        EXPECT_EQ(places(rundenid).size(), c.entrants);  // a finished round places everybody
    }
}

}  // namespace
}  // namespace kordavin::test
