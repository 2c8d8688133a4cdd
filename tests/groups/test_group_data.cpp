// Group sizes, the group draw, the schedules, saving results with their
// standings, the hand-set placing, a withdrawal and the page size.
#include "groups_fixture.h"

#include "foundation/seams.h"

using namespace kordavin;
using namespace kordavin::groups;
using kordavin::test::GroupsFixture;

namespace {

// Writes each kind of group as groups/players, so 10 entrants in 3 groups read "1/4 2/3": one
// group of four and two of three. The second part appears only where the division leaves a
// remainder, which lets a single string comparison check sizes, order and the size flag together.
QString sizesText(const GroupSizes& s)
{
    QString t = QStringLiteral("%1/%2").arg(s.first.groups).arg(s.first.players);
    if (s.second)
        t += QStringLiteral(" %1/%2").arg(s.second->groups).arg(s.second->players);
    return t + (s.tooLarge ? QStringLiteral(" too large") : QString());
}

}  // namespace

TEST(GroupSizesTest, SizesOfEntrantsAndGroups)
{
    // 17 entrants in 2 groups need a group of 9 and are flagged, while 16 give two groups of 8 and
    // are not, so these two rows pin the limit at 8. No entrants at all still yield the requested
    // groups, with 0 players each.
    const struct {
        int n, g;
        const char* expected;
    } cases[] = {
        {10, 3, "1/4 2/3"}, {12, 3, "3/4"}, {17, 2, "1/9 1/8 too large"}, {16, 2, "2/8"}, {0, 3, "3/0"}, {7, 1, "1/7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizesText(computeGroupSizes(c.n, c.g)), c.expected) << c.n << "/" << c.g;
}

TEST(GroupSizesTest, GroupCountMustBeAWholeNumberUpToTheEntrants)
{
    // Leading blanks are accepted.
    EXPECT_EQ(parseGroupCount(" 3", 10), 3);
    // One group is valid even with no entrants, so the upper bound never falls below 1.
    EXPECT_EQ(parseGroupCount("1", 0), 1);
    // "11" is just one above the 10 entrants, and the twenty-digit number exceeds even an unsigned
    // 64-bit integer, so an overflow must count as a refusal and not wrap into the valid range.
    for (const char* bad : {"0", "-1", "2,5", "2.5", "abc", "", "11", "99999999999999999999"})
        EXPECT_FALSE(parseGroupCount(bad, 10)) << bad;
}

class GroupDrawTest : public GroupsFixture {};

TEST_F(GroupDrawTest, RefusedDrawsChangeNothing)
{
    // A member, a schedule row and a group count of 4 are put in place first. Without them, a draw
    // that cleared the round before noticing its refusal would look the same as one that touched
    // nothing.
    addMember(1, 1, 1);
    sql("insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(?, ?, 1, 1)", {kTour, kRound});
    sql("update Pokalanrunden set Gruppen = 4 WHERE Pokalanid = ? AND Rundenid = ?", {kTour, kRound});

    addEntrants(17);
    // 17 entrants in 2 groups would need a group of 9.
    EXPECT_EQ(groupDraw(round(), 2).outcome, DrawOutcome::GroupTooLarge);
    EXPECT_EQ(groupDraw(round(), 0).outcome, DrawOutcome::BadGroupCount);
    // 18 is one group more than there are entrants.
    EXPECT_EQ(groupDraw(round(), 18).outcome, DrawOutcome::BadGroupCount);
    // This brings the total to 129. In 20 groups the largest would have only 7 players, so the
    // refusal comes from the number of entrants and not from the group size.
    addEntrants(129 - 17, 100);
    EXPECT_EQ(groupDraw(round(), 20).outcome, DrawOutcome::TooManyEntrants);

    EXPECT_EQ(count("T_Gruppen"), 1);
    EXPECT_EQ(count("T_RRSchema"), 1);
    EXPECT_EQ(readRoundSettings(round()).gruppen, 4) << "the group count is written by a successful draw only";
}

TEST_F(GroupDrawTest, SeedsAreDealtInTurnAndTheRestIsDrawn)
{
    // Players 11 to 15 carry seeds 1 to 5, so the player id minus 10 is the seed. The three
    // entrants added afterwards are the ones left to be drawn.
    for (int s = 1; s <= 5; ++s)
        addEntrant(10 + s, s);
    addEntrants(3, 50);
    Random::setFixedSeed(4);
    const DrawResult r = groupDraw(round(), 2);
    ASSERT_EQ(r.outcome, DrawOutcome::Done);
    EXPECT_EQ(r.placed, 8);
    // With two groups the seeds alternate and the position rises after each pair: seed 5 is the
    // third one dealt to group 1. These places do not depend on the generator.
    const QVector<QPair<int, int>> expected{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}};  // seed s: group, Pos
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(groupOf(10 + s), expected[s - 1].first) << "seed " << s;
        EXPECT_EQ(scalar("select Pos from T_Gruppen WHERE Spielerid = ?", {10 + s}).toInt(), expected[s - 1].second);
    }
    // The seeds leave 3 players in group 1 and 2 in group 2, so the three drawn entrants must be
    // split one and two to reach four each.
    EXPECT_EQ(count("T_Gruppen", "Gruppe = 1"), 4);
    EXPECT_EQ(count("T_Gruppen", "Gruppe = 2"), 4);
    // Positions run 1..4 in each group.
    EXPECT_EQ(scalar("select group_concat(Pos) from (select Pos from T_Gruppen WHERE Gruppe = 2 ORDER BY Pos)").toString(),
              "1,2,3,4");
    EXPECT_EQ(readRoundSettings(round()).gruppen, 2);
    // No rows may remain in W_Auslosung once the draw is done.
    EXPECT_EQ(count("W_Auslosung"), 0);
}

