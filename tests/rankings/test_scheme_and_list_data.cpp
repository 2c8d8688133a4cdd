// Points schemes with their rows and generator, ranking lists with the
// tournaments they count: what is stored, in which order, and what is refused.
#include "rankings_fixture.h"

#include "foundation/numbers.h"
#include "rankings/rankings_data.h"

#include <tuple>

using namespace kordavin;
using namespace kordavin::rankings;

namespace {

// Adds nothing to the shared fixture and only gives the scheme tests a suite of their own; the
// helpers they call, such as sql, scalar, count and tournament, come from the base class.
class SchemeDataTest : public test::RankingsFixture {};

TEST_F(SchemeDataTest, SchemesInGermanNameOrderWithRowsByPlacingThenEntrantsDescending)
{
    // The names go in as Z, Ä, B. Neither the order of insertion nor plain character codes, which
    // put Ä after Z, would give the order expected below, so only a German sort passes.
    const qint64 z = *addScheme(QStringLiteral("Zeta"));
    const qint64 ae = *addScheme(QStringLiteral("Äpfel"));
    const qint64 b = *addScheme(QStringLiteral("Beta's"));
    // Rows are added out of order on purpose, with the row for 0 entrants last and placing 2
    // first, so the loader has to sort them itself.
    ASSERT_EQ(addSchemeRow(z, 2, 8, 5), WriteResult::Ok);
    ASSERT_EQ(addSchemeRow(z, 1, 4, 10), WriteResult::Ok);
    ASSERT_EQ(addSchemeRow(z, 1, 16, 20), WriteResult::Ok);
    ASSERT_EQ(addSchemeRow(z, 1, 0, 7), WriteResult::Ok);

    const auto schemes = loadSchemes();
    ASSERT_TRUE(schemes);
    ASSERT_EQ(schemes->size(), 3);
    EXPECT_EQ(schemes->at(0).shid, ae);  // Ä sorts with A
    EXPECT_EQ(schemes->at(1).shid, b);
    EXPECT_EQ(schemes->at(1).shbez, QStringLiteral("Beta's"));  // stored as typed
    EXPECT_EQ(schemes->at(2).shid, z);
    EXPECT_TRUE(schemes->at(0).rows.isEmpty());
    QVector<QPair<int, int>> order;
    for (const SchemeRow& r : schemes->at(2).rows)
        order.append({r.platz, r.anzsp});
    // Entrants 0 is what an empty entrants box is stored as and means any field size. Descending
    // order puts such a row behind those for a definite size: for placing 1 it is 16, then 4, then
    // 0.
    EXPECT_EQ(order, (QVector<QPair<int, int>>{{1, 16}, {1, 4}, {1, 0}, {2, 8}}));
}

TEST_F(SchemeDataTest, DeletingASchemeTakesItsRowsAlongAndNoOtherRows)
{
    const qint64 a = *addScheme(QStringLiteral("A"));
    const qint64 b = *addScheme(QStringLiteral("B"));
    ASSERT_EQ(addFourEntrantRows(a), WriteResult::Ok);
    // One row here against four in the other scheme: after the delete a total of 1 shows that all
    // four went, and the count by spshid that the row left over is this one.
    ASSERT_EQ(addSchemeRow(b, 1, 0, 3), WriteResult::Ok);
    ASSERT_EQ(deleteScheme(a), WriteResult::Ok);
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 1);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 1);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ?"), {b}), 1);

    // The select needs no condition because a single row is left in the table at this point.
    const qint64 row = scalar(QStringLiteral("select spid from RLSchemapos")).toLongLong();
    ASSERT_EQ(deleteSchemeRow(row), WriteResult::Ok);
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 1);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);
}

