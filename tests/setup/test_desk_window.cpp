// The Control Desk window: a click on a node, the selection it hands over,
// the swap of the step window, stand-ins, the round start and the rebuild.
#include "setup_fixture.h"

#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "setup/control_desk.h"
#include "setup/frm_rundenstart.h"
#include "setup/register.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTreeWidget>

using namespace kordavin;

namespace {

using test::settle;

// Drives the Control Desk against a small tournament that is built anew for each test: a two-group
// round robin as round 1 and a knock-out as round 2. A test opens the desk through the window
// registry, looks up a node's key in the desk's tree and clicks it. It then reads the outcome in
// three places: the selection in the shared state, the step window found by name, and the desk's
// own record of what it shows. Windows can outlive their closing for a moment, so checks that one
// is gone come after settle().
class DeskWindowTest : public test::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        // Has to run before openDesk(), which asks the registry for the desk by name.
        register_setup_windows();
        // The tournament and round names hold "-", the character that also separates the fields of
        // a node key.
        p = tournament(QStringLiteral("Sommer-Cup"), true, /*spielg*/ true);
        rr = round(p, 1, QStringLiteral("Vor-Runde"), QStringLiteral("RR"), 2);
        // Two groups in round 1 give the same step window one node per group, so a test can tell
        // the nodes apart by group alone.
        members(p, 1, 1, 4);
        members(p, 1, 2, 4);
        ko = round(p, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
        players(p, 2, 8);
        bracket(p, 2, 1);
    }
    ControlDesk* openDesk()
    {
        // The cast gives null when the registry returns no desk, so a caller can assert on the
        // result.
        auto* d = qobject_cast<ControlDesk*>(WindowRegistry::show(kControlDeskName));
        settle();
        return d;
    }
    // The key of the first action node of a round with that window.
    QString actionKey(ControlDesk* d, const QString& window, qint32 r, qint32 g = -1)
    {
        for (const auto& n : d->tree().nodes) {
            // A negative g switches the group test off; the first match in tree order then wins,
            // whatever its group.
            if (n.kind == desk::NodeKind::Action && n.window == window && n.Rundenid == r && (g < 0 || n.Gruppe == g))
                return n.key;
        }
        // An empty key means that no such node exists. The round start test relies on this to show
        // that steps have gone.
        return {};
    }
    // rr and ko are matched against the id column of Pokalanrunden. They are not the round numbers
    // 1 and 2 that the nodes and the selection carry as Rundenid.
    qint32 p = 0, rr = 0, ko = 0;
};

