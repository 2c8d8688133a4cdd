// The tournament and round sheets: checks, their order and messages, and what
// is stored.
#include "setup_fixture.h"

#include "foundation/shared_state.h"
#include "setup/setup_data.h"
#include "foundation/numbers.h"

using namespace kordavin;
using namespace kordavin::setup;

namespace {

// Saves tournament and round sheets through saveRound and saveTournament, then reads the tables
// back to check what was stored. A test fills a sheet, saves it, looks at the returned SheetCheck
// (ok, control, message), and compares single columns by SQL, so both the answer to the user and
// the stored row are covered. The mode "A" adds a row, while "U" changes the row whose id the
// sheet carries. Yes/no columns hold -1 for yes and 0 for no. Tests of begun, deleted or
// renumbered rounds alter the tables by direct SQL between filling a sheet and saving it, so the
// order of those steps matters.
class RoundSheetTest : public test::SetupFixture {
protected:
    // Returns a sheet that is not saved yet. Apart from the three texts passed in it is valid, so
    // a refusal comes from those or from what the test changes afterwards. Note that mode says add
    // or change, while modeCode is the playing mode such as KO or RR.
    RoundSheet newRound(qint32 p, const QString& number, const QString& name, const QString& mode)
    {
        RoundSheet s;
        s.mode = QStringLiteral("A");
        s.Pokalanid = p;
        s.fields[RoundSheet::Number] = number;
        s.fields[RoundSheet::Name] = name;
        s.modeCode = mode;
        s.schemeId = QStringLiteral("0");
        s.schemeName = QStringLiteral("keine Ranglistenwertung");
        return s;
    }
    // The column name is joined into the statement because SQL placeholders can stand for values
    // only, so pass literals here. Tournament and round number are bound, and together they pick
    // one row, since a number is unique within its tournament.
    QVariant col(const QString& column, qint32 p, qint32 r)
    {
        return scalar(QStringLiteral("select ") + column + QStringLiteral(" from Pokalanrunden WHERE Pokalanid = ? AND "
                                                                          "Rundenid = ?"),
                      {p, r});
    }
};

TEST_F(RoundSheetTest, ChecksRunInTheirOrderWithTheirMessages)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    const auto& t = state().texts;
    struct Case {
        const char* number;
        const char* name;
        const char* mode;
        const char* control;
        QString message;
    } cases[] = {
        {"", "", "0", "txtfld1(6)", t.MsgInputFalse},          // everything empty: the number first
        {"abc", "Runde", "KO", "txtfld1(6)", t.MsgInputFalse},  // not a number -> "0"
        {"0", "Runde", "KO", "txtfld1(6)", t.MsgInputFalse},
        {"-3", "Runde", "KO", "txtfld1(6)", t.MsgInputFalse},
        {"1,5", "Runde", "KO", "txtfld1(6)", t.MsgInputFalse},
        {"1", "", "0", "txtfld1(0)", t.MsgInputRequired},       // then the name
        {"1", "Runde", "0", "vmodusstr", t.MsgSelectionRequired},  // then the mode
        {"1", "Runde", "", "vmodusstr", t.MsgSelectionRequired},
    };
    // A new sheet is built for each case because saveRound writes normalised texts back into the
    // one it is given. The first case has three faults at once and must name the number, which
    // shows that checking stops at the first fault.
    for (const Case& c : cases) {
        RoundSheet s = newRound(p, QString::fromUtf8(c.number), QString::fromUtf8(c.name), QString::fromUtf8(c.mode));
        const SheetCheck r = saveRound(s);
        EXPECT_FALSE(r.ok) << c.number << "/" << c.name;
        EXPECT_EQ(r.control, QString::fromLatin1(c.control)) << c.number << "/" << c.name;
        EXPECT_EQ(r.message, c.message) << c.number << "/" << c.name;
    }
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 0);
    // Guards the comparisons above: if the texts were not loaded, empty messages would equal each
    // other, and a check that returned the wrong message would go unnoticed.
    EXPECT_FALSE(t.MsgInputFalse.isEmpty());
    EXPECT_NE(t.MsgInputFalse, t.MsgInputRequired);
}

