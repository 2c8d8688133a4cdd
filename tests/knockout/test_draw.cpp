// The knock-out draw as plain functions: the limit test, the entrant list
// with its spread positions, the draw groups and positions, the team filter,
// the construction of the games and the all-or-nothing transaction.
#include "test_draw_fixture.h"

#include "foundation/shared_state.h"
#include "knockout/draw_entrants.h"

#include <cctype>
#include <string>

using namespace kordavin;
using namespace kordavin::knockout;

namespace kordavin::test {
namespace {

// Exercises the knock-out draw at two levels: whole draws against a test database, and the
// spreading and placing functions on entrant lists built in memory. A database test creates a
// round, fills it with entrants, calls the draw and then reads the stored groups and games back.
// Tests of a refused or failed draw take a snapshot just before the call and compare it
// afterwards, so every preparing statement has to come before the snapshot. The placing tests pass
// in their own picker instead of chance, which makes the result exact.
class Draw : public DrawFixture {};

// ---------------------------------------------------------------- limit test

std::string fieldName(const char* mode, int entrants) { return std::string(mode) + std::to_string(entrants); }

// One field size on either side of a mode's limit. The expected sheets are compared only when the
// draw goes through, so refused rows leave them empty.
struct LimitCase {
    const char* mode;
    int entrants;
    bool drawn;
    QVector<int> sheets;
};

// The parameter comes in through WithParamInterface because DrawFixture already brings the
// googletest base class; TestWithParam would bring in a second one.
class DrawLimit : public DrawFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DrawLimit, RefusesOversizedFieldsWithoutTouchingTheEarlierDraw)
{
    const LimitCase c = GetParam();
    const qint32 rid = round(QString::fromLatin1(c.mode));
    entrants(rid, 4);
    ASSERT_TRUE(draw(rid).ok);
    // Marks the games of the four-entrant draw. The mark shows afterwards whether those games were
    // kept, as after a refusal, or replaced, as after a successful draw.
    sql(QStringLiteral("Update T_KOSchema set Games1 = 3 WHERE Rundenid = ? AND Spielerid1 > 0"), {rid});
    // Four entrants are already in the round, so a field of 65 needs 61 more. The snapshot follows
    // this step, otherwise the new entrants themselves would count as a change.
    entrants(rid, c.entrants - 4, 5);
    const QString before = snapshot();