TEST_F(DeskWindowTest, ClickOnAStepFillsTheSelectionAndOpensItsWindow)
{
    ControlDesk* d = openDesk();
    ASSERT_TRUE(d);
    // Cleared after the desk has opened, so the values checked below must come from the click.
    state().desk = {};
    const QString key = actionKey(d, QStringLiteral("frmRRSpielplan"), 1, 2);
    ASSERT_FALSE(key.isEmpty());
    d->clickNode(key);
    const DeskSelection& sel = state().desk;
    EXPECT_EQ(sel.CurrentPokalanId, QString::number(p));
    EXPECT_EQ(sel.CurrentRundenId, QStringLiteral("1"));
    EXPECT_EQ(sel.CurrentGruppe, QStringLiteral("2"));
    // Sections count from 0: in "A-7-0-0-1-Sommer-Cup-alle Runden" section 4 is "1". It stands
    // ahead of the names, so a "-" inside them cannot shift it.
    EXPECT_EQ(sel.DeskSlot, key.section(QLatin1Char('-'), 4, 4));
    // The names are taken whole, also where they hold "-".
    EXPECT_EQ(sel.DeskCaption, QStringLiteral("Gruppe 2 - Sommer-Cup / Vor-Runde"));

    QWidget* w = findStepWindow(QStringLiteral("frmRRSpielplan"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmRRSpielplan"));
    // Named after its node, in the desk's language.
    for (const auto& n : d->tree().nodes) {
        if (n.key == key) {
            EXPECT_EQ(w->windowTitle(), n.text);
        }
    }
    auto* header = w->findChild<QLabel*>(QStringLiteral("header"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), sel.DeskCaption);
    EXPECT_EQ(d->shownWindow(), QStringLiteral("frmRRSpielplan"));
    EXPECT_FALSE(WindowRegistry::hasFactory(QStringLiteral("frmRRSpielplan")));

    // Placed beside the desk at its height.
    EXPECT_EQ(w->geometry().left(), deskPlacementRect().left());
    EXPECT_EQ(w->geometry().top(), deskPlacementRect().top());
    EXPECT_EQ(w->height(), d->height());
}

TEST_F(DeskWindowTest, TournamentLevelStepAndNodesThatOpenNothing)
{
    ControlDesk* d = openDesk();
    // A step of the whole tournament carries 0 for both round and group, and the click hands these
    // zeros on to the selection.
    const QString machines = QStringLiteral("A-%1-0-0-1-Sommer-Cup-alle Runden").arg(p);
    ASSERT_NE(d->item(machines), nullptr);
    d->clickNode(machines);
    EXPECT_EQ(state().desk.CurrentRundenId, QStringLiteral("0"));
    EXPECT_EQ(state().desk.CurrentGruppe, QStringLiteral("0"));
    EXPECT_TRUE(state().desk.DeskCaption.endsWith(QStringLiteral(" - Sommer-Cup / alle Runden")));
    EXPECT_TRUE(findStepWindow(QStringLiteral("frmAutomaten_T")));

    // Right button: selects, opens nothing, the selection stays.
    const DeskSelection before = state().desk;
    const QString reg = actionKey(d, QStringLiteral("frmSpieler_T"), 2);
    d->clickNode(reg, Qt::RightButton);
    EXPECT_TRUE(d->item(reg)->isSelected());
    EXPECT_EQ(state().desk.DeskCaption, before.DeskCaption);
    EXPECT_EQ(d->shownWindow(), QStringLiteral("frmAutomaten_T"));

    // Left on a tournament or round node: no node selected, nothing opens.
    d->clickNode(QStringLiteral("T-%1-0-0-x-x-x").arg(p));
    // The right click above left a node selected, so an empty list shows that this click took that
    // selection away.
    EXPECT_TRUE(d->orgTree()->selectedItems().isEmpty());
    d->clickNode(QStringLiteral("R-%1-2-0-x-x-x").arg(p));
    EXPECT_TRUE(d->orgTree()->selectedItems().isEmpty());
    EXPECT_EQ(d->shownWindow(), QStringLiteral("frmAutomaten_T"));
    EXPECT_EQ(state().desk.DeskCaption, before.DeskCaption);
}

TEST_F(DeskWindowTest, SwapClosesTheWindowShownAndReopensAStepChosenAgain)
{
    ControlDesk* d = openDesk();
    d->clickNode(actionKey(d, QStringLiteral("frmRRSpielplan"), 1, 1));
    // QPointer turns null once the widget is destroyed, which lets the test see the deletion
    // without touching a dead window.
    QPointer<QWidget> first = findStepWindow(QStringLiteral("frmRRSpielplan"));
    ASSERT_TRUE(first);

    // The same window for group 2: closed and loaded anew.
    d->clickNode(actionKey(d, QStringLiteral("frmRRSpielplan"), 1, 2));
    QPointer<QWidget> second = findStepWindow(QStringLiteral("frmRRSpielplan"));
    ASSERT_TRUE(second);
    EXPECT_NE(first.data(), second.data());
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("header"))->text(), QStringLiteral("Gruppe 2 - Sommer-Cup / Vor-Runde"));

    // Another step: the one shown closes.
    d->clickNode(actionKey(d, QStringLiteral("frmKORaster16"), 2));
    settle();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(findStepWindow(QStringLiteral("frmKORaster16")));

    // Closing the desk closes the step window shown.
    WindowRegistry::close(kControlDeskName);
    settle();
    EXPECT_FALSE(findStepWindow(QStringLiteral("frmKORaster16")));
}

// Has no Q_OBJECT of its own, so the test must recognise it with dynamic_cast; qobject_cast needs
// that macro in its target class.
class RealCoinWindow : public KWindow {
public:
    RealCoinWindow() : KWindow(QStringLiteral("frmEinwurfRR")) {}
};

