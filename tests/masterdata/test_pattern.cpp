// The list-window pattern: sort state, keys, palette, and the list window's
// add / change / delete / selection rules, shown on the club window.
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "masterdata/frm_vereine.h"
#include "masterdata/master_data_form.h"
#include "test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <memory>

using namespace kordavin;

namespace {

TEST(SortStateTest, SecondClickReversesThirdAscendsOtherColumnStartsAscending)
{
    // Each entry gives a column, its ascending order text and its descending one. The order at
    // load has a text of its own, "def", while column 1 already counts as sorted upwards.
    SortState s(QStringLiteral("def"), {{1, QStringLiteral("a1"), QStringLiteral("d1")},
                                        {2, QStringLiteral("a2"), QStringLiteral("d2")}});
    EXPECT_EQ(s.orderText(), QStringLiteral("def"));
    struct Step {
        int col;
        bool refill;
        const char* order;
        bool asc;
    };
    // Each step starts from the state the one before left. Column 1 goes to d1 and back to a1,
    // column 2 starts at a2 and turns to d2, and column 1 then starts upwards again although it
    // was last left upwards too.
    const Step steps[] = {
        {1, true, "d1", false},  // the column sorted at load: first click reverses
        {1, true, "a1", true},  {2, true, "a2", true},  {2, true, "d2", false},
        {1, true, "a1", true},  {4, false, "a1", true},  // not sortable: nothing
    };
    for (const Step& st : steps) {
        EXPECT_EQ(s.click(st.col), st.refill) << st.col;
        EXPECT_EQ(s.orderText(), QString::fromLatin1(st.order)) << st.col;
        EXPECT_EQ(s.ascending(), st.asc) << st.col;
    }
    // The direction comes with a leading blank, ready to be put behind a column name.
    EXPECT_EQ(s.direction(), QStringLiteral(" ASC"));
}

TEST(SortStateTest, UnsortableClickCanRevertToPreviousColumn)
{
    // The last two numbers are the sorted column, 1, and the one before it, 4. A click on column
    // 3, which has no order text, asks for no refill but still moves the sort column back from 1
    // to 4.
    SortState s(QStringLiteral("a1"), {{1, QStringLiteral("a1"), QStringLiteral("d1")}}, 1, 4,
                SortState::Unsortable::RevertToPrevious);
    EXPECT_FALSE(s.click(3));
    EXPECT_EQ(s.sortColumn(), 4);
}

TEST(KeysTest, KeyCodesOfTheListWindows)
{
    // Enter and Esc give their ASCII codes. Ctrl with a letter gives the letter's place in the
    // alphabet: N is 14, D is 4 and X is 24.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QKeyEvent ctrlX(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(keyCode(&enter), 13);
    EXPECT_EQ(keyCode(&esc), 27);
    EXPECT_EQ(keyCode(&ctrlN), 14);
    EXPECT_EQ(keyCode(&ctrlD), 4);
    EXPECT_EQ(keyCode(&ctrlX), 24);
}

TEST(ColoursTest, BgrValuesBecomeTheRightColours)
{
    // The lowest byte is red and the highest is blue, the reverse of the usual RRGGBB. 0x0057AE is
    // therefore red AE, green 57 and blue 00.
    EXPECT_EQ(colorFromBgr(0x00FFFF), QColor(255, 255, 0));  // yellow
    EXPECT_EQ(colorFromBgr(0x0057AE), QColor(0xAE, 0x57, 0x00));
    EXPECT_EQ(colorFromBgr(0x42A0FF), QColor(0xFF, 0xA0, 0x42));
}

class ClubWindow : public test::DbFixture {
protected:
    void SetUp() override
    {
        test::DbFixture::SetUp();
        // The names go in unsorted, so that a sorted list is the window's own work. The short name
        // is the first two letters, "De" for Delta. The window is built after the inserts because
        // it fills its list on construction.
        for (const char* n : {"Delta", "Alpha", "Echo", "Bravo", "Charlie"})
            sql(QStringLiteral("Insert into Vereine(v_name, v_namek) values(?, ?)"),
                {QString::fromLatin1(n), QString::fromLatin1(n).left(2)});
        w_ = std::make_unique<frmVereine>();
    }
    void TearDown() override
    {
        // The window goes first, while the fixture it was built on still stands.
        w_.reset();
        test::DbFixture::TearDown();
    }
    FlexGrid* grid() { return w_->grid(); }
    QString name(int row) { return grid()->TextMatrix(row, 1); }
    // Row 0 is the header, so the data rows run from 1 up to and including dataRows.
    QStringList listed()
    {
        QStringList out;
        for (int r = 1; r <= grid()->dataRows(); ++r)
            out << name(r);
        return out;
    }
    std::unique_ptr<frmVereine> w_;
};

TEST_F(ClubWindow, OpensSortedWithNoRowSelectedAndHeaderMarked)
{
    EXPECT_EQ(w_->objectName(), QStringLiteral("frmVereine"));
    EXPECT_EQ(listed(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    // Row 0 is the header and stands for "no row selected".
    EXPECT_EQ(grid()->RowSel(), 0);
    EXPECT_TRUE(w_->listMode());
    // Four blanks at the end of the header text go with the sort icon; a column that is not sorted
    // has neither.
    EXPECT_TRUE(grid()->TextMatrix(0, 1).endsWith(QStringLiteral("    ")));
    EXPECT_FALSE(grid()->HeaderIcon(1).isNull());
    EXPECT_TRUE(grid()->HeaderIcon(2).isNull());
    EXPECT_EQ(grid()->ColWidth(0), 0);
    // Change and delete without a selected row.
    w_->Change();
    w_->Delete();
    // Each call brings one message and stops there: no sheet opens and no question about deleting
    // is asked.
    ASSERT_EQ(prompts_->count(), 2);
    EXPECT_EQ(prompts_->log()[0].text, state().texts.MsgNoRecord);
    EXPECT_EQ(prompts_->log()[1].icon, PromptIcon::Warning);
    EXPECT_EQ(count(QStringLiteral("Vereine")), 5);
}

TEST_F(ClubWindow, AddSavesAndSelectsTheNewRowInItsSortedPlace)
{
    w_->Add();
    EXPECT_FALSE(w_->listMode());
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::Add);
    // Key 0 marks a record that is not in the table yet.
    EXPECT_EQ(w_->sheet()->key(), QStringLiteral("0"));
    // While the sheet is open, the list and its add button are locked, so the record being edited
    // cannot change underneath.
    EXPECT_FALSE(w_->addButton()->isEnabled());
    EXPECT_FALSE(grid()->isEnabled());
    // The single quotes would end an SQL text early if the values were pasted into the statement
    // instead of being bound.
    w_->sheet()->field(0)->setText(QStringLiteral("Bären 'Club'"));
    w_->sheet()->field(1)->setText(QStringLiteral("B'C"));
    w_->Save();
    EXPECT_TRUE(w_->listMode());
    EXPECT_TRUE(w_->addButton()->isEnabled());
    EXPECT_EQ(count(QStringLiteral("Vereine"), QStringLiteral("v_name = ? AND v_namek = ?"),
                    {QStringLiteral("Bären 'Club'"), QStringLiteral("B'C")}),
              1);
    // German order: Bären between Alpha and Bravo.
    EXPECT_EQ(listed(), (QStringList{"Alpha", "Bären 'Club'", "Bravo", "Charlie", "Delta", "Echo"}));
    // The new club is selected where the sorting put it, in row 2, and not at the end of the list.
    EXPECT_EQ(grid()->RowSel(), 2);
}

TEST_F(ClubWindow, RequiredFieldsAreRefusedInOrderWithYellowFieldAndMessage)
{
    w_->Add();
    // Both fields are empty, but only one message comes: the check stops at the first missing
    // field and leaves the sheet open.
    w_->Save();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputRequired);
    EXPECT_FALSE(prompts_->lastText().isEmpty());
    EXPECT_EQ(prompts_->log().last().icon, PromptIcon::Warning);
    EXPECT_EQ(fieldColor(w_->sheet()->field(0)), QColor(255, 255, 0));
    EXPECT_FALSE(w_->listMode());

    // Name given, short name missing: the second field is refused.
    w_->sheet()->field(0)->setText(QStringLiteral("Foxtrot"));
    // The window is never shown, so no real focus change happens and the event is sent by hand.
    // Leaving the field gives it its white colour back.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w_->sheet()->field(0), &out);
    EXPECT_EQ(fieldColor(w_->sheet()->field(0)), QColor(255, 255, 255));
    w_->Save();
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(fieldColor(w_->sheet()->field(1)), QColor(255, 255, 0));
    // Neither refused attempt has written a row.
    EXPECT_EQ(count(QStringLiteral("Vereine")), 5);
    EXPECT_FALSE(w_->listMode());
    // A blank counts as text.
    w_->sheet()->field(1)->setText(QStringLiteral(" "));
    w_->Save();
    EXPECT_TRUE(w_->listMode());
    EXPECT_EQ(count(QStringLiteral("Vereine")), 6);
}

TEST_F(ClubWindow, ChangeFillsTheSheetAndReselectsTheChangedRow)
{
    grid()->setRow(2);  // Bravo
    w_->Change();
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::Update);
    EXPECT_EQ(w_->sheet()->field(0)->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(w_->sheet()->field(0)->selectedText(), QStringLiteral("Bravo"));
    // Only the focused field shows a selection; the next one selects its
    // text when Tab brings the focus to it.
    EXPECT_FALSE(w_->sheet()->field(1)->hasSelectedText());
    QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w_->sheet()->field(1), &tabIn);
    EXPECT_EQ(w_->sheet()->field(1)->selectedText(), QStringLiteral("Br"));
    // The key is read before saving, so that the row can be found in the table although its name
    // changes.
    const QString key = w_->sheet()->key();
    w_->sheet()->field(0)->setText(QStringLiteral("Zulu"));
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select v_name from Vereine WHERE v_id = ?"), {key}).toString(),
              QStringLiteral("Zulu"));
    EXPECT_EQ(name(grid()->RowSel()), QStringLiteral("Zulu"));
    // Zulu sorts last, so the selection follows the record from row 2 to row 5.
    EXPECT_EQ(grid()->RowSel(), 5);
}

