// The tournament administration window: the list, its commands and sheets.
#include "setup_fixture.h"

#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "setup/control_desk.h"
#include "setup/frm_pokalane.h"
#include "setup/register.h"

#include "foundation/module1.h"
#include "foundation/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QAbstractItemView>
#include <QTest>

using namespace kordavin;

namespace {

class PokalaneWindowTest : public test::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        a = tournament(QStringLiteral("Alpha Cup"));
        b = tournament(QStringLiteral("Beta Open"));
        ra = round(a, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"));
        rb = round(a, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
    }
    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    int rowOf(PokalaneWindow& w, const QString& text)
    {
        for (int r = 1; r < w.grid()->Rows(); ++r) {
            if (w.grid()->TextMatrix(r, 2) == text)
                return r;
        }
        return -1;
    }
    qint32 a = 0, b = 0, ra = 0, rb = 0;
};

TEST_F(PokalaneWindowTest, ListSelectionAndTheNewRoundButton)
{
    PokalaneWindow w;
    EXPECT_EQ(w.grid()->Rows(), 5);  // header, Alpha + 2 rounds, Beta
    EXPECT_EQ(w.grid()->TextMatrix(1, 2), QStringLiteral("Alpha Cup"));
    EXPECT_EQ(w.grid()->TextMatrix(2, 2), QStringLiteral(" - 1 Vorrunde"));
    auto* newRound = child<QPushButton>(&w, "cmd_runde");
    EXPECT_FALSE(newRound->isEnabled());
    w.changeClicked();  // nothing selected
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);

    w.selectRow(1);
    EXPECT_TRUE(newRound->isEnabled());
    w.selectRow(2);
    EXPECT_FALSE(newRound->isEnabled());
    EXPECT_TRUE(w.grid()->CellFontBold(1, 2));
    EXPECT_FALSE(w.grid()->CellFontBold(2, 2));
}

TEST_F(PokalaneWindowTest, ChangeWhileASheetIsOpenIsIgnored)
{
    PokalaneWindow w;
    w.selectRow(rowOf(w, QStringLiteral(" - 1 Vorrunde")));
    w.changeClicked();
    ASSERT_TRUE(w.roundSheetOpen());
    EXPECT_EQ(child<QLineEdit>(&w, "txtfld1(0)")->text(), QStringLiteral("Vorrunde"));

    // A double click on another round and on a tournament while the sheet is open.
    w.selectRow(rowOf(w, QStringLiteral(" - 2 Finale")));
    w.changeClicked();
    w.selectRow(rowOf(w, QStringLiteral("Beta Open")));
    w.changeClicked();
    EXPECT_FALSE(w.tournamentSheetOpen());
    EXPECT_EQ(child<QLineEdit>(&w, "txtfld1(0)")->text(), QStringLiteral("Vorrunde"));

    child<QLineEdit>(&w, "txtfld1(0)")->setText(QStringLiteral("Vorrunde neu"));
    w.saveRoundClicked();
    EXPECT_FALSE(w.roundSheetOpen());
    EXPECT_EQ(scalar(QStringLiteral("select Rundenbezeichnung from Pokalanrunden WHERE id = ?"), {ra}).toString(),
              QStringLiteral("Vorrunde neu"));
    EXPECT_EQ(scalar(QStringLiteral("select Rundenbezeichnung from Pokalanrunden WHERE id = ?"), {rb}).toString(),
              QStringLiteral("Finale"));
    EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanbezeichnung = 'Beta Open'")), 1);
}

