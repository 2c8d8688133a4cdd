// The group draw, the schedule creation and the result entry windows.
#include "window_fixture.h"

#include "foundation/fitcolumns.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "groups/frm_gruppenauslosung.h"
#include "groups/frm_rreingabe.h"
#include "foundation/printwindow.h"
#include "knockout/ko_layout.h"
#include "setup/control_desk.h"
#include "setup/desk_tree.h"
#include "setup/register.h"

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace kordavin;
using namespace kordavin::groups;

namespace kordavin::test {

TEST_F(GroupWindows, DrawWindowShowsSizesAndRefusesABadCountWithoutWritingIt)
{
    addEntrants(10);
    auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
    ASSERT_TRUE(w);
    EXPECT_EQ(readRoundSettings(round()).gruppen, 0) << "opening the window writes nothing";
    w->gruppen()->setText("3");
    w->CalculateGroupSizes();
    EXPECT_EQ(w->sizeRow(0), "1 Gruppe a 4 Spieler");
    EXPECT_TRUE(w->sizeRowVisible(1));
    EXPECT_EQ(w->sizeRow(1), "2 Gruppen a 3 Spieler");
    EXPECT_TRUE(w->startButton()->isEnabled());

    for (const char* bad : {"2,5", "0", "x", "11"}) {
        w->gruppen()->setText(bad);
        w->CalculateGroupSizes();
        EXPECT_FALSE(w->errmsg()->isHidden()) << bad;
        EXPECT_FALSE(w->startButton()->isEnabled()) << bad;
        w->GroupDraw();
    }
    w->gruppen()->setText("1");
    w->CalculateGroupSizes();
    EXPECT_FALSE(w->errmsg()->isHidden()) << "10 players in one group is too many";
    w->GroupDraw();
    EXPECT_EQ(count("T_Gruppen"), 0);
    EXPECT_EQ(readRoundSettings(round()).gruppen, 0);
    EXPECT_TRUE(pauses_.isEmpty());
}

// The group sizes and the question before a new draw put their counts into
// words that fit them: one group, one player, one result in the singular,
// in both languages. The count is typed as a person types it.
TEST_F(GroupWindows, DrawWindowSaysOneInTheSingular)
{
    const struct {
        int language;
        int entrants, groups;
        QString first, second;
    } sizes[] = {
        {1, 5, 4, QStringLiteral("1 Gruppe a 2 Spieler"), QStringLiteral("3 Gruppen a 1 Spieler")},
        {2, 5, 4, QStringLiteral("1 group of 2 players"), QStringLiteral("3 groups of 1 player")},
        {1, 10, 3, QStringLiteral("1 Gruppe a 4 Spieler"), QStringLiteral("2 Gruppen a 3 Spieler")},
        {2, 10, 3, QStringLiteral("1 group of 4 players"), QStringLiteral("2 groups of 3 players")},
        {2, 1, 1, QStringLiteral("1 group of 1 player"), QString()},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.first.toStdString());
        sql("update a_system set sy_lgidx = ?", {c.language});
        mod_language::LoadGlobalTexts();
        sql("delete from T_Spieler");
        addEntrants(c.entrants);
        auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
        ASSERT_TRUE(w);
        activate(w);
        click(w->gruppen());
        hitKey(Qt::Key_A, Qt::ControlModifier);
        typeKeys(QString::number(c.groups));
        hitKey(Qt::Key_Return);
        EXPECT_EQ(w->sizeRow(0), c.first);
        EXPECT_EQ(w->sizeRowVisible(1), !c.second.isEmpty());
        if (!c.second.isEmpty()) {
            EXPECT_EQ(w->sizeRow(1), c.second);
        }
        if (c.entrants == 5) {
            EXPECT_FALSE(grabToPng(w, QStringLiteral("group_sizes_singular_%1").arg(c.language == 1 ? "de" : "en"))
                             .isEmpty());
        }
        WindowRegistry::close("frmGruppenauslosung");
        flush();
    }

    // One result entered: the question speaks of one result.
    drawnRound({3, 3});
    sql("update T_RRSchema set Games1 = 2 WHERE id = (select min(id) from T_RRSchema)");
    for (const auto& [language, says] :
         {std::pair{1, QStringLiteral("In den Gruppen dieser Runde ist 1 Ergebnis eingegeben. Es wird gelöscht. "
                                      "Trotzdem fortfahren?")},
          std::pair{2, QStringLiteral("1 result has been entered in the groups of this round. It will be deleted. "
                                      "Continue anyway?")}}) {
        sql("update a_system set sy_lgidx = ?", {language});
        mod_language::LoadGlobalTexts();
        auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
        ASSERT_TRUE(w);
        prompts_->clear();
        prompts_->answer(2);  // No: the draw stays
        w->GroupDraw();
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->lastText(), says);
        WindowRegistry::close("frmGruppenauslosung");
        flush();
    }
    EXPECT_EQ(count("T_RRSchema", "Games1 = 2"), 1);
}

