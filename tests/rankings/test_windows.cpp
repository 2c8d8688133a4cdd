// The windows of the ranking lists as the organiser uses them: the scheme
// and list editors, the generator sheet, the rankings desk and the ranking
// windows with their grids and printing.
#include "rankings_fixture.h"
#include "own_files.h"

#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "rankings/frm_ranglisten.h"
#include "rankings/frm_ranglisten_punkte.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"
#include "rankings/register.h"
#include "setup/register.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QTreeWidget>

#include <functional>

using namespace kordavin;
using namespace kordavin::rankings;

namespace {

using test::settleEvents;

// Drives the scheme, list, desk and ranking windows through their buttons, fields, keys and
// methods against a test database, and checks the grids and sheets, the last prompt and the stored
// rows. A test seeds data with the fixture's helpers, opens a window by its registered name, acts
// on it and lets pending events run before looking. The desk and the ranking windows meet in
// state().desk: a desk click writes the chosen list's id there and the ranking window takes it on
// opening. A test that opens a ranking window without the desk must therefore set CurrentPokalanId
// first.
class RankingWindows : public test::RankingsFixture {
protected:
    void SetUp() override
    {
        RankingsFixture::SetUp();
        // Windows are opened by name through the registry, so both groups are registered before a
        // test body can call open().
        register_setup_windows();
        register_rankings_windows();
    }
    template <class W>
    W* open(const QString& name)
    {
        // The cast gives null when no window came up or it is of another class, which is why
        // callers check the result before using it.
        auto* w = qobject_cast<W*>(WindowRegistry::show(name));
        settleEvents();
        return w;
    }
    void english()
    {
        // The language index is stored first because the reload has to pick it up. Windows opened
        // afterwards show the new language; nothing here switches back.
        sql(QStringLiteral("update a_system set sy_lgidx = 2"));
        mod_language::LoadGlobalTexts();
    }
    static void selectRow(FlexGrid* g, int row)
    {
        // The row is made current before the click signal goes out, so a window reacting to the
        // signal already finds the new row. Row 1 is the first data row, and column 2 holds the
        // scheme's name.
        g->setRow(row);
        emit g->cellClickedAt(row, 2);
    }
    QString lastPrompt() const { return prompts_->lastText(); }
};

// ---------------------------------------------------------------- points schemes

TEST_F(RankingWindows, SchemeWindowEmptyAndFirstScheme)
{
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grid()->dataRows(), 0);
    // Both buttons add rows to a scheme, so without a selected scheme row they stay off.
    EXPECT_FALSE(w->button(QStringLiteral("cmd_position"))->isEnabled());
    EXPECT_FALSE(w->button(QStringLiteral("cmd_punkte"))->isEnabled());
    EXPECT_TRUE(w->sheet1()->isHidden());
    EXPECT_TRUE(w->generatorSheet()->isHidden());
    w->ShortcutKeys(13);  // Enter: change, with nothing selected
    EXPECT_EQ(lastPrompt(), state().texts.MsgNoRecord);
    w->ShortcutKeys(4);  // Ctrl-D
    // One message for the change and one for the deletion: each key press with nothing selected is
    // answered separately.
    EXPECT_EQ(prompts_->count(), 2);

    w->button(QStringLiteral("cmd_schema"))->click();
    EXPECT_FALSE(w->sheet1()->isHidden());
    EXPECT_FALSE(w->button(QStringLiteral("cmd_upd"))->isEnabled());
    // The same key code that meant "change" on the grid now means "save", because the sheet is
    // open.
    w->ShortcutKeys(13);  // Enter in the sheet: the name is missing
    EXPECT_EQ(lastPrompt(), state().texts.MsgInputRequired);
    EXPECT_EQ(fieldColor(w->nameField()), colorFromBgr(state().FieldColorError));
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 0);

    // Stored behind the open sheet's back. The reload after saving then shows two schemes, and the
    // new one stands in row 1 although it was created last, so the selection check below is about
    // finding the right row.
    addScheme(QStringLiteral("Zwischen"));
    // The apostrophe would break a statement that pasted the name into its SQL text; the query
    // below finds the name unchanged.
    w->nameField()->setText(QStringLiteral("Alpha's Punkte"));
    w->ShortcutKeys(13);
    EXPECT_TRUE(w->sheet1()->isHidden());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RLSchemahdr where shbez = ?"), {"Alpha's Punkte"}).toInt(), 1);
    // The new scheme's row is selected, so its rows can be added at once.
    EXPECT_EQ(w->selectedRow(), 1);
    EXPECT_EQ(w->grid()->TextMatrix(1, 2), QStringLiteral("Alpha's Punkte"));
    EXPECT_TRUE(w->button(QStringLiteral("cmd_position"))->isEnabled());
    // Scheme rows are set in bold.
    EXPECT_TRUE(w->grid()->CellFontBold(1, 2));
}

