#include "every_printout.h"

#include "demo_event.h"
#include "foundation/db.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kordavin::test {

void buildEventThatPrintsEverything(manual::DemoEvent* event)
{
    QString error;
    ASSERT_TRUE(manual::buildDemoEvent(event, &error)) << error.toStdString();
    ASSERT_TRUE(kdb::Db::exec(QStringLiteral("update Pokalanrunden set ewspiele = 1, ewbetrag = 1 WHERE Pokalanid = ? "
                                             "AND Rundenid = ?"),
                              {event->openCup, event->dko64Round}));
    ASSERT_TRUE(kdb::Db::exec(QStringLiteral("update Pokalane set aktiv = -1, tarvolin = -1 WHERE Pokalanid = ?"),
                              {event->winterCup}));
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

void printEverything(QWidget* w, const QString& window, const std::function<void(QWidget*)>& look)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if ((b->objectName() == QLatin1String("cmd_print") || b->objectName() == QLatin1String("but_print")) &&
            b->isVisibleTo(w) && b->isEnabled()) {
            b->click();
            settle();
        }
    const QString version =
        (window.endsWith(QLatin1String("_fs")) ? window.chopped(3) : window) + QStringLiteral("_print");
    if (QWidget* v = WindowRegistry::find(version)) {
        if (look)
            look(v);
        if (auto* b = v->findChild<QPushButton*>(QStringLiteral("cmd_print")))
            b->click();
        settle();
    }
    auto* sheet = qobject_cast<knockout::BracketWindow*>(w);
    if (!sheet)
        return;
    const auto game = kdb::Db::scalar(
        QStringLiteral("select min(Spielid) from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? AND "
                       "Spielerid1 > 0 AND Spielerid2 > 0 AND beginn = '00:00:00'"),
        {sheet->sheet().pokalanId, sheet->sheet().rundenId, sheet->sheet().gruppe});
    if (game.isNull())
        return;
    sheet->OpenGame(game.toInt());
    if (!sheet->dialogGame())
        return;
    sheet->dialog()->slip()->setChecked(true);
    sheet->dialog()->startNowButton()->click();
    sheet->CancelGame();
    settle();
}

}  // namespace

void printEveryStep(const QString& deskName, const std::function<void(QWidget*)>& look,
                    const std::function<void(const QString&)>& done)
{
    auto* desk = qobject_cast<ControlDesk*>(WindowRegistry::show(deskName));
    ASSERT_TRUE(desk);
    settle();
    const QVector<desk::DeskNode> nodes = desk->tree().nodes;
    for (const desk::DeskNode& n : nodes) {
        if (n.kind != desk::NodeKind::Action)
            continue;
        desk = qobject_cast<ControlDesk*>(WindowRegistry::show(deskName));
        desk->clickNode(n.key);
        settle();
        if (QWidget* w = findStepWindow(n.window)) {
            if (look)
                look(w);
            printEverything(w, n.window, look);
        }
        if (done)
            done(n.key);
    }
    WindowRegistry::closeAll();
    settle();
}

}  // namespace kordavin::test
