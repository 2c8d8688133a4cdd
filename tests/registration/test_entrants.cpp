/*
 * Enters, edits, removes and takes over the entrants of a round against a test database, then
 * reads the tables back. The database tests build rounds and players through the fixture, call the
 * registration functions and compare both the returned outcomes and the stored rows, so a right
 * answer with a wrong write still fails. Results are matched to the selection by position. Where
 * something is deleted meanwhile, the ids are fetched first, then the row goes, and the call comes
 * last, as with a window that still shows old data. The capacity and seed rules run one test body
 * over a table of cases.
 */
#include "reg_fixture.h"

#include "registration/entrants.h"
#include "registration/machines.h"

using namespace kordavin;
using namespace kordavin::registration;

namespace kordavin::test {
namespace {

class Entrants : public RegFixture {};

// ---------------------------------------------------------------- writes into deleted rounds

// A window that stays open while the round (or tournament) is deleted in the
// administration: its next write changes nothing and says so once.
TEST_F(Entrants, WritesIntoARoundDeletedMeanwhileAreRefusedWithNoRecord)
{
    addRound(1, "KO");
    const qint32 p = addPlayer("Adler");
    const qint32 m = addMachine("A1");
    // Only the round row goes. Player, machine and tournament are still there, so the refusals
    // below can only stem from the missing round.
    sql("delete from Pokalanrunden");

    const auto reg = registerPlayers(round(1), "KO", {{p, name(p)}});
    ASSERT_EQ(reg.size(), 1);
    EXPECT_EQ(reg[0].outcome, Outcome::RoundGone);
    EXPECT_EQ(outcomeMessage(reg[0]), state().texts.MsgNoRecord);

    const auto group = lateEntryIntoGroup(round(1), 1, {*readMasterPlayer(p), name(p)});
    EXPECT_EQ(group.outcome, Outcome::RoundGone);

    const auto assigned = assignMachines(round(1), 0, {{m, "A1"}});
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assignMessage(assigned[0]), state().texts.MsgNoRecord);
    // Round 0 has no row in Pokalanrunden here, so its refusal is provoked by removing the
    // tournament row. value(0) yields a default result if the list is empty, where [0] would read
    // out of range.
    sql("delete from Pokalane");
    EXPECT_EQ(assignMachines(round(0), 0, {{m, "A1"}}).value(0).outcome, AssignOutcome::RoundGone);

