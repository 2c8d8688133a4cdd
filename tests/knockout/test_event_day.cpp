// A stretch of an event day in the whole program, by mouse and keyboard
// only: the desk, a knock-out round's bracket, three games started from the
// popup, their results typed and clicked in, one corrected, the bracket
// closed while a result is typed (asked), then a round-robin group's results
// entered box by box. Every stored result is what was typed.
#include "ko_fixture.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "groups/frm_rreingabe.h"
#include "groups/group_data.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "setup/control_desk.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using test::click;
using test::focused;
using test::hitKey;
using test::settle;
using test::typeKeys;

class EventDay : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        registerAllWindows();
        frame::setQuitHandler([] {});
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 0, 0)); });
        interval_ = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(100);
        state().ResultDigits = 1;
        state().PrintGameSlip = false;
        BracketWindow::setShowReferees(false);
    }
    void TearDown() override
    {
        QApplication::setDoubleClickInterval(interval_);
        delete frame::mainWindow();
        settle();
        frame::setQuitHandler({});
        KoFixture::TearDown();
    }
    void clickNode(ControlDesk* d, const QString& window, int gruppe)
    {
        QString key;
        for (const auto& n : d->tree().nodes)
            if (n.kind == desk::NodeKind::Action && n.window == window && n.Gruppe == gruppe)
                key = n.key;
        QTreeWidgetItem* it = d->item(key);
        ASSERT_TRUE(it) << window.toStdString();
        d->orgTree()->scrollToItem(it);
        click(d->orgTree()->viewport(), d->orgTree()->visualItemRect(it).center());
        settle();
    }
    int interval_ = 400;
};

TEST_F(EventDay, EveryStoredResultIsWhatWasTyped)
{
    const KoRound ko = makeRound({.entrants = 16});
    RoundSpec rrSpec{.modus = "RR", .entrants = 5, .gruppen = 1, .rundenId = 2, .roundName = "Vorrunde"};
    rrSpec.pokalanId = ko.pokalanId;
    makeRound(rrSpec);
    const groups::RoundKey rr{ko.pokalanId, 2};
    ASSERT_EQ(groups::groupDraw(rr, 1).outcome, groups::DrawOutcome::Done);
    ASSERT_TRUE(groups::buildSchedule(rr).ok);

    DemoMDI* m = frame::loadMainWindow();
    m->showNormal();
    m->resize(1600, 1000);
    settle();
    test::activate(m);
    m->item("controldesk")->trigger();
    settle();
    auto* desk = ControlDesk::instance();
    ASSERT_TRUE(desk);

    // The bracket of the knock-out round.
    clickNode(desk, QStringLiteral("frmKORaster16"), 1);
    auto* w = qobject_cast<BracketWindow*>(WindowRegistry::find(QStringLiteral("frmKORaster16")));
    ASSERT_TRUE(w);
    GameDialog* d = w->dialog();
    const QVector<qint32> games{1, 2, 3};
    // Three games started from their popup ("Spiel starten").
    for (qint32 g : games) {
        prompts_->answer(0);
        click(w->box(g - 1)->name(1), {}, Qt::RightButton);
    }
    for (qint32 g : games)
        EXPECT_EQ(row(ko, 1, g).beginn, "14:00:00") << g;

    Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 25, 0)); });
    // Game 1: typed, Tab, typed, Enter.
    click(w->box(0)->name(1));
    typeKeys("3");
    hitKey(Qt::Key_Tab);
    typeKeys("1");
    hitKey(Qt::Key_Return);
    // Game 2: both fields clicked into, the save button clicked.
    // The clicks lie apart by their own timestamps as a person's separate
    // clicks do: the dialog holds none of them back.
    click(w->box(1)->name(2));
    click(d->result(2), QPoint(d->result(2)->width() - 2, d->result(2)->height() / 2));
    typeKeys("3");
    click(d->result(1), QPoint(d->result(1)->width() - 2, d->result(1)->height() / 2));
    typeKeys("2");
    click(d->saveButton());
    // Game 3: a double click on the box, typed, the second field clicked, Enter.
    test::doubleClick(w->box(2)->result(1));
    typeKeys("3");
    click(d->result(2));
    typeKeys("0");
    hitKey(Qt::Key_Return);
    // Game 1 corrected: it was 1:3, not 3:1.
    click(w->box(0)->name(1));
    typeKeys("1");
    hitKey(Qt::Key_Tab);
    typeKeys("3");
    hitKey(Qt::Key_Return);

    const int expected[][2] = {{1, 3}, {2, 3}, {3, 0}};
    for (int i = 0; i < 3; ++i) {
        const GameRow g = row(ko, 1, games[i]);
        EXPECT_EQ(g.games1, expected[i][0]) << "game " << games[i];
        EXPECT_EQ(g.games2, expected[i][1]) << "game " << games[i];
        EXPECT_EQ(g.beginn, "14:00:00") << "game " << games[i];
        EXPECT_EQ(g.ende, "14:25:00") << "game " << games[i];
    }

    // Game 4 typed but not saved; the window's close box asks.
    click(w->box(3)->name(1));
    typeKeys("2");
    prompts_->clear();
    prompts_->answer(2);  // No
    auto* frameOfWindow = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(frameOfWindow);
    frameOfWindow->close();
    settle();
    ASSERT_EQ(prompts_->count(), 1);
    ASSERT_EQ(WindowRegistry::find(QStringLiteral("frmKORaster16")), w);
    EXPECT_EQ(resultValueOf(d->resultText(1)), 2);
    prompts_->answer(1);  // Yes: the typed result goes
    frameOfWindow->close();
    settle();
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmKORaster16")));
    EXPECT_EQ(row(ko, 1, 4).games1, 0);
    EXPECT_EQ(row(ko, 1, 4).beginn, "00:00:00");

    // The round-robin group: every box clicked into and typed.
    clickNode(desk, QStringLiteral("frmRREingabe"), 1);
    auto* e = qobject_cast<groups::frmRREingabe*>(WindowRegistry::find(QStringLiteral("frmRREingabe")));
    ASSERT_TRUE(e);
    ASSERT_EQ(e->MatchCount(), 10);
    QVector<QPair<int, int>> typed;
    for (int i = 1; i <= e->MatchCount(); ++i) {
        const int a = (i * 3) % 10, b = (i * 7 + 1) % 10;
        typed.append({a, b});
        click(e->games1(i), QPoint(e->games1(i)->width() - 2, e->games1(i)->height() / 2));
        typeKeys(QString::number(a));
        click(e->games2(i), QPoint(e->games2(i)->width() - 2, e->games2(i)->height() / 2));
        typeKeys(QString::number(b));
    }
    click(e->saveButton());
    const QVector<groups::Match> stored = groups::readMatches(rr, 1);
    ASSERT_EQ(stored.size(), typed.size());
    for (int i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(stored[i].games1, typed[i].first) << "match " << i + 1;
        EXPECT_EQ(stored[i].games2, typed[i].second) << "match " << i + 1;
    }
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Rundenid = 2", {ko.pokalanId}), 5);
}

}  // namespace
}  // namespace kordavin::kotest