TEST_F(RoundSheetTest, UnreadableNumbersBecomeZeroAndCoinGamesOneWithAnAmount)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    // This save is refused for want of a number, so its result is ignored; what counts is that the
    // texts are turned into "0" even so. A single blank is treated like an empty field, and coin
    // games stay "0" because there is no amount.
    RoundSheet s = newRound(p, QString(), QString(), QStringLiteral("0"));
    s.fields[RoundSheet::CoinAmount] = QStringLiteral(" ");
    s.fields[RoundSheet::CoinGames] = QStringLiteral(" ");
    saveRound(s);
    for (int f = 1; f <= 9; ++f)
        EXPECT_EQ(s.fields[f], QStringLiteral("0")) << f;

    // An amount with no number of games means one game: "0,50" with empty games stores ewbetrag
    // 0.5 and ewspiele 1, and the sheet itself shows "1" afterwards.
    RoundSheet m = newRound(p, QStringLiteral("1"), QStringLiteral("Vorrunde"), QStringLiteral("KO"));
    m.fields[RoundSheet::CoinAmount] = QStringLiteral("0,50");
    m.fields[RoundSheet::EntryFee] = QStringLiteral("12,50");
    ASSERT_TRUE(saveRound(m).ok);
    EXPECT_EQ(m.fields[RoundSheet::CoinGames], QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(col(QStringLiteral("ewbetrag"), p, 1).toDouble(), 0.5);
    EXPECT_EQ(col(QStringLiteral("ewspiele"), p, 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("startgeld"), p, 1).toDouble(), 12.5);

    // The rule works in one direction only: three games without an amount stay three, and the
    // amount is stored as 0 without being made up.
    RoundSheet g = newRound(p, QStringLiteral("2"), QStringLiteral("Finale"), QStringLiteral("KO"));
    g.fields[RoundSheet::CoinGames] = QStringLiteral("3");
    ASSERT_TRUE(saveRound(g).ok);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("ewbetrag"), p, 2).toDouble(), 0.0);
    EXPECT_EQ(col(QStringLiteral("ewspiele"), p, 2).toInt(), 3);

    // Amounts are written with two decimals and a comma, and without a separator for thousands, so
    // 1234.5 gives "1234,50".
    EXPECT_EQ(formatDecimal(0.5), QStringLiteral("0,50"));
    EXPECT_EQ(formatDecimal(1234.5), QStringLiteral("1234,50"));
}

// What is no number in the user's format is refused with the field marked,
// never stored as 0; the format decides what a point or comma means.
TEST_F(RoundSheetTest, TextsThatAreNoNumbersAreRefusedInTheUsersFormat)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    struct Case {
        const char* locale;
        int field;
        const char* text;
        double stored;  // -1: refused
    } cases[] = {
        {"de_DE", RoundSheet::EntryFee, "x5,5", -1},   {"de_DE", RoundSheet::CoinGames, "q3", -1},
        {"de_DE", RoundSheet::CoinAmount, "nan", -1},  {"de_DE", RoundSheet::EntryFee, "inf", -1},
        {"de_DE", RoundSheet::EntryFee, "2,50", 2.5},  {"de_DE", RoundSheet::EntryFee, "2.500", 2500},
        {"en_GB", RoundSheet::EntryFee, "2.500", 2.5}, {"en_GB", RoundSheet::EntryFee, "2,50", -1},
        {"en_GB", RoundSheet::CoinAmount, "0.75", 0.75},
    };
    int number = 0;
    for (const Case& c : cases) {
        // The locale is set before the save because it decides how the text is read: "2.500" is
        // 2500 in German, where the point groups thousands, and 2.5 in British English. "2,50" is
        // 2.5 in German but refused in British English.
        setUserLocale(QLocale(QString::fromLatin1(c.locale)));
        // Each case takes the next round number, so accepted rounds do not collide with one
        // another and a refused one can be looked up by a number no other case has used.
        RoundSheet s = newRound(p, QString::number(++number), QStringLiteral("Runde"), QStringLiteral("KO"));
        s.fields[c.field] = QString::fromLatin1(c.text);
        const SheetCheck r = saveRound(s);
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        if (c.stored < 0) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.control, roundFieldControl(c.field));
            EXPECT_EQ(r.message, state().texts.MsgInputFalse);
            EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("Rundenid = ?"), {number}), 0);
        } else {
            ASSERT_TRUE(r.ok);
            // Two columns are enough here, because the one case for coin games is refused and does
            // not get this far.
            const QString column = c.field == RoundSheet::EntryFee ? QStringLiteral("startgeld") : QStringLiteral("ewbetrag");
            EXPECT_DOUBLE_EQ(col(column, p, number).toDouble(), c.stored);
        }
    }
    // The locale set in the loop would otherwise still apply to code that runs after this test.
    setUserLocale(std::nullopt);
}