// A refused placing keeps the sheet open, colours the field at fault and writes nothing; a good
// one is stored under the selected scheme.
TEST_F(RankingWindows, PlacingSheetFieldRules)
{
    const qint64 s = *addScheme(QStringLiteral("S"));
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    struct Case {
        const char *placing, *entrants, *points;
        QString message;
        QLineEdit* field;
    };
    // Each case spoils one field and leaves the other two valid, so message and colour can be tied
    // to that field. A placing of 0 counts as missing, like empty points, while 2,5, a word and
    // 99999 points count as wrong input.
    const Case cases[] = {
        {"0", "4", "10", state().texts.MsgInputRequired, w->placingField()},
        {"2,5", "4", "10", state().texts.MsgInputFalse, w->placingField()},
        {"1", "viele", "10", state().texts.MsgInputFalse, w->entrantsField()},
        {"1", "4", "", state().texts.MsgInputRequired, w->pointsField()},
        {"1", "4", "99999", state().texts.MsgInputFalse, w->pointsField()},
    };
    // The sheet belongs to the scheme of the selected row, so a row is chosen before it is opened.
    selectRow(w->grid(), 1);
    w->NewPlacing();
    ASSERT_FALSE(w->sheet2()->isHidden());
    for (const Case& c : cases) {
        w->placingField()->setText(QString::fromUtf8(c.placing));
        w->entrantsField()->setText(QString::fromUtf8(c.entrants));
        w->pointsField()->setText(QString::fromUtf8(c.points));
        // Cleared for every case, so a message left by the case before cannot satisfy the check.
        prompts_->clear();
        w->SaveSheet2();
        EXPECT_EQ(lastPrompt(), c.message) << c.placing << "|" << c.entrants << "|" << c.points;
        EXPECT_EQ(fieldColor(c.field), colorFromBgr(state().FieldColorError)) << c.placing;
        // Put back by hand: the first two cases both mark the placing field, and the second would
        // otherwise pass on the colour left by the first.
        setFieldColor(c.field, state().FieldColorNormal);
        EXPECT_FALSE(w->sheet2()->isHidden());
    }
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);

    w->placingField()->setText(QStringLiteral("1"));
    // Empty entrants are allowed and stored as 0. Points of 0 are valid too, whereas empty points
    // were refused above.
    w->entrantsField()->clear();
    w->pointsField()->setText(QStringLiteral("0"));
    w->SaveSheet2();
    EXPECT_TRUE(w->sheet2()->isHidden());
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ? and anzsp = 0 and punkte = 0"), {s}), 1);
    // The row shows an empty "Teiln" cell; the scheme's row stays selected.
    EXPECT_EQ(w->grid()->TextMatrix(2, 3), QStringLiteral("1"));
    EXPECT_EQ(w->grid()->TextMatrix(2, 4), QString());
    EXPECT_EQ(w->selectedRow(), 1);
}

// Row 1 is scheme A, still without rows; B and its single row follow. Once A has its four rows
// they fill grid rows 2 to 5 and B moves down to 6 and 7.
TEST_F(RankingWindows, FourEntrantRowsAndCascadingDelete)
{
    addScheme(QStringLiteral("A"));
    const qint64 b = *addScheme(QStringLiteral("B"));
    addSchemeRow(b, 1, 0, 5);
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    selectRow(w->grid(), 1);
    w->button(QStringLiteral("cmd_punkte"))->click();
    // Columns 3, 4 and 5 hold placing, entrants and points.
    QStringList shown;
    for (int r = 2; r <= 5; ++r)
        shown << w->grid()->TextMatrix(r, 3) + QLatin1Char('/') + w->grid()->TextMatrix(r, 4) + QLatin1Char('/') +
                     w->grid()->TextMatrix(r, 5);
    // The four placings of a field of four, 50 points apart: 152, 102, 52 and 2.
    EXPECT_EQ(shown, QStringList({"1/4/152", "2/4/102", "3/4/52", "4/4/2"}));

    // A detail row: the generator buttons are off; deleting it removes that row only.
    selectRow(w->grid(), 3);
    EXPECT_FALSE(w->button(QStringLiteral("cmd_punkte"))->isEnabled());
    // This answer serves the next question and no further one; the second Delete gets the Yes.
    prompts_->answer(2);  // No
    w->Delete();
    // A's four rows and B's one are still there after the No.
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 5);
    w->Delete();  // Yes
    EXPECT_TRUE(prompts_->lastText().endsWith(QStringLiteral(" 2 / 4 / 102")));
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 4);
    EXPECT_EQ(w->selectedRow(), 2);  // the row above

    selectRow(w->grid(), 1);
    // On a scheme row Delete takes the scheme with its rows: of the four rows left, A's three go
    // and B's one stays.
    w->Delete();
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 1);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 1);
    ASSERT_EQ(w->grid()->dataRows(), 2);
    // Column 0 holds the id, so this shows that B itself has moved up to row 1.
    EXPECT_EQ(w->grid()->TextMatrix(1, 0), QString::number(b));
    EXPECT_EQ(w->grid()->TextMatrix(2, 5), QStringLiteral("5"));
}