TEST_F(GroupWindows, DrawWindowCountsTheEntrantsRegisteredWhileItWasOpen)
{
    addEntrants(16);
    auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
    ASSERT_TRUE(w);
    w->gruppen()->setText("2");
    w->CalculateGroupSizes();
    ASSERT_TRUE(w->errmsg()->isHidden());
    addEntrants(4, 100);  // late registrations: now 20 entrants, 10 per group
    w->GroupDraw();
    EXPECT_EQ(count("T_Gruppen"), 0);
    EXPECT_FALSE(w->errmsg()->isHidden()) << "the refusal says why";
    EXPECT_TRUE(pauses_.isEmpty());
    w->gruppen()->setText("3");
    w->GroupDraw();
    EXPECT_EQ(count("T_Gruppen"), 20);
}

TEST_F(GroupWindows, DrawWindowDrawsPausesAndRebuildsTheDesk)
{
    addEntrants(12);
    register_setup_windows();
    auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->label(1)->isHidden()) << "no earlier draw: no warning";
    w->gruppen()->setText("3");
    w->CalculateGroupSizes();
    EXPECT_EQ(w->sizeRow(0), "3 Gruppen a 4 Spieler");
    EXPECT_FALSE(w->sizeRowVisible(1));
    w->GroupDraw();
    EXPECT_EQ(count("T_Gruppen"), 12);
    EXPECT_EQ(readRoundSettings(round()).gruppen, 3);
    EXPECT_EQ(w->progress()->percent(), 100);
    EXPECT_FALSE(w->label(4)->isHidden());
    EXPECT_EQ(pauses_, QVector<int>{2000});
    flush();
    EXPECT_TRUE(WindowRegistry::isOpen(kControlDeskName)) << "the desk is built anew";
    WindowRegistry::close("frmGruppenauslosung");
    flush();

    // Opened again, it warns about the draw that exists.
    auto* again = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->label(1)->isHidden());
    EXPECT_EQ(again->gruppen()->text(), "3");
}

TEST_F(GroupWindows, DrawWindowRefusesMoreThan128Entrants)
{
    addEntrants(129);
    auto* w = openWindow<frmGruppenauslosung>("frmGruppenauslosung");
    ASSERT_TRUE(w);
    w->gruppen()->setText("17");
    w->CalculateGroupSizes();
    prompts_->clear();
    w->GroupDraw();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgPlayerCnt);
    EXPECT_EQ(count("T_Gruppen"), 0);
}

TEST_F(GroupWindows, ScheduleWindowBuildsAndWarnsAboutGroupsWithoutMatches)
{
    drawnRound({3, 1});
    sql("delete from T_RRSchema");
    auto* w = openWindow<frmRRErstellung>("frmRRErstellung");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->label(1)->isHidden());
    prompts_->clear();
    w->RoundRobinSchedule();
    EXPECT_EQ(count("T_RRSchema"), 3);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains("2")) << prompts_->lastText().toStdString();
    EXPECT_EQ(pauses_, QVector<int>{2000});
}