TEST_F(RoundSheetTest, NumbersOutsideTheirColumnAreRefused)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    struct Case {
        int field;
        const char* text;
    } cases[] = {{RoundSheet::CoinGames, "99999"}, {RoundSheet::CoinGames, "-3"},     {RoundSheet::CoinGames, "1,5"},
                 {RoundSheet::CoinAmount, "-0,50"}, {RoundSheet::EntryFee, "-3"},     {RoundSheet::Number, "3000000000"}};
    // Round number 1 can be used again and again because each save is refused. The limits differ
    // by field: "1,5" is a readable number but not a whole count, 99999 is too large for coin
    // games, and 3000000000 exceeds the signed 32-bit maximum of 2147483647.
    for (const Case& c : cases) {
        RoundSheet s = newRound(p, QStringLiteral("1"), QStringLiteral("Runde"), QStringLiteral("KO"));
        s.fields[c.field] = QString::fromLatin1(c.text);
        const SheetCheck r = saveRound(s);
        EXPECT_FALSE(r.ok) << c.field << " " << c.text;
        EXPECT_EQ(r.control, roundFieldControl(c.field)) << c.text;
        EXPECT_EQ(r.message, state().texts.MsgInputFalse);
    }
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 0);

    // A round number beyond 16 bits is a valid 32-bit number.
    RoundSheet big = newRound(p, QStringLiteral("99999"), QStringLiteral("Runde"), QStringLiteral("KO"));
    EXPECT_TRUE(saveRound(big).ok);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("Rundenid = 99999")), 1);

    // The carried counts are not shown: a new round stores one that does not
    // fit as 0, a change keeps what the round holds.
    RoundSheet carried = newRound(p, QStringLiteral("2"), QStringLiteral("Runde"), QStringLiteral("KO"));
    // Of the three, -1 and 40000 do not fit and become 0, while 6 is kept. The save still
    // succeeds, since the user could not correct a field that is not shown.
    carried.fields[RoundSheet::Legs] = QStringLiteral("-1");
    carried.fields[RoundSheet::Sets] = QStringLiteral("40000");
    carried.fields[RoundSheet::Players] = QStringLiteral("6");
    ASSERT_TRUE(saveRound(carried).ok);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"),
                    QStringLiteral("Rundenid = 2 AND Gewinnspiele = 0 AND Gewinnsaetze = 0 AND Spieler = 6")),
              1);
    const qint32 odd = round(p, 3, QStringLiteral("Alt"), QStringLiteral("KO"));
    // The value is written by SQL because saving it in a new round would turn it into 0. The
    // change below must then leave 40000 alone while the new name is stored.
    sql(QStringLiteral("Update Pokalanrunden set Spieler = 40000 WHERE id = ?"), {odd});
    RoundSheet change = newRound(p, QStringLiteral("3"), QStringLiteral("Alt neu"), QStringLiteral("KO"));
    change.mode = QStringLiteral("U");
    change.id = odd;
    change.fields[RoundSheet::Players] = QStringLiteral("40000");  // as the sheet shows it, hidden
    ASSERT_TRUE(saveRound(change).ok);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("id = ? AND Spieler = 40000 AND "
                                                                    "Rundenbezeichnung = 'Alt neu'"), {odd}),
              1);
}