// A scheme in use: deleting it is refused before the question, naming the
// rounds; a change of its points says which rounds get them at their next
// rebuild. A scheme nobody uses is changed without a word.
TEST_F(RankingWindows, SchemesInUseAreKeptAndTheirChangesNameTheRounds)
{
    const qint64 used = *addScheme(QStringLiteral("A Saison"));
    const qint64 free = *addScheme(QStringLiteral("B Frei"));
    addSchemeRow(used, 1, 0, 50);
    addSchemeRow(free, 1, 0, 10);
    const qint64 p = tournament(QStringLiteral("Herbst-Cup"));
    // The round's rlschemaid is what puts the scheme in use; the other scheme is named by no
    // round.
    sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid) "
                       "values(?, 1, 'Finale', 'KO', ?)"),
        {p, used});
    // The expected wording is read from the language table under index 1, the language these
    // windows run in, so the test follows the stored text instead of repeating it.
    const QString inUse =
        scalar(QStringLiteral("select lg_text from a_language where lg_form = 'msgboxschemabelegt' and lg_lgidx = 1"))
            .toString();
    const QString changed =
        scalar(QStringLiteral("select lg_text from a_language where lg_form = 'msgboxschemageaendert' and lg_lgidx = 1"))
            .toString();
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grid()->dataRows(), 4);  // A, its row, B, its row
    // sendEvent delivers the key before it returns, so the effect can be checked on the next line
    // without letting events run.
    const auto key = [](QWidget* target, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(target, &e);
    };

    selectRow(w->grid(), 1);
    prompts_->clear();
    key(w->grid(), Qt::Key_D, Qt::ControlModifier);
    // A question asked first would have made it two prompts.
    ASSERT_EQ(prompts_->count(), 1) << "refused before the question";
    EXPECT_EQ(prompts_->log().first().kind, PromptRequest::Kind::Message);
    // The tournament and its round follow the stored text on a line of their own, as "tournament /
    // round".
    EXPECT_EQ(lastPrompt(), inUse + QStringLiteral("\nHerbst-Cup / Finale"));
    EXPECT_EQ(count(QStringLiteral("RLSchemahdr")), 2);

    struct Change {
        int row;
        qint64 scheme;
    };
    // Row 2 is the single row of the scheme in use, row 4 that of the free one. Both get the same
    // edit, so the differing prompts come from the use alone.
    for (const Change& c : {Change{2, used}, Change{4, free}}) {
        SCOPED_TRACE(c.row);
        selectRow(w->grid(), c.row);
        key(w->grid(), Qt::Key_Return);  // change
        ASSERT_FALSE(w->sheet2()->isHidden());
        // With the old value selected, the first digit replaces it: 50 and 10 both become 77
        // instead of having digits added to them.
        w->pointsField()->selectAll();
        key(w->pointsField(), Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        key(w->pointsField(), Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        prompts_->clear();
        key(w->pointsField(), Qt::Key_Return);  // save
        EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ? and punkte = 77"), {c.scheme}), 1);
        if (c.scheme == used) {
            ASSERT_EQ(prompts_->count(), 1);
            EXPECT_EQ(lastPrompt(), changed + QStringLiteral("\nHerbst-Cup / Finale"));
        } else {
            // The free scheme's row is saved as well, but silently.
            EXPECT_EQ(prompts_->count(), 0);
        }
    }

    // Deleting a row of the scheme in use changes its points too.
    selectRow(w->grid(), 2);
    prompts_->clear();
    key(w->grid(), Qt::Key_D, Qt::ControlModifier);  // Yes to the question
    // A single row may be deleted from a scheme in use; the refusal above concerns the scheme as a
    // whole. The notice comes after the question, so it is the last prompt.
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ?"), {used}), 0);
    EXPECT_EQ(lastPrompt(), changed + QStringLiteral("\nHerbst-Cup / Finale"));
}

// The sheet still holds the id of a scheme that is gone. Saving has to notice this, or it would
// leave a row without a scheme.
TEST_F(RankingWindows, SavingARowOfASchemeDeletedMeanwhileWritesNothing)
{
    const qint64 s = *addScheme(QStringLiteral("S"));
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    selectRow(w->grid(), 1);
    w->NewPlacing();
    w->placingField()->setText(QStringLiteral("1"));
    w->pointsField()->setText(QStringLiteral("10"));
    // Deleted through the function and not through the window, so the window learns of it no
    // earlier than on saving.
    ASSERT_EQ(deleteScheme(s), WriteResult::Ok);  // elsewhere, while the sheet is open
    w->SaveSheet2();
    EXPECT_EQ(lastPrompt(), state().texts.MsgNoRecord);
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);
    EXPECT_TRUE(w->sheet2()->isHidden());
    // The grid was read again as well, so the vanished scheme is no longer offered.
    EXPECT_EQ(w->grid()->dataRows(), 0);
}

