// The busy line and the progress bar of a ranking list show only while the
// list is built: a list opened again with nothing changed is shown as it is
// stored, without them.
#include "rankings_fixture.h"

#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"
#include "rankings/register.h"
#include "setup/desk_tree.h"
#include "setup/register.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

using namespace kordavin;

namespace {

// Counts the times the busy line and the progress bar of a ranking window
// are shown.
class ShowCounter : public QObject {
public:
    int busy = 0, progress = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<rankings::RankingWindow*>(watched->parent())) {
            if (watched->objectName() == QLatin1String("Label3"))
                ++busy;
            else if (watched->objectName() == QLatin1String("picProgress"))
                ++progress;
        }
        return QObject::eventFilter(watched, e);
    }
};

class RankingWindow : public test::RankingsFixture {
protected:
    void SetUp() override
    {
        RankingsFixture::SetUp();
        register_setup_windows();
        register_rankings_windows();
    }
};

TEST_F(RankingWindow, AListThatIsCurrentShowsNoProgress)
{
    for (const int language : {1, 2}) {
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {language});
        mod_language::LoadGlobalTexts();
        const QString lang = language == 1 ? QStringLiteral("de") : QStringLiteral("en");
        // Lists of their own in each language, so that each is built once.
        const qint64 single = twoTournamentList(rankings::kSingle);
        const qint64 team = list(QStringLiteral("Mannschaften"), rankings::kTeam);
        countIn(team, scalar(QStringLiteral("select min(Pokalanid) from Pokalane")).toLongLong());
        auto* d = qobject_cast<rankings::RankingsDesk*>(WindowRegistry::show(rankings::kRankingDeskName));
        ASSERT_TRUE(d);
        d->resize(d->width(), 600);
        test::activate(d);
        test::settleEvents();
        QTreeWidget* tree = d->orgTree();
        tree->expandAll();

        for (const qint64 l : {single, team}) {
            QString key, window;
            for (const desk::DeskNode& n : d->tree().nodes)
                if (n.kind == desk::NodeKind::Action && n.Pokalanid == l) {
                    key = n.key;
                    window = n.window;
                }
            ASSERT_FALSE(key.isEmpty());
            for (int opening = 1; opening <= 2; ++opening) {
                SCOPED_TRACE(window.toStdString() + " opening " + std::to_string(opening));
                // The user clicks the list in the desk; the window opens and
                // loads.
                QTreeWidgetItem* node = d->item(key);
                ASSERT_TRUE(node);
                tree->scrollToItem(node);
                ShowCounter shown;
                qApp->installEventFilter(&shown);
                test::click(tree->viewport(), tree->visualItemRect(node).center());
                test::settleEvents();
                qApp->removeEventFilter(&shown);
                auto* w = qobject_cast<rankings::RankingWindow*>(WindowRegistry::find(window));
                ASSERT_TRUE(w);
                ASSERT_EQ(w->openedFor(), l);
                ASSERT_TRUE(w->loaded());
                EXPECT_TRUE(w->hasRows());
                // Built the first time, with busy line and bar while it ran;
                // shown as stored the second time, without them.
                EXPECT_EQ(shown.busy, opening == 1 ? 1 : 0);
                EXPECT_EQ(shown.progress, opening == 1 ? 1 : 0);
                auto* busy = w->findChild<QLabel*>(QStringLiteral("Label3"));
                ASSERT_TRUE(busy && w->progressBox());
                EXPECT_FALSE(busy->isVisible());
                EXPECT_FALSE(w->progressBox()->isVisible());
                EXPECT_TRUE(w->grid()->isVisible());
                if (opening == 2)
                    test::grabToPng(w, QStringLiteral("rankings_current_%1_%2").arg(window, lang));
            }
        }
        WindowRegistry::close(rankings::kRankingDeskName);
        test::settleEvents();
    }
}

}  // namespace