TEST_F(RoundSheetTest, RoundNumbersAreUniqueWithinATournamentOnly)
{
    const qint32 a = tournament(QStringLiteral("A"));
    const qint32 b = tournament(QStringLiteral("B"));
    // Numbers are compared by value and not as text: "007" is stored as 7, so the "7" that follows
    // in the same tournament is a duplicate, while tournament B may still use it.
    RoundSheet first = newRound(a, QStringLiteral("007"), QStringLiteral("Vorrunde"), QStringLiteral("RR"));
    ASSERT_TRUE(saveRound(first).ok);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("Pokalanid = ? AND Rundenid = 7"), {a}), 1);

    RoundSheet again = newRound(a, QStringLiteral("7"), QStringLiteral("Nochmal"), QStringLiteral("KO"));
    const SheetCheck dup = saveRound(again);
    EXPECT_FALSE(dup.ok);
    EXPECT_EQ(dup.control, QStringLiteral("txtfld1(6)"));
    EXPECT_EQ(dup.message, state().texts.MsgInputFalse);

    RoundSheet other = newRound(b, QStringLiteral("7"), QStringLiteral("Vorrunde"), QStringLiteral("KO"));
    EXPECT_TRUE(saveRound(other).ok);

    // A change keeps its own number; it may not take another round's.
    const qint32 second = round(a, 8, QStringLiteral("Zwischenrunde"), QStringLiteral("KO"));
    RoundSheet change = newRound(a, QStringLiteral("8"), QStringLiteral("Zwischenrunde neu"), QStringLiteral("KO"));
    change.mode = QStringLiteral("U");
    change.id = second;
    EXPECT_TRUE(saveRound(change).ok);
    EXPECT_EQ(col(QStringLiteral("Rundenbezeichnung"), a, 8).toString(), QStringLiteral("Zwischenrunde neu"));
    // The sheet still carries the id of round 8, and 7 belongs to the first round. No working rows
    // exist for either, so only the uniqueness rule can refuse this.
    change.fields[RoundSheet::Number] = QStringLiteral("7");
    EXPECT_FALSE(saveRound(change).ok);
}

TEST_F(RoundSheetTest, ModeDecidesWhichFlagsAreStored)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    // A round robin keeps the dv flags that are set and drops both referee flags, although the
    // sheet has them ticked. Seeding is one choice spread over two columns: 2 sets SetzTeam and
    // leaves SetzVerein at 0.
    RoundSheet rr = newRound(p, QStringLiteral("1"), QStringLiteral("Gruppen"), QStringLiteral("RR"));
    rr.referee = rr.refall = true;
    rr.dvdifp = rr.dvwong = true;
    rr.fields[RoundSheet::Groups] = QStringLiteral("4");  // left in the hidden field by another round
    rr.seeding = 2;
    ASSERT_TRUE(saveRound(rr).ok);
    EXPECT_EQ(col(QStringLiteral("referee"), p, 1).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("refall"), p, 1).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("dvdifp"), p, 1).toInt(), -1);
    EXPECT_EQ(col(QStringLiteral("dvdifg"), p, 1).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("dvwong"), p, 1).toInt(), -1);
    EXPECT_EQ(col(QStringLiteral("Gruppen"), p, 1).toInt(), 0);  // a new round has no groups yet
    EXPECT_EQ(col(QStringLiteral("SetzTeam"), p, 1).toInt(), -1);
    EXPECT_EQ(col(QStringLiteral("SetzVerein"), p, 1).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("Disziplin"), p, 1).toInt(), 1);

    // The reverse of the round robin: in a knock-out mode the dv flags are dropped. refall is
    // dropped too, as it counts only together with referee; the third round sets both and keeps
    // both.
    RoundSheet ko = newRound(p, QStringLiteral("2"), QStringLiteral("KO"), QStringLiteral("DKO"));
    ko.dvdifp = ko.dvdifg = true;
    ko.refall = true;  // without referee management
    ASSERT_TRUE(saveRound(ko).ok);
    EXPECT_EQ(col(QStringLiteral("dvdifp"), p, 2).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("dvdifg"), p, 2).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("refall"), p, 2).toInt(), 0);
    EXPECT_EQ(col(QStringLiteral("Modus"), p, 2).toString(), QStringLiteral("DKO"));

    RoundSheet ref = newRound(p, QStringLiteral("3"), QStringLiteral("KO"), QStringLiteral("KO"));
    ref.referee = ref.refall = true;
    ASSERT_TRUE(saveRound(ref).ok);
    EXPECT_EQ(col(QStringLiteral("referee"), p, 3).toInt(), -1);
    EXPECT_EQ(col(QStringLiteral("refall"), p, 3).toInt(), -1);
}