// A new draw or schedule of a round whose groups hold results asks first,
// naming how many it throws away.
TEST_F(GroupWindows, DrawAndScheduleAskBeforeDeletingEnteredResults)
{
    struct Case {
        const char* window;
        bool played;
        int answer;  // 1 Yes, 2 No
        bool done;
    };
    const Case cases[] = {
        {"frmGruppenauslosung", true, 2, false}, {"frmGruppenauslosung", true, 1, true},
        {"frmGruppenauslosung", false, 0, true}, {"frmRRErstellung", true, 2, false},
        {"frmRRErstellung", true, 1, true},      {"frmRRErstellung", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.played ? " with results, answer " + std::to_string(c.answer) : ""));
        sql("delete from T_Spieler");
        sql("delete from T_Gruppen");
        sql("delete from T_RRSchema");
        sql("delete from T_Tabelle");
        drawnRound({4, 3});
        if (c.played) {
            playGroup(1);
            playGroup(2);
        }
        const int results = count("T_RRSchema", "games1 <> 0 OR games2 <> 0");
        const QString members = scalar("select group_concat(Spielerid || '/' || Gruppe) from "
                                       "(select * from T_Gruppen ORDER BY id)").toString();
        QPushButton* start = nullptr;
        if (QString::fromLatin1(c.window) == QLatin1String("frmGruppenauslosung")) {
            auto* w = openWindow<frmGruppenauslosung>(c.window);
            ASSERT_TRUE(w);
            w->gruppen()->setText("2");
            w->CalculateGroupSizes();
            start = w->startButton();
        } else {
            auto* w = openWindow<frmRRErstellung>(c.window);
            ASSERT_TRUE(w);
            start = w->startButton();
        }
        prompts_->clear();
        if (c.answer)
            prompts_->answer(c.answer);
        leftClick(start);
        flush();
        if (c.played) {
            ASSERT_GE(prompts_->count(), 1);
            EXPECT_EQ(prompts_->log().first().kind, PromptRequest::Kind::Question);
            EXPECT_TRUE(prompts_->log().first().text.contains(QString::number(results)))
                << prompts_->log().first().text.toStdString();
        } else {
            EXPECT_EQ(prompts_->count(), 0);
        }
        EXPECT_EQ(count("T_RRSchema", "games1 <> 0 OR games2 <> 0"), c.done ? 0 : results);
        EXPECT_EQ(count("T_Tabelle"), c.done ? 0 : 7);
        if (!c.done) {
            EXPECT_EQ(scalar("select group_concat(Spielerid || '/' || Gruppe) from (select * from T_Gruppen ORDER BY id)")
                          .toString(),
                      members);
        }
        EXPECT_EQ(pauses_.size(), c.done ? 1 : 0);
        pauses_.clear();
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- result entry

TEST_F(GroupWindows, ResultEntryOfEightPlayersFillsTwoColumnsAndSavesTheStandings)
{
    drawnRound({8});
    desk(1, "Ergebniseingabe - Herbstcup / Vorrunde 2");
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->MatchCount(), 28);
    EXPECT_TRUE(w->TwoColumns());
    EXPECT_EQ(w->games1(16)->y(), w->games1(1)->y()) << "row 16 opens the second column";
    EXPECT_GT(w->games1(16)->x(), w->sname2(1)->x());
    EXPECT_EQ(w->games1(1)->text(), "_0");
    EXPECT_TRUE(w->grid()->isHidden()) << "no points yet: no table";

    for (int i = 1; i <= 28; ++i) {
        w->games1(i)->setText(i % 5 == 0 ? "2_" : "3_");
        w->games2(i)->setText(i % 5 == 0 ? "_2" : QString::number(i % 3));
    }
    EXPECT_TRUE(w->hasUnsavedResults());
    w->SaveResults();
    EXPECT_FALSE(w->hasUnsavedResults());
    EXPECT_EQ(count("T_RRSchema", "games1 = 3"), 28 - 5);
    EXPECT_EQ(count("T_RRSchema", "games1 = 2 AND games2 = 2"), 5);
    EXPECT_EQ(count("T_Tabelle"), 8);
    EXPECT_FALSE(w->grid()->isHidden());
    EXPECT_EQ(w->grid()->dataRows(), 8);
    EXPECT_TRUE(w->grid()->TextMatrix(1, 0).startsWith("1 "));
}

TEST_F(GroupWindows, ResultEntryMapsRowsByOrderWhenMatchNumbersHaveGaps)
{
    drawnRound({3});
    sql("update T_RRSchema set Spielid = Spielid * 10");
    desk(1);
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->MatchCount(), 3);
    const QVector<Match> m = readMatches(round(), 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w->sname1(i)->text().trimmed(), m[i - 1].name1);
        w->games1(i)->setText(QString::number(i));
        w->games2(i)->setText("0");
    }
    w->SaveResults();
    EXPECT_EQ(scalar("select group_concat(Spielid || ':' || games1) from (select Spielid, games1 from T_RRSchema "
                     "ORDER BY Spielid)")
                  .toString(),
              "10:1,20:2,30:3");
    EXPECT_EQ(count("T_Tabelle"), 3);
}

TEST_F(GroupWindows, ResultEntryAsksBeforeDroppingTypedResults)
{
    drawnRound({3});
    desk(1);
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    prompts_->clear();
    w->CloseWindow();  // nothing typed: closes without a question
    flush();
    EXPECT_EQ(prompts_->count(), 0);
    EXPECT_FALSE(WindowRegistry::isOpen("frmRREingabe"));

    w = openWindow<frmRREingabe>("frmRREingabe");
    w->games1(2)->setText("3");
    prompts_->answer(2);  // No: the window stays
    w->CloseWindow();
    flush();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
    EXPECT_TRUE(WindowRegistry::isOpen("frmRREingabe"));
    w->CloseWindow();  // Yes
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmRREingabe"));
    EXPECT_EQ(count("T_RRSchema", "games1 <> 0"), 0);
}

TEST_F(GroupWindows, ResultEntryRefusesASaveOntoAScheduleRebuiltMeanwhile)
{
    // While the window is open the organiser withdraws a member in the
    // overview, enters a late entrant and rebuilds the group's schedule: the
    // match numbers come back, but with other pairings.
    drawnRound({3});
    desk(1);
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    for (int i = 1; i <= 3; ++i) {
        w->games1(i)->setText("3");
        w->games2(i)->setText("1");
    }
    sql("delete from T_Gruppen WHERE Gruppe = 1 AND Pos = 1");
    sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, Vorname, Setzung) "
        "values(?, ?, 1, 1, 777, 'Neu', 'Nina', 99)",
        {kTour, kRound});
    ASSERT_TRUE(buildGroupSchedule(round(), 1).ok);
    ASSERT_EQ(count("T_RRSchema", "Spielid BETWEEN 1 AND 3"), 3);
    prompts_->clear();
    w->SaveResults();
    EXPECT_EQ(prompts_->count(), 1) << "the organiser is told the matches are gone";
    EXPECT_EQ(prompts_->lastText(),
              scalar("select lg_text from a_language WHERE lg_form = 'msgboxspielplangeaendert' AND lg_lgidx = 1"));
    EXPECT_EQ(count("T_RRSchema", "games1 <> 0 OR games2 <> 0"), 0) << "no result lands on another pairing";
    EXPECT_EQ(count("T_Tabelle"), 0);
}