    const DrawResult r = draw(rid);
    EXPECT_EQ(r.ok, c.drawn) << r.message.toStdString();
    EXPECT_FALSE(r.reported);
    EXPECT_EQ(prompts_->count(), 0);  // the function itself asks nothing
    if (!c.drawn) {
        EXPECT_EQ(r.message, state().texts.MsgPlayerCnt);
        EXPECT_EQ(snapshot(), before);
        return;
    }
    EXPECT_EQ(sheets(rid), c.sheets);
    // No game may carry a result over from the earlier draw, and the next check wants one group
    // row per entrant, so the rows of the first four must not be left over beside the new ones.
    EXPECT_EQ(count(QStringLiteral("T_KOSchema"), QStringLiteral("Rundenid = ? AND Games1 > 0"), {rid}), 0);
    EXPECT_EQ(count(QStringLiteral("T_Gruppen"), QStringLiteral("Rundenid = ?"), {rid}), c.entrants);
}

// Each mode is tested at its largest field and one above it: 64 and 65 for DKO, 128 and 129 for
// KO. The lambda joins mode and size into test names such as DKO65, which stay unique only while
// no pair is repeated.
INSTANTIATE_TEST_SUITE_P(Fields, DrawLimit,
                         ::testing::Values(LimitCase{"DKO", 65, false, {}}, LimitCase{"DKO", 64, true, {60, 61}},
                                           LimitCase{"KO", 129, false, {}},
                                           LimitCase{"KO", 128, true, {1, 81, 82, 83, 84, 85, 86, 87, 88}}),
                         [](const auto& info) { return fieldName(info.param.mode, info.param.entrants); });

TEST_F(Draw, RefusesWhatCannotBeDrawnBeforeAnythingChanges)
{
    const qint32 empty = round(QStringLiteral("KO"));
    const qint32 dkoEmpty = round(QStringLiteral("DKO"));
    const qint32 tooBig = round(QStringLiteral("DKO"), /*gruppen*/ 2);
    // Seventeen entrants in two groups split into 9 and 8, so the larger group is one above the
    // eight that the expected message allows.
    entrants(tooBig, 17);
    const qint32 rr = round(QStringLiteral("RR"));
    entrants(rr, 6);
    const qint32 started = round(QStringLiteral("KO"));
    entrants(started, 6);
    sql(QStringLiteral("Update Pokalanrunden set gestartet = -1 WHERE Rundenid = ?"), {started});
    const QString before = snapshot();

    const struct {
        qint32 round;
        const char* text;
    } cases[] = {
        {empty, "keine Spieler"},
        {dkoEmpty, "keine Spieler"},
        {tooBig, "eine Gruppe hätte 9 Spieler, ein Raster fasst höchstens 8"},
        {rr, "nicht im K.-o.-System"},
        {started, "bereits gestartet"},
        {999, ""},
    };
    // All cases share the one snapshot taken before the loop, so a change made by any of them
    // shows in the comparison after it. For round 999 the text in the table is not used: the
    // expected message comes from the shared state at run time.
    for (const auto& c : cases) {
        const DrawResult r = draw(c.round);
        EXPECT_FALSE(r.ok) << c.round;
        const QString expected = c.round == 999 ? state().texts.MsgNoRecord : QString::fromUtf8(c.text);
        EXPECT_TRUE(r.message.contains(expected)) << r.message.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(Draw, AMissingTemplateIsNamedAndNothingChanges)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 5);
    // The first draw has to succeed, so that there are stored games which the second one could
    // destroy. The template table is dropped before the snapshot, so its absence is part of the
    // state to be kept.
    ASSERT_TRUE(draw(rid).ok);
    sql(QStringLiteral("DROP TABLE KOSchema0"));
    const QString before = snapshot();
    const DrawResult r = draw(rid);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("KOSchema0"))) << r.message.toStdString();
    EXPECT_EQ(snapshot(), before);
}

// A result entered after the user agreed to lose the others is not dropped.
TEST_F(Draw, ADrawRefusesWhenMoreGamesWerePlayedThanConfirmed)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 12);
    ASSERT_TRUE(draw(rid).ok);
    sql(QStringLiteral("Update T_KOSchema set Games1 = 2 WHERE Rundenid = ? AND Spielerid1 > 0 AND Spielerid2 > 0"),
        {rid});
    const int played = knockout::playedGameCount(pid, rid);
    // At least two played games are needed, so that confirming one game fewer still passes a count
    // above zero and the refusal comes from the comparison, not from a missing confirmation.
    ASSERT_GT(played, 1);
    // The last argument is the number of played games whose loss was agreed to. With one more game
    // stored than confirmed the draw must refuse and keep all results; with the exact number,
    // further down, it goes through and no played game remains.
    const DrawResult refused = drawRound(pid, rid, {}, played - 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(playedGameCount(pid, rid), played);
    EXPECT_TRUE(drawRound(pid, rid, {}, played).ok);
    EXPECT_EQ(knockout::playedGameCount(pid, rid), 0);
}

// ---------------------------------------------------------------- failure half-way