    EXPECT_EQ(count("T_Spieler"), 0);
    EXPECT_EQ(count("T_Gruppen"), 0);
    EXPECT_EQ(count("T_Automaten"), 0);
    // A refused assignment must not have marked the machine as taken.
    EXPECT_TRUE(kdb::isTrue(scalar("select a_available from Automaten")));
}

// Unlike registerPlayers, which hands back an outcome for the caller to put into words, these two
// saves prompt by themselves and return false. Two refused saves therefore make exactly two
// prompts.
TEST_F(Entrants, ChangingAnEntrantDeletedMeanwhileSaysNoRecord)
{
    addRound(1, "KO");
    fillRound(1, 1);
    const qint64 id = scalar("select id from T_Spieler").toLongLong();
    sql("delete from T_Spieler");
    EXPECT_FALSE(saveSeed(id, 3));
    EXPECT_FALSE(saveEntrant({id, 3, 0, {}, 0, {}, false, true}));
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
}

// ---------------------------------------------------------------- capacity

struct CapacityCase {
    // Used twice: stored with the round and passed to registerPlayers.
    const char* modus;
    int before;         // entrants already in the round
    int entered;        // of three picks
};

class Capacity : public RegFixture, public ::testing::WithParamInterface<CapacityCase> {};

// With DKO and 63 entrants the limit is 64: the first pick takes the last place, the other two are
// refused, and the round ends with 63 + 1 = 64 rows.
TEST_P(Capacity, TakesUpToTheLimitThenRefusesEachWithItsName)
{
    const CapacityCase c = GetParam();
    addRound(1, c.modus);
    fillRound(1, c.before);
    QVector<Pick> picks;
    for (int i = 0; i < 3; ++i) {
        const qint32 id = addPlayer(QStringLiteral("Neu%1").arg(i));
        picks.append({id, name(id)});
    }
    const auto res = registerPlayers(round(1), c.modus, picks);
    ASSERT_EQ(res.size(), 3);
    // The comparison adds 1 for an entered pick and 0 otherwise.
    int entered = 0;
    for (const auto& r : res)
        entered += r.outcome == Outcome::Entered;
    EXPECT_EQ(entered, c.entered);
    EXPECT_EQ(count("T_Spieler", "Rundenid = 1"), c.before + c.entered);
    // Picks are taken in order, so the refused ones must be the last. With c.entered at 3 the loop
    // does not run.
    for (int i = c.entered; i < 3; ++i) {
        EXPECT_EQ(res[i].outcome, Outcome::RoundFull);
        EXPECT_EQ(outcomeMessage(res[i]), picks[i].name + " " + state().texts.MsgAnmeldenCnt);
    }
}

// KO with 64 shows that the lower DKO limit does not apply there, and XY shows that an unknown
// mode has no limit even at 200. The generated names, such as DKO_63, must differ, so a new case
// needs its own pair of mode and starting count.
INSTANTIATE_TEST_SUITE_P(Modes, Capacity,
                         ::testing::Values(CapacityCase{"DKO", 63, 1}, CapacityCase{"KO", 127, 1},
                                           CapacityCase{"RR", 127, 1}, CapacityCase{"KO", 64, 3},
                                           CapacityCase{"XY", 200, 3}),
                         [](const auto& i) { return std::string(i.param.modus) + "_" + std::to_string(i.param.before); });

TEST_F(Entrants, FieldLimitFollowsFieldCapacity)
{
    EXPECT_EQ(fieldLimit("DKO"), 64);
    EXPECT_EQ(fieldLimit("KO"), 128);
    EXPECT_EQ(fieldLimit("RR"), 128);
    // No value is different from a limit of 0: it means unlimited, not full from the start.
    EXPECT_FALSE(fieldLimit("").has_value());
}

// ---------------------------------------------------------------- player copy

TEST_F(Entrants, RegistrationCopiesTheMasterPlayerWithItsDefaults)
{
    addRound(1, "KO");
    const qint32 id = addPlayer("Öztürk", "Ada");  // club id and names Null
    const auto res = registerPlayers(round(1), "KO", {{id, name(id)}});
    ASSERT_EQ(res.value(0).outcome, Outcome::Entered);

    auto row = kdb::Db::query("select * from T_Spieler WHERE Spielerid = ?", {id});
    ASSERT_TRUE(row && row->next());
    EXPECT_EQ(row->value("Nachname").toString(), "Öztürk");
    // A master player without a club reads as club id 0 with an empty name in the copy.
    EXPECT_EQ(row->value("Vereinsid").toInt(), 0);
    EXPECT_EQ(row->value("Verein").toString(), "");
    EXPECT_EQ(row->value("passnr").toString(), "P-Öztürk");
    // 99 stands for unseeded; seedText shows it as an empty field.
    EXPECT_EQ(row->value("Setzung").toInt(), 99);
    EXPECT_EQ(row->value("Gruppe").toInt(), 0);
    // Plain registration marks the fee as paid. Take-over and late entry into a bracket slot leave
    // it unpaid, so the three paths must not be merged without keeping this difference.
    EXPECT_TRUE(kdb::isTrue(row->value("sgbezahlt")));
    EXPECT_FALSE(kdb::isTrue(row->value("neumeldung")));
    EXPECT_EQ(row->value("lostgames").toInt(), 0);

    // The copy is never synchronised: a rename or deletion leaves it.
    sql("update Spieler set m_nname = 'Umbenannt', m_evid = 4 WHERE m_id = ?", {id});
    sql("delete from Spieler WHERE m_id = ?", {id});
    EXPECT_EQ(scalar("select Nachname from T_Spieler WHERE Spielerid = ?", {id}).toString(), "Öztürk");
    EXPECT_EQ(scalar("select Vereinsid from T_Spieler WHERE Spielerid = ?", {id}).toInt(), 0);
}

// One refusal does not end the run: the picks after it are still handled. The list has one result
// per pick in the same order, so res[1] belongs to Berg.
TEST_F(Entrants, DuplicateInASelectionIsRefusedByNameOthersAreEntered)
{
    addRound(1, "KO");
    addRound(2, "KO");
    const qint32 a = addPlayer("Adam"), b = addPlayer("Berg"), c = addPlayer("Claus");
    addEntrant(1, b);
    addEntrant(2, a);  // another round of the tournament does not count
    const auto res = registerPlayers(round(1), "KO", {{a, name(a)}, {b, name(b)}, {c, name(c)}});
    EXPECT_EQ(res[0].outcome, Outcome::Entered);
    EXPECT_EQ(res[1].outcome, Outcome::AlreadyEntrant);
    EXPECT_EQ(res[2].outcome, Outcome::Entered);
    EXPECT_EQ(outcomeMessage(res[1]), "Berg Max " + state().texts.MsgAnmelden);
    EXPECT_EQ(entrantRows(1, a), 1);
    EXPECT_EQ(entrantRows(1, b), 1);
    EXPECT_EQ(entrantRows(1, c), 1);
    EXPECT_EQ(entrantRows(2, a), 1);
}

TEST_F(Entrants, MasterPlayerDeletedSinceTheListWasFilledIsSkippedWithAMessage)
{
    addRound(1, "KO");
    const qint32 a = addPlayer("Adam"), gone = addPlayer("Weg");
    // Has to be read before the delete. The message below can then only take the name from the
    // pick, because the master row no longer exists.
    const QString goneName = name(gone);
    sql("delete from Spieler WHERE m_id = ?", {gone});
    // The missing player comes first on purpose: Adam behind him must still be entered.
    const auto res = registerPlayers(round(1), "KO", {{gone, goneName}, {a, name(a)}});
    EXPECT_EQ(res[0].outcome, Outcome::MasterMissing);
    EXPECT_TRUE(outcomeMessage(res[0]).startsWith("Weg Max "));
    EXPECT_EQ(entrantRows(1, gone), 0);
    EXPECT_EQ(entrantRows(1, a), 1);
}

TEST_F(Entrants, ASelectionIsOneTransaction)
{
    addRound(1, "KO");
    const qint32 a = addPlayer("Adam"), b = addPlayer("Berg");
    // The trigger rejects Berg alone, so Adam's insert has already succeeded when the failure
    // occurs. Without a common transaction his row would remain.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON T_Spieler WHEN NEW.Spielerid = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(b));
    const auto res = registerPlayers(round(1), "KO", {{a, name(a)}, {b, name(b)}});
    // Adam reports Failed too, although his own insert worked, because the rollback took it away
    // again.
    EXPECT_EQ(res[0].outcome, Outcome::Failed);
    EXPECT_EQ(count("T_Spieler"), 0);  // Adam's insert rolled back as well
    EXPECT_GE(prompts_->count(), 1);   // the failure was told
}

// Rows are chosen by their own id, not by player id. Player 1 has a row in both rounds, and
// passing id1 must leave the one in round 2 alone.
TEST_F(Entrants, DeregisterRemovesOnlyTheSelectedRowsOfThatRound)
{
    addRound(1, "KO");
    addRound(2, "KO");
    for (qint32 p : {1, 2, 3})
        addEntrant(1, p);
    addEntrant(2, 1);
    const qint64 id1 = scalar("select id from T_Spieler WHERE Rundenid = 1 AND Spielerid = 1").toLongLong();
    const qint64 id3 = scalar("select id from T_Spieler WHERE Rundenid = 1 AND Spielerid = 3").toLongLong();
    EXPECT_TRUE(deregisterEntrants({id1, id3}));
    EXPECT_EQ(count("T_Spieler", "Rundenid = 1"), 1);
    EXPECT_EQ(entrantRows(1, 2), 1);
    EXPECT_EQ(entrantRows(2, 1), 1);
}

// ---------------------------------------------------------------- seeds

TEST_F(Entrants, SeedFieldTakesWholeNumbersOneToNinetyNine)
{
    // Blank input means unseeded and gives 99, the same as typing 99. Surrounding spaces are
    // dropped, but the rest must be plain digits from 1 to 99. The last entry is an Arabic-Indic
    // three, which a Unicode digit check would let through.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"", 99}, {"  ", 99}, {"5", 5}, {" 7 ", 7}, {"1", 1}, {"99", 99}, {"5a", std::nullopt},
        {"0", std::nullopt}, {"100", std::nullopt}, {"-3", std::nullopt}, {"2.5", std::nullopt},
        {"'", std::nullopt}, {"٣", std::nullopt}};
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parseSeed(text), want) << text;
    // The reverse of parseSeed: 99 is shown as an empty field, and an empty field parses to 99
    // again, so opening and saving a sheet keeps an unseeded player unseeded.
    EXPECT_EQ(seedText(99), "");
    EXPECT_EQ(seedText(4), "4");
}