// Every rebuild of a round's placings reads its scheme's points: a scheme a
// round uses stays, and the refusal names the rounds.
TEST_F(SchemeDataTest, ASchemeThatRoundsUseIsNotDeleted)
{
    const qint64 used = *addScheme(QStringLiteral("Saison"));
    const qint64 free = *addScheme(QStringLiteral("Frei"));
    ASSERT_EQ(addFourEntrantRows(used), WriteResult::Ok);
    const qint64 herbst = tournament(QStringLiteral("Herbst-Cup"));
    const qint64 adler = tournament(QStringLiteral("Adler-Pokal"));
    // Inserted against the expected order: Herbst-Cup before Adler-Pokal, and round 2 before round
    // 1. The result must go by tournament name and then by Rundenid; sorted by round name, Finale
    // would come before Vorrunde.
    for (const auto& [p, r, name] : {std::tuple{herbst, 2, "Finale"}, std::tuple{herbst, 1, "Vorrunde"},
                                     std::tuple{adler, 1, "KO-Runde"}})
        sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid) "
                           "values(?, ?, ?, 'KO', ?)"),
            {p, r, name, used});
    EXPECT_EQ(roundsUsingScheme(used),
              QStringList({"Adler-Pokal / KO-Runde", "Herbst-Cup / Vorrunde", "Herbst-Cup / Finale"}));
    EXPECT_TRUE(roundsUsingScheme(free).isEmpty());

    // The refusal has to come before anything is removed, so the header and all four rows are
    // counted again after it.
    EXPECT_EQ(deleteScheme(used), WriteResult::InUse);
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr"), QStringLiteral("shid = ?"), {used}), 1);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ?"), {used}), 4);
    EXPECT_EQ(deleteScheme(free), WriteResult::Ok);

    // Once no round uses it any more, it goes.
    sql(QStringLiteral("update Pokalanrunden set rlschemaid = 0"));
    // With rlschemaid at 0 in every round the same call that was refused above now succeeds, and
    // it takes the four rows along.
    EXPECT_EQ(deleteScheme(used), WriteResult::Ok);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);
}

TEST_F(SchemeDataTest, WritesToASchemeThatIsGoneWriteNothing)
{
    const qint64 a = *addScheme(QStringLiteral("A"));
    ASSERT_EQ(deleteScheme(a), WriteResult::Ok);
    // A row needs an existing header. If these two calls wrote anything, the table would keep rows
    // that belong to no scheme, which the counts at the end would show.
    EXPECT_EQ(addSchemeRow(a, 1, 4, 10), WriteResult::NoRecord);
    EXPECT_EQ(addFourEntrantRows(a), WriteResult::NoRecord);
    EXPECT_EQ(renameScheme(a, QStringLiteral("B")), WriteResult::NoRecord);
    // Deleting twice is told apart from deleting once: the second call reports NoRecord, not Ok.
    EXPECT_EQ(deleteScheme(a), WriteResult::NoRecord);
    EXPECT_EQ(updateSchemeRow(12345, 1, 1, 1), WriteResult::NoRecord);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 0);
}

TEST_F(SchemeDataTest, TheFourFixedRows)
{
    const qint64 a = *addScheme(QStringLiteral("A"));
    ASSERT_EQ(addFourEntrantRows(a), WriteResult::Ok);
    ASSERT_EQ(addFourEntrantRows(a), WriteResult::Ok);  // a second click adds them again
    const auto schemes = loadSchemes();
    QVector<std::array<int, 3>> rows;
    for (const SchemeRow& r : schemes->at(0).rows)
        rows.append({r.platz, r.anzsp, r.punkte});
    // Each row is placing, entrants, points. All four are for a field of 4, and the points drop by
    // 50 with each placing, from 152 down to 2.
    const QVector<std::array<int, 3>> once{{1, 4, 152}, {2, 4, 102}, {3, 4, 52}, {4, 4, 2}};
    QVector<std::array<int, 3>> twice;
    // Loading sorts by placing, so the two sets come back interleaved as 1, 1, 2, 2 and so on, not
    // one set after the other. Both rows of a pair are equal in all three values, so their order
    // between themselves cannot matter.
    for (const auto& r : once)
        twice << r << r;
    EXPECT_EQ(rows, twice);
}