TEST_F(GroupWindows, ResultEntryRefusesResultsLongerThanItsBoxes)
{
    drawnRound({3});
    sql("update T_RRSchema set games1 = 123 WHERE Spielid = 2");
    desk(1);
    prompts_->clear();
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_FALSE(w->saveButton()->isEnabled());
    EXPECT_TRUE(w->games1(1)->isHidden());
    w->SaveResults();
    EXPECT_EQ(count("T_RRSchema", "games1 = 123"), 1);
}

TEST_F(GroupWindows, PlacingChangeTakesWholeNumbersOfTheTableOnly)
{
    drawnRound({4});
    playGroup(1);
    desk(1);
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grid()->dataRows(), 4);
    w->grid()->setRow(0);
    w->grid()->clearSelectionRows();
    prompts_->clear();
    w->OpenPlacingChange();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    EXPECT_TRUE(w->placingFrame()->isHidden());

    w->grid()->setRow(1);
    const QString name = w->grid()->TextMatrix(1, 1);
    w->OpenPlacingChange();
    ASSERT_FALSE(w->placingFrame()->isHidden());
    EXPECT_FALSE(w->saveButton()->isEnabled());
    EXPECT_EQ(w->platz()->text().trimmed(), "1");
    for (const char* bad : {"0", "5", "x", ""}) {
        w->platz()->setText(bad);
        w->SavePlacing();
        EXPECT_FALSE(w->placingFrame()->isHidden()) << bad;
    }
    EXPECT_EQ(count("T_Tabelle", "kzdv = '*' AND Platz = 3"), 0);
    w->platz()->setText("3");
    w->SavePlacing();
    EXPECT_TRUE(w->placingFrame()->isHidden());
    EXPECT_EQ(scalar("select Platz || kzdv from T_Tabelle WHERE Nachname || ' ' || Vorname = ?", {name}).toString(), "3*");
    EXPECT_FALSE(w->legendDirect()->isHidden());
    EXPECT_EQ(w->grid()->TextMatrix(w->grid()->Row(), 1), name) << "the changed player is selected again";

    // Saving the unchanged results keeps the decision; a changed result
    // rebuilds the table, and the organiser is told.
    prompts_->clear();
    w->SaveResults();
    EXPECT_EQ(prompts_->count(), 0);
    EXPECT_EQ(scalar("select Platz || kzdv from T_Tabelle WHERE Nachname || ' ' || Vorname = ?", {name}).toString(), "3*");
    w->games1(1)->setText("0");
    w->games2(1)->setText("3");
    w->SaveResults();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(),
              scalar("select lg_text from a_language WHERE lg_form = 'msgboxplatzneu' AND lg_lgidx = 1"));
    EXPECT_EQ(count("T_Tabelle", "platzhand <> 0"), 0);
}