TEST_F(PokalaneWindowTest, NewRoundThroughTheSheetAndAFailedCheckMarksTheField)
{
    PokalaneWindow w;
    w.selectRow(rowOf(w, QStringLiteral("Beta Open")));
    w.newRoundClicked();
    ASSERT_TRUE(w.roundSheetOpen());
    auto* number = child<QLineEdit>(&w, "txtfld1(6)");
    auto* name = child<QLineEdit>(&w, "txtfld1(0)");
    auto* mode = child<QComboBox>(&w, "vmodusstr");
    name->setText(QStringLiteral("Hauptrunde"));
    mode->setCurrentIndex(2);  // placeholder, RR, KO, DKO
    w.saveRoundClicked();
    EXPECT_TRUE(w.roundSheetOpen());
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputFalse);
    EXPECT_EQ(number->palette().color(QPalette::Base), colorFromBgr(state().FieldColorError));
    EXPECT_EQ(child<QLineEdit>(&w, "txtfld1(8)")->text(), QStringLiteral("0"));

    number->setText(QStringLiteral("3"));
    child<QLineEdit>(&w, "txtfld1(7)")->setText(QStringLiteral("0,50"));
    w.saveRoundClicked();
    EXPECT_FALSE(w.roundSheetOpen());
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden"),
                    QStringLiteral("Pokalanid = ? AND Rundenid = 3 AND Modus = 'KO' AND ewspiele = 1 AND ewbetrag = 0.5"),
                    {b}),
              1);
    // The new round appears under its tournament, which is selected again.
    EXPECT_EQ(w.grid()->TextMatrix(w.grid()->RowSel(), 2), QStringLiteral("Beta Open"));
    EXPECT_EQ(w.grid()->TextMatrix(w.grid()->RowSel() + 1, 2), QStringLiteral(" - 3 Hauptrunde"));
}

TEST_F(PokalaneWindowTest, ANewRoundFieldEnteredByClickOrTabHasItsTextSelected)
{
    sql(QStringLiteral("update Pokalanrunden set startgeld = 5, ewbetrag = 1, ewspiele = 2 where Rundenid = 2"));
    PokalaneWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The sheet of round 2 seen and left: a new round keeps its numbers.
    w.selectRow(rowOf(w, QStringLiteral(" - 2 Finale")));
    w.changeClicked();
    w.cancelRoundClicked();
    w.selectRow(rowOf(w, QStringLiteral("Alpha Cup")));
    w.newRoundClicked();
    auto* number = child<QLineEdit>(&w, "txtfld1(6)");
    auto* fee = child<QLineEdit>(&w, "txtfld1(9)");
    auto* coins = child<QLineEdit>(&w, "txtfld1(7)");
    auto* games = child<QLineEdit>(&w, "txtfld1(8)");
    ASSERT_EQ(number->text(), QStringLiteral("2"));
    ASSERT_EQ(fee->text(), QStringLiteral("5,00"));
    // Typed into the opened sheet, a click into a field, and Tab on.
    QTest::keyClick(number, Qt::Key_3);
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    QTest::mouseClick(fee, Qt::LeftButton, {}, QPoint(fee->width() - 4, fee->height() / 2));
    test::settle();
    QTest::keyClicks(fee, QStringLiteral("10"));
    EXPECT_EQ(fee->text(), QStringLiteral("10"));
    QTest::mouseClick(coins, Qt::LeftButton, {}, QPoint(3, coins->height() / 2));
    test::settle();
    QTest::keyClick(coins, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), games);
    QTest::keyClick(games, Qt::Key_4);
    EXPECT_EQ(games->text(), QStringLiteral("4"));
}

TEST_F(PokalaneWindowTest, DeleteAsksAndRemovesTheRound)
{
    PokalaneWindow w;
    const int row = rowOf(w, QStringLiteral(" - 2 Finale"));
    w.selectRow(row);
    prompts_->answer(2);  // No
    w.deleteClicked();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgDelete + QStringLiteral("  - 2 Finale"));
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 2);

    w.selectRow(row);
    prompts_->answer(1);  // Yes
    w.deleteClicked();
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 1);
    EXPECT_EQ(w.grid()->Rows(), 4);
    EXPECT_EQ(w.grid()->RowSel(), row - 1);
}

TEST_F(PokalaneWindowTest, NewTournamentIsSelectedAfterItsSave)
{
    PokalaneWindow w;
    w.newTournamentClicked();
    ASSERT_TRUE(w.tournamentSheetOpen());
    auto* zeit = child<QCheckBox>(&w, "checkzeitmgm");
    EXPECT_FALSE(zeit->isEnabled());  // no machines, no time management
    child<QRadioButton>(&w, "checkspielgr")->setChecked(true);
    EXPECT_TRUE(zeit->isEnabled());
    child<QRadioButton>(&w, "Option1")->setChecked(true);
    EXPECT_FALSE(zeit->isEnabled());
    child<QLineEdit>(&w, "txtfld0(0)")->setText(QStringLiteral("Gamma Liga"));
    w.saveTournamentClicked();
    EXPECT_FALSE(w.tournamentSheetOpen());
    EXPECT_EQ(w.grid()->TextMatrix(w.grid()->RowSel(), 2), QStringLiteral("Gamma Liga"));
}