TEST_F(DeskWindowTest, ARegisteredWindowReplacesItsStandIn)
{
    // Set before the desk opens, so the round already has this value when the tree is built.
    sql(QStringLiteral("Update Pokalanrunden set ewspiele = 2 WHERE id = ?"), {rr});
    ControlDesk* d = openDesk();
    const QString key = actionKey(d, QStringLiteral("frmEinwurfRR"), 1);
    d->clickNode(key);
    EXPECT_TRUE(qobject_cast<StepStandIn*>(findStepWindow(QStringLiteral("frmEinwurfRR"))));

    WindowRegistry::registerFactory(QStringLiteral("frmEinwurfRR"), [] { return new RealCoinWindow(); });
    d->clickNode(key);
    settle();
    QWidget* w = findStepWindow(QStringLiteral("frmEinwurfRR"));
    ASSERT_TRUE(w);
    EXPECT_FALSE(qobject_cast<StepStandIn*>(w));
    EXPECT_TRUE(dynamic_cast<RealCoinWindow*>(w));
    EXPECT_FALSE(WindowRegistry::isOpen(standInName(QStringLiteral("frmEinwurfRR"))));
}

TEST_F(DeskWindowTest, RoundStartMarksThatRoundAndRebuildsTheDesk)
{
    // A second knock-out round in the same tournament shows that the start marks one round, not
    // all rounds of its tournament or mode.
    const qint32 other = round(p, 3, QStringLiteral("Trostrunde"), QStringLiteral("KO"));
    bracket(p, 3, 1);
    // The start destroys this desk and a new one takes its place, so d must not be used after the
    // settle() below.
    QPointer<ControlDesk> d = openDesk();
    const QString start = actionKey(d, QStringLiteral("frmRundenstart"), 2);
    ASSERT_FALSE(start.isEmpty());
    d->clickNode(start);
    QPointer<RoundStartWindow> w = qobject_cast<RoundStartWindow*>(WindowRegistry::find(QStringLiteral("frmRundenstart")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("ml_label(0)"))->text(), state().desk.DeskCaption);
    // Only the difference counts: the start itself must add no pause.
    const int pausesBefore = int(pauses_.size());

    w->startClicked();
    // The window that asked is closed but still alive until its handler is done.
    EXPECT_FALSE(w.isNull());
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmRundenstart")));
    EXPECT_EQ(int(pauses_.size()), pausesBefore);
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(d.isNull());

    // -1 stands for started and 0 for not started.
    EXPECT_EQ(scalar(QStringLiteral("select gestartet from Pokalanrunden WHERE id = ?"), {ko}).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select gestartet from Pokalanrunden WHERE id = ?"), {other}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select gestartet from Pokalanrunden WHERE id = ?"), {rr}).toInt(), 0);

    ControlDesk* fresh = ControlDesk::instance();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->windowTitle().isEmpty());
    // No click has reached the new desk yet; it comes up with this step by itself.
    EXPECT_EQ(fresh->shownWindow(), QStringLiteral("frmSpieler_T"));
    for (const char* gone : {"frmSpieler_T", "frmSpieleruebern_T", "frmKOAuslosung", "frmRundenstart"})
        EXPECT_TRUE(actionKey(fresh, QString::fromLatin1(gone), 2).isEmpty()) << gone;
    // These two nodes are the counter-check to the loop: the tree is filled, the started round
    // keeps its raster, and round 3 can still be started.
    EXPECT_FALSE(actionKey(fresh, QStringLiteral("frmKORaster16"), 2).isEmpty());
    EXPECT_FALSE(actionKey(fresh, QStringLiteral("frmRundenstart"), 3).isEmpty());
    // The selection outlives the rebuild.
    EXPECT_EQ(state().desk.CurrentRundenId, QStringLiteral("2"));
}

TEST_F(DeskWindowTest, DoubleKnockOutStandInsFillTheScreen)
{
    const qint32 dko = round(p, 4, QStringLiteral("Doppel"), QStringLiteral("DKO"));
    (void)dko;
    players(p, 4, 24);
    bracket(p, 4, 20);
    bracket(p, 4, 21);
    ControlDesk* d = openDesk();
    d->clickNode(actionKey(d, QStringLiteral("frmDKORaster321_fs"), 4));
    QWidget* w = findStepWindow(QStringLiteral("frmDKORaster321_fs"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Allows 4 pixels either way: on an available width of 1920, anything from 1916 to 1924
    // passes.
    EXPECT_LE(std::abs(w->width() - screen.width()), 4);
    EXPECT_LE(std::abs(w->height() - screen.height()), 4);
}

}  // namespace
