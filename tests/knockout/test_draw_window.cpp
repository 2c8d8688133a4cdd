// The draw window: its look before, during and after a draw, the draw from
// the Control Desk with the pause and the desk's rebuild, refusals and
// failures told once, and the window of a round with its own group count.
#include "test_draw_fixture.h"

#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/engine.h"
#include "knockout/frm_koauslosung.h"
#include "knockout/register.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kordavin;

namespace kordavin::test {
namespace {

// Tests choose a round with select() or open(), work the window through its button or
// drawClicked(), and then look at the controls, the tables and two records kept by the test base:
// the prompts shown and the pauses asked for. Windows are found by their registered names and
// controls by their object names, so renaming either breaks these tests.
class DrawWindow : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // The windows must be registered before a test asks WindowRegistry for one by name.
        register_setup_windows();
        register_knockout_windows();
    }
    void TearDown() override
    {
        // The windows go first, and settle() lets their closing finish, so that none is left when
        // the fixture beneath them is taken down.
        WindowRegistry::closeAll();
        settle();
        DrawFixture::TearDown();
    }
    void select(qint32 rid)
    {
        state().desk.CurrentPokalanId = QString::number(pid);
        state().desk.CurrentRundenId = QString::number(rid);
        state().desk.DeskCaption = QStringLiteral("Auslosung - Herbst-Cup / Runde %1").arg(rid);
    }
    KnockoutDrawWindow* open(qint32 rid)
    {
        // The window takes its round from the shared selection, so this has to come before show().
        select(rid);
        // The cast gives null if the registry returns nothing or another kind of window, which is
        // why callers assert the result before using it.
        auto* w = qobject_cast<KnockoutDrawWindow*>(WindowRegistry::show(QStringLiteral("frmKOAuslosung")));
        settle();
        return w;
    }
    QLabel* label(QWidget* w, int i) { return w->findChild<QLabel*>(QStringLiteral("ml_label(%1)").arg(i)); }
    QPushButton* button(QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("check_auslosung")); }
    // The pixels of the button's caption drawn in its red.
    static int redPixels(QWidget* b)
    {
        const QImage img = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // The comparison adds 1 or 0. The narrow limits leave out grey and the pale edge
                // pixels of the letters, so an enabled caption gives a clear count and a disabled
                // one gives 0.
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    }
    ProgressBox* bar(QWidget* w) { return w->findChild<ProgressBox*>(QStringLiteral("picProgress")); }
    // Every text fits its control, and no two visible controls overlap, in
    // the width of a common screen beside the desk and in a narrow one.
    void expectNoClipping(QWidget* w)
    {
        for (int wide : {1120, 480}) {
            w->resize(wide, 600);
            // Only controls visible at this width are compared, as hidden ones may share a place
            // with others. The list is built anew after each resize because the layout may have
            // moved or hidden something.
            QVector<QWidget*> shown;
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->isVisible())
                    shown.append(c);
            for (QWidget* c : shown) {
                if (auto* l = qobject_cast<QLabel*>(c)) {
                    // A wrapped label can only run out of height, an unwrapped one only out of
                    // width, so each is measured in its own direction.
                    if (l->wordWrap())
                        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->objectName().toStdString();
                    else
                        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
                            << l->objectName().toStdString();
                }
                EXPECT_GE(c->x(), 0);
                EXPECT_LE(c->geometry().right(), wide);
                // geometry() is relative to the parent, so comparing two controls this way is
                // meaningful for siblings.
                for (QWidget* d : shown) {
                    if (c != d) {
                        EXPECT_FALSE(c->geometry().intersects(d->geometry()))
                            << c->objectName().toStdString() << " " << d->objectName().toStdString() << " " << wide;
                    }
                }
            }
        }
        QPushButton* b = button(w);
        // Runs after the loop, so the button is measured at the narrow width of 480, with 8 pixels
        // required beyond the text.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
        // The callers take their pictures and check positions at the wide size, so it is restored.
        w->resize(1120, 600);
    }
};