namespace {

// What a resting mouse over `at` of a widget shows as its tooltip.
QString tipAt(QWidget* w, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

}  // namespace

// Fault: names of 24 characters and more were cut in the entry rows and the
// standings without "…" and without a tooltip, while a third of the window
// and more stayed empty. On every width beside the desk, from 1024 to 1920
// wide, and again as the width changes: everything within the page's width
// (scrolled to where the page is taller than the window), no field over
// another; each name whole, or shortened by the name rule to no less than
// surname and initials in a readable type with its whole as the tooltip,
// and then only where the rows or the standings take the page's width; at
// 1920 wide every name whole.
TEST_F(GroupWindows, ResultEntryLaysItsNamesOutOnTheWidthItHas)
{
    drawnRound({8});
    const struct {
        int pos;
        const char* surname;
        const char* given;
    } longNames[] = {{2, "Meyer-Hohenstein", "Anna-K"}, {5, "von Schwarzenberg-Hohenau", "Friedrich-Wilhelm"}};
    for (const auto& n : longNames) {
        const qint32 id = scalar("select Spielerid from T_Gruppen WHERE Gruppe = 1 AND Pos = ?", {n.pos}).toInt();
        const QString surname = QString::fromUtf8(n.surname), given = QString::fromUtf8(n.given);
        sql("update T_Gruppen set Nachname = ?, Vorname = ? WHERE Spielerid = ?", {surname, given, id});
        sql("update T_RRSchema set Nachname1 = ?, Vorname1 = ? WHERE Spielerid1 = ?", {surname, given, id});
        sql("update T_RRSchema set Nachname2 = ?, Vorname2 = ? WHERE Spielerid2 = ?", {surname, given, id});
    }
    playGroup(1);
    desk(1, "Ergebniseingabe Gruppe 1 - Herbstcup / Vorrunde 2");
    // Beside the desk on screens of 1024 x 768, 1366 x 768 and 1920 x 1080,
    // then back to the first.
    const QSize sizes[] = {{784, 661}, {1126, 661}, {1680, 973}, {784, 661}};
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->MatchCount(), 28);
    QVector<QRect> first;
    for (const QSize& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        w->resize(size);
        flush();
        QVector<QWidget*> parts{w->saveButton(), w->closeButton(), w->placingButton(), w->grid(), w->tableHeading(),
                                w->legendDirect()};
        QVector<QWidget*> entry;
        for (int i = 1; i <= w->MatchCount(); ++i)
            entry << w->sname1(i) << w->games1(i) << w->games2(i) << w->sname2(i);
        const QWidget* page = w->scrollArea()->widget();
        EXPECT_LE(page->width(), w->scrollArea()->viewport()->width());
        int right = 0;
        for (QWidget* part : parts + entry) {
            EXPECT_TRUE(page->rect().contains(part->geometry())) << part->objectName().toStdString() << " leaves the page";
            if (part != w->legendDirect())
                right = qMax(right, part->geometry().right() + 1);
        }
        for (int i = 0; i < entry.size(); ++i)
            for (int j = i + 1; j < entry.size(); ++j)
                EXPECT_FALSE(entry[i]->geometry().intersects(entry[j]->geometry()))
                    << entry[i]->objectName().toStdString() << " over " << entry[j]->objectName().toStdString();
        // The entry rows' names, as they are drawn.
        int shortened = 0;
        for (knockout::BoxField* f : w->nameFields()) {
            RecordedPage drawn(f->size(), 96, 96);
            f->render(&drawn);
            ASSERT_EQ(drawn.texts.size(), 1) << f->objectName().toStdString();
            const RecordedPage::Text& t = drawn.texts.front();
            EXPECT_TRUE(QRectF(f->rect()).contains(t.box)) << t.text.toStdString() << " cut at its field's edge";
            EXPECT_GE(t.points, knockout::LayoutScale::kReadablePoints - 1e-9) << t.text.toStdString();
            if (t.text == f->text().trimmed())
                continue;
            ++shortened;
            const ShownName& n = f->playerName();
            EXPECT_TRUE(!t.text.contains(QChar(0x2026)) && t.text.startsWith(n.surname + QLatin1Char(' ') + n.given.left(1)))
                << t.text.toStdString() << " for " << f->text().toStdString();
            EXPECT_EQ(tipAt(f, f->rect().center()).toStdString(), f->text().trimmed().toStdString());
        }
        // The standings' names.
        FlexGrid* g = w->grid();
        ASSERT_FALSE(g->isHidden());
        for (int r = 1; r <= g->dataRows(); ++r) {
            if (!g->cellTextCut(r, 1))
                continue;
            ++shortened;
            const QPoint cell = g->visualRect(g->model()->index(r - 1, 1)).center();
            EXPECT_EQ(tipAt(g->viewport(), cell).toStdString(), g->TextMatrix(r, 1).toStdString());
        }
        if (shortened > 0) {
            EXPECT_GE(right, page->width() - twipsToPx(240) - 4) << "names shortened beside empty room";
        }
        if (size.width() >= 1680) {
            EXPECT_EQ(shortened, 0) << "a name shortened on a wide screen";
        }
        QVector<QRect> now;
        for (QWidget* part : entry)
            now << part->geometry();
        if (first.isEmpty()) {
            first = now;
        } else if (size == sizes[0]) {
            EXPECT_EQ(now, first) << "not as it was at that width";
        }
    }
    WindowRegistry::close("frmRREingabe");
    flush();
    // To look at: both languages, on 1024 x 768 and 1920 x 1080, the second
    // with the placing change of a long name open.
    for (const QSize& size : {sizes[0], sizes[2]})
        screenshots<frmRREingabe>(
            "frmRREingabe", size,
            [](frmRREingabe* w) {
                for (int r = 1; r <= w->grid()->dataRows(); ++r)
                    if (w->grid()->TextMatrix(r, 1).startsWith("von "))
                        w->grid()->setRow(r);
                w->OpenPlacingChange();
                EXPECT_TRUE(wholeInView(w, w->placingFrame()));
            },
            QStringLiteral("_long_%1").arg(size.width()));
}