// A plain TEST without the fixture: the check works on the three texts alone and needs no
// database.
TEST(SchemeRowCheck, WholeNumbersInRangeOnly)
{
    using F = SchemeRowCheck::Field;
    using P = SchemeRowCheck::Problem;
    // The three texts as typed, then the field that is refused and the reason; None for both means
    // the row is accepted.
    struct Case {
        const char *placing, *entrants, *points;
        F field;
        P problem;
    };
    // A placing of "0" is treated like an empty box and is Required, while "00" is read as a
    // number and fails the range, so it is Invalid. Points differ: there "0" is a proper value and
    // only an empty box is Required. 32768 is one more than a signed 16-bit number holds.
    const Case cases[] = {
        {"3", "8", "20", F::None, P::None},
        {"3", "", "0", F::None, P::None},          // entrants empty = any; 0 points allowed
        {"", "8", "20", F::Placing, P::Required},
        {"0", "8", "20", F::Placing, P::Required},
        {"00", "8", "20", F::Placing, P::Invalid},  // no placing 0
        {"-1", "8", "20", F::Placing, P::Invalid},
        {"2,5", "8", "20", F::Placing, P::Invalid},
        {"x", "8", "20", F::Placing, P::Invalid},
        {"3", "40000", "20", F::Entrants, P::Invalid},
        {"3", "1.5", "20", F::Entrants, P::Invalid},
        {"3", "8", "", F::Points, P::Required},
        {"3", "8", "32768", F::Points, P::Invalid},
        {"3", "8", "-4", F::Points, P::Invalid},
    };
    for (const Case& c : cases) {
        const SchemeRowCheck r = checkSchemeRow(QString::fromUtf8(c.placing), QString::fromUtf8(c.entrants),
                                                QString::fromUtf8(c.points));
        EXPECT_EQ(r.field, c.field) << c.placing << "|" << c.entrants << "|" << c.points;
        EXPECT_EQ(r.problem, c.problem) << c.placing << "|" << c.entrants << "|" << c.points;
    }
    // An accepted check also hands back the parsed numbers: blanks around the digits and leading
    // zeros are dropped, and a null entrants text becomes 0.
    const SchemeRowCheck ok = checkSchemeRow(QStringLiteral(" 3 "), QString(), QStringLiteral("007"));
    EXPECT_EQ(ok.platz, 3);
    EXPECT_EQ(ok.anzsp, 0);
    EXPECT_EQ(ok.punkte, 7);
}

// Runs the generator under a fixed German locale, because the bonus boxes take decimals such as
// "2,5" and their reading must not depend on the machine the tests run on.
class GeneratorTest : public test::RankingsFixture {
protected:
    void SetUp() override
    {
        RankingsFixture::SetUp();
        setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // The locale is set outside the fixture object and would carry over into later tests, so
        // it is cleared here, before the base class tears down.
        setUserLocale(std::nullopt);
        RankingsFixture::TearDown();
    }
    // First and last placing, then smallest and largest field. The bonus boxes stay empty, which
    // counts as no bonus, until a test fills them.
    static GeneratorInput input(const char* pv, const char* pb, const char* sv, const char* sb)
    {
        GeneratorInput in;
        in.platzvon = QString::fromUtf8(pv);
        in.platzbis = QString::fromUtf8(pb);
        in.spielervon = QString::fromUtf8(sv);
        in.spielerbis = QString::fromUtf8(sb);
        return in;
    }
    // Reduces the rows to plain arrays that compare with ==. Their order is kept, so a comparison
    // also checks the order in which the generator makes them.
    static QVector<std::array<int, 3>> triples(const GeneratorCheck& c)
    {
        QVector<std::array<int, 3>> out;
        for (const SchemeRow& r : c.rows)
            out.append({r.platz, r.anzsp, r.punkte});
        return out;
    }
};

TEST_F(GeneratorTest, PointsCountFromTheBottomPlusBonus)
{
    GeneratorInput in = input("1", "3", "2", "3");
    in.bonus[0] = QStringLiteral("10");
    in.bonus[1] = QStringLiteral("5");
    const GeneratorCheck c = checkGenerator(in);
    ASSERT_TRUE(c.ok()) << c.message.toStdString();
    // Points are n - p + 1 plus the bonus of the placing, with field size n as the outer loop. For
    // n = 2: 2 + 10 = 12 and 1 + 5 = 6; placing 3 does not exist there and is skipped. For n = 3:
    // 3 + 10 = 13, 2 + 5 = 7 and 1 + 0 = 1.
    EXPECT_EQ(triples(c), (QVector<std::array<int, 3>>{{1, 2, 12}, {2, 2, 6}, {1, 3, 13}, {2, 3, 7}, {3, 3, 1}}));

    const qint64 s = *addScheme(QStringLiteral("S"));
    ASSERT_EQ(insertSchemeRows(s, c.rows), WriteResult::Ok);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ?"), {s}), 5);
    EXPECT_EQ(scalar(QStringLiteral("select punkte from RLSchemapos where platz = 1 and anzsp = 3")).toInt(), 13);
}

