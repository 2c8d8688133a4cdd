// A ranking list shows the progress of its build above the window the user
// works in, before its window comes, and only while the list is built: a
// list opened again with nothing changed is shown as it is stored, without
// it. On a file that cannot be written a ranking that is out of date is
// shown as its rebuild would store it, and the user is told why it was not
// stored.
#include "rankings_fixture.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/progress.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"
#include "rankings/register.h"
#include "setup/desk_tree.h"
#include "setup/register.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <utility>
#include <QTreeWidget>

using namespace kordavin;
using kdb::Db;

// A namespace of its own: its fixture RankingWindow is another than the
// ranking window that the program's namespace brings in.
namespace ranking_progress {
namespace {

// What comes on the screen while a ranking window opens, in order: the
// progress notice (and when it goes) and the ranking window. The notice is grabbed
// as PNG when it first shows, where a name is given.
class ShowLog : public QObject {
public:
    QStringList events;
    QString png;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return QObject::eventFilter(watched, e);
        const QString what = e->type() == QEvent::Show ? QStringLiteral(" shown") : QStringLiteral(" hidden");
        if (watched->objectName() == QLatin1String("progressNotice")) {
            events << QStringLiteral("progress") + what;
            if (e->type() == QEvent::Show && !png.isEmpty())
                test::grabToPng(static_cast<QWidget*>(watched), std::exchange(png, QString()));
        } else if (qobject_cast<rankings::RankingWindow*>(watched) && e->type() == QEvent::Show) {
            events << QStringLiteral("ranking") + what;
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
                ShowLog shown;
                if (opening == 1)
                    shown.png = QStringLiteral("rankings_progress_%1_%2").arg(window, lang);
                qApp->installEventFilter(&shown);
                test::click(tree->viewport(), tree->visualItemRect(node).center());
                test::settleEvents();
                qApp->removeEventFilter(&shown);
                auto* w = qobject_cast<rankings::RankingWindow*>(WindowRegistry::find(window));
                ASSERT_TRUE(w);
                ASSERT_EQ(w->openedFor(), l);
                ASSERT_TRUE(w->loaded());
                EXPECT_TRUE(w->hasRows());
                // Built the first time, with its progress while it ran and
                // the window only after; shown as stored the second time,
                // without progress.
                const QStringList expected =
                    opening == 1 ? QStringList{"progress shown", "progress hidden", "ranking shown"}
                                 : QStringList{"ranking shown"};
                EXPECT_EQ(shown.events.join(QStringLiteral(", ")).toStdString(),
                          expected.join(QStringLiteral(", ")).toStdString());
                EXPECT_EQ(ProgressNotice::shown(), nullptr);
                EXPECT_TRUE(w->grid()->isVisible());
                if (opening == 2)
                    test::grabToPng(w, QStringLiteral("rankings_current_%1_%2").arg(window, lang));
            }
        }
        WindowRegistry::close(rankings::kRankingDeskName);
        test::settleEvents();
    }
}

// Fault: a ranking that needed its rebuild on a read-only file showed its
// busy line and "0 %", then "es wurde nichts gespeichert" with the
// database's "attempt to write a readonly database", and after OK only its
// header: no rows, no buttons.
TEST_F(RankingWindow, AReadOnlyFileShowsTheListAndSaysWhy)
{
    const QString file = dbPath();
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {language});
        mod_language::LoadGlobalTexts();
        const QString lang = language == 1 ? QStringLiteral("de") : QStringLiteral("en");
        // Lists and a tournament of their own in each language, each ranking
        // built once and then out of date by a new result.
        const qint64 single = twoTournamentList(rankings::kSingle);
        const qint64 first = scalar(QStringLiteral("select min(Pokalanid) from R_Ranglistendet WHERE rlid = ?"), {single})
                                 .toLongLong();
        const qint64 team = list(QStringLiteral("Mannschaften"), rankings::kTeam);
        countIn(team, first);
        struct Case {
            QString window;
            qint64 id;
            bool rebuilds;  // keeps a ranking of its own that the new result leaves out of date
        };
        const Case cases[] = {{rankings::kSingleRankingWindow, single, true},
                              {rankings::kTeamRankingWindow, team, true},
                              {QStringLiteral("frmTeamrangliste"), first, true},
                              {QStringLiteral("frmEinzelrangliste"), first, false}};
        // The rows a window shows, the prompts it gave, and it closed again.
        const auto open = [this](const Case& c, const QString& png = {}) {
            state().desk.CurrentPokalanId = QString::number(c.id);
            state().desk.DeskCaption = QStringLiteral("Rangliste");
            prompts_->clear();
            auto* w = qobject_cast<rankings::RankingWindow*>(WindowRegistry::show(c.window));
            test::settleEvents();
            EXPECT_TRUE(w && w->loaded());
            QStringList rows;
            if (w) {
                EXPECT_TRUE(w->grid()->isVisible());
                EXPECT_TRUE(w->printButton()->isVisible());
                EXPECT_TRUE(w->closeButton()->isVisible());
                rows = gridRows(w->grid(), w->grid()->Cols());
                if (!png.isEmpty())
                    test::grabToPng(w, png);
                w->Close();
                test::settleEvents();
            }
            return rows;
        };
        QVector<QStringList> stored;
        for (const Case& c : cases)
            stored << open(c);
        result(first, {.player = 90, .nachname = QStringLiteral("Neuling"), .points = 30, .team = 7,
                       .teamName = QStringLiteral("Adler")});

        // A copy that can be written, for the rows its rebuild stores.
        const QString writable = dir_->filePath(QStringLiteral("writable_%1.db").arg(lang));
        Db::close();
        QFile::remove(writable);
        ASSERT_TRUE(QFile::copy(file, writable));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ASSERT_TRUE(Module1::OpenDatabase());
        mod_language::LoadGlobalTexts();
        ASSERT_TRUE(Db::isReadOnly());
        const QByteArray before = test::fileHash(file);

        QVector<QStringList> shown;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window.toStdString());
            shown << open(c, QStringLiteral("ranking_readonly_%1_%2").arg(c.window, lang));
            EXPECT_NE(shown.last(), stored[shown.size() - 1]);  // the new result counts
            if (!c.rebuilds) {
                EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
                continue;
            }
            ASSERT_EQ(prompts_->count(), 1);
            const QString said = prompts_->lastText();
            EXPECT_TRUE(said.contains(language == 1 ? QString::fromUtf8("schreibgeschützt") : QStringLiteral("read-only")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(file)) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("nichts gespeichert")) ||
                         said.contains(QStringLiteral("nothing was saved")))
                << said.toStdString();
        }
        Db::close();
        EXPECT_EQ(test::fileHash(file), before);

        // The same windows on the copy that can be written rebuild and show
        // what they store: the same rows.
        Db::setDatabaseFile(writable);
        ASSERT_TRUE(Module1::OpenDatabase());
        mod_language::LoadGlobalTexts();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].window.toStdString());
            EXPECT_EQ(open(cases[i]), shown[i]);
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        }
        Db::close();
        Db::setDatabaseFile(file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(Module1::OpenDatabase());
    }
}

}  // namespace
}  // namespace ranking_progress