TEST_F(Entrants, EntrantSheetRewritesSeedClubTeamAndFlagsOfOneRow)
{
    addRound(1, "KO");
    sql("insert into Vereine(v_id, v_name, v_namek) values(3, 'Dartclub Nord', 'DCN')");
    sql("insert into Teams(t_id, t_name, t_namek) values(5, 'Die Pfeile', 'DPF')");
    addEntrant(1, 1);
    addEntrant(1, 2);
    // The values passed to saveEntrant below are, in order: row id, seed, club id, club text, team
    // id, team text, neumeldung and sgbezahlt. In the first call the first 5 is therefore the seed
    // and the second 5 the team id.
    const qint64 id = scalar("select id from T_Spieler WHERE Spielerid = 1").toLongLong();

    // The club combo shows short names, the team combo's first item the
    // short name the row holds: the name fields still get the full names.
    EXPECT_TRUE(saveEntrant({id, 5, 3, "DCN", 5, "DPF", true, false}));
    auto r = kdb::Db::query("select * from T_Spieler WHERE id = ?", {id});
    ASSERT_TRUE(r && r->next());
    EXPECT_EQ(r->value("Setzung").toInt(), 5);
    EXPECT_EQ(r->value("Vereinsid").toInt(), 3);
    EXPECT_EQ(r->value("Verein").toString(), "Dartclub Nord");
    EXPECT_EQ(r->value("Vereink").toString(), "DCN");
    EXPECT_EQ(r->value("Teamid").toInt(), 5);
    EXPECT_EQ(r->value("Team").toString(), "Die Pfeile");
    EXPECT_EQ(r->value("Teamk").toString(), "DPF");
    EXPECT_TRUE(kdb::isTrue(r->value("neumeldung")));
    EXPECT_FALSE(kdb::isTrue(r->value("sgbezahlt")));

    // A club gone from the master data: the row keeps its names while the
    // club stays; another club that is gone too gets the item's text.
    sql("delete from Vereine WHERE v_id = 3");
    // The id is still the 3 the row already holds, so the failed lookup must not overwrite the
    // stored names with the short text "DCN".
    EXPECT_TRUE(saveEntrant({id, 5, 3, "DCN", 5, "DPF", true, false}));
    EXPECT_EQ(scalar("select Verein || '|' || Vereink from T_Spieler WHERE id = ?", {id}).toString(),
              "Dartclub Nord|DCN");
    // Club 4 has no row in Vereine and differs from the stored 3. The item's text goes into
    // Verein, and Vereink is emptied so that it does not keep the old club's "DCN".
    EXPECT_TRUE(saveEntrant({id, 5, 4, "ALT", 5, "DPF", true, false}));
    EXPECT_EQ(scalar("select Vereinsid || '|' || Verein || '|' || Vereink from T_Spieler WHERE id = ?", {id}).toString(),
              "4|ALT|");

    // The "none" item (id 0) and a blank item both end without a club.
    EXPECT_TRUE(saveEntrant({id, 99, 0, "- keine Angabe -", 5, " ", false, true}));
    // Club id 0 wins over its text, while the blank team text wins over id 5, although team 5
    // still exists. Joining with || gives Null if one part is Null, so this comparison also proves
    // that the cleared names are stored as empty strings.
    EXPECT_EQ(scalar("select Vereinsid || '|' || Verein || '|' || Vereink || '|' || Teamid || '|' || Team "
                     "from T_Spieler WHERE id = ?", {id}).toString(),
              "0|||0|");
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = 2").toInt(), 99);  // untouched
}