TEST_F(GeneratorTest, HalfBonusRoundsToEven)
{
    // 2,5 on the last placing (n - p + 1 = 1) and on the one above (2): 4 both times.
    GeneratorInput in = input("1", "2", "2", "2");
    in.bonus[0] = QStringLiteral("2,5");
    in.bonus[1] = QStringLiteral("2,5");
    const GeneratorCheck c = checkGenerator(in);
    ASSERT_TRUE(c.ok());
    // The sum is rounded, not the bonus: 2 + 2,5 = 4,5 and 1 + 2,5 = 3,5 both go to the even 4.
    // Rounding halves up would give 5 and 4; rounding the bonus to 2 first would give 4 and 3.
    EXPECT_EQ(triples(c), (QVector<std::array<int, 3>>{{1, 2, 4}, {2, 2, 4}}));
}

TEST_F(GeneratorTest, RefusalsAndEmptyRanges)
{
    struct Case {
        GeneratorInput in;
        // 0 to 3 are the four range boxes in the order of input(); a bonus box is 100 plus its
        // index, so bonus[4] is reported as 104.
        int field;       // -1: accepted
        qsizetype rows;  // rows when accepted
    };
    // This box belongs to placing 5, outside the range 1 to 2, and is refused all the same.
    GeneratorInput badBonus = input("1", "2", "2", "2");
    badBonus.bonus[4] = QStringLiteral("viel");
    const Case cases[] = {
        {input("0", "2", "2", "2"), 0, 0},
        {input("", "2", "2", "2"), 0, 0},
        {input("a", "2", "2", "2"), 0, 0},
        {input("1", "0", "2", "2"), 1, 0},
        {input("1", "2", "0", "2"), 2, 0},
        {input("1", "2", "2", ""), 3, 0},
        {input("1,5", "2", "2", "2"), 0, 0},
        {badBonus, 104, 0},
        {input("1", "40", "30", "40"), 1, 0},  // placing 33 has no bonus box
        {input("3", "1", "2", "4"), -1, 0},    // first placing above the last: nothing
        {input("1", "2", "5", "4"), -1, 0},    // smallest field above the largest: nothing
        {input("1", "40", "4", "4"), -1, 4},   // placings beyond the field are skipped
    };
    for (const Case& c : cases) {
        const GeneratorCheck r = checkGenerator(c.in);
        EXPECT_EQ(r.field, c.field) << c.in.platzvon.toStdString() << "-" << c.in.platzbis.toStdString();
        // An empty range is accepted with no rows, so callers must tell a refusal by ok() or field
        // and not by the number of rows.
        EXPECT_EQ(r.ok(), c.field < 0);
        EXPECT_EQ(r.rows.size(), c.rows);
    }
    EXPECT_EQ(checkGenerator(input("1", "2", "0", "2")).message,
              QStringLiteral("Eingabe Teilnehmer VON erforderlich"));
}

class ListDataTest : public test::RankingsFixture {};

TEST_F(ListDataTest, ListsByNameEachWithItsTournamentsByName)
{
    const qint64 cup = tournament(QStringLiteral("Zonen-Cup"));
    const qint64 open = tournament(QStringLiteral("Öffentliches Turnier"));
    const qint64 b = *addRankingList(QStringLiteral("Saison"), kTeam);
    const qint64 a = *addRankingList(QStringLiteral("Ärger-Liga"), kSingle);
    // Zonen-Cup is counted first, so the order expected below cannot come from insertion.
    ASSERT_EQ(addCountedTournament(a, cup), WriteResult::Ok);
    ASSERT_EQ(addCountedTournament(a, open), WriteResult::Ok);

    const auto lists = loadRankingLists();
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 2);
    EXPECT_EQ(lists->at(0).rlid, a);
    ASSERT_EQ(lists->at(0).counted.size(), 2);
    EXPECT_EQ(lists->at(0).counted.at(0).Pokalanid, open);  // Ö sorts with O, before Z
    EXPECT_EQ(lists->at(1).rlid, b);
    EXPECT_TRUE(lists->at(1).counted.isEmpty());
    // The counted row keeps copies of the list and the tournament.
    EXPECT_EQ(scalar(QStringLiteral("select rlbez || '/' || rldisziplin || '/' || Pokalanbezeichnung from "
                                    "R_Ranglistendet where Pokalanid = ?"),
                     {cup})
                  .toString(),
              QStringLiteral("Ärger-Liga/1/Zonen-Cup"));
}