TEST_F(PokalaneWindowTest, KeysOfTheListAndTheSheets)
{
    auto* w = new PokalaneWindow();
    QPointer<PokalaneWindow> alive = w;
    w->show();
    auto key = [&](QWidget* target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(target, &e);
    };
    auto* name = child<QLineEdit>(w, "txtfld1(0)");
    w->selectRow(rowOf(*w, QStringLiteral(" - 1 Vorrunde")));

    key(w->grid(), Qt::Key_Return);  // change
    ASSERT_TRUE(w->roundSheetOpen());
    name->setText(QStringLiteral("Nie gespeichert"));
    key(name, Qt::Key_Escape);  // cancel
    EXPECT_FALSE(w->roundSheetOpen());
    key(w->grid(), Qt::Key_Return);
    name->setText(QStringLiteral("Vorrunde A"));
    key(name, Qt::Key_Return);  // save
    EXPECT_FALSE(w->roundSheetOpen());
    EXPECT_EQ(scalar(QStringLiteral("select Rundenbezeichnung from Pokalanrunden WHERE id = ?"), {ra}).toString(),
              QStringLiteral("Vorrunde A"));

    w->selectRow(rowOf(*w, QStringLiteral(" - 2 Finale")));
    prompts_->answer(2);  // No
    key(w->grid(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgDelete + QStringLiteral("  - 2 Finale"));
    EXPECT_EQ(count(QStringLiteral("Pokalanrunden")), 2);

    key(w->grid(), Qt::Key_X, Qt::ControlModifier);  // close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(PokalaneWindowTest, NamesWithATabKeepTheirColumnsAndLongListsScroll)
{
    const qint32 t = tournament(QStringLiteral("Tab\tCup"));
    const qint32 r = round(t, 1, QStringLiteral("Eins\tZwei"), QStringLiteral("KO"));
    PokalaneWindow w;
    // No room beyond the list's designed width, and below the list's top
    // room for the header and 11 rows.
    w.resize(600, twipsToPx(900) + twipsToPx(2970) + twipsToPx(200));
    w.FillGrid();
    const int row = rowOf(w, QStringLiteral("Tab\tCup"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.grid()->TextMatrix(row, 0), QString::number(t));
    EXPECT_EQ(w.grid()->TextMatrix(row + 1, 15), QString::number(r));
    EXPECT_EQ(w.grid()->TextMatrix(row + 1, 4), QStringLiteral("KO"));
    // 6 data rows fit; from 12 on the list scrolls and is 300 twips wider.
    EXPECT_EQ(w.grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int narrow = w.grid()->width();
    for (int i = 0; i < 5; ++i)
        tournament(QStringLiteral("Z%1").arg(i));
    w.FillGrid();
    EXPECT_EQ(w.grid()->Rows(), 12);
    EXPECT_EQ(w.grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    tournament(QStringLiteral("Z9"));
    w.FillGrid();
    EXPECT_EQ(w.grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.grid()->width() - narrow, twipsToPx(6000) - twipsToPx(5700));
}

// Fault: after a change was saved, the row of the old place in the order was
// selected again, which the new name or number may have given to another
// record: "Ändern", "Neue Runde" and "Löschen" then acted on that one. The
// saved record stays the selected one wherever it now stands, in a list that
// scrolls as well as in a short one.
TEST_F(PokalaneWindowTest, TheSavedRecordStaysSelectedWhereverItsNewNameOrNumberPutsIt)
{
    const struct {
        const char* row;      // the row changed
        const char* typed;    // typed over the name (or round number)
        const char* shown;    // the row as the list shows it after the save
        bool tournament;
        int filler;           // tournaments added after "Beta Open"
    } cases[] = {
        {"Alpha Cup", "Zulu Cup", "Zulu Cup", true, 0},
        {"Beta Open", "Aachen Open", "Aachen Open", true, 0},
        {" - 1 Vorrunde", "3", " - 3 Vorrunde", false, 0},
        {"Alpha Cup", "Zulu Cup", "Zulu Cup", true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (int i = 0; i < c.filler; ++i)
            tournament(QStringLiteral("Cup %1").arg(i, 2, 10, QLatin1Char('0')));
        PokalaneWindow w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        FlexGrid* g = w.grid();
        const auto clickRow = [&](int row) {
            g->setTopRow(row);
            test::settle();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, 2)).center());
        };
        clickRow(rowOf(w, QString::fromUtf8(c.row)));
        QTest::mouseClick(child<QPushButton>(&w, "cmd_upd"), Qt::LeftButton);
        ASSERT_TRUE(c.tournament ? w.tournamentSheetOpen() : w.roundSheetOpen());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        QTest::mouseClick(child<QPushButton>(&w, c.tournament ? "but_save" : "but_save1"), Qt::LeftButton);
        test::settle();
        ASSERT_FALSE(w.tournamentSheetOpen() || w.roundSheetOpen());

        const int sel = g->RowSel();
        EXPECT_EQ(g->TextMatrix(sel, 2).toStdString(), c.shown);
        const QRect shown = g->visualRect(g->model()->index(sel - 1, 2));
        EXPECT_TRUE(g->viewport()->rect().contains(shown)) << "the selected row is out of view";
        // "Neue Runde" for a tournament only; "Ändern" opens the saved record.
        EXPECT_EQ(child<QPushButton>(&w, "cmd_runde")->isEnabled(), c.tournament);
        QTest::mouseClick(child<QPushButton>(&w, "cmd_upd"), Qt::LeftButton);
        if (c.tournament) {
            ASSERT_TRUE(w.tournamentSheetOpen());
            EXPECT_EQ(child<QLineEdit>(&w, "txtfld0(0)")->text().toStdString(), c.typed);
            QTest::mouseClick(child<QPushButton>(&w, "but_cancel"), Qt::LeftButton);
        } else {
            ASSERT_TRUE(w.roundSheetOpen());
            EXPECT_EQ(child<QLineEdit>(&w, "txtfld1(0)")->text(), QStringLiteral("Vorrunde"));
            EXPECT_EQ(child<QLineEdit>(&w, "txtfld1(6)")->text().toStdString(), c.typed);
            QTest::mouseClick(child<QPushButton>(&w, "but_cancel1"), Qt::LeftButton);
        }
        // "Löschen" asks about the saved record.
        prompts_->answer(2);  // No
        QTest::mouseClick(child<QPushButton>(&w, "cmd_del"), Qt::LeftButton);
        EXPECT_EQ(prompts_->lastText().toStdString(),
                  (state().texts.MsgDelete + QLatin1Char(' ') + QString::fromUtf8(c.shown)).toStdString());
        // Back as it was for the next case.
        sql(QStringLiteral("update Pokalane set Pokalanbezeichnung = 'Alpha Cup' where Pokalanid = ?"), {a});
        sql(QStringLiteral("update Pokalane set Pokalanbezeichnung = 'Beta Open' where Pokalanid = ?"), {b});
        sql(QStringLiteral("update Pokalanrunden set Rundenid = 1 where id = ?"), {ra});
        sql(QStringLiteral("delete from Pokalane where Pokalanbezeichnung like 'Cup %'"));
    }
}

// Fault: names of 50 (tournament) and 30 (round) characters were cut in the
// list while the window had room, and a cut name could not be read whole.
// The name column takes the room the window has; where that is too narrow,
// the cut name shows whole as its tooltip, a name shown whole has none.
TEST_F(PokalaneWindowTest, LongNamesShowWholeWhereTheWindowHasRoomAndAsTooltipWhereNot)
{
    const QString cup = QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2025 Ost");
    const qint32 t = tournament(cup);
    round(t, 1, QStringLiteral("Zwischenrunde Damen Einzel 1-8"), QStringLiteral("KO"));
    PokalaneWindow w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1024, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FlexGrid* g = w.grid();
    // The tooltip a pause of the mouse over the name brings up; a tooltip
    // still on screen is taken down first.
    const auto tipAt = [&](int row) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel"))
                top->hide();
        const QPoint pos = g->visualRect(g->model()->index(row - 1, 2)).center();
        QHelpEvent e(QEvent::ToolTip, pos, g->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(g->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    const int rows[] = {rowOf(w, cup), rowOf(w, QStringLiteral(" - 1 Zwischenrunde Damen Einzel 1-8"))};
    ASSERT_GT(rows[0], 0);
    ASSERT_GT(rows[1], 0);
    const struct {
        int width;
        bool whole;
    } cases[] = {{1024, true}, {1366, true}, {620, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        w.resize(c.width, 600);
        test::settle();
        // The list and its buttons inside the window.
        auto* buttons = child<QPushButton>(&w, "cmd_pokalan");
        EXPECT_LE(buttons->geometry().right(), w.width());
        EXPECT_GT(buttons->x(), g->geometry().right());
        for (const int row : rows) {
            const QString name = g->TextMatrix(row, 2);
            SCOPED_TRACE(name.toStdString());
            const int need = QFontMetrics(g->CellFont(row, 2)).horizontalAdvance(name);
            // Cut where the text and the cell's margins need more than the column.
            const bool cut = need + 6 > g->ColWidthPx(2);
            if (c.whole) {
                EXPECT_FALSE(cut);
            } else if (row == rows[0]) {
                ASSERT_TRUE(cut) << "the narrow window shows the tournament's name whole";
            }
            EXPECT_EQ(g->cellTextCut(row, 2), cut);
            EXPECT_EQ(tipAt(row), cut ? name.toStdString() : "");
        }
        // A short name is never given a tooltip.
        EXPECT_EQ(tipAt(rowOf(w, QStringLiteral("Beta Open"))), "");
    }
    QToolTip::hideText();
}

// ---------------------------------------------------------------- pictures

class ScreenshotTest : public test::SetupFixture {};

TEST_F(ScreenshotTest, AdministrationAndDeskBesideAStandIn)
{
    const qint32 t = summerCup();
    const qint32 u = tournament(QStringLiteral("Vereinsmeisterschaft"));
    round(u, 1, QStringLiteral("Doppel-K.-o."), QStringLiteral("DKO"));
    sql(QStringLiteral("Insert into RLSchemahdr(shbez) values('Jahreswertung')"));
    sql(QStringLiteral("Update Pokalanrunden set rlschemaid = 1, rlschemabez = 'Jahreswertung', startgeld = 5 WHERE "
                       "Rundenid = 2"));

    for (int lang : {1, 2}) {
        const QString suffix = lang == 1 ? QStringLiteral("de") : QStringLiteral("en");
        sql(QStringLiteral("Update a_system set sy_lgidx = ?"), {lang});
        mod_language::LoadGlobalTexts();
        {
            PokalaneWindow w;
            w.setWindowState(Qt::WindowNoState);
            w.resize(900, 560);
            w.show();
            w.selectRow(3);
            w.changeClicked();
            QApplication::processEvents();
            test::grabToPng(&w, QStringLiteral("setup_pokalane_") + suffix);
        }

        register_setup_windows();
        auto* d = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
        ASSERT_TRUE(d);
        d->orgTree()->expandAll();
        QApplication::processEvents();
        d->clickNode(d->tree().nodes[d->tree().find(QStringLiteral("R-%1-1-0-x-x-x").arg(t)) + 9].key);
        QApplication::processEvents();
        QWidget* s = findStepWindow(d->shownWindow());
        ASSERT_TRUE(s);
        QApplication::processEvents();
        // Both windows as they stand on the screen, in one picture.
        const QRect area = d->geometry().united(s->geometry());
        QPixmap shot(area.size());
        shot.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&shot);
        p.drawPixmap(d->geometry().topLeft() - area.topLeft(), d->grab());
        p.drawPixmap(s->geometry().topLeft() - area.topLeft(), s->grab());
        p.end();
        QWidget holder;
        holder.resize(shot.size());
        QPalette pal;
        pal.setBrush(QPalette::Window, shot);
        holder.setPalette(pal);
        holder.setAutoFillBackground(true);
        test::grabToPng(&holder, QStringLiteral("setup_desk_") + suffix);
        WindowRegistry::close(kControlDeskName);
        test::settle();
    }
}

}  // namespace

namespace {

// Fault: after a dozen refused saves that marked fields yellow, a click on
// the play-mode list crashed in QComboBox::showPopup: the focus leaving the
// list for its popup cleared the list's style sheet, and with it the style
// the popup was being opened with.
TEST_F(PokalaneWindowTest, RefusedSavesMarkFieldsAndThePlayModeListStillOpens)
{
    PokalaneWindow w;
    w.resize(1400, 900);
    test::activate(&w);
    w.selectRow(rowOf(w, QStringLiteral("Beta Open")));
    w.newRoundClicked();
    ASSERT_TRUE(w.roundSheetOpen());
    auto* mode = child<QComboBox>(&w, "vmodusstr");
    auto* number = child<QLineEdit>(&w, "txtfld1(6)");
    child<QLineEdit>(&w, "txtfld1(0)")->setText(QStringLiteral("Hauptrunde"));
    const QColor error = colorFromBgr(state().FieldColorError);
    for (int i = 0; i < 12; ++i) {
        mode->setCurrentIndex(i % 2 ? 2 : 0);             // no play mode chosen,
        number->setText(i % 2 ? QStringLiteral("x") : QStringLiteral("3"));  // or a wrong number
        test::click(child<QPushButton>(&w, "but_save1"));
        ASSERT_TRUE(w.roundSheetOpen());
        EXPECT_EQ((i % 2 ? static_cast<QWidget*>(number) : mode)->palette().color(QPalette::Base), error) << i;
        test::click(i % 2 ? static_cast<QWidget*>(mode) : number);  // the mark goes with the focus
        if (i % 2 == 0) {
            EXPECT_NE(mode->palette().color(QPalette::Base), error) << i;
        }
        if (mode->view()->isVisible())
            QTest::keyClick(mode->view(), Qt::Key_Escape);
    }
    mode->setCurrentIndex(0);
    number->setText(QStringLiteral("3"));
    test::click(child<QPushButton>(&w, "but_save1"));
    ASSERT_EQ(test::focused(), mode);
    test::click(mode);  // opens its list
    EXPECT_TRUE(mode->view()->isVisible());
    EXPECT_EQ(mode->palette().color(QPalette::Base), error) << "the mark stays while the list is open";
    QTest::keyClick(mode->view(), Qt::Key_Down);
    QTest::keyClick(mode->view(), Qt::Key_Return);
    EXPECT_FALSE(mode->view()->isVisible());
    EXPECT_EQ(mode->currentIndex(), 1);
}

// The marks as they look, a wrong number and then the missing play mode.
TEST_F(PokalaneWindowTest, MarkedFieldsScreenshots)
{
    for (int lang : {1, 2}) {
        sql(QStringLiteral("Update a_system set sy_lgidx = ?"), {lang});
        mod_language::LoadGlobalTexts();
        PokalaneWindow w;
        w.setWindowState(Qt::WindowNoState);
        w.resize(900, 560);
        test::activate(&w);
        w.selectRow(rowOf(w, QStringLiteral("Beta Open")));
        w.newRoundClicked();
        child<QLineEdit>(&w, "txtfld1(0)")->setText(QStringLiteral("Hauptrunde"));
        child<QComboBox>(&w, "vmodusstr")->setCurrentIndex(2);
        child<QLineEdit>(&w, "txtfld1(6)")->setText(QStringLiteral("x"));
        w.saveRoundClicked();
        const QString suffix = lang == 1 ? QStringLiteral("de") : QStringLiteral("en");
        EXPECT_FALSE(test::grabToPng(&w, QStringLiteral("setup_pokalane_marked_number_") + suffix).isEmpty());
        child<QLineEdit>(&w, "txtfld1(6)")->setText(QStringLiteral("3"));
        child<QComboBox>(&w, "vmodusstr")->setCurrentIndex(0);
        w.saveRoundClicked();
        EXPECT_FALSE(test::grabToPng(&w, QStringLiteral("setup_pokalane_marked_mode_") + suffix).isEmpty());
    }
}

}  // namespace