TEST_F(DrawWindow, LooksRightBeforeDuringAndAfterInBothLanguages)
{
    // One round stays undrawn and one is drawn beforehand through the engine, which gives the
    // window both of its opening states in each language.
    const qint32 fresh = round(QStringLiteral("KO"));
    entrants(fresh, 12);
    const qint32 drawn = round(QStringLiteral("KO"));
    entrants(drawn, 12);
    ASSERT_TRUE(draw(drawn).ok);

    for (int language : {1, 2}) {
        state().LanguageIndex = language;
        // Texts cached under the previous language must go before the window is opened again.
        mod_language::clearCache();
        const QString suffix = language == 1 ? QStringLiteral("de") : QStringLiteral("en");

        // A QPointer turns null when the window is deleted, so a later check of w shows whether
        // the window is still there.
        QPointer<KnockoutDrawWindow> w = open(fresh);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->drawnAtLoad());
        expectNoClipping(w);
        EXPECT_FALSE(label(w, 1)->isVisible());
        // With the first label hidden the button stands at 360 + 435 + 400 = 1195 twips, against
        // 2760 once the round is drawn.
        EXPECT_EQ(button(w)->y(), twipsToPx(360 + 435 + 400));  // moved up under the header
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("header"))->text(), state().desk.DeskCaption);
        EXPECT_EQ(button(w)->text(), language == 1 ? QStringLiteral("Auslosung starten") : QStringLiteral("Start draw"));
        EXPECT_GT(redPixels(button(w)), 20);
        grabToPng(w, QStringLiteral("draw_window_before_") + suffix);
        WindowRegistry::close(QStringLiteral("frmKOAuslosung"));
        settle();

        w = open(drawn);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->drawnAtLoad());
        expectNoClipping(w);
        EXPECT_TRUE(label(w, 1)->isVisible());
        EXPECT_TRUE(label(w, 2)->isVisible());
        EXPECT_EQ(button(w)->y(), twipsToPx(2760));
        EXPECT_EQ(label(w, 3)->text(), language == 1 ? QStringLiteral("Auslosung läuft") : QStringLiteral("Draw in progress"));
        grabToPng(w, QStringLiteral("draw_window_drawn_") + suffix);
        w->resize(480, 600);
        grabToPng(w, QStringLiteral("draw_window_drawn_narrow_") + suffix);
        w->resize(1120, 600);

        // What the window shows while the draw runs.
        button(w)->setEnabled(false);
        label(w, 3)->show();
        bar(w)->show();
        ShowProgress(bar(w), 7, 1, 13, true);
        grabToPng(w, QStringLiteral("draw_window_running_") + suffix);
        // Undone again, so that the checks after the real draw see what the draw itself left
        // behind and not this staging.
        label(w, 3)->hide();
        bar(w)->hide();
        button(w)->setEnabled(true);

        // A round with its own group count keeps the window open afterwards.
        sql(QStringLiteral("Update Pokalanrunden set Gruppen = 2 WHERE Rundenid = ?"), {drawn});
        w->drawClicked();
        settle();
        // A window that had closed itself would have made this pointer null.
        ASSERT_TRUE(w);
        EXPECT_TRUE(label(w, 4)->isVisible());
        EXPECT_FALSE(label(w, 3)->isVisible());
        // After a finished draw the window that stays open does not offer a second one, unlike
        // after a refusal, where the button remains usable.
        EXPECT_FALSE(button(w)->isEnabled());
        EXPECT_EQ(redPixels(button(w)), 0) << "a disabled button is grey, not red";
        EXPECT_EQ(bar(w)->percent(), 100);
        expectNoClipping(w);
        grabToPng(w, QStringLiteral("draw_window_after_") + suffix);
        // The pause belongs to the case where the window closes itself afterwards; here it stays,
        // so none may be recorded.
        EXPECT_TRUE(pauses_.isEmpty());
        EXPECT_EQ(sheets(drawn), (QVector<int>{1, 2}));
        // The second language starts from the same round, so the group count goes back to 0.
        sql(QStringLiteral("Update Pokalanrunden set Gruppen = 0 WHERE Rundenid = ?"), {drawn});
        WindowRegistry::close(QStringLiteral("frmKOAuslosung"));
        settle();
    }
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(DrawWindow, ADrawFromTheDeskPausesRebuildsTheDeskAndOffersTheSheets)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 20);
    // This round serves as a decoy: it has entrants and could be drawn, so a draw that went to the
    // wrong round would leave sheets behind.
    const qint32 other = round(QStringLiteral("KO"));
    entrants(other, 5);
    QPointer<ControlDesk> desk = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
    settle();
    ASSERT_TRUE(desk);
    QString key;
    // The key is looked up by what the node does rather than spelled out. The round id is enough
    // here because there is only one tournament.
    for (const auto& n : desk->tree().nodes)
        if (n.kind == desk::NodeKind::Action && n.window == QLatin1String("frmKOAuslosung") && n.Rundenid == rid)
            key = n.key;
    ASSERT_FALSE(key.isEmpty());
    desk->clickNode(key);
    QPointer<KnockoutDrawWindow> w = qobject_cast<KnockoutDrawWindow*>(WindowRegistry::find(QStringLiteral("frmKOAuslosung")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rundenId(), rid);
    // A later change of the selection does not redirect the draw.
    select(other);

    w->drawClicked();
    // Checked before settle(), so the pause has to be asked for within the click itself.
    EXPECT_EQ(pauses_, (QVector<int>{2000}));
    settle();
    // Both pointers must be null: the draw window has closed, and the old desk was replaced rather
    // than updated.
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(desk.isNull());
    EXPECT_EQ(sheets(rid), (QVector<int>{1, 21, 22}));
    EXPECT_TRUE(sheets(other).isEmpty());

    ControlDesk* fresh = ControlDesk::instance();
    ASSERT_TRUE(fresh);
    QVector<int> offered;
    // The nodes are taken in tree order, so the comparison covers the order of the sheets as well
    // as their presence.
    for (const auto& n : fresh->tree().nodes)
        if (n.kind == desk::NodeKind::Action && n.window == QLatin1String("frmKORaster16") && n.Rundenid == rid)
            offered.append(n.Gruppe);
    EXPECT_EQ(offered, (QVector<int>{1, 21, 22}));
    EXPECT_EQ(prompts_->count(), 0);
}