TEST_F(ClubWindow, OfTwoEqualNamesTheLaterInTheListIsReselected)
{
    sql(QStringLiteral("Insert into Vereine(v_name, v_namek) values('Bravo', 'B2')"));
    // A row inserted past the window appears only after the list is read again. Rows 2 and 3 are
    // then both named Bravo.
    w_->Refresh();
    grid()->setRow(2);
    w_->Change();
    w_->Save();
    EXPECT_EQ(name(grid()->RowSel()), QStringLiteral("Bravo"));
    // Row 2 was edited but row 3 is selected: after saving, the row is looked up by its name, and
    // the last match wins.
    EXPECT_EQ(grid()->RowSel(), 3);
}

TEST_F(ClubWindow, CancelWritesNothing)
{
    grid()->setRow(1);
    w_->Change();
    w_->sheet()->field(0)->setText(QStringLiteral("Nope"));
    // Cancel leaves the changed text on the sheet out of the table and unlocks the list.
    w_->Cancel();
    EXPECT_TRUE(w_->listMode());
    EXPECT_EQ(count(QStringLiteral("Vereine"), QStringLiteral("v_name = 'Nope'")), 0);
}

TEST_F(ClubWindow, DeleteAsksWithTheNameAndSelectsTheRowAbove)
{
    struct Case {
        int row;
        bool yes;
        int selectedAfter;
        const char* gone;
    };
    // The cases run on the same list, so the row numbers depend on the earlier deletions. Without
    // Charlie the list is Alpha, Bravo, Delta, Echo; without Alpha, row 3 is Echo, and Bravo and
    // Delta remain.
    const Case cases[] = {
        {3, false, 3, nullptr},    // No: nothing changes
        {3, true, 2, "Charlie"},   // middle row: the row above
        {1, true, 0, "Alpha"},     // first row: none
        {3, true, 2, "Echo"},      // last row: the new last row
    };
    for (const Case& c : cases) {
        grid()->setRow(c.row);
        const QString n = name(c.row);
        // The messages of the case before are removed, so that the count below holds for this
        // deletion alone.
        prompts_->clear();
        // Answer 1 means Yes and 2 means No. It has to be given beforehand, because the question
        // is asked and answered inside Delete.
        prompts_->answer(c.yes ? 1 : 2);
        const qint64 before = count(QStringLiteral("Vereine"));
        w_->Delete();
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->log()[0].kind, PromptRequest::Kind::Question);
        EXPECT_EQ(prompts_->lastText(), state().texts.MsgDelete + QLatin1Char(' ') + n);
        EXPECT_EQ(count(QStringLiteral("Vereine")), before - (c.yes ? 1 : 0));
        if (c.gone) {
            EXPECT_FALSE(listed().contains(QString::fromLatin1(c.gone)));
        }
        EXPECT_EQ(grid()->RowSel(), c.selectedAfter) << n.toStdString();
    }
    EXPECT_EQ(listed(), (QStringList{"Bravo", "Delta"}));
}