// ---------------------------------------------------------------- take-over

TEST_F(Entrants, SeedingByGroupIsOfferedOnlyAfterARoundRobinRound)
{
    // Code "0" gives no seeds, "1" seeds by group number and "2" by place. The group code is
    // withheld after KO and DKO rounds.
    EXPECT_EQ(seedingCodes("RR"), QStringList({"0", "1", "2"}));
    EXPECT_EQ(seedingCodes("KO"), QStringList({"0", "2"}));
    EXPECT_EQ(seedingCodes("DKO"), QStringList({"0", "2"}));
}

TEST_F(Entrants, EarlierRoundsAreTheRoundsBeforeByRundenid)
{
    // Inserted out of order, so that a list in insertion order would fail. Round 3 itself must not
    // appear among its earlier rounds.
    addRound(3, "KO");
    addRound(1, "RR", "Vorrunde");
    addRound(2, "KO", "Zwischenrunde");
    const auto rounds = earlierRounds(round(3));
    ASSERT_EQ(rounds.size(), 2);
    EXPECT_EQ(rounds[0].bezeichnung, "Vorrunde");
    EXPECT_EQ(rounds[0].modus, "RR");
    EXPECT_EQ(rounds[1].rundenid, 2);
}

struct SeedCase {
    const char* earlierModus;
    const char* code;
    int seedOfFirst;   // player in group 2, place 1
    int seedOfSecond;  // player in group 1, place 3
};
// Crosses the earlier round's mode with the seeding code.
class TakeOverSeeds : public RegFixture, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(TakeOverSeeds, SeedFollowsTheCode)
{
    const SeedCase c = GetParam();
    // This mode is merely stored. The mode passed to takeOverPlayers is that of the target round.
    addRound(1, c.earlierModus);
    addRound(2, "KO");
    const qint32 a = addPlayer("Adam"), b = addPlayer("Berg");
    // The picks hold id, name, group and place. Adam is first in group 2 and Berg third in group
    // 1, so code "1" gives seeds 2 and 1, code "2" gives 1 and 3, and code "0" gives 99 to both.
    const auto res = takeOverPlayers(round(2), "KO", {{a, "Adam Max", 2, 1}, {b, "Berg Max", 1, 3}}, c.code);
    ASSERT_EQ(res.size(), 2);
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = ?", {a}).toInt(), c.seedOfFirst);
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = ?", {b}).toInt(), c.seedOfSecond);
    // A take-over does not mark the fee paid.
    EXPECT_EQ(count("T_Spieler", "sgbezahlt <> 0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, TakeOverSeeds,
                         ::testing::Values(SeedCase{"RR", "0", 99, 99}, SeedCase{"RR", "1", 2, 1},
                                           SeedCase{"RR", "2", 1, 3}, SeedCase{"KO", "2", 1, 3},
                                           SeedCase{"DKO", "0", 99, 99}),
                         [](const auto& i) { return std::string(i.param.earlierModus) + "_code" + i.param.code; });

TEST_F(Entrants, TakeOverCopiesTheMasterDataOfTheMomentAndRefusesAsRegistrationDoes)
{
    addRound(1, "RR");
    addRound(2, "DKO");
    // Adam's master name differs from the "Adam alt" in the picks, which shows where each text
    // comes from: stored data from Spieler, messages from the pick.
    const qint32 a = addPlayer("Adam", "Max", 9, "NEU"), b = addPlayer("Berg");
    fillRound(2, 63);
    addEntrant(2, b);  // 64: full
    // Full is tested before the duplicate: b gets the full-round message.
    auto res = takeOverPlayers(round(2), "DKO", {{a, "Adam alt", 1, 1}, {b, "Berg alt", 1, 2}}, "2");
    EXPECT_EQ(res[0].outcome, Outcome::RoundFull);
    EXPECT_EQ(res[1].outcome, Outcome::RoundFull);
    // This leaves 63 entrants, Berg among them. Berg is now refused as a duplicate and uses up no
    // place, so Adam still gets the 64th.
    sql("delete from T_Spieler WHERE Spielerid = 100000");
    res = takeOverPlayers(round(2), "DKO", {{b, "Berg alt", 1, 2}, {a, "Adam alt", 1, 1}}, "2");
    EXPECT_EQ(res[0].outcome, Outcome::AlreadyEntrant);
    EXPECT_EQ(outcomeMessage(res[0]), "Berg alt " + state().texts.MsgAnmelden);
    EXPECT_EQ(res[1].outcome, Outcome::Entered);
    // The last part is Adam's place 1, used as his seed under code "2".
    EXPECT_EQ(scalar("select Nachname || '/' || Vereink || '/' || passnr || '/' || Setzung from T_Spieler "
                     "WHERE Spielerid = ?", {a}).toString(),
              "Adam/NEU/P-Adam/1");
}

TEST_F(Entrants, TakeOverListReadsTheEarlierRoundInTheGivenOrder)
{
    const char* order = "Platz, pointsd desc, pointsp desc, gamesd desc, gamesp desc";
    // The two difference columns are computed here, because the order clause sorts by them.
    auto add = [&](qint32 pid, const char* n, int grp, int platz, int pp, int pm, int gp, int gm) {
        sql("insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Gruppe, Platz, pointsp, "
            "pointsm, pointsd, gamesp, gamesm, gamesd, Vereink, Teamk) values(?, 1, ?, ?, 'V', ?, ?, ?, ?, ?, ?, ?, "
            "?, 'K', 'T')",
            {kTour, pid, n, grp, platz, pp, pm, pp - pm, gp, gm, gp - gm});
    };
    // Added in the reverse of the expected order. Both players with Platz 1 tie on the first key,
    // and the point difference decides: 8 - 0 = 8 for ErsterStark against 4 - 4 = 0 for Erster.
    add(1, "Zweiter", 1, 2, 6, 2, 13, 9);
    add(2, "Erster", 2, 1, 4, 4, 10, 10);
    add(3, "ErsterStark", 1, 1, 8, 0, 16, 4);
    // Belongs to round 2 and must not turn up in the list for round 1.
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Platz) values(?, 2, 9, 1)", {kTour});
    const auto rows = standings(kTour, 1, order);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Nachname, "ErsterStark");
    EXPECT_EQ(rows[1].Nachname, "Erster");
    EXPECT_EQ(rows[2].Nachname, "Zweiter");
    EXPECT_EQ(rows[2].pointsp, 6);
    EXPECT_EQ(rows[2].pointsm, 2);
    EXPECT_EQ(rows[2].gamesp, 13);
    EXPECT_EQ(rows[2].gamesm, 9);
    EXPECT_EQ(rows[2].Gruppe, 1);
    EXPECT_EQ(standings(kTour, 1, "Gruppe, Platz").first().Nachname, "ErsterStark");
    EXPECT_TRUE(standings(kTour, 5, order).isEmpty());
}

TEST_F(Entrants, SeedForCodeKeepsOnlyRealSeeds)
{
    // The last two values are group and place. A place of 0 is no valid seed and falls back to 99.
    // Code "1" takes group 3, and code "0" ignores both numbers.
    EXPECT_EQ(seedForCode("2", {1, "", 1, 0}), 99);  // unplaced
    EXPECT_EQ(seedForCode("1", {1, "", 3, 0}), 3);
    EXPECT_EQ(seedForCode("0", {1, "", 3, 4}), 99);
}

}  // namespace
}  // namespace kordavin::test