// The user opens and closes branches of the desk by their signs, then draws
// a round from it: the rebuilt desk shows them as the user left them, the
// new ones as a desk shows them when it opens, and so does a refresh of the
// desk by its title afterwards.
TEST_F(DrawWindow, TheRebuiltDeskKeepsTheBranchesTheUserOpenedAndClosed)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 20);
    const qint32 other = round(QStringLiteral("KO"));
    sql(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv) values('Winter-Cup', -1)"));
    const qint32 winter = kdb::Db::lastInsertId().toInt();
    // This round has id 1, just like rid, the first round of the fixture. Only the tournament id
    // tells the two apart, which puts keys and searches that rely on the round id alone to the
    // test.
    sql(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) "
                       "values(?, 1, 'Vorrunde', 'KO')"),
        {winter});
    // Tournament keys start with T and round keys with R, followed by the tournament and round
    // ids. Tournament 4 with round 1 gives T-4-0-0-x-x-x and R-4-1-0-x-x-x.
    const QString herbst = QStringLiteral("T-%1-0-0-x-x-x").arg(pid), winterKey = QStringLiteral("T-%1-0-0-x-x-x").arg(winter);
    const QString drawn = QStringLiteral("R-%1-%2-0-x-x-x").arg(pid).arg(rid);
    const QString untouched = QStringLiteral("R-%1-%2-0-x-x-x").arg(pid).arg(other);
    const QString winterRound = QStringLiteral("R-%1-1-0-x-x-x").arg(winter);

    QPointer<ControlDesk> desk = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
    ASSERT_TRUE(desk);
    // The draw node is clicked further down without scrolling to it, so the tree needs enough
    // height to have it in view.
    desk->resize(desk->width(), 700);
    activate(desk);
    settle();
    // A click on a branch's sign opens or closes it.
    const auto toggle = [](ControlDesk* d, const QString& key) {
        QTreeWidget* tree = d->orgTree();
        QTreeWidgetItem* item = d->item(key);
        ASSERT_TRUE(item);
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        const bool was = item->isExpanded();
        // The sign lies in the indentation to the left of the item's rectangle. With an item
        // starting at 40 and an indentation of 20 the click lands at x = 30.
        click(tree->viewport(), QPoint(r.left() - tree->indentation() / 2, r.center().y()));
        // Proves that the click hit the sign; a miss would leave the branch as it was and make the
        // later checks worthless.
        ASSERT_NE(item->isExpanded(), was) << key.toStdString();
    };
    ASSERT_TRUE(desk->item(winterKey)->isExpanded());
    // Opening the round also brings its draw node into the tree's visible rows, where it can be
    // clicked.
    toggle(desk, drawn);
    // The round comes before its tournament, because once the tournament is closed its round has
    // no visible row to click.
    toggle(desk, winterRound);
    toggle(desk, winterKey);

    // The draw node of the round, then the draw button.
    QString drawKey;
    // The tournament id is compared too, since the other tournament has a round with the same id.
    for (const auto& n : desk->tree().nodes)
        if (n.kind == desk::NodeKind::Action && n.window == QLatin1String("frmKOAuslosung") && n.Pokalanid == pid &&
            n.Rundenid == rid)
            drawKey = n.key;
    QTreeWidgetItem* drawNode = desk->item(drawKey);
    ASSERT_TRUE(drawNode);
    click(desk->orgTree()->viewport(), desk->orgTree()->visualItemRect(drawNode).center());
    ASSERT_TRUE(desk);
    QPointer<KnockoutDrawWindow> w =
        qobject_cast<KnockoutDrawWindow*>(WindowRegistry::find(QStringLiteral("frmKOAuslosung")));
    ASSERT_TRUE(w);
    activate(w);
    click(button(w));
    settle();
    EXPECT_EQ(pauses_, (QVector<int>{2000}));
    ASSERT_EQ(sheets(rid), (QVector<int>{1, 21, 22}));

    // The first pass checks the desk rebuilt by the draw and then refreshes it in English; the
    // second makes the same checks on the result and stops.
    for (const bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "refreshed by the title" : "rebuilt by the draw");
        QPointer<ControlDesk> fresh = ControlDesk::instance();
        ASSERT_TRUE(fresh);
        // In the first pass this is the desk the test opened, in the second the one that was
        // current before the click on the title. Either must be gone, or the checks would look at
        // a desk that was never rebuilt.
        ASSERT_TRUE(desk.isNull()) << "the desk was built anew";
        EXPECT_FALSE(fresh->item(winterKey)->isExpanded()) << "the tournament the user closed stays closed";
        EXPECT_TRUE(fresh->item(winterRound)->isExpanded()) << "the round the user opened stays open";
        EXPECT_TRUE(fresh->item(herbst)->isExpanded());
        EXPECT_TRUE(fresh->item(drawn)->isExpanded());
        EXPECT_FALSE(fresh->item(untouched)->isExpanded());
        // The drawn round's new bracket heading is closed, as a new desk has it.
        QTreeWidgetItem* heading = nullptr;
        // The fifth part of the key picks the heading: split at the dashes, a key like
        // H-4-1-0-2-x-x has "2" at index 4, where round keys have "x".
        for (const auto& n : fresh->tree().nodes)
            if (n.kind == desk::NodeKind::Heading && n.Rundenid == rid && n.Pokalanid == pid &&
                n.key.split(QLatin1Char('-')).value(4) == QLatin1String("2"))
                heading = fresh->item(n.key);
        ASSERT_TRUE(heading);
        // A heading without children could not be open anyway, so the next check needs this one to
        // mean something.
        EXPECT_GT(heading->childCount(), 0);
        EXPECT_FALSE(heading->isExpanded());
        const QTreeWidget* tree = fresh->orgTree();
        // The drawn round must also be scrolled into view and not merely exist in the tree.
        EXPECT_TRUE(tree->visualItemRect(fresh->item(drawn)).intersects(tree->viewport()->rect()));
        grabToPng(fresh, refreshed ? QStringLiteral("desk_branches_en") : QStringLiteral("desk_branches_de"));
        if (refreshed)
            break;
        // In English, a refresh by the desk's title keeps them too.
        sql(QStringLiteral("update a_system set sy_lgidx = 2"));
        mod_language::LoadGlobalTexts();
        // Keeps hold of the desk about to be replaced, for the null check of the second pass.
        desk = fresh;
        activate(fresh);
        click(fresh->findChild<QLineEdit*>(QStringLiteral("Text1")));
        settle();
    }
}