TEST_F(ClubWindow, HeaderClicksSortAndReverseAndReselectTheSheetRecord)
{
    // Short names ascending, then descending with the name descending too.
    sql(QStringLiteral("Update Vereine set v_namek = 'X' WHERE v_name IN ('Alpha', 'Echo')"));
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("v_namek ASC"));
    EXPECT_EQ(listed(), (QStringList{"Bravo", "Charlie", "Delta", "Alpha", "Echo"}));
    EXPECT_TRUE(grid()->TextMatrix(0, 2).endsWith(QStringLiteral("    ")));
    EXPECT_FALSE(grid()->TextMatrix(0, 1).endsWith(QStringLiteral(" ")));
    // Alpha and Echo share the short name X. The descending order text sorts by name as well, also
    // downwards, so Echo comes before Alpha.
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("v_namek DESC, v_name DESC"));
    EXPECT_EQ(listed(), (QStringList{"Echo", "Alpha", "Delta", "Charlie", "Bravo"}));
    // No record has been on the sheet yet, so sorting has nothing to select again.
    EXPECT_EQ(grid()->RowSel(), 0);

    // The record last on the sheet is found again in its new place.
    grid()->setRow(4);  // Charlie
    // Opening and cancelling is enough to make Charlie the record last on the sheet. Its key has
    // to outlast the cancelling, because the header click looks for it afterwards.
    w_->Change();
    w_->Cancel();
    w_->HeaderSort(1);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("v_name ASC"));
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::None);
    EXPECT_EQ(name(grid()->RowSel()), QStringLiteral("Charlie"));
    // Charlie moves from row 4 to row 3, so the selection follows the record and not the row
    // number.
    EXPECT_EQ(grid()->RowSel(), 3);
}