// Fault: in an entry about 500 pixels wide (a main window of 760 x 560) the
// standings' name column shrank to 24 pixels, every name read "…" and the
// header "piel", as the layout kept the room of the hidden placing change
// beside the table; at 900 pixels names stood shortened beside 128 empty
// pixels. A hidden part takes no room; the names of the standings give way
// by the name rule, never below surname and initials while the window has
// the room (the placing button and the legends go under the table first),
// the header whole; where a name is shortened, the standings with what
// stands beside them take the window's width. The placing change, opened,
// stands within the window and leaves the standings in view; so do the
// entry rows' names, beside the buttons or under them.
TEST_F(GroupWindows, ResultEntryKeepsNamesInASmallWindow)
{
    drawnRound({6, 6, 6, 6});
    const char* names[][2] = {{"Rottluff-Schwarz", "Gerhard"},
                              {"Oberhollenzer-Kastelruth-Sankt-Ulrich", "Anna-Katharina Maria"},
                              {"Müller", "Jan"},
                              {"von Schwarzenberg-Hohenau", "Friedrich-Wilhelm"},
                              {"Weber", "Max"},
                              {"Papadopoulos-Stavridis", "Alexandros"}};
    for (int pos = 1; pos <= 6; ++pos) {
        const qint32 id = scalar("select Spielerid from T_Gruppen WHERE Gruppe = 1 AND Pos = ?", {pos}).toInt();
        const QString surname = QString::fromUtf8(names[pos - 1][0]), given = QString::fromUtf8(names[pos - 1][1]);
        sql("update T_Gruppen set Nachname = ?, Vorname = ? WHERE Spielerid = ?", {surname, given, id});
        sql("update T_RRSchema set Nachname1 = ?, Vorname1 = ? WHERE Spielerid1 = ?", {surname, given, id});
        sql("update T_RRSchema set Nachname2 = ?, Vorname2 = ? WHERE Spielerid2 = ?", {surname, given, id});
    }
    playGroup(1);
    desk(1, "Ergebniseingabe Gruppe 1 - Herbstcup / Vorrunde 2");
    const int margin = twipsToPx(240);
    for (int lang : {1, 2}) {
        for (bool legend : {false, true}) {
            sql("update T_Tabelle set kzdv = ? WHERE Gruppe = 1 AND Platz IN (5, 6)", {legend ? "**" : ""});
            for (const QSize& size : {QSize(500, 720), QSize(507, 700), QSize(650, 700), QSize(900, 640)}) {
                SCOPED_TRACE(::testing::Message() << (lang == 1 ? "German, " : "English, ") << size.width() << " x "
                                                  << size.height() << (legend ? ", with a legend" : ""));
                state().LanguageIndex = lang;
                auto* w = openWindow<frmRREingabe>("frmRREingabe");
                ASSERT_TRUE(w);
                w->resize(size);
                flush();
                FlexGrid* g = w->grid();
                ASSERT_FALSE(g->isHidden());
                ASSERT_EQ(g->dataRows(), 6);
                EXPECT_EQ(w->legendDecision()->isHidden(), !legend);
                const QString header = g->TextMatrix(0, 1).trimmed();
                EXPECT_GE(g->ColWidthPx(1), QFontMetrics(g->CellFont(0, 1)).horizontalAdvance(header) + kCellPaddingPx)
                    << "the header " << header.toStdString() << " cut";
                bool shortened = false;
                for (int r = 1; r <= g->dataRows(); ++r) {
                    const ShownName* n = g->cellName(r, 1);
                    ASSERT_TRUE(n);
                    const QString shown = g->shownText(r, 1);
                    EXPECT_FALSE(shown.contains(QChar(0x2026))) << shown.toStdString() << " cut";
                    EXPECT_TRUE(shown.startsWith(n->surname + QLatin1Char(' ') + n->given.left(1)))
                        << shown.toStdString() << " shorter than surname and initials";
                    shortened = shortened || shown != n->text();
                }
                // What stands right of the window's left margin, the hidden
                // placing change not among it.
                EXPECT_TRUE(w->placingFrame()->isHidden());
                int right = 0;
                QVector<QWidget*> parts{g, w->placingButton(), w->tableHeading(), w->saveButton(), w->closeButton()};
                for (QLabel* l : {w->legendDirect(), w->legendDecision()})
                    if (!l->isHidden())
                        parts << l;
                for (QWidget* part : parts) {
                    EXPECT_TRUE(w->rect().contains(part->geometry())) << part->objectName().toStdString();
                    right = qMax(right, part->geometry().right() + 1);
                }
                EXPECT_FALSE(w->placingButton()->geometry().intersects(g->geometry()));
                if (shortened) {
                    EXPECT_GE(right, w->width() - margin - 4) << "names shortened beside empty room";
                }
                // A field's name shows at least its surname and initial where
                // they fit.
                for (knockout::BoxField* f : w->nameFields()) {
                    if (f->fontMetrics().horizontalAdvance(narrowestForm(f->playerName())) <= f->textWidth()) {
                        EXPECT_FALSE(f->shownText().contains(QChar(0x2026))) << f->shownText().toStdString() << " cut";
                    }
                }

                // The placing change of the longest name; closed, it leaves
                // the standings as they were.
                const QRect table = g->geometry();
                g->setRow(2);
                w->OpenPlacingChange();
                flush();
                ASSERT_FALSE(w->placingFrame()->isHidden());
                EXPECT_TRUE(w->rect().contains(w->placingFrame()->geometry()));
                EXPECT_FALSE(w->placingFrame()->geometry().intersects(g->geometry())) << "over the standings";
                if (size == QSize(507, 700))
                    grabToPng(w, QStringLiteral("groups_frmRREingabe_small%1_%2").arg(legend ? "_legend" : "")
                                     .arg(lang == 1 ? "de" : "en"));
                w->CancelPlacing();
                flush();
                EXPECT_EQ(g->geometry(), table);
                WindowRegistry::close("frmRREingabe");
                flush();
            }
        }
    }
    state().LanguageIndex = 1;
}