TEST_F(GroupDrawTest, TeamMatesAreKeptApartWhateverTheGeneratorSays)
{
    // Seeds 1 and 2 of teams 7 and 8 head the groups; the two unseeded team
    // mates must each go to the other team's group.
    addEntrant(1, 1, 7);
    addEntrant(2, 2, 8);
    // 99 stands for no seed here, so this player is drawn and not dealt.
    addEntrant(3, 99, 7);
    addEntrant(4, 99, 8);
    // A draw that ignored teams would still get a two-way split right about half the time, so a
    // single generator seed proves little. Twelve in a row would pass by luck only about once in
    // 4096 runs. Each draw replaces the one before it, so the loop needs no clean-up.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Random::setFixedSeed(seed);
        ASSERT_EQ(groupDraw(round(), 2).outcome, DrawOutcome::Done);
        EXPECT_EQ(groupOf(3), 2) << "seed " << seed;
        EXPECT_EQ(groupOf(4), 1) << "seed " << seed;
    }
    // When everybody left shares the team, they are placed all the same.
    sql("update T_Spieler set Teamid = 7");
    // With one group and one team there is no way to separate anyone. Keeping team mates apart is
    // therefore a preference that gives way, not a reason to refuse the draw.
    ASSERT_EQ(groupDraw(round(), 1).outcome, DrawOutcome::Done);
    EXPECT_EQ(count("T_Gruppen", "Gruppe = 1"), 4);
}