TEST_F(ClubWindow, KeysDriveTheButtonsAndTheSheet)
{
    // Ctrl-N opens the sheet, Esc cancels, Enter on the list changes, Enter
    // in the sheet saves, Ctrl-D deletes (question answered No).
    EXPECT_TRUE(w_->ShortcutKeys(14));
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::Add);
    // The return value tells whether the key was used, so a key whose button is disabled gives
    // false.
    EXPECT_FALSE(w_->ShortcutKeys(14));  // the add button is disabled now
    EXPECT_TRUE(w_->ShortcutKeys(27));
    EXPECT_TRUE(w_->listMode());

    grid()->setRow(1);
    // A real key press reaches the window before the focused control.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid(), &enter);
    EXPECT_FALSE(w_->listMode());
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::Update);
    w_->sheet()->field(1)->setText(QStringLiteral("AL"));
    QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // This Enter goes to a field of the sheet and therefore saves, whereas the same key on the
    // list opened the sheet.
    QApplication::sendEvent(w_->sheet()->field(1), &enter2);
    EXPECT_TRUE(w_->listMode());
    EXPECT_EQ(count(QStringLiteral("Vereine"), QStringLiteral("v_namek = 'AL'")), 1);

    grid()->setRow(1);
    // The No has to be waiting before the key is sent, since sendEvent returns only after the
    // question has been answered.
    prompts_->answer(2);
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(grid(), &ctrlD);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log()[0].kind, PromptRequest::Kind::Question);
    EXPECT_EQ(count(QStringLiteral("Vereine")), 5);
}

