// The round-robin result entry driven by hand: a click into a result box and
// the digits typed must land there, as Tab does; typed results the desk would
// throw away by showing another step are asked about first.
#include "window_fixture.h"

#include "groups/frm_rreingabe.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace kordavin::test {

using groups::frmRREingabe;

namespace {

// Each match's typed result, from the match number and the box size.
QPair<QString, QString> typedFor(int i, int digits)
{
    const int a = digits == 1 ? i % 10 : 10 + i, b = (i * 7) % 10;
    return {QString::number(a), QString::number(b)};
}

}  // namespace

// Fault: the boxes showed "_0" (or "0") and were full, so a click put the
// cursor behind the placeholder and the digit typed was dropped: click box 1,
// type 3, Tab, type 1 stored 0:1.
TEST_F(GroupWindows, ClickingIntoEveryResultBoxAndTypingStoresWhatWasTyped)
{
    for (int digits : {1, 2}) {
        SCOPED_TRACE(digits);
        state().ResultDigits = digits;
        sql("delete from T_RRSchema");
        sql("delete from T_Gruppen");
        sql("delete from T_Spieler");
        drawnRound({5});
        desk(1, "Ergebniseingabe - Herbstcup / Vorrunde 2");
        auto* w = openWindow<frmRREingabe>("frmRREingabe");
        ASSERT_TRUE(w);
        activate(w);
        ASSERT_EQ(w->MatchCount(), 10);
        for (int i = 1; i <= w->MatchCount(); ++i) {
            const auto [a, b] = typedFor(i, digits);
            // Where a quick click lands: on the right half, behind the text.
            QLineEdit* box1 = w->games1(i);
            click(box1, QPoint(box1->width() - 3, box1->height() / 2));
            ASSERT_EQ(focused(), box1);
            typeKeys(a);
            QLineEdit* box2 = w->games2(i);
            click(box2, QPoint(box2->width() - 3, box2->height() / 2));
            ASSERT_EQ(focused(), box2);
            typeKeys(b);
        }
        hitKey(Qt::Key_Return);
        const QVector<groups::Match> stored = groups::readMatches(round(), 1);
        ASSERT_EQ(stored.size(), 10);
        for (int i = 1; i <= 10; ++i) {
            const auto [a, b] = typedFor(i, digits);
            EXPECT_EQ(stored[i - 1].games1, a.toInt()) << "match " << i;
            EXPECT_EQ(stored[i - 1].games2, b.toInt()) << "match " << i;
        }
        EXPECT_FALSE(w->hasUnsavedResults());

        // The mixed way of the report: click box 1, type, Tab, type.
        click(w->games1(1), QPoint(w->games1(1)->width() - 2, 3));
        typeKeys("3");
        hitKey(Qt::Key_Tab);
        typeKeys("1");
        hitKey(Qt::Key_Return);
        EXPECT_EQ(groups::readMatches(round(), 1).first().games1, 3);
        EXPECT_EQ(groups::readMatches(round(), 1).first().games2, 1);
        WindowRegistry::closeAll();
        flush();
    }
}

// Fault: a click on another desk node dropped the typed results silently.
TEST_F(GroupWindows, TheDeskAsksBeforeItSwapsAwayTypedResults)
{
    register_setup_windows();
    drawnRound({3, 3});
    auto* d = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
    ASSERT_TRUE(d);
    flush();
    auto node = [d](int g) {
        for (const auto& n : d->tree().nodes)
            if (n.kind == desk::NodeKind::Action && n.window == QLatin1String("frmRREingabe") && n.Gruppe == g)
                return n.key;
        return QString();
    };
    // Clicks on the tree as a person makes them.
    auto clickNode = [d](const QString& key) {
        QTreeWidgetItem* it = d->item(key);
        ASSERT_TRUE(it);
        d->orgTree()->scrollToItem(it);
        click(d->orgTree()->viewport(), d->orgTree()->visualItemRect(it).center());
        flush();
    };
    activate(d);
    clickNode(node(1));
    auto* w = qobject_cast<frmRREingabe*>(WindowRegistry::find("frmRREingabe"));
    ASSERT_TRUE(w);
    activate(w);
    click(w->games1(1));
    typeKeys("3");
    const QString selected = state().desk.CurrentGruppe;

    prompts_->clear();
    prompts_->answer(2);  // No: keep the typed result
    clickNode(node(2));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
    ASSERT_EQ(WindowRegistry::find("frmRREingabe"), w);
    EXPECT_EQ(w->games1(1)->text(), "3");
    EXPECT_EQ(state().desk.CurrentGruppe, selected) << "the desk's selection stays with the window shown";
    // The desk's refresh would rebuild it and close the window: asked too.
    prompts_->answer(2);
    DeskRebuild();
    flush();
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(WindowRegistry::find("frmRREingabe"), w);

    prompts_->answer(1);  // Yes: let the typed result go
    clickNode(node(2));
    EXPECT_EQ(prompts_->count(), 3);
    auto* second = qobject_cast<frmRREingabe*>(WindowRegistry::find("frmRREingabe"));
    ASSERT_TRUE(second);
    EXPECT_NE(second, w);
    EXPECT_EQ(state().desk.CurrentGruppe, "2");
    EXPECT_EQ(count("T_RRSchema", "games1 <> 0"), 0);
    // Nothing typed: the next swap asks nothing.
    clickNode(node(1));
    EXPECT_EQ(prompts_->count(), 3);
}

}  // namespace kordavin::test