TEST_F(RankingWindows, GeneratorSheetFillsTheSchemeOfItsRow)
{
    // Fixed for this test and taken back at its end with nullopt.
    setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    const qint64 s = *addScheme(QStringLiteral("S"));
    auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
    ASSERT_TRUE(w);
    w->ShowGeneratorSheet();  // no scheme row chosen
    EXPECT_EQ(lastPrompt(), state().texts.MsgNoRecord);
    EXPECT_TRUE(w->generatorSheet()->isHidden());

    selectRow(w->grid(), 1);
    w->ShowGeneratorSheet();
    ASSERT_FALSE(w->generatorSheet()->isHidden());
    w->generatorField(QStringLiteral("platzvon"))->setText(QStringLiteral("1"));
    w->generatorField(QStringLiteral("platzbis"))->setText(QStringLiteral("3"));
    w->generatorField(QStringLiteral("spielervon"))->setText(QStringLiteral("2"));
    // An upper limit of 0 entrants counts as not given, so the run stops with the message and
    // writes no row.
    w->generatorField(QStringLiteral("spielerbis"))->setText(QStringLiteral("0"));
    w->bonusField(1)->setText(QStringLiteral("10"));
    w->bonusField(2)->setText(QStringLiteral("5"));
    // The sheet keeps what was typed after a refusal, so the second run needs just the one field
    // corrected.
    w->RunGenerator();
    EXPECT_EQ(lastPrompt(), QStringLiteral("Eingabe Teilnehmer BIS erforderlich"));
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 0);

    w->generatorField(QStringLiteral("spielerbis"))->setText(QStringLiteral("3"));
    w->RunGenerator();
    EXPECT_TRUE(w->generatorSheet()->isHidden());
    EXPECT_EQ(w->bonusField(32)->text(), QStringLiteral("0"));
    // Placings 1 to 3 with 2 to 3 entrants would make six pairs, but third place among two
    // entrants does not exist and is left out.
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid = ?"), {s}), 5);
    // Points are entrants minus placing plus 1, plus the bonus of the placing. First of two gives
    // 2 - 1 + 1 + 10 = 12, second of three gives 3 - 2 + 1 + 5 = 7, and third of three, with no
    // bonus entered, gives 1. Sorting by spid also shows the writing order: the smaller field
    // first, and within it the placings upwards.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(platz || '/' || anzsp || '/' || punkte, ' ') from "
                                    "(select * from RLSchemapos order by spid)"))
                  .toString(),
              QStringLiteral("1/2/12 2/2/6 1/3/13 2/3/7 3/3/1"));

    // A range that reaches placing 33 is refused and writes nothing.
    selectRow(w->grid(), 1);
    w->ShowGeneratorSheet();
    w->generatorField(QStringLiteral("platzbis"))->setText(QStringLiteral("40"));
    w->generatorField(QStringLiteral("spielerbis"))->setText(QStringLiteral("40"));
    w->RunGenerator();
    EXPECT_EQ(lastPrompt(), QStringLiteral("Es können nur die Platzierungen 1 bis 32 erstellt werden."));
    // A refusal leaves the sheet open for correction, and the five rows of the first run are
    // untouched.
    EXPECT_FALSE(w->generatorSheet()->isHidden());
    EXPECT_EQ(count(QStringLiteral("RLSchemapos")), 5);
    setUserLocale(std::nullopt);
}

// ---------------------------------------------------------------- ranking lists

TEST_F(RankingWindows, ListEditorRefusesMissingChoicesAndDoubleCounting)
{
    const qint64 p = tournament(QStringLiteral("Pfingst-Cup"));
    tournament(QStringLiteral("Advents-Cup"));
    auto* w = open<RankingListsWindow>(QStringLiteral("frmRanglisten"));
    ASSERT_TRUE(w);
    // Neither box takes free text, so a choice can come from the offered entries alone.
    EXPECT_FALSE(w->disciplineCombo()->isEditable());
    EXPECT_FALSE(w->tournamentCombo()->isEditable());

    w->NewList();
    w->nameField()->setText(QStringLiteral("Liga"));
    // The prompt entry at index 0 and two disciplines. Index 0 is current in a new sheet, which is
    // why the first save is refused.
    ASSERT_EQ(w->disciplineCombo()->count(), 3);
    EXPECT_EQ(w->disciplineCombo()->itemText(0), QStringLiteral("- Auswahl -"));
    w->SaveSheet1();
    EXPECT_EQ(lastPrompt(), state().texts.MsgSelectionRequired);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistenhdr")), 0);
    w->disciplineCombo()->setCurrentIndex(2);  // Team
    w->SaveSheet1();
    EXPECT_EQ(scalar(QStringLiteral("select rldisziplin from R_Ranglistenhdr")).toInt(), kTeam);
    EXPECT_EQ(w->grid()->TextMatrix(1, 3), QStringLiteral("Team"));
    // The new list's row is selected at once, so the tournament added next goes into this list.
    EXPECT_EQ(w->selectedRow(), 1);

    w->NewTournament();
    ASSERT_FALSE(w->sheet2()->isHidden());
    EXPECT_EQ(w->tournamentCombo()->itemText(1), QStringLiteral("Advents-Cup"));
    w->SaveSheet2();
    EXPECT_EQ(lastPrompt(), state().texts.MsgSelectionRequired);
    // Entries carry the tournament's id as their data, so the choice does not depend on their
    // order.
    w->tournamentCombo()->setCurrentIndex(w->tournamentCombo()->findData(p));
    w->SaveSheet2();
    // value(1) is the second data row, the one under the list's own row. Its first cell is cut
    // off, and what remains ends with the tournament's id and name.
    EXPECT_EQ(gridRows(w->grid(), 6).value(1).section(QLatin1Char('|'), 1), QStringLiteral("1|||%1|Pfingst-Cup").arg(p));

    // The list's row is chosen again and the same tournament offered a second time: it would count
    // twice, so it is refused and one stored row remains.
    selectRow(w->grid(), 1);
    w->NewTournament();
    w->tournamentCombo()->setCurrentIndex(w->tournamentCombo()->findData(p));
    w->SaveSheet2();
    EXPECT_EQ(lastPrompt(), QStringLiteral("Dieses Pokalan wird in der Rangliste schon gewertet."));
    EXPECT_FALSE(w->sheet2()->isHidden());
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet")), 1);

    // Changing a counted row offers its tournament first; saving it unchanged is fine.
    w->CancelSheet2();
    selectRow(w->grid(), 2);
    w->Change();
    EXPECT_EQ(w->tournamentCombo()->itemText(0), QStringLiteral("Pfingst-Cup"));
    // The check for double counting must leave out the row being edited; otherwise it would find
    // its own tournament and refuse an unchanged save.
    w->SaveSheet2();
    EXPECT_TRUE(w->sheet2()->isHidden());
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet")), 1);
}