TEST_F(GroupDrawTest, SameSeedSameDrawAndOnlyThisRoundIsCleared)
{
    // A second round gets its own schedule, standings and member rows, so that a delete lacking
    // the round condition shows up in the counts below.
    addRound(3);
    addEntrants(20);
    sql("insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(?, ?, 1, 1)", {kTour, kRound});
    sql("insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(?, 3, 1, 1)", {kTour});
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Gruppe, Platz) values(?, ?, 1, 1)", {kTour, kRound});
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Gruppe, Platz) values(?, 3, 1, 1)", {kTour});
    addMember(1, 1, 999, 3);

    // Gives the whole draw as one text of group:player pairs. The subquery sorts by group and
    // position, so two texts are equal only if every player has the same place.
    auto drawn = [&] {
        return scalar("select group_concat(Gruppe || ':' || Spielerid) from (select Gruppe, Spielerid from T_Gruppen "
                      "WHERE Rundenid = ? ORDER BY Gruppe, Pos)",
                      {kRound})
            .toString();
    };
    Random::setFixedSeed(77);
    ASSERT_EQ(groupDraw(round(), 3).outcome, DrawOutcome::Done);
    const QString first = drawn();
    // The first draw has moved the generator on, so the same seed must be set again before the
    // result can repeat.
    Random::setFixedSeed(77);
    ASSERT_EQ(groupDraw(round(), 3).outcome, DrawOutcome::Done);
    EXPECT_EQ(drawn(), first);

    EXPECT_EQ(count("T_RRSchema", "Rundenid = ?", {kRound}), 0);
    EXPECT_EQ(count("T_Tabelle", "Rundenid = ?", {kRound}), 0);
    EXPECT_EQ(count("T_RRSchema", "Rundenid = 3"), 1);
    EXPECT_EQ(count("T_Tabelle", "Rundenid = 3"), 1);
    EXPECT_EQ(count("T_Gruppen", "Rundenid = 3"), 1);
    // Two draws have run for 20 entrants; 40 rows here would mean the second added to the first.
    EXPECT_EQ(count("T_Gruppen", "Rundenid = ?", {kRound}), 20);
    // Sizes 7, 7, 6.
    EXPECT_EQ(scalar("select group_concat(n) from (select count(*) n from T_Gruppen WHERE Rundenid = ? GROUP BY "
                     "Gruppe ORDER BY Gruppe)",
                     {kRound})
                  .toString(),
              "7,7,6");
}

class ScheduleTest : public GroupsFixture {};

TEST_F(ScheduleTest, GroupsOfFourAndThreeGetThePatternsOfTheirSize)
{
    sql("update Pokalanrunden set Gruppen = 2");
    // Ids are ten times the group plus the position, which lets the expected pairings be computed
    // from the pattern's position numbers.
    for (int p = 1; p <= 4; ++p)
        addMember(1, p, 10 + p);
    for (int p = 1; p <= 3; ++p)
        addMember(2, p, 20 + p);
    const ScheduleResult r = buildSchedule(round());
    ASSERT_TRUE(r.ok);
    // Everyone meets everyone once: 4 * 3 / 2 = 6 matches and 3 * 2 / 2 = 3.
    EXPECT_EQ(r.matches, 6 + 3);
    EXPECT_TRUE(scheduleWarning(r).isEmpty());

    for (int g = 1; g <= 2; ++g) {
        // The group's size selects its pattern through s1_sid.
        const int n = g == 1 ? 4 : 3;
        // Adding g * 10 turns a position into a player id, so positions 1 and 4 in group 2 would
        // read 21-24. The sort by s1_spieltag and then rowid is the order in which the matches
        // must be numbered.
        const QString expected =
            scalar("select group_concat(a || '-' || b) from (select s1_team1 + ? a, s1_team2 + ? b from RRSchema "
                   "WHERE s1_sid = ? ORDER BY s1_spieltag, rowid)",
                   {g * 10, g * 10, n})
                .toString();
        const QString actual = scalar("select group_concat(Spielerid1 || '-' || Spielerid2) from (select Spielerid1, "
                                      "Spielerid2 from T_RRSchema WHERE Gruppe = ? ORDER BY Spielid)",
                                      {g})
                                   .toString();
        EXPECT_EQ(actual, expected) << "group " << g;
        // Match numbers start again at 1 in each group, so a Spielid identifies a match only
        // together with its group.
        EXPECT_EQ(scalar("select group_concat(Spielid) from (select Spielid from T_RRSchema WHERE Gruppe = ? "
                         "ORDER BY Spielid)",
                         {g})
                      .toString(),
                  g == 1 ? "1,2,3,4,5,6" : "1,2,3");
    }
}