TEST_F(ListDataTest, ATournamentIsCountedOncePerList)
{
    const qint64 p = tournament(QStringLiteral("P"));
    const qint64 q = tournament(QStringLiteral("Q"));
    const qint64 a = *addRankingList(QStringLiteral("A"), kSingle);
    const qint64 b = *addRankingList(QStringLiteral("B"), kSingle);
    ASSERT_EQ(addCountedTournament(a, p), WriteResult::Ok);
    EXPECT_EQ(addCountedTournament(a, p), WriteResult::Duplicate);
    EXPECT_EQ(addCountedTournament(b, p), WriteResult::Ok);  // another list may count it
    ASSERT_EQ(addCountedTournament(a, q), WriteResult::Ok);
    // The list counts two tournaments by now, so the row is looked up by both ids.
    const qint64 rowQ =
        scalar(QStringLiteral("select id from R_Ranglistendet where rlid = ? and Pokalanid = ?"), {a, q}).toLongLong();
    EXPECT_EQ(updateCountedTournament(rowQ, p), WriteResult::Duplicate);
    // The duplicate check must leave out the row being changed; otherwise saving it unchanged
    // would be refused because of itself.
    EXPECT_EQ(updateCountedTournament(rowQ, q), WriteResult::Ok);  // saving the same choice again
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet"), QStringLiteral("rlid = ?"), {a}), 2);
}

TEST_F(ListDataTest, ChangingACountedRowTakesTheNewTournamentsName)
{
    const qint64 p = tournament(QStringLiteral("P"));
    const qint64 q = tournament(QStringLiteral("Q-Cup"));
    const qint64 a = *addRankingList(QStringLiteral("A"), kSingle);
    ASSERT_EQ(addCountedTournament(a, p), WriteResult::Ok);
    const qint64 row = scalar(QStringLiteral("select id from R_Ranglistendet")).toLongLong();
    ASSERT_EQ(updateCountedTournament(row, q), WriteResult::Ok);
    EXPECT_EQ(scalar(QStringLiteral("select Pokalanbezeichnung from R_Ranglistendet")).toString(),
              QStringLiteral("Q-Cup"));
    // Renaming the list leaves the copy in the counted row.
    ASSERT_EQ(updateRankingList(a, QStringLiteral("Neu"), kTeam), WriteResult::Ok);
    // The counted row holds the name the list had when the tournament was added. Code that needs
    // the current name has to read it from the list, not from this copy.
    EXPECT_EQ(scalar(QStringLiteral("select rlbez from R_Ranglistendet")).toString(), QStringLiteral("A"));
}

TEST_F(ListDataTest, DeletingAListTakesItsCountedRowsAlong)
{
    const qint64 p = tournament(QStringLiteral("P"));
    const qint64 a = *addRankingList(QStringLiteral("A"), kSingle);
    const qint64 b = *addRankingList(QStringLiteral("B"), kSingle);
    // Both lists count the same tournament, so a delete that went by tournament instead of by list
    // would also take the row of the other one.
    ASSERT_EQ(addCountedTournament(a, p), WriteResult::Ok);
    ASSERT_EQ(addCountedTournament(b, p), WriteResult::Ok);
    ASSERT_EQ(deleteRankingList(a), WriteResult::Ok);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet")), 1);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet"), QStringLiteral("rlid = ?"), {b}), 1);
    // Gone lists and tournaments take nothing.
    EXPECT_EQ(addCountedTournament(a, p), WriteResult::NoRecord);
    // The list exists here and only the tournament id does not, so each of the two lookups is
    // tested by itself.
    EXPECT_EQ(addCountedTournament(b, 9999), WriteResult::NoRecord);
    EXPECT_EQ(updateRankingList(a, QStringLiteral("X"), kSingle), WriteResult::NoRecord);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet")), 1);
}

TEST(DisciplineName, KnownCodesByNameOthersAsNumbers)
{
    EXPECT_EQ(disciplineName(1), QStringLiteral("Einzel"));
    EXPECT_EQ(disciplineName(2), QStringLiteral("Doppel"));
    EXPECT_EQ(disciplineName(3), QStringLiteral("Team"));
    // 0 gives an empty text, not the digit "0"; QString's == treats null and empty alike, so
    // either one passes.
    EXPECT_EQ(disciplineName(0), QString());
    EXPECT_EQ(disciplineName(7), QStringLiteral("7"));
}

}  // namespace