// ---------------------------------------------------------------- rankings desk

TEST(RankingDeskTree, RootsByDisciplineListsWithSlots)
{
    // The fields are id, name and discipline. Discipline 2 gets a root but its list D is not shown
    // below it, and the unknown discipline 7 yields no node.
    QVector<RankingList> lists{{1, QStringLiteral("B"), 1, {}},   {3, QStringLiteral("C"), 1, {}},
                               {5, QStringLiteral("D"), 2, {}},   {2, QStringLiteral("A"), 3, {}},
                               {9, QStringLiteral("Z"), 7, {}}};
    const desk::DeskTree t = buildRankingDeskTree(lists, [](int i) { return QStringLiteral("R%1").arg(i); });
    QStringList shown;
    // The parent is a position in the node list itself, with -1 for a root. The last line's 4 is
    // therefore R3, the fifth node.
    for (const desk::DeskNode& n : t.nodes)
        shown << QStringLiteral("%1>%2:%3").arg(n.parent).arg(n.text, n.key);
    // In a list's key the id comes second and the slot fifth, before the name given twice. Slots
    // count the lists through all disciplines: B is 1, C is 2 and A is 3.
    EXPECT_EQ(shown, QStringList({
                         "-1>R1:T-1-0-0-x-x-x",
                         "0>B:A-1-0-0-1-B-B",
                         "0>C:A-3-0-0-2-C-C",
                         "-1>R2:T-2-0-0-x-x-x",
                         "-1>R3:T-3-0-0-x-x-x",
                         "4>A:A-2-0-0-3-A-A",
                     }));
    // The slot is the index into this table: 1 and 2 lead to the single ranking, 3 to the team
    // ranking. Entry 0 is taken, so list slots begin at 1.
    EXPECT_EQ(t.formTable, QVector<QString>({"frmSpieler_T", "frmRLEinzel", "frmRLEinzel", "frmRLTeam"}));
    EXPECT_TRUE(buildRankingDeskTree({}).nodes.isEmpty());
}

TEST_F(RankingWindows, DeskClickOpensTheRankingOfTheList)
{
    const qint64 l = twoTournamentList();
    // The hyphen is also the separator of the node keys. A name containing it must not disturb the
    // id and the slot, which stand before it.
    sql(QStringLiteral("update R_Ranglistenhdr set rlbez = 'Liga-Nord' where rlid = ?"), {l});
    const qint64 team = list(QStringLiteral("Mannschaften"), kTeam);
    countIn(team, scalar(QStringLiteral("select min(Pokalanid) from Pokalane")).toLongLong());
    auto* d = open<RankingsDesk>(kRankingDeskName);
    ASSERT_TRUE(d);
    // One root for singles and one for teams; without a doubles list there is no doubles root.
    ASSERT_EQ(d->orgTree()->topLevelItemCount(), 2);
    EXPECT_EQ(d->orgTree()->topLevelItem(0)->text(0), QStringLiteral("Einzelranglisten"));
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("Ranglisten"));

    const QString singleKey = QStringLiteral("A-%1-0-0-1-Liga-Nord-Liga-Nord").arg(l);
    d->clickNode(singleKey, Qt::RightButton);  // selects, opens nothing
    EXPECT_FALSE(WindowRegistry::isOpen(kSingleRankingWindow));
    d->clickNode(QStringLiteral("T-1-0-0-x-x-x"));  // a root opens nothing
    EXPECT_FALSE(WindowRegistry::isOpen(kSingleRankingWindow));

    d->clickNode(singleKey);
    settleEvents();
    const DeskSelection& sel = state().desk;
    // For a ranking list this field holds the list's id, not a tournament's. The windows opened
    // from the desk depend on it.
    EXPECT_EQ(sel.CurrentPokalanId, QString::number(l));
    EXPECT_EQ(sel.CurrentRundenId, QStringLiteral("0"));
    EXPECT_EQ(sel.CurrentGruppe, QStringLiteral("0"));
    EXPECT_EQ(sel.DeskSlot, QStringLiteral("1"));
    EXPECT_EQ(sel.DeskCaption, QStringLiteral("Liga-Nord - Liga-Nord - Liga-Nord"));
    auto* single = qobject_cast<SingleRankingWindow*>(WindowRegistry::find(kSingleRankingWindow));
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->loaded());
    EXPECT_EQ(single->header()->text(), QStringLiteral("Einzelrangliste - Liga-Nord"));
    // Ranked by points, the second column. The last one is points divided by the third column: 18
    // / 3 = 6 and 8 / 1 = 8, so a higher average does not lift a player. Ypsilon and Zett are
    // level on 8 points, and the second of them has an empty place.
    EXPECT_EQ(gridRows(single->grid(), 7),
              QStringList({"1|18|3|Xaver V|Adler||6", "2|8|1|Ypsilon V|||8", "|8|1|Zett V|Bären||8"}));
    EXPECT_TRUE(single->closeButton()->isVisible());

    // The team list: the single window closes, the team window opens.
    d->clickNode(QStringLiteral("A-%1-0-0-2-Mannschaften-Mannschaften").arg(team));
    settleEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(kSingleRankingWindow));
    auto* teams = qobject_cast<TeamRankingWindow*>(WindowRegistry::find(kTeamRankingWindow));
    ASSERT_TRUE(teams);
    EXPECT_EQ(teams->header()->text(), QStringLiteral("Teamrangliste - Mannschaften"));
    EXPECT_EQ(gridRows(teams->grid(), 4), QStringList({"1|14|2|Adler"}));

    // Closing the desk closes the ranking shown.
    WindowRegistry::close(kRankingDeskName);
    settleEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(kTeamRankingWindow));
}