TEST_F(ScheduleTest, GroupsThatGetNoMatchesAreReported)
{
    sql("update Pokalanrunden set Gruppen = 2");
    addMember(1, 1, 11);
    addMember(1, 2, 12);
    addMember(2, 1, 21);  // a group of one: no pattern
    addMember(3, 1, 31);  // above the group count
    addMember(3, 2, 32);
    // The pattern for two players gains a row that pairs position 1 with position 3. A group of
    // two has no third position, so this row must be skipped without failing the build.
    sql("insert into RRSchema(s1_sid, s1_spieltag, s1_team1, s1_team2) values(2, 2, 1, 3)");  // names nobody
    const ScheduleResult r = buildSchedule(round());
    ASSERT_TRUE(r.ok);
    // Only 11 against 12 is left: group 2 has nobody to pair, and group 3 lies above the count of
    // 2 and is not scheduled although it has two members.
    EXPECT_EQ(r.matches, 1);
    EXPECT_EQ(r.groupsWithoutMatches, QVector<int>{2});
    EXPECT_EQ(r.groupsBeyondCount, QVector<int>{3});
    const QString w = scheduleWarning(r);
    // The warning must name both kinds of group, the one without matches and the one beyond the
    // count.
    EXPECT_TRUE(w.contains("2") && w.contains("3")) << w.toStdString();
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 3"), 0);
}

TEST_F(ScheduleTest, OneGroupRebuildKeepsTheOtherGroups)
{
    sql("update Pokalanrunden set Gruppen = 2");
    for (int p = 1; p <= 3; ++p) {
        addMember(1, p, 10 + p);
        addMember(2, p, 20 + p);
    }
    ASSERT_TRUE(buildSchedule(round()).ok);
    for (int g = 1; g <= 2; ++g) {
        QVector<TypedResult> typed;
        for (const Match& m : readMatches(round(), g))
            typed.append({m.spielid, 3, 1});
        // Both groups need results and standings before the rebuild, otherwise nothing could show
        // which of them were kept.
        ASSERT_TRUE(saveGroupResults(round(), g, typed, rules(), "Vorrunde"));
    }
    // A fourth member changes group 1 from the pattern of 3 matches to that of 6, so the rebuild
    // has to read the members afresh.
    addMember(1, 4, 14);
    const ScheduleResult r = buildGroupSchedule(round(), 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.matches, 6);
    // Not even pairings that exist in both the old and the new schedule may keep their result.
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 1 AND (games1 <> 0 OR games2 <> 0)"), 0);
    EXPECT_EQ(count("T_Tabelle", "Gruppe = 1"), 0);
    EXPECT_EQ(count("T_RRSchema", "Gruppe = 2 AND games1 = 3"), 3);
    EXPECT_EQ(count("T_Tabelle", "Gruppe = 2"), 3);
    // A new schedule of the round throws every result away.
    ASSERT_TRUE(buildSchedule(round()).ok);
    EXPECT_EQ(count("T_Tabelle"), 0);
    EXPECT_EQ(count("T_RRSchema", "games1 <> 0"), 0);
}

class SaveResultsTest : public GroupsFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the statements below work on the database it
        // provides.
        GroupsFixture::SetUp();
        sql("update Pokalanrunden set Gruppen = 1");
        addMember(1, 1, 40001);
        addMember(1, 2, 40002);
        addMember(1, 3, 40003);
        addEntrants(0);
        // The members also need entrant rows, because withdrawing one is checked to remove him
        // from both T_Gruppen and T_Spieler.
        for (qint32 id : {40001, 40002, 40003})
            addEntrant(id);
        ASSERT_TRUE(buildSchedule(round()).ok);
    }
    // Gives every match now in group 1 the same result. The match numbers are read back from the
    // schedule, so it must be built before this is called.
    QVector<TypedResult> allResults(int g1, int g2)
    {
        QVector<TypedResult> t;
        for (const Match& m : readMatches(round(), 1))
            t.append({m.spielid, g1, g2});
        return t;
    }
};