TEST_F(DrawWindow, RefusalsAndFailuresAreToldOnceAndTheButtonStaysUsable)
{
    const qint32 rid = round(QStringLiteral("DKO"));
    // One more than the 64 entrants of the largest double knock-out field in the simulation.
    entrants(rid, 65);
    QPointer<KnockoutDrawWindow> w = open(rid);
    ASSERT_TRUE(w);
    w->drawClicked();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgPlayerCnt);
    EXPECT_EQ(prompts_->log().last().icon, PromptIcon::Warning);
    EXPECT_TRUE(button(w)->isEnabled());
    EXPECT_FALSE(label(w, 3)->isVisible());
    EXPECT_FALSE(bar(w)->isVisible());

    // 40 entrants are a permitted field, so the second attempt gets past the size check and
    // reaches the writing of games.
    sql(QStringLiteral("DELETE from T_Spieler WHERE Rundenid = ? AND Spielerid > 40"), {rid});
    // The trigger makes SQLite abort each insert into the games table, which forces a database
    // failure in the middle of the draw.
    sql(QStringLiteral("CREATE TRIGGER refuse_games BEFORE INSERT ON T_KOSchema BEGIN SELECT RAISE(ABORT, 'kaputt'); END"));
    w->drawClicked();
    // The count runs on from the refusal above, so 2 means one new message.
    ASSERT_EQ(prompts_->count(), 2);  // once, not again by the window
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen")))
        << prompts_->lastText().toStdString();
    EXPECT_TRUE(button(w)->isEnabled());
    EXPECT_TRUE(pauses_.isEmpty());
    // The trigger does not touch this table, so rows written to it before the failure would still
    // be here if the draw did not take them back.
    EXPECT_EQ(count(QStringLiteral("T_Gruppen")), 0);
}