// The id in state().desk matters at the moment of opening. A window then holds its own copy, which
// printing must go by too.
TEST_F(RankingWindows, ARankingKeepsItsListAndPrints)
{
    const qint64 l = twoTournamentList();
    const qint64 other = list(QStringLiteral("Leer"), kSingle);
    state().desk.CurrentPokalanId = QString::number(l);
    auto* w = open<SingleRankingWindow>(kSingleRankingWindow);
    ASSERT_TRUE(w);
    // A later click on a desk writes another id: the open window keeps its list.
    state().desk.CurrentPokalanId = QString::number(other);
    EXPECT_EQ(w->openedFor(), l);
    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("einzel.pdf"));
    // Sends the print job to a file, so no printer is needed.
    PrinterSeam::setPdfOutput(pdf);
    ASSERT_TRUE(w->Print());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A rough check that something was printed; the page's content is not looked at.
    EXPECT_GT(f.size(), 1000);
    EXPECT_EQ(w->name(), QStringLiteral("Liga"));

    // The empty list: the header only, without grid and buttons.
    w->Close();
    settleEvents();
    auto* e = open<SingleRankingWindow>(kSingleRankingWindow);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->openedFor(), other);
    EXPECT_EQ(e->header()->text(), QStringLiteral("Einzelrangliste - Leer"));
    EXPECT_FALSE(e->hasRows());
    EXPECT_FALSE(e->grid()->isVisible());
    EXPECT_FALSE(e->printButton()->isVisible());
    EXPECT_FALSE(e->closeButton()->isVisible());
}

// A list name longer than the room it is shown in, in the list of ranking
// lists and in the heading of its ranking: where it is shown shorter, the
// resting mouse shows it whole as its tooltip.
TEST_F(RankingWindows, AShortenedNameShowsWholeAsItsTooltip)
{
    const QString name = QStringLiteral("Bezirksrangliste Nordbayern Herren Einzel Steeldart Saison 2025/2026 "
                                        "mit allen Nachmeldungen der Rückrunde");
    const qint64 l = twoTournamentList();
    sql(QStringLiteral("update R_Ranglistenhdr set rlbez = ? where rlid = ?"), {name, l});
    state().desk.CurrentPokalanId = QString::number(l);
    struct Place {
        const char* window;
        // The shown text's middle in the window, and whether it is shown shorter.
        std::function<QPair<QPoint, bool>(QWidget*)> shown;
        QString whole;
    };
    const auto cell = [name](FlexGrid* g, QWidget* w) {
        // Grid rows count from 1 and model rows from 0, hence r - 1. The cell's middle is then
        // carried over from the viewport to the window, where the mouse is placed.
        for (int r = 1; r <= g->dataRows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c) == name) {
                    const QRect at = g->visualRect(g->model()->index(r - 1, c));
                    return qMakePair(g->viewport()->mapTo(w, at.center()), g->cellTextCut(r, c));
                }
        // Reported as "not shortened", so the caller's check ends the test instead of pointing at
        // a meaningless spot.
        ADD_FAILURE() << "the name is not in the list";
        return qMakePair(QPoint(), false);
    };
    const Place places[] = {
        {"frmRanglisten", [&](QWidget* w) { return cell(qobject_cast<RankingListsWindow*>(w)->grid(), w); }, name},
        {"frmRLEinzel",
         [](QWidget* w) {
             QLabel* h = qobject_cast<RankingWindow*>(w)->header();
             // The heading is cut when its text, measured in its own font, is wider than the
             // label's inner width.
             return qMakePair(h->geometry().center(),
                              QFontMetrics(h->font()).horizontalAdvance(h->text()) > h->contentsRect().width());
         },
         QStringLiteral("Einzelrangliste - ") + name},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.window);
        QWidget* w = WindowRegistry::show(QString::fromLatin1(place.window));
        ASSERT_TRUE(w);
        // The window narrower than the name.
        w->resize(560, w->height());
        // The layout must have taken the new width before the position and the cut are measured.
        settleEvents();
        const auto [at, shorter] = place.shown(w);
        // If the name fitted, a tooltip check would say nothing about shortened names, so the test
        // stops here.
        ASSERT_TRUE(shorter) << "the name is shown whole";
        EXPECT_EQ(test::tooltipAt(w, at).toStdString(), place.whole.toStdString());
        test::grabToPng(w, QStringLiteral("tooltip_%1").arg(QString::fromLatin1(place.window)));
        WindowRegistry::closeAll();
        settleEvents();
    }
}