TEST_F(SaveResultsTest, SavingWritesResultsAndRebuildsTheStandings)
{
    QVector<TypedResult> t = allResults(3, 1);
    // The third match becomes a draw, which leaves two wins and one draw among three matches.
    t[2] = {t[2].spielid, 2, 2};
    ASSERT_TRUE(saveGroupResults(round(), 1, t, rules(), "Vorrunde 2"));
    EXPECT_EQ(count("T_RRSchema", "games1 = 3 AND games2 = 1"), 2);
    const auto rows = readStandings(round(), 1);
    ASSERT_EQ(rows.size(), 3);
    int pointsp = 0, pointsm = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // Rows come back in order of placing, numbered from 1 without gaps.
        EXPECT_EQ(rows[i].platz, i + 1);
        pointsp += rows[i].pointsp;
        pointsm += rows[i].pointsm;
    }
    // Each win brings 2 points and the draw 1 to either side, 6 in all. Whatever one player gains
    // is booked against his opponent, so both sums agree.
    EXPECT_EQ(pointsp, 2 + 2 + 1 + 1);
    EXPECT_EQ(pointsp, pointsm);
    EXPECT_EQ(scalar("select Rundenbezeichnung from T_Tabelle WHERE Spielerid = 40001").toString(), "Vorrunde 2");
    EXPECT_EQ(scalar("select Nachname from T_Tabelle WHERE Spielerid = 40003").toString(), "S40003");

    // Saving again replaces the rows instead of adding to them.
    ASSERT_TRUE(saveGroupResults(round(), 1, t, rules(), "Vorrunde 2"));
    EXPECT_EQ(count("T_Tabelle"), 3);
}

TEST_F(SaveResultsTest, AMatchThatIsGoneRefusesTheWholeSave)
{
    QVector<TypedResult> t = allResults(3, 0);
    // The unknown match comes last, after three valid ones, so results already handled before it
    // is met must not remain in the tables.
    t.append({99, 3, 0});
    EXPECT_FALSE(saveGroupResults(round(), 1, t, rules(), "R"));
    EXPECT_EQ(count("T_RRSchema", "games1 <> 0"), 0);
    EXPECT_EQ(count("T_Tabelle"), 0);
}

TEST_F(SaveResultsTest, HandSetPlacingStaysUntilTheResultsChange)
{
    ASSERT_TRUE(saveGroupResults(round(), 1, allResults(3, 1), rules(), "R"));
    // The second argument is the highest place allowed, here 3 for three rows, which makes "4" the
    // first value above the range.
    EXPECT_EQ(parsePlacing("3", 3), 3);
    for (const char* bad : {"0", "4", "x", "", "1.5", "-2"})
        EXPECT_FALSE(parsePlacing(bad, 3)) << bad;
    EXPECT_EQ(setPlacing(readStandings(round(), 1)[0].id + 1000, 2), EditOutcome::NoRecord);
    // Joins player, place and the kzdv mark in order of player, so a change of placing alters the
    // text but the order of its entries stays fixed.
    const auto table = [this] {
        return scalar("select group_concat(Spielerid || ':' || Platz || kzdv, ' ') from "
                      "(select * from T_Tabelle ORDER BY Spielerid)").toString();
    };
    // The organiser puts the first on 3 and the third on 1.
    const auto decide = [this] {
        // The rows are read once, before either change, so indexes 0 and 2 still mean the computed
        // first and third when the second placing is set.
        const auto rows = readStandings(round(), 1);
        ASSERT_EQ(rows.size(), 3);
        ASSERT_EQ(setPlacing(rows[0].id, 3), EditOutcome::Done);
        ASSERT_EQ(setPlacing(rows[2].id, 1), EditOutcome::Done);
    };
    const auto save = [this](const QVector<TypedResult>& results, PointRules points) {
        StandingsRules r = rules();
        r.points = points;
        // missing starts as true so that the check below proves the save really writes it.
        bool recomputed = false, missing = true;
        EXPECT_TRUE(saveGroupResults(round(), 1, results, r, "R", &missing, &recomputed));
        EXPECT_FALSE(missing);
        return recomputed;
    };
    const QString computed = table();
    decide();
    const QString byHand = table();
    EXPECT_NE(byHand, computed);
    EXPECT_EQ(count("T_Tabelle", "kzdv = '*' AND platzhand <> 0"), 2);

    // Saves that change nothing keep the decision and the whole table.
    EXPECT_FALSE(save(allResults(3, 1), {2, 1}));
    EXPECT_FALSE(save(allResults(3, 1), {2, 1}));
    EXPECT_EQ(table(), byHand);

    // Other points give another table: rebuilt, and the caller is told.
    EXPECT_TRUE(save(allResults(3, 1), {3, 1}));
    EXPECT_EQ(count("T_Tabelle", "platzhand <> 0"), 0);

    // A changed result likewise.
    EXPECT_FALSE(save(allResults(3, 1), {2, 1}));
    // The save just before returned to 2 points and still reported nothing, because the preceding
    // rebuild had left no hand-set placing to lose. The placing is set again so that the changed
    // result has one to discard.
    decide();
    QVector<TypedResult> changed = allResults(3, 1);
    // Reversing the second match from 3:1 to 1:3 is enough to discard the decision.
    changed[1] = {changed[1].spielid, 1, 3};
    EXPECT_TRUE(save(changed, {2, 1}));
    EXPECT_EQ(count("T_Tabelle", "platzhand <> 0"), 0);
    EXPECT_EQ(count("T_Tabelle", "kzdv = '*'"), 0);
    EXPECT_FALSE(save(changed, {2, 1})) << "nothing set by hand any more";
}