// Results and begun games of a drawn round are lost by a new draw only after
// a Yes; Enter answers No. Games that only the bye sweep stamped are no
// results: a round drawn and swept but not played draws again unasked.
TEST_F(DrawWindow, ANewDrawOfAPlayedRoundAsksFirstWithNoAsTheDefault)
{
    for (const QString& mode : {QStringLiteral("KO"), QStringLiteral("DKO")}) {
        SCOPED_TRACE(mode.toStdString());
        const qint32 rid = round(mode);
        entrants(rid, 20);
        ASSERT_TRUE(draw(rid).ok);
        // The sweep needs the stored settings of the round and the kind of each sheet, so it runs
        // sheet by sheet over what the draw created.
        const knockout::RoundSettings settings = knockout::loadRoundSettings(pid, rid);
        for (int sheet : sheets(rid))
            ASSERT_TRUE(knockout::sweepByes({pid, rid, sheet}, settings, knockout::sheetKindFor(mode, sheet)).ok);
        const qint64 swept = count(QStringLiteral("T_KOSchema"), QStringLiteral("Rundenid = ? AND Ende <> '00:00:00'"),
                                   {rid});
        // Without stamped games the next check would pass even if the count took swept byes for
        // played games.
        ASSERT_GT(swept, 0);
        EXPECT_EQ(knockout::playedGameCount(pid, rid), 0);

        // Drawn and swept, not played: the draw runs at the click, unasked.
        QPointer<KnockoutDrawWindow> w = open(rid);
        ASSERT_TRUE(w);
        QTest::mouseClick(button(w), Qt::LeftButton);
        settle();
        EXPECT_EQ(prompts_->count(), 0);
        EXPECT_EQ(pauses_, (QVector<int>{2000}));
        // The pauses add up over the test, so they are cleared to let the next check begin at
        // zero.
        pauses_.clear();
        WindowRegistry::close(QStringLiteral("frmKOAuslosung"));
        settle();

        // One game with a result, one begun.
        const QString players = QStringLiteral("Rundenid = ? AND Spielerid1 > 0 AND Spielerid2 > 0");
        sql(QStringLiteral("Update T_KOSchema set Games1 = 3, Games2 = 1, Beginn = '10:00:00', Ende = '10:20:00' "
                           "WHERE id = (select min(id) from T_KOSchema WHERE ") + players + QStringLiteral(")"),
            {rid});
        // Only the start is set here, so a game without a result has to count as well: one
        // finished and one begun make 2.
        sql(QStringLiteral("Update T_KOSchema set Beginn = '10:05:00' WHERE id = (select max(id) from T_KOSchema "
                           "WHERE ") + players + QStringLiteral(")"),
            {rid});
        EXPECT_EQ(knockout::playedGameCount(pid, rid), 2);

        // The real question, answered by Enter: nothing is drawn.
        w = open(rid);
        ASSERT_TRUE(w);
        // Turns off the prepared answers, so that the real message box appears and its own default
        // button is tested.
        prompts_->setAnswering(false);
        {
            // Has to exist before the click, because the click does not return until the box is
            // answered. The inner block ends it before prepared answers are switched on again.
            BoxAnswer enter(Qt::Key_Return);
            QTest::mouseClick(button(w), Qt::LeftButton);
            settle();
            EXPECT_TRUE(enter.answered());
            EXPECT_TRUE(enter.text().contains(QStringLiteral("2 Spiele")));
        }
        prompts_->setAnswering(true);
        ASSERT_TRUE(w);
        EXPECT_TRUE(button(w)->isEnabled());
        EXPECT_TRUE(pauses_.isEmpty());
        // The earlier results are still there, which shows that answering No left the drawn games
        // alone.
        EXPECT_EQ(knockout::playedGameCount(pid, rid), 2);

        // Yes draws again.
        prompts_->answer(1);
        QTest::mouseClick(button(w), Qt::LeftButton);
        settle();
        // Still 1, because the real box above did not go through the record of prepared prompts.
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Question);
        EXPECT_EQ(prompts_->log().last().defaultAnswer, 2);
        EXPECT_EQ(pauses_, (QVector<int>{2000}));
        EXPECT_EQ(knockout::playedGameCount(pid, rid), 0);
        // The second mode runs in the same test, so prompts and pauses must start empty again.
        prompts_->clear();
        pauses_.clear();
        WindowRegistry::close(QStringLiteral("frmKOAuslosung"));
        settle();
    }
}