// Opened again with nothing changed, a ranking is shown as it is stored, not
// built anew; after a new result it is built again. (The stored rows are
// marked by hand, then the list made to count them as its last build.)
TEST_F(RankingWindows, ARankingIsBuiltAgainOnlyAfterAChange)
{
    const qint64 l = twoTournamentList();
    state().desk.CurrentPokalanId = QString::number(l);
    // Goes through a full opening and closing, because the choice between stored rows and a
    // rebuild falls when the window opens.
    const auto shown = [this] {
        auto* w = open<SingleRankingWindow>(kSingleRankingWindow);
        EXPECT_TRUE(w);
        const QString rows = w ? gridRows(w->grid(), w->grid()->Cols()).join(QLatin1Char('\n')) : QString();
        // EXPECT_TRUE does not end the lambda, and a fatal check cannot be used where a value is
        // returned, so null is handled here.
        if (w)
            w->Close();
        settleEvents();
        return rows;
    };
    const QString built = shown();
    ASSERT_FALSE(built.isEmpty());
    // The marker is in none of the results, so it can appear only if the stored rows are shown; a
    // rebuild would overwrite it.
    sql(QStringLiteral("update R_Einzelrangliste set Nachname = 'Gespeichert' WHERE Ranglistenid = ?"), {l});
    // The list's saved stand is set to the present sum of counters 1 and 2. This comes after the
    // marking, so the marking itself is not taken for a change.
    sql(QStringLiteral("update R_Ranglistenhdr set rlstandeinzel = (select sum(stand) from a_rankingstand WHERE id in "
                       "(1, 2)) WHERE rlid = ?"),
        {l});
    EXPECT_TRUE(shown().contains(QStringLiteral("Gespeichert")));

    const qint64 p = scalar(QStringLiteral("select min(Pokalanid) from R_Ranglistendet WHERE rlid = ?"), {l}).toLongLong();
    // A new result in a counted tournament makes the saved stand out of date. The next opening
    // rebuilds, which removes the marker and brings in the newcomer.
    result(p, {.player = 77, .nachname = QStringLiteral("Neuling"), .points = 1});
    const QString again = shown();
    EXPECT_FALSE(again.contains(QStringLiteral("Gespeichert")));
    EXPECT_TRUE(again.contains(QStringLiteral("Neuling")));
}

// Both windows show the same four results: the single ranking result by result, the team ranking
// summed up per team.
TEST_F(RankingWindows, TournamentRankingWindows)
{
    const qint64 p = tournament(QStringLiteral("Cup"));
    result(p, {1, QStringLiteral("Anders"), 10, 7, QStringLiteral("Adler"), 1, QStringLiteral("Finale")});
    result(p, {1, QStringLiteral("Anders"), 3, 7, QStringLiteral("Adler"), 4, QStringLiteral("Vorrunde")});
    result(p, {2, QStringLiteral("Berg"), 10, 0, QStringLiteral("")});
    result(p, {3, QStringLiteral("Christ"), 0, 8, QStringLiteral("Dachse")});
    state().desk.CurrentPokalanId = QString::number(p);
    state().desk.DeskCaption = QStringLiteral("Endtabelle - Cup / Finale");

    auto* single = open<TournamentSingleRankingWindow>(QStringLiteral("frmEinzelrangliste"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->header()->text(), QStringLiteral("Endtabelle - Cup / Finale"));
    // Anders is listed twice, with 10 and with 3 points, not once with 13. Berg shares first place
    // and has an empty place cell, so the next row is third. Christ, with 0 points, is left out.
    EXPECT_EQ(gridRows(single->grid(), 5), QStringList({"1|10|Anders V|Adler|1. Platz Finale",
                                                        "|10|Berg V||1. Platz Finalrunde",
                                                        "3|3|Anders V|Adler|4. Platz Vorrunde"}));
    EXPECT_TRUE(single->closeButton()->isVisible());

    auto* teams = open<TournamentTeamRankingWindow>(QStringLiteral("frmTeamrangliste"));
    ASSERT_TRUE(teams);
    // Adler gets 10 + 3 = 13. A team with 0 points is listed, unlike a player, and Berg's points
    // go to no team because he has none.
    EXPECT_EQ(gridRows(teams->grid(), 3), QStringList({"1|13|Adler", "2|0|Dachse"}));
}

// A rebuild that fails leaves no window with a stale or empty ranking: the
// window goes again at once and the user hears why once, also when the desk
// asks it to close while the message is up.
TEST_F(RankingWindows, AFailedRebuildShowsNoWindowAndSaysWhyOnce)
{
    const qint64 l = twoTournamentList();
    // The rebuild fails (its table is gone).
    sql(QStringLiteral("drop table R_Einzelrangliste"));
    int told = 0;
    // The handler runs while the message is up and asks for the same window to close, so the
    // window is told to go from two sides at once.
    Prompt::setHandler([&](const PromptRequest&) {
        ++told;
        WindowRegistry::close(kSingleRankingWindow);
        return QVariant(1);
    });
    state().desk.CurrentPokalanId = QString::number(l);
    // QPointer turns null by itself when the window is destroyed. A plain pointer would still look
    // valid after the window had gone.
    QPointer<QWidget> window = WindowRegistry::show(kSingleRankingWindow);
    EXPECT_FALSE(window);
    settleEvents();
    EXPECT_FALSE(WindowRegistry::isOpen(kSingleRankingWindow));
    EXPECT_EQ(told, 1);
    // The handler refers to the local counter, so it must be removed before the test returns.
    Prompt::setHandler({});
}

// Lists added while the desk is open appear after a refresh, not by themselves.
TEST_F(RankingWindows, DeskRefreshReadsTheListsAgain)
{
    list(QStringLiteral("Alt"), kSingle);
    auto* d = open<RankingsDesk>(kRankingDeskName);
    ASSERT_TRUE(d);
    // The singles root and the list Alt.
    EXPECT_EQ(d->tree().nodes.size(), 2);
    list(QStringLiteral("Neu"), kTeam);
    list(QStringLiteral("Doppel"), kDouble);
    // A press on the title refreshes the desk.
    QLineEdit* title = d->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), title->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &press);
    settleEvents();
    // Looked up again by name, as the refresh may have replaced the window and the old pointer
    // could be dead.
    auto* again = qobject_cast<RankingsDesk*>(WindowRegistry::find(kRankingDeskName));
    ASSERT_TRUE(again);
    // Three roots and two lists. The doubles list brings its root but no entry of its own, hence
    // the child count of 0 below.
    EXPECT_EQ(again->tree().nodes.size(), 5);
    EXPECT_EQ(again->orgTree()->topLevelItem(1)->text(0), QStringLiteral("Doppelranglisten"));
    EXPECT_EQ(again->orgTree()->topLevelItem(1)->childCount(), 0);
}