TEST_F(ClubWindow, ButtonsTurnBoldUnderTheMouseAndBackOverTheWindow)
{
    // The mouse events are sent by hand, so the test does not depend on where the real pointer
    // stands.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w_->deleteButton(), &enter);
    EXPECT_TRUE(w_->deleteButton()->font().bold());
    EXPECT_FALSE(w_->addButton()->font().bold());
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The move goes to the window itself and not to a button, which is what puts the bold button
    // back to normal.
    QApplication::sendEvent(w_.get(), &move);
    EXPECT_FALSE(w_->deleteButton()->font().bold());
}

TEST_F(ClubWindow, PaletteAndScrollBarFollowTheRowCount)
{
    EXPECT_EQ(grid()->BackColorFixed(), QColor(0xAE, 0x57, 0x00));
    // Five rows fit without scrolling. With the ten more added below, the bar has to appear.
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int narrow = grid()->width();
    const int buttonLeft = w_->addButton()->x();
    for (int i = 0; i < 10; ++i)
        sql(QStringLiteral("Insert into Vereine(v_name, v_namek) values(?, 'k')"), {QStringLiteral("V%1").arg(i)});
    w_->Refresh();
    EXPECT_EQ(grid()->dataRows(), 15);
    EXPECT_EQ(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The grid grows by 20 pixels to make room for the scroll bar, and the buttons beside it move
    // right by the same amount so that they are not covered.
    EXPECT_EQ(grid()->width(), narrow + 20);
    EXPECT_EQ(w_->addButton()->x(), buttonLeft + 20);
    EXPECT_GT(state().GridVisibleHeight, 0);
}

TEST_F(ClubWindow, ACutListShowsTheRowsUpToTheLastVisibleOneAndNoMore)
{
    for (int i = 0; i < 10; ++i)
        sql(QStringLiteral("Insert into Vereine(v_name, v_namek) values(?, 'k')"), {QStringLiteral("V%1").arg(i)});
    // The window has to be shown and its events handled before the viewport has its final height.
    w_->show();
    w_->Refresh();
    QApplication::processEvents();
    const int rowPx = grid()->rowHeight(0);
    ASSERT_GT(rowPx, 0);
    EXPECT_EQ(grid()->horizontalHeader()->height(), rowPx);
    // Of the 15 clubs, ten rows and the header are visible: 11 row heights, with no part of a
    // further row.
    EXPECT_EQ(grid()->viewport()->height(), 11 * rowPx);

    // The visible height in twips gives that pixel height as it is: the
    // registration lists size their grids from it.
    FlexGrid bare(nullptr, QStringLiteral("bare"));
    bare.setCols(2);
    // The 21 rows are the header and 20 data rows.
    bare.setRows(21);
    for (int last : {5, 11, 30}) {
        // The return value is the height of all rows in twips, while the height of the visible
        // part is left in the shared state.
        const int all = fitListRows(&bare, last);
        const int frame = 2 * bare.frameWidth();
        const int row = bare.verticalHeader()->defaultSectionSize();
        // With 5 as last visible row the height is 6 rows, header included, and with 11 it is 12.
        // With 30 it stops at the 20 rows there are and gives 21.
        EXPECT_EQ(twipsToPx(state().GridVisibleHeight), frame + (qMin(last, 20) + 1) * row) << last;
        EXPECT_EQ(twipsToPx(all), frame + 21 * row) << last;
    }
}

TEST_F(ClubWindow, EnglishTextsComeFromTheLanguageRows)
{
    // The window takes its texts when it is built, so the old one is removed and the language
    // changed before a new one is made.
    w_.reset();
    state().LanguageIndex = 2;
    w_ = std::make_unique<frmVereine>();
    EXPECT_EQ(w_->addButton()->text(), QStringLiteral("Add <Ctrl-N>"));
    EXPECT_EQ(w_->sheet()->title(), QStringLiteral("Data sheet"));
    EXPECT_TRUE(grid()->TextMatrix(0, 1).startsWith(QStringLiteral("Club name")));
}

}  // namespace