// The question before a new draw counts the games it loses in words that
// fit the count: one game in the singular, in both languages.
TEST_F(DrawWindow, TheQuestionCountsOneLostGameInTheSingular)
{
    const qint32 rid = round(QStringLiteral("KO"));
    entrants(rid, 20);
    ASSERT_TRUE(draw(rid).ok);
    const QString played = QStringLiteral("Rundenid = ? AND Spielerid1 > 0 AND Spielerid2 > 0");
    // Each row gives the language, the number of begun games and the full question expected.
    // Comparing whole sentences catches a verb or pronoun left in the wrong number.
    const struct {
        int language;
        int games;
        QString says;
    } cases[] = {
        {1, 1, QStringLiteral("Für diese Runde ist bereits 1 Spiel gespielt oder begonnen. Eine neue Auslosung löscht "
                              "sein Ergebnis. Trotzdem neu auslosen?")},
        {2, 1, QStringLiteral("1 game of this round has already been played or begun. A new draw deletes its result. "
                              "Draw again anyway?")},
        {1, 2, QStringLiteral("Für diese Runde sind bereits 2 Spiele gespielt oder begonnen. Eine neue Auslosung "
                              "löscht ihre Ergebnisse. Trotzdem neu auslosen?")},
        {2, 2, QStringLiteral("2 games of this round have already been played or begun. A new draw deletes their "
                              "results. Draw again anyway?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {c.language});
        mod_language::LoadGlobalTexts();
        // The four cases share one round, so the starts set by the case before are wiped first.
        // Otherwise a case with one game after one with two would still count 2.
        sql(QStringLiteral("Update T_KOSchema set Beginn = '00:00:00' WHERE ") + played, {rid});
        // The inner select picks the first games by id, and its LIMIT sets how many. The round id
        // and the number are bound in that order, as they appear in the text.
        sql(QStringLiteral("Update T_KOSchema set Beginn = '10:00:00' WHERE id in (select id from T_KOSchema WHERE ") +
                played + QStringLiteral(" ORDER BY id LIMIT ?)"),
            {rid, c.games});
        ASSERT_EQ(knockout::playedGameCount(pid, rid), c.games);
        QPointer<KnockoutDrawWindow> w = open(rid);
        ASSERT_TRUE(w);
        // Empties the record before the answer is queued, so that each case can expect exactly one
        // prompt.
        prompts_->clear();
        // With No nothing is drawn, so the same games remain for the next case.
        prompts_->answer(2);  // No
        QTest::mouseClick(button(w), Qt::LeftButton);
        settle();
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->lastText(), c.says);
        WindowRegistry::close(QStringLiteral("frmKOAuslosung"));
        settle();
    }
}

}  // namespace
}  // namespace kordavin::test