TEST_F(RoundSheetTest, ChangeTakesCarriedColumnsFromTheStoredRow)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    const qint32 id = round(p, 1, QStringLiteral("Gruppen"), QStringLiteral("RR"));
    sql(QStringLiteral("Update Pokalanrunden set Disziplin = 3, Spieler = 5, weiter = 2, Gewinnspiele = 3, "
                       "Gewinnsaetze = 1 WHERE id = ?"),
        {id});
    // The sheet was filled before the group draw set the groups.
    RoundSheet s = newRound(p, QStringLiteral("1"), QStringLiteral("Gruppen"), QStringLiteral("RR"));
    s.mode = QStringLiteral("U");
    s.id = id;
    // The zeros stand for an outdated sheet. Groups become 6 in the table only after this, so
    // finding 6 after the save proves that the value came from the row at the time of saving and
    // not from the sheet.
    for (int f = 1; f <= 5; ++f)
        s.fields[f] = QStringLiteral("0");
    sql(QStringLiteral("Update Pokalanrunden set Gruppen = 6 WHERE id = ?"), {id});
    ASSERT_TRUE(saveRound(s).ok);
    EXPECT_EQ(col(QStringLiteral("Gruppen"), p, 1).toInt(), 6);
    EXPECT_EQ(col(QStringLiteral("Disziplin"), p, 1).toInt(), 3);
    EXPECT_EQ(col(QStringLiteral("Spieler"), p, 1).toInt(), 5);
    EXPECT_EQ(col(QStringLiteral("weiter"), p, 1).toInt(), 2);
    EXPECT_EQ(col(QStringLiteral("Gewinnspiele"), p, 1).toInt(), 3);
    EXPECT_EQ(col(QStringLiteral("Gewinnsaetze"), p, 1).toInt(), 1);

    // Changed to knock-out, the groups go.
    s.modeCode = QStringLiteral("KO");
    ASSERT_TRUE(saveRound(s).ok);
    EXPECT_EQ(col(QStringLiteral("Gruppen"), p, 1).toInt(), 0);

    // A started round stays started.
    sql(QStringLiteral("Update Pokalanrunden set gestartet = -1 WHERE id = ?"), {id});
    ASSERT_TRUE(saveRound(s).ok);
    EXPECT_EQ(col(QStringLiteral("gestartet"), p, 1).toInt(), -1);
}

TEST_F(RoundSheetTest, RenumberingIsRefusedWhileWorkingRowsUseTheNumber)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    const qint32 id = round(p, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
    RoundSheet s = newRound(p, QStringLiteral("5"), QStringLiteral("Finale"), QStringLiteral("KO"));
    s.mode = QStringLiteral("U");
    s.id = id;

    // The entrants belong to the old number 2, and moving the round to 5 would leave them without
    // a round. The refusal keeps the row under 2, which is why the lookup by that number still
    // finds it.
    players(p, 2, 1);
    const SheetCheck r = saveRound(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.control, QStringLiteral("txtfld1(6)"));
    EXPECT_EQ(r.message, state().texts.MsgInputFalse);
    EXPECT_EQ(col(QStringLiteral("Rundenbezeichnung"), p, 2).toString(), QStringLiteral("Finale"));

    // The entrants are removed before the bracket is added, so that each table is shown to block
    // the new number by itself. With both empty, the same unchanged sheet is saved.
    sql(QStringLiteral("Delete from T_Spieler"));
    bracket(p, 2, 1);
    EXPECT_FALSE(saveRound(s).ok);

    sql(QStringLiteral("Delete from T_KOSchema"));
    EXPECT_TRUE(saveRound(s).ok);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("id = ? AND Rundenid = 5"), {id}), 1);
}