// ---------------------------------------------------------------- pictures

// Both languages: the scheme window with rows, the lists window, the desk
// with a ranking open beside it, and a printed single ranking.
TEST_F(RankingWindows, Pictures)
{
    const qint64 l = twoTournamentList();
    const qint64 s = *addScheme(QStringLiteral("Standard"));
    addFourEntrantRows(s);
    addSchemeRow(s, 1, 0, 25);
    addScheme(QStringLiteral("Tarvolin"));
    countIn(list(QStringLiteral("Vereinswertung"), kTeam), scalar("select min(Pokalanid) from Pokalane").toLongLong());
    // German comes first because english() changes the stored language for the rest of the test.
    for (const bool en : {false, true}) {
        if (en)
            english();
        const QString lang = en ? QStringLiteral("en") : QStringLiteral("de");
        auto* w = open<PointsSchemeWindow>(QStringLiteral("frmRanglistenPunkte"));
        w->resize(900, 560);
        selectRow(w->grid(), 1);
        w->Change();
        settleEvents();
        test::grabToPng(w, QStringLiteral("rankings_schemes_") + lang);
        // Closes the name sheet and keeps the row selected, which the generator sheet needs.
        w->CancelSheet1();
        w->ShowGeneratorSheet();
        w->resize(900, 760);
        test::grabToPng(w, QStringLiteral("rankings_generator_") + lang);
        // Windows are closed in each round, so the next round opens new ones with the other
        // language's texts.
        WindowRegistry::close(QStringLiteral("frmRanglistenPunkte"));

        auto* lw = open<RankingListsWindow>(QStringLiteral("frmRanglisten"));
        lw->resize(900, 460);
        lw->NewList();
        settleEvents();
        test::grabToPng(lw, QStringLiteral("rankings_lists_") + lang);
        WindowRegistry::close(QStringLiteral("frmRanglisten"));

        auto* d = open<RankingsDesk>(kRankingDeskName);
        d->resize(240, 560);
        d->orgTree()->expandAll();
        d->clickNode(QStringLiteral("A-%1-0-0-1-Liga-Liga").arg(l));
        settleEvents();
        auto* r = qobject_cast<RankingWindow*>(WindowRegistry::find(kSingleRankingWindow));
        ASSERT_TRUE(r);
        r->resize(760, 560);
        // Room for the desk, 240 wide, and the ranking beside it, 760 wide, both 560 high.
        QPixmap both(1000, 560);
        both.fill(Qt::gray);
        QPainter p(&both);
        p.drawPixmap(0, 0, d->grab());
        p.drawPixmap(240, 0, r->grab());
        // Painting is finished before the picture is saved.
        p.end();
        both.save(QDir::current().filePath(QStringLiteral("screenshots/rankings_desk_") + lang + ".png"));
        const QString pdf = test::ownFile(QStringLiteral("rankings_print_") + lang + ".pdf");
        PrinterSeam::setPdfOutput(pdf);
        EXPECT_TRUE(r->Print());
        test::keepToLookAt(pdf);
        // This also closes the ranking opened from the desk, so the next round starts without it.
        WindowRegistry::close(kRankingDeskName);
        settleEvents();
    }
    // The language is still English after the loop. Text 1 of the desk is the heading of the
    // singles root, the counterpart of "Einzelranglisten".
    EXPECT_EQ(mod_language::indexedText(QStringLiteral("frmRLDesk"), 1), QStringLiteral("Single rankings"));
}

}  // namespace