// Fault: in an entry of 520 x 496 (a main window of 760 x 560 under openbox)
// with the 15 rows of a group of six, the standings began at y 504, under
// the window's bottom, and nothing brought them into view; in a lower entry
// the last rows were out of reach as well. What does not fit the window's
// height scrolls: the wheel and the page keys bring every part into view,
// tabbing and typing through the result fields keeps the focused field in
// view, and the placing change opens in view. Where everything fits, no
// scroll bar shows.
TEST_F(GroupWindows, ResultEntryReachesItsStandingsInALowWindow)
{
    drawnRound({6, 6, 6, 6});
    playGroup(1);
    sql("update T_Tabelle set kzdv = '**' WHERE Gruppe = 1 AND Platz IN (5, 6)");
    desk(1, "Ergebniseingabe Gruppe 1 - Herbstcup / Vorrunde 2");
    const struct {
        QSize size;
        bool fits;
    } cases[] = {{{520, 496}, false}, {{520, 360}, false}, {{1126, 661}, true}, {{1680, 973}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << " x " << c.size.height());
        auto* w = openWindow<frmRREingabe>("frmRREingabe");
        ASSERT_TRUE(w);
        w->resize(c.size);
        activate(w);
        flush();
        ASSERT_EQ(w->MatchCount(), 15);
        FlexGrid* g = w->grid();
        ASSERT_FALSE(g->isHidden());
        ASSERT_FALSE(w->legendDecision()->isHidden());
        EXPECT_EQ(windowBar(w) == nullptr, c.fits);
        QVector<QWidget*> parts{w->saveButton(), w->closeButton(), w->tableHeading(), g, w->placingButton(),
                                w->legendDecision()};
        QVector<QWidget*> boxes;
        for (int i = 1; i <= w->MatchCount(); ++i) {
            parts << w->sname1(i) << w->games1(i) << w->games2(i) << w->sname2(i);
            boxes << w->games1(i) << w->games2(i);
        }

        // Tab and Shift+Tab through every result field, typing into each.
        typeThroughResultFields(w, boxes);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = boxes.size() - 1; i > 0; --i) {
            hitKey(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(focused(), boxes[i - 1]);
            EXPECT_TRUE(wholeInView(w, boxes[i - 1])) << boxes[i - 1]->objectName().toStdString() << " out of view";
        }
        hitKey(Qt::Key_Return);
        ASSERT_FALSE(w->hasUnsavedResults());
        EXPECT_EQ(count("T_RRSchema", "Gruppe = 1 AND games1 = 3 AND games2 = 1"), 15);

        // The wheel brings every part into view on its way down, the page
        // keys (the focus in a result field) back up and down again.
        QSet<QWidget*> seen;
        const auto look = [&] {
            for (QWidget* p : parts)
                if (wholeInView(w, p))
                    seen.insert(p);
        };
        look();
        for (int turn = 0; turn < 40 && seen.size() < parts.size(); ++turn) {
            turnWheel(w, true);
            look();
        }
        for (QWidget* p : parts)
            EXPECT_TRUE(seen.contains(p)) << p->objectName().toStdString() << " never in view";
        // A digit typed into the field the wheel moved out of view brings
        // it back.
        ASSERT_EQ(focused(), boxes.first());
        if (!c.fits) {
            EXPECT_FALSE(wholeInView(w, boxes.first()));
            typeKeys("3");
            EXPECT_TRUE(wholeInView(w, boxes.first())) << "typed into a field out of view";
            EXPECT_EQ(w->games1(1)->text(), "3");
        }
        const auto reach = [&](QWidget* goal, int key) {
            for (int k = 0; k < 10 && !wholeInView(w, goal); ++k)
                hitKey(key);
            EXPECT_TRUE(wholeInView(w, goal)) << goal->objectName().toStdString() << " not reached by the keys";
        };
        reach(w->saveButton(), Qt::Key_PageUp);
        reach(g, Qt::Key_PageDown);
        // The wheel over the standings, which show all their rows, moves
        // the window.
        if (QScrollBar* bar = windowBar(w)) {
            const int before = bar->value();
            turnWheel(g->viewport(), false);
            EXPECT_LT(bar->value(), before) << "the wheel over the standings does nothing";
            reach(g, Qt::Key_PageDown);
        }

        // The placing change of a standings row, opened by a double click on
        // it, stands in view; Esc closes it and leaves the standings in view.
        ASSERT_TRUE(wholeInView(w, g));
        const QRect row = g->visualRect(g->model()->index(1, 1));
        doubleClick(g->viewport(), row.center());
        flush();
        ASSERT_FALSE(w->placingFrame()->isHidden());
        EXPECT_TRUE(wholeInView(w, w->placingFrame())) << "the placing change out of view";
        EXPECT_TRUE(wholeInView(w, g)) << "the placing change pushed the standings out of view";
        EXPECT_EQ(focused(), w->platz());
        hitKey(Qt::Key_Escape);
        flush();
        EXPECT_TRUE(w->placingFrame()->isHidden());
        // The standings have the keys again, in view.
        EXPECT_EQ(focused(), g);
        EXPECT_TRUE(wholeInView(w, g));
        EXPECT_EQ(windowBar(w) == nullptr, c.fits);
        WindowRegistry::close("frmRREingabe");
        flush();
    }
    // To look at: both languages, low beside the desk and on a wide screen,
    // as opened, scrolled to the end, and with the placing change open.
    for (const QSize& size : {QSize(520, 496), QSize(1366, 700)})
        for (const QString& view : {QString(), QStringLiteral("_end"), QStringLiteral("_placing")})
            screenshots<frmRREingabe>(
                "frmRREingabe", size,
                [view](frmRREingabe* w) {
                    flush();
                    if (QScrollBar* bar = windowBar(w); bar && !view.isEmpty())
                        bar->setValue(bar->maximum());
                    if (view == QLatin1String("_placing")) {
                        w->grid()->setRow(2);
                        w->OpenPlacingChange();
                    }
                },
                QStringLiteral("_%1x%2%3").arg(size.width()).arg(size.height()).arg(view));
}