// Once a round has begun (started, or groups, games or placings exist) its
// mode stays; before that it may change freely.
TEST_F(RoundSheetTest, ModeOfABegunRoundCannotChange)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    const qint32 id = round(p, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"));
    RoundSheet s = newRound(p, QStringLiteral("1"), QStringLiteral("Vorrunde"), QStringLiteral("KO"));
    s.mode = QStringLiteral("U");
    s.id = id;
    players(p, 1, 4);  // registered entrants alone do not fix the mode
    ASSERT_TRUE(saveRound(s).ok);
    EXPECT_EQ(col(QStringLiteral("Modus"), p, 1).toString(), QStringLiteral("KO"));

    // Each statement gives the round one sign of having begun. %1 takes the tournament id; the
    // first statement has no such mark, and arg() then leaves the text as it is.
    const char* begun[] = {"Update Pokalanrunden set gestartet = -1",
                           "Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(%1, 1, 1, 1)",
                           "Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos) values(%1, 1, 1, 9)",
                           "Insert into T_Tabelle(Pokalanid, Rundenid, Gruppe) values(%1, 1, 1)"};
    for (const char* how : begun) {
        SCOPED_TRACE(how);
        sql(QString::fromLatin1(how).arg(p));
        s.modeCode = QStringLiteral("RR");
        const SheetCheck r = saveRound(s);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.control, kModeCombo);
        EXPECT_EQ(r.message, state().texts.MsgInputFalse);
        EXPECT_EQ(col(QStringLiteral("Modus"), p, 1).toString(), QStringLiteral("KO"));
        s.modeCode = QStringLiteral("KO");  // the same mode: other changes are saved
        s.fields[RoundSheet::Name] = QStringLiteral("Hauptrunde");
        EXPECT_TRUE(saveRound(s).ok);
        // Takes the sign away again, both flag and rows, so that the next pass tests its own sign
        // alone and not a leftover from this one.
        sql(QStringLiteral("Update Pokalanrunden set gestartet = 0"));
        for (const char* t : {"T_KOSchema", "T_Gruppen", "T_Tabelle"})
            sql(QStringLiteral("Delete from ") + QLatin1String(t));
    }
}

// The sheet stays open while the tournament administration elsewhere deletes
// what it changes: nothing is written, and the user hears MsgNoRecord.
TEST_F(RoundSheetTest, SavesIntoDeletedRoundsOrTournamentsWriteNothing)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    const qint32 id = round(p, 1, QStringLiteral("Vorrunde"), QStringLiteral("KO"));
    sql(QStringLiteral("Delete from Pokalanrunden"));
    RoundSheet change = newRound(p, QStringLiteral("1"), QStringLiteral("Neu"), QStringLiteral("KO"));
    change.mode = QStringLiteral("U");
    change.id = id;
    SheetCheck r = saveRound(change);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, state().texts.MsgNoRecord);

    TournamentSheet t;
    t.mode = QStringLiteral("U");
    t.Pokalanid = p;
    t.name = QStringLiteral("Neu");
    sql(QStringLiteral("Delete from Pokalane"));
    r = saveTournament(t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, state().texts.MsgNoRecord);

    // Number, name and mode are valid, so this new round can only fail because its tournament is
    // gone. The counts below check that neither table got a row back.
    RoundSheet fresh = newRound(p, QStringLiteral("2"), QStringLiteral("Neu"), QStringLiteral("KO"));
    r = saveRound(fresh);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, state().texts.MsgNoRecord);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 0);
    EXPECT_EQ(count(QStringLiteral("Pokalane")), 0);
}

TEST_F(RoundSheetTest, StartIsRefusedWithoutEntrantsOrRound)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    round(p, 1, QStringLiteral("Finale"), QStringLiteral("KO"));
    // Each of the two refusals shows one prompt. The successful start at the end shows none, so
    // the count must still be 2 there.
    EXPECT_FALSE(startRound(p, 1));
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(col(QStringLiteral("gestartet"), p, 1).toInt(), 0);

    EXPECT_FALSE(startRound(p, 7));
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"), QStringLiteral("gestartet <> 0")), 0);

    players(p, 1, 2);
    EXPECT_TRUE(startRound(p, 1));
    EXPECT_EQ(col(QStringLiteral("gestartet"), p, 1).toInt(), -1);
    EXPECT_EQ(prompts_->count(), 2);
}

TEST_F(RoundSheetTest, TextIsStoredAsTyped)
{
    const qint32 p = tournament(QStringLiteral("Cup"));
    // An apostrophe would end a text literal in SQL, so the name must come back neither cut short
    // nor with the sign doubled.
    RoundSheet s = newRound(p, QStringLiteral("1"), QStringLiteral("O'Neill Runde"), QStringLiteral("KO"));
    ASSERT_TRUE(saveRound(s).ok);
    EXPECT_EQ(col(QStringLiteral("Rundenbezeichnung"), p, 1).toString(), QStringLiteral("O'Neill Runde"));
}