TEST_F(Draw, AFailureHalfWayLeavesTheEarlierDrawAndItsResults)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 20);
    ASSERT_TRUE(draw(rid).ok);
    // The result and the start time make the earlier games recognisable. Without them a redraw
    // that happened to seat the same players could look like the old draw in the comparison.
    sql(QStringLiteral("Update T_KOSchema set Games1 = 3, Beginn = '19:30:00' WHERE Rundenid = ? AND Spielid = 1"),
        {rid});
    // This scratch row belongs to another round. It is inserted before the snapshot and so is part
    // of the state from which the failing draw starts.
    sql(QStringLiteral("Insert into W_Auslosung(Pokalanid, Rundenid, Spielerid) values(77, 7, 7)"));
    // The games of the second group sheet cannot be written.
    sql(QStringLiteral("CREATE TRIGGER refuse_sheet BEFORE INSERT ON T_KOSchema WHEN NEW.Gruppe = 22 "
                       "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    const QString before = snapshot();

    const DrawResult r = draw(rid);
    EXPECT_FALSE(r.ok);
    // A database failure has already been shown to the user, hence the set flag and the single
    // prompt. The refusals in the limit test are the opposite case: flag unset, no prompt, and the
    // message is left to the caller.
    EXPECT_TRUE(r.reported);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen"))) << r.message.toStdString();
    EXPECT_EQ(prompts_->count(), 1);  // told once, by the database layer
    EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------- entrant list

TEST_F(Draw, ClubMembersGetTheSpreadPositionsAfterTheSeeds)
{
    // Club seeding, 10 entrants: two seeds, five without club or team, three
    // members of one club.
    const qint32 rid = round(QStringLiteral("KO"), 0, /*byClub*/ true);
    entrant(rid, 1, QStringLiteral("Adler"), 0, 0, 1);
    entrant(rid, 2, QStringLiteral("Berger"), 0, 0, 2);
    for (int i = 0; i < 5; ++i)
        entrant(rid, 10 + i, QStringLiteral("Frei %1").arg(i));
    // The ids run against the name order, so sorting by id would give Zander the first free
    // position. Özdemir must sort as if written with O; by plain character code the name would
    // come after Zander.
    entrant(rid, 21, QStringLiteral("Zander"), 5);
    entrant(rid, 22, QStringLiteral("Özdemir"), 5);
    entrant(rid, 23, QStringLiteral("Maier"), 5);
    // Left behind by a draw of another round that stopped half-way.
    sql(QStringLiteral("Insert into W_Auslosung(Pokalanid, Rundenid, Spielerid) values(77, 7, 7)"));
    ASSERT_TRUE(draw(rid).ok);

    QMap<qint32, int> setzung;
    auto q = kdb::Db::query(QStringLiteral("select Spielerid, Setzung from T_Gruppen WHERE Rundenid = ? ORDER BY id"),
                            {rid});
    // If the query fails the map stays empty, and value() then returns 0, which matches none of
    // the expected positions, so the test fails instead of passing unnoticed.
    while (q && q->next())
        setzung.insert(q->value(0).toInt(), q->value(1).toInt());
    EXPECT_EQ(setzung.value(1), 1);
    EXPECT_EQ(setzung.value(2), 2);
    EXPECT_EQ(setzung.value(23), 3);  // Maier, Özdemir, Zander: German name order
    EXPECT_EQ(setzung.value(22), 4);
    EXPECT_EQ(setzung.value(21), 5);
    // Entrants without club or team keep 99 and use up no position, which is why the club members
    // follow the two seeds directly with 3, 4 and 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(setzung.value(10 + i), 99);
    // The entrants' own seeds stay; the scratch list is empty again.
    EXPECT_EQ(count(QStringLiteral("T_Spieler"), QStringLiteral("Rundenid = ? AND Setzung <> 99"), {rid}), 2);
    // The count has no round condition, so the row left behind for round 7 must be gone as well as
    // the rows of this draw.
    EXPECT_EQ(count(QStringLiteral("W_Auslosung")), 0);
    // The spread position travels on into the game slot.
    EXPECT_EQ(scalar(QStringLiteral("select Setzung1 from T_KOSchema WHERE Rundenid = ? AND Spielerid1 = 21 "
                                    "UNION ALL select Setzung2 from T_KOSchema WHERE Rundenid = ? AND Spielerid2 = 21"),
                     {rid, rid})
                  .toInt(),
              5);
}

struct SpreadCase {
    const char* what;
    int entrants;
    QVector<Entrant> list;
    // Seeds keep the value they came with, and entrants with neither club, team nor seed stay at
    // 99.
    QVector<int> expected;  // Setzung after spreading, in list order
};

Entrant member(int verein, int team = 0, int setzung = kNoSeed)
{
    Entrant e;
    e.vereinsid = verein;
    e.teamid = team;
    e.setzung = setzung;
    return e;
}

// Identical copies are enough here, because the positions are handed out by place in the list.
QVector<Entrant> members(int n, int verein, int team = 0)
{
    return QVector<Entrant>(n, member(verein, team));
}

class SpreadTable : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadTable, GivesThePositionsInListOrder)
{
    // A copy is needed: the parameter is const, and applySpreadPositions writes the positions into
    // the list it is given.
    SpreadCase c = GetParam();
    applySpreadPositions(c.list, c.entrants);
    QVector<int> got;
    for (const Entrant& e : c.list)
        got.append(e.setzung);
    EXPECT_EQ(got, c.expected) << c.what;
}

// Fields up to 16 use one order of positions, larger fields another with 32 places. Seeds move the
// counter on without taking its value, so sixteen seeds make the first club member 17, and after
// 32 seeds it starts again at 1. In the last case the team player gets 1, the seed passes over 2
// and keeps its own 1, the entrant without club or team stays at 99 without moving the counter,
// and the last one gets 3.
INSTANTIATE_TEST_SUITE_P(
    Spreading, SpreadTable,
    ::testing::Values(
        SpreadCase{"short table", 16, members(16, 3), {1, 2, 3, 4, 5, 6, 7, 8, 14, 13, 15, 16, 10, 9, 11, 12}},
        SpreadCase{"long table", 17, members(17, 3), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        SpreadCase{"long tail", 40, QVector<Entrant>(16, member(0, 0, 1)) + members(16, 3),
                   QVector<int>(16, 1) + QVector<int>{17, 20, 19, 18, 29, 32, 31, 30, 25, 28, 27, 26, 21, 24, 23, 22}},
        SpreadCase{"counter wraps after 32", 40, QVector<Entrant>(32, member(0, 0, 5)) + members(2, 0, 4),
                   QVector<int>(32, 5) + QVector<int>{1, 2}},
        SpreadCase{"team without club, seeds keep theirs, no club no move", 10,
                   {member(0, 7), member(4, 0, 1), member(0), member(2)},
                   {1, 1, 99, 3}}),
    [](const auto& info) {
        // Googletest accepts only letters, digits and underscores in a test name, so "short table"
        // becomes "short_table". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// ---------------------------------------------------------------- groups and positions

struct GroupCase {
    const char* mode;
    int entrants;
    int seeds;
    // Sizes in group order; the length of the list is also the expected number of groups.
    QVector<int> groupSizes;
    // The lowest position in every group of the draw: 17 for the KO field of eight, 1 in the other
    // cases.
    int firstPos;
};

class DrawGroups : public DrawFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(DrawGroups, DealSeedsInTurnAndFillEveryGroupWithoutGap)
{
    const GroupCase c = GetParam();
    const qint32 rid = round(QString::fromLatin1(c.mode));
    kdb::Db::transaction([&] {
        // Seeded players get an id equal to their seed, so the later check can compare the stored
        // player id with k directly. The padded number keeps name order equal to id order: 002
        // sorts before 010.
        for (int i = 1; i <= c.entrants; ++i)
            entrant(rid, i, QStringLiteral("Spieler %1").arg(i, 3, 10, QLatin1Char('0')), 0, 0, i <= c.seeds ? i : 99);
        return true;
    });
    const DrawResult r = draw(rid);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.groups, c.groupSizes.size());
    EXPECT_FALSE(r.explicitGroups);

    const auto at = positions(rid);
    ASSERT_EQ(at.size(), c.groupSizes.size());
    for (int g = 1; g <= c.groupSizes.size(); ++g) {
        // The keys are distinct and ascending, so the right count together with the right first
        // and last key proves that no position is missing between them.
        const QList<int> pos = at.value(g).keys();
        ASSERT_EQ(pos.size(), c.groupSizes[g - 1]) << "group " << g;
        EXPECT_EQ(pos.first(), c.firstPos);
        EXPECT_EQ(pos.last(), c.firstPos + pos.size() - 1);
    }
    // The k-th seed: group (k - 1) mod G + 1, position start + (k - 1) div G.
    const int groups = int(c.groupSizes.size());
    // With 40 entrants, four groups and five seeds, seed 5 goes to group 4 mod 4 + 1 = 1 at
    // position 1 + 4 div 4 = 2, right behind seed 1.
    for (int k = 1; k <= c.seeds; ++k)
        EXPECT_EQ(at.value((k - 1) % groups + 1).value(c.firstPos + (k - 1) / groups), k) << "seed " << k;
    // Every entrant's own row names his group.
    EXPECT_EQ(count(QStringLiteral("T_Spieler s"),
                    QStringLiteral("s.Rundenid = ? AND s.Gruppe = (select g.Gruppe from T_Gruppen g WHERE "
                                   "g.Rundenid = s.Rundenid AND g.Spielerid = s.Spielerid)"),
                    {rid}),
              c.entrants);
}

// Eight and nine entrants stand on either side of the change of start position. For 67 entrants in
// eight groups, 67 = 8 * 8 + 3, so the first three groups take nine. Forty entrants make four
// groups in KO but a single one in DKO.
INSTANTIATE_TEST_SUITE_P(Fields, DrawGroups,
                         ::testing::Values(GroupCase{"KO", 20, 3, {10, 10}, 1}, GroupCase{"KO", 8, 0, {8}, 17},
                                           GroupCase{"KO", 9, 9, {9}, 1}, GroupCase{"KO", 40, 5, {10, 10, 10, 10}, 1},
                                           GroupCase{"KO", 67, 0, {9, 9, 9, 8, 8, 8, 8, 8}, 1},
                                           GroupCase{"DKO", 40, 4, {40}, 1}),
                         [](const auto& info) { return fieldName(info.param.mode, info.param.entrants); });

TEST(DrawPlacement, TheTeamFilterKeepsTeamMatesApartAsLongAsOthersRemain)
{
    auto e = [](qint32 id, qint32 team) {
        Entrant x;
        x.spielerid = id;
        x.teamid = team;
        return x;
    };
    // Two groups; 1 and 2 play for team 7, 3 for team 8, 4 and 5 for no team.
    const QVector<Entrant> list{e(1, 7), e(2, 7), e(3, 8), e(4, 0), e(5, 0)};
    // Collects the number of candidates the picker is offered at each call, which shows how many
    // the team filter left.
    QVector<int> offered;
    // Always the last candidate, so that the filter shows in who is chosen.
    const auto last = [&](int n) {
        offered.append(n);
        return n - 1;
    };
    // Two groups whose positions start at 1. The picker is given the number of candidates and must
    // return an index below it.
    const QVector<DrawPosition> placed = placeEntrants(list, 2, 1, last);
    // Groups are numbered from 1, so three lists are needed for two groups and the first stays
    // empty.
    QVector<QVector<qint32>> got(3);
    for (const DrawPosition& p : placed)
        got[p.group].append(p.entrant.spielerid);
    // Layer 1: group 1 picks among all five and takes 5 (no team); group 2
    // among 1-4 and takes 4 (no team). Layer 2: group 1 leaves out team 0,
    // offers 1, 2, 3 and takes 3; group 2 leaves out team 0, offers 1, 2 and
    // takes 2. Layer 3: group 1 holds teams 0 and 8, offers 1.
    EXPECT_EQ(offered, (QVector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(got[1], (QVector<qint32>{5, 3, 1}));
    EXPECT_EQ(got[2], (QVector<qint32>{4, 2}));

    // When every remaining entrant shares a team with the group, all of them count.
    offered.clear();
    // Every candidate clashes with the group from the second pick on. A strict filter would leave
    // nobody to choose, so the offers must still run 3, 2, 1 and all three must be placed.
    const QVector<DrawPosition> same = placeEntrants({e(1, 7), e(2, 7), e(3, 7)}, 1, 1, last);
    EXPECT_EQ(offered, (QVector<int>{3, 2, 1}));
    EXPECT_EQ(same.size(), 3);
}

TEST(DrawPlacement, EqualSeedsFollowNameThenPlayerId)
{
    auto seed = [](qint32 id, const char* name, int setzung) {
        Entrant x;
        x.spielerid = id;
        x.nachname = QString::fromUtf8(name);
        x.setzung = setzung;
        return x;
    };
    const QVector<DrawPosition> placed = placeEntrants(
        {seed(7, "Zorn", 5), seed(9, "Ärger", 5), seed(3, "Adler", 5), seed(2, "Adler", 5), seed(8, "Zorn", 4)}, 2, 1,
        [](int) { return 0; });
    QVector<qint32> order;
    for (const DrawPosition& p : placed)
        order.append(p.entrant.spielerid);
    // Seed 4 comes first. Among the equal seeds the two Adlers are ordered by id, 2 before 3, then
    // Ärger sorts like Arger, before Zorn. Dealt to two groups in turn, the third in this order
    // returns to group 1 at position 2, as checked below.
    EXPECT_EQ(order, (QVector<qint32>{8, 2, 3, 9, 7}));
    EXPECT_EQ(placed[2].group, 1);
    EXPECT_EQ(placed[2].pos, 2);
}

TEST_F(Draw, TheSameSeedDrawsTheSameAndEachDrawReplacesTheLast)
{
    const qint32 rid = round(QStringLiteral("KO"), 0, true, true);
    // The mix brings every kind of entrant into the draw: names that repeat every five players,
    // clubs 1 to 3 for the first six, a team for player 7, and seeds 1, 2 and 3 for players 8, 16
    // and 24.
    for (int i = 1; i <= 24; ++i)
        entrant(rid, i, QStringLiteral("Name %1").arg(i % 5), i <= 6 ? i % 3 + 1 : 0, i == 7 ? 4 : 0,
                i % 8 == 0 ? i / 8 : 99);
    // Placings its final table stored: the round keeps them.
    sql(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Platz) values(?, ?, 3, 1)"), {pid, rid});
    sql(QStringLiteral("Update Pokalanrunden set placingskept = -1 WHERE Pokalanid = ? AND Rundenid = ?"), {pid, rid});
    sql(QStringLiteral("Update T_Spieler set sgbezahlt = -1, lostgames = 2 WHERE Rundenid = ? AND Spielerid = 3"), {rid});
    ASSERT_TRUE(draw(rid).ok);
    const QVector<StoredGame> first = games(rid);
    // The highest id before the redraw. Later no game of the round may have an id up to this one,
    // which proves that the games were written anew and not updated in place.
    const qint64 firstMaxId = scalar(QStringLiteral("select max(id) from T_KOSchema")).toLongLong();
    ASSERT_TRUE(draw(rid).ok);
    const QVector<StoredGame> second = games(rid);
    // The sizes must match before the loop below uses one index for both lists.
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(first[i].slot[s].spielerid, second[i].slot[s].spielerid) << i;
    EXPECT_EQ(count(QStringLiteral("T_KOSchema"), QStringLiteral("Rundenid = ? AND id <= ?"), {rid, firstMaxId}), 0);
    EXPECT_EQ(count(QStringLiteral("T_Gruppen"), QStringLiteral("Rundenid = ?"), {rid}), 24);
    // The round's stored placings follow its new games, in which nobody has
    // played yet; the entrants' own columns stay.
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 0);
    EXPECT_EQ(count(QStringLiteral("T_Spieler"), QStringLiteral("sgbezahlt = -1 AND lostgames = 2")), 1);

    // The two draws before this came out alike. With a different seed, at least one game must have
    // another player in its first slot; otherwise the draw would not depend on the random numbers
    // at all.
    Random::setFixedSeed(815);
    ASSERT_TRUE(draw(rid).ok);
    const QVector<StoredGame> third = games(rid);
    bool differs = false;
    for (int i = 0; i < first.size(); ++i)
        differs = differs || first[i].slot[0].spielerid != third[i].slot[0].spielerid;
    EXPECT_TRUE(differs);
}

// ---------------------------------------------------------------- the games

TEST_F(Draw, ASmallKnockOutPlaysInGamesNineToTwelve)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 5);
    ASSERT_TRUE(draw(rid).ok);
    const auto at = positions(rid).value(1);
    QMap<int, StoredGame> byGame;
    for (const StoredGame& g : games(rid)) {
        // With all games on one sheet the game number alone is a unique key for the map.
        EXPECT_EQ(g.sheet, 1);
        byGame.insert(g.spielid, g);
    }
    // Positions expected in games 9 to 12, first and second slot, where 0 stands for a bye, stored
    // as player id -1. Five entrants in a field of eight leave three byes; positions 17, 18 and 19
    // get them, while 20 and 21 meet in game 10.
    const int expected[4][2] = {{17, 0}, {20, 21}, {18, 0}, {19, 0}};
    for (int k = 9; k <= 12; ++k)
        for (int s = 0; s < 2; ++s) {
            const int pos = expected[k - 9][s];
            EXPECT_EQ(byGame[k].slot[s].spielerid, pos ? at.value(pos) : -1) << "game " << k << " slot " << s + 1;
        }
    // An untouched first-round slot is the template's bye.
    EXPECT_EQ(byGame[9].slot[1].setzung, 99);
    EXPECT_EQ(byGame[9].slot[1].nachname, QString());
    // A slot that nobody was drawn into holds 0, unlike the -1 of a bye.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(byGame[k].slot[0].spielerid, 0) << k;
}

struct ByeCase {
    const char* mode;
    int entrants;
    // Only this sheet is examined; games on other sheets are skipped.
    int sheet;
    QVector<int> full;  // games of the sheet with two entrants
    QVector<int> byes;  // games with an entrant against a bye
};

class DrawByes : public DrawFixture, public ::testing::WithParamInterface<ByeCase> {};

TEST_P(DrawByes, FallToTheLowestPositions)
{
    const ByeCase c = GetParam();
    const qint32 rid = round(QString::fromLatin1(c.mode));
    entrants(rid, c.entrants);
    ASSERT_TRUE(draw(rid).ok);
    QVector<int> full, byes;
    for (const StoredGame& g : games(rid)) {
        if (g.sheet != c.sheet)
            continue;
        // An id above 0 is an entrant, -1 a bye and 0 an open slot. A game with one entrant and an
        // open slot is therefore counted in neither list.
        const bool a = g.slot[0].spielerid > 0, b = g.slot[1].spielerid > 0;
        if (a && b)
            full.append(g.spielid);
        else if ((a && g.slot[1].spielerid == -1) || (b && g.slot[0].spielerid == -1))
            byes.append(g.spielid);
    }
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(byes, c.byes);
}

// Both ends are included; the list is empty when from is greater than to.
QVector<int> range(int from, int to)
{
    QVector<int> v;
    for (int i = from; i <= to; ++i)
        v.append(i);
    return v;
}

// Twice the full games plus the byes gives the field: for KO 12 that is 2 * 4 + 4, for DKO 17 it
// is 2 * 1 + 15 and for DKO 20 it is 2 * 4 + 12.
INSTANTIATE_TEST_SUITE_P(Fields, DrawByes,
                         ::testing::Values(ByeCase{"KO", 12, 1, {2, 3, 6, 7}, {1, 4, 5, 8}},
                                           ByeCase{"KO", 16, 1, range(1, 8), {}},
                                           ByeCase{"DKO", 16, 1, range(1, 8), {}},
                                           ByeCase{"DKO", 17, 21, {16}, range(1, 15)},
                                           ByeCase{"DKO", 20, 21, {4, 8, 12, 16}, {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}},
                                           ByeCase{"DKO", 64, 61, range(1, 32), {}}),
                         [](const auto& info) { return fieldName(info.param.mode, info.param.entrants); });

TEST_F(Draw, TheSheetWithoutDrawnEntrantsWaitsForItsFeedersInsteadOfHoldingByes)
{
    for (const char* mode : {"KO", "DKO"}) {
        const qint32 rid = round(QString::fromLatin1(mode));
        entrants(rid, 17);
        ASSERT_TRUE(draw(rid).ok);
        // With 17 entrants these sheets receive no drawn players, so their slots must be open (0)
        // and not byes (-1).
        const int feederSheet = QLatin1String(mode) == QLatin1String("KO") ? 1 : 20;
        int emptied = 0;
        for (const StoredGame& g : games(rid)) {
            if (g.sheet != feederSheet)
                continue;
            for (const StoredSlot& s : g.slot) {
                EXPECT_EQ(s.spielerid, 0) << mode << " game " << g.spielid;
                EXPECT_EQ(s.setzung, 99);
                ++emptied;
            }
        }
        // Makes sure the sheet existed at all; without any matching game the checks inside the
        // loop would never run.
        EXPECT_GT(emptied, 0);
    }
}

TEST_F(Draw, ExplicitGroupsGetSheetsOfTheirOwnWhoseLinksNameThem)
{
    const qint32 rid = round(QStringLiteral("KO"), /*gruppen*/ 3);
    entrants(rid, 30);
    const DrawResult r = draw(rid);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.explicitGroups);
    EXPECT_EQ(r.groups, 3);
    EXPECT_EQ(sheets(rid), (QVector<int>{1, 2, 3}));
    QString link13;
    for (const StoredGame& g : games(rid)) {
        for (const QString& link : {g.winnerLink, g.loserLink})
            if (!link.isEmpty()) {
                // The number before the first dash of a link must be the sheet on which the game
                // itself stands.
                EXPECT_TRUE(link.startsWith(QString::number(g.sheet) + QLatin1Char('-'))) << link.toStdString();
            }
        if (g.sheet == 3 && g.spielid == 9)
            link13 = g.winnerLink;
    }
    // The template names sheet 1 in this link, so the leading 3 in the stored game of the third
    // group must have been put in by the draw.
    EXPECT_EQ(scalar(QStringLiteral("select Spielid_Gewinner from KOSchema1 WHERE Spielid = 9")).toString(),
              QStringLiteral("1-13-1"));
    EXPECT_EQ(link13, QStringLiteral("3-13-1"));
    // Each group has ten entrants for eight first-round games, so two games are full and six have
    // a bye. An entrant holds the first slot in all eight, which makes 3 * 8 = 24.
    EXPECT_EQ(count(QStringLiteral("T_KOSchema"), QStringLiteral("Rundenid = ? AND Spielerid1 > 0 AND Spielid <= 8"),
                    {rid}),
              24);
}

TEST_F(Draw, ExplicitGroupsOfAtMostEightPlayInGamesNineToTwelve)
{
    // Six entrants in two groups: positions 17 to 19 of each group.
    for (const char* mode : {"KO", "DKO"}) {
        const qint32 rid = round(QString::fromLatin1(mode), /*gruppen*/ 2);
        entrants(rid, 6);
        ASSERT_TRUE(draw(rid).ok) << mode;
        const bool ko = QLatin1String(mode) == QLatin1String("KO");
        // Small KO groups start at position 17 and play from game 9 on, while DKO groups start at
        // position 1 and play in games 1 to 4. Both the positions and the game range checked below
        // depend on this.
        const int first = ko ? 17 : 1;
        const auto at = positions(rid);
        for (int g = 1; g <= 2; ++g)
            EXPECT_EQ(at.value(g).keys(), (QList<int>{first, first + 1, first + 2})) << mode;
        // Every entrant stands in exactly one first-round slot of his group's sheet.
        EXPECT_EQ(count(QStringLiteral("T_KOSchema"),
                        QStringLiteral("Rundenid = ? AND ((Spielerid1 > 0) + (Spielerid2 > 0)) > 0 AND Spielid %1")
                            .arg(ko ? QStringLiteral("BETWEEN 9 AND 12") : QStringLiteral("<= 4")),
                        {rid}),
                  6);
        // Counts filled slots over all games of the round. Since six first-round games already
        // hold an entrant, a total of six means one entrant in each and nobody placed in a later
        // game.
        EXPECT_EQ(scalar(QStringLiteral("select sum((Spielerid1 > 0) + (Spielerid2 > 0)) from T_KOSchema WHERE "
                                        "Rundenid = ?"),
                         {rid})
                      .toInt(),
                  6);
    }
}

}  // namespace
}  // namespace kordavin::test