TEST_F(GroupWindows, ResultEntryScreenshots)
{
    drawnRound({8});
    playGroup(1);
    sql("update T_Tabelle set kzdv = '**' WHERE Platz IN (6, 7, 8)");
    desk(1, "Ergebniseingabe Gruppe 1 - Herbstcup / Vorrunde 2");
    screenshots<frmRREingabe>("frmRREingabe", QSize(1180, 820), [](frmRREingabe* w) {
        w->grid()->setRow(2);
        w->OpenPlacingChange();
    });
    addEntrants(10, 500);
    desk(0);
    screenshots<frmGruppenauslosung>("frmGruppenauslosung", QSize(560, 700), [](frmGruppenauslosung* w) {
        w->gruppen()->setText("5");
        w->CalculateGroupSizes();
        EXPECT_EQ(w->findChild<QPushButton*>("cmd_calc")->text(),
                  state().LanguageIndex == 1 ? "Berechnen <Enter>" : "Calculate <Enter>");
    });
    screenshots<frmRRErstellung>("frmRRErstellung", QSize(560, 500));
}

}  // namespace kordavin::test

namespace kordavin::test {

// The Control Desk opens the real windows of a round-robin round; a draw
// started from it closes the draw window through the desk's rebuild.
TEST_F(GroupWindows, ControlDeskOpensTheGroupWindowsAndTheDrawRebuildsIt)
{
    register_setup_windows();
    drawnRound({3, 3});
    auto* d = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
    ASSERT_TRUE(d);
    flush();
    auto action = [d](const QString& window, int g) {
        for (const auto& n : d->tree().nodes)
            if (n.kind == desk::NodeKind::Action && n.window == window && (g < 0 || n.Gruppe == g))
                return n.key;
        return QString();
    };
    const QString entry = action("frmRREingabe", 2);
    ASSERT_FALSE(entry.isEmpty());
    d->clickNode(entry);
    auto* w = qobject_cast<frmRREingabe*>(WindowRegistry::find("frmRREingabe"));
    ASSERT_TRUE(w) << "the real window, not a stand-in";
    EXPECT_EQ(w->MatchCount(), 3);
    EXPECT_EQ(w->sname1(1)->text().trimmed(), readMatches(round(), 2).first().name1);

    const QString draw = action("frmGruppenauslosung", -1);
    ASSERT_FALSE(draw.isEmpty());
    d->clickNode(draw);
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmRREingabe")) << "the desk swapped the step window";
    auto* g = qobject_cast<frmGruppenauslosung*>(WindowRegistry::find("frmGruppenauslosung"));
    ASSERT_TRUE(g);
    g->gruppen()->setText("2");
    g->CalculateGroupSizes();
    g->GroupDraw();
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmGruppenauslosung"));
    EXPECT_TRUE(WindowRegistry::isOpen(kControlDeskName));
    EXPECT_EQ(count("T_RRSchema"), 0) << "the new draw threw the schedule away";
}

}  // namespace kordavin::test