TEST_F(RoundSheetTest, SchemeComboOffersShownSchemeNoneThenOthersByName)
{
    // Inserted out of alphabetical order, so that the sorted list cannot come from the order of
    // insertion.
    sql(QStringLiteral("Insert into RLSchemahdr(shbez) values('Zeta')"));
    sql(QStringLiteral("Insert into RLSchemahdr(shbez) values('Alpha')"));
    sql(QStringLiteral("Insert into RLSchemahdr(shbez) values('Mitte')"));
    const QString mitte = scalar(QStringLiteral("select shid from RLSchemahdr WHERE shbez = 'Mitte'")).toString();

    auto texts = [](const QVector<ComboItem>& items) {
        QStringList t;
        for (const auto& i : items)
            t << i.text;
        return t;
    };
    EXPECT_EQ(texts(schemeComboItems(QString(), QString())),
              (QStringList{QStringLiteral("keine Ranglistenwertung"), QStringLiteral("Alpha"), QStringLiteral("Mitte"),
                           QStringLiteral("Zeta")}));
    // The scheme shown moves to the top and is not listed a second time, followed by the entry for
    // none with code "0" and the others by name.
    const auto withShown = schemeComboItems(mitte, QStringLiteral("Mitte"));
    EXPECT_EQ(texts(withShown), (QStringList{QStringLiteral("Mitte"), QStringLiteral("keine Ranglistenwertung"),
                                             QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    EXPECT_EQ(withShown[0].code, mitte);
    EXPECT_EQ(withShown[1].code, QStringLiteral("0"));

    // Without a mode the list starts with code "0", which saveRound refuses as no selection. With
    // a known mode that entry gives way to the mode itself, and an unknown one such as "XY"
    // selects nothing (-1).
    const ModeCombo fresh = modeComboItems(std::nullopt);
    ASSERT_EQ(fresh.items.size(), 4);
    EXPECT_EQ(fresh.items[0].code, QStringLiteral("0"));
    const ModeCombo dko = modeComboItems(QStringLiteral("DKO"));
    EXPECT_EQ(dko.items[0].code, QStringLiteral("DKO"));
    EXPECT_EQ(dko.items[1].code, QStringLiteral("RR"));
    EXPECT_EQ(dko.selected, 0);
    EXPECT_EQ(modeComboItems(QStringLiteral("XY")).selected, -1);
}

// ---------------------------------------------------------------- tournaments

class TournamentSheetTest : public test::SetupFixture {};

TEST_F(TournamentSheetTest, NewTournamentWithOnlyANameIsActiveWithoutExtras)
{
    TournamentSheet s;
    s.mode = QStringLiteral("A");
    s.name = QStringLiteral("Dart's Cup");
    s.zeitmgm = true;  // without machines time management is not stored
    ASSERT_TRUE(saveTournament(s).ok);
    auto rows = kdb::Db::query(QStringLiteral("select Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, "
                                              "zeitmgm from Pokalane"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(0).toString(), QStringLiteral("Dart's Cup"));
    EXPECT_EQ(rows->value(1).toInt(), -1);
    // Columns 2 to 6 run from tarvolin to zeitmgm. The last is 0 although the sheet asked for it,
    // because no machines were chosen.
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(rows->value(c).toInt(), 0) << c;
}

TEST_F(TournamentSheetTest, EmptyNameIsRefusedAndChangeKeepsHiddenFlags)
{
    TournamentSheet s;
    s.mode = QStringLiteral("A");
    const SheetCheck r = saveTournament(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.control, QStringLiteral("txtfld0(0)"));
    EXPECT_EQ(r.message, state().texts.MsgInputRequired);
    EXPECT_EQ(count(QStringLiteral("Pokalane")), 0);

    // Stored with tarvolin and spielgg set, which the change sheet below leaves untouched; they
    // must survive the save. Choosing 2 for machines stores spielgr and not spielg, and with
    // machines present zeitmgm is kept.
    const qint32 p = tournament(QStringLiteral("Liga"), true, true, true, true, /*tarvolin*/ true, /*spielgg*/ true);
    TournamentSheet c;
    c.mode = QStringLiteral("U");
    c.Pokalanid = p;
    c.name = QStringLiteral("Liga 2");
    c.aktiv = false;
    c.machines = 2;
    c.zeitmgm = true;
    ASSERT_TRUE(saveTournament(c).ok);
    // No WHERE is needed, since the refused save above stored nothing and this is the only
    // tournament.
    EXPECT_EQ(scalar(QStringLiteral("select tarvolin from Pokalane")).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select spielgg from Pokalane")).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select spielg from Pokalane")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select spielgr from Pokalane")).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select zeitmgm from Pokalane")).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select aktiv from Pokalane")).toInt(), 0);
}

}  // namespace