TEST_F(SaveResultsTest, WithdrawnMemberLeavesHisMatchesForHisOpponents)
{
    ASSERT_TRUE(saveGroupResults(round(), 1, allResults(3, 1), rules(), "R"));
    // The members are read before the withdrawal, so the id and the copied player data stay at
    // hand for the checks after his rows are gone.
    const QVector<Member> m = readMembers(round(), 1);
    ASSERT_EQ(m.size(), 3);
    ASSERT_EQ(withdrawMember(round(), m[1].id), EditOutcome::Done);
    EXPECT_EQ(count("T_Gruppen"), 2);
    EXPECT_EQ(count("T_Spieler", "Spielerid = ?", {m[1].copy.Spielerid}), 0);
    EXPECT_EQ(count("T_Spieler"), 2);
    EXPECT_EQ(count("T_RRSchema"), 3) << "his matches stay until the group's schedule is rebuilt";
    EXPECT_EQ(withdrawMember(round(), m[1].id), EditOutcome::NoRecord);

    // All three matches are still accepted, including the two against the withdrawn player, but
    // only the two remaining members get a standings row.
    ASSERT_TRUE(saveGroupResults(round(), 1, allResults(3, 1), rules(), "R"));
    EXPECT_EQ(count("T_Tabelle"), 2);
    // Every match has 4 legs: the match of the two who stay is booked for
    // both, each match against him for one of them only.
    const qint64 legs = scalar("select sum(gamesp) + sum(gamesm) from T_Tabelle").toLongLong();
    // Each 3:1 match adds 4 legs, won plus lost, to every player it is booked for: 8 for the match
    // between the two who stay and 4 for each of the others, 16 in all.
    EXPECT_EQ(legs, 2 * 4 + 4 + 4);
}

TEST_F(GroupsFixture, PageSizeFollowsTheLargestGroup)
{
    sql("update Pokalanrunden set Gruppen = 3");
    // The cases share one database, so a group is emptied before it is filled again; with n = 0 it
    // simply stays empty.
    auto fill = [&](int g, int n) {
        sql("delete from T_Gruppen WHERE Gruppe = ?", {g});
        for (int p = 1; p <= n; ++p)
            addMember(g, p, g * 100 + p);
    };
    const struct {
        // The largest group decides, wherever it stands: up to 4 players allow 8 groups to a page,
        // 5 to 7 allow 4, and 8 allow 2. In {3, 8, 7} it is the second group, and with all groups
        // empty the page takes 8.
        int a, b, c, size;
    } cases[] = {{4, 4, 3, 8}, {5, 4, 4, 4}, {7, 7, 6, 4}, {8, 5, 4, 2}, {3, 8, 7, 2}, {0, 0, 0, 8}};
    for (const auto& c : cases) {
        fill(1, c.a);
        fill(2, c.b);
        fill(3, c.c);
        EXPECT_EQ(groupPageSize(round(), 3), c.size) << c.a << "," << c.b << "," << c.c;
    }
}
