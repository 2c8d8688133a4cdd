// A damaged database file as a failing disk leaves it: pages of tables
// overwritten. The program says once why a window cannot show what it reads,
// shows nothing it could not read whole, and leaves the file as it was.
#include "demo_event_fixture.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/progress.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "foundation/frame/frmsplash.h"
#include "foundation/frame/frmsystem.h"
#include "foundation/seams.h"
#include "foundation/wait_notice.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/ranking_windows.h"
#include "rankings/rankings_data.h"
#include "setup/desk_tree.h"
#include "registration/machines.h"
#include "setup/frm_pokalane.h"
#include "setup/control_desk.h"
#include "setup/setup_data.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTest>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QAction>
#include <QFile>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// What a window lists: the data rows of its grids and the nodes of its trees.
int rowsListed(const QWidget* w)
{
    int rows = 0;
    for (const FlexGrid* g : w->findChildren<FlexGrid*>())
        rows += g->dataRows();
    for (const QTreeWidget* t : w->findChildren<QTreeWidget*>())
        rows += t->topLevelItemCount();
    return rows;
}

// The first pages of tables and of their indexes.
QVector<int> rootPagesOf(const QString& tables)
{
    QVector<int> roots;
    Db::readRows(QStringLiteral("select rootpage from sqlite_master WHERE tbl_name IN (%1) AND rootpage > 0 ORDER BY "
                                "rootpage")
                     .arg(tables),
                 {}, [&](const kdb::RowReader& r) { roots << int(r.integer(0)); });
    return roots;
}

// Overwrites the leaves of the machines' table and its indexes, which no
// final table and no upgrade reads, in the open file, which it closes; the
// file's hash afterwards.
QByteArray damageTheMachines(const QString& file)
{
    const QVector<int> roots = rootPagesOf(QStringLiteral("'T_Automaten'"));
    Db::close();
    QVector<int> damaged;
    for (const int root : roots)
        damaged << leafPages(file, root);
    EXPECT_FALSE(damaged.isEmpty());
    EXPECT_TRUE(overwritePages(file, damaged));
    return fileHash(file);
}

// A window opened for a round.
struct WindowCase {
    const char* window;
    qint32 pokalanId;
    qint32 rundenId;
};

}  // namespace

class DatabaseFile : public DemoEventProgram {};

// Fault: with pages of the entrants' and machines' tables overwritten, the
// desk said "damaged" and then showed the rounds as if they had no entrants
// (a double knock-out of 40 as one of up to 16, without final table and coin
// money); the registration and machine windows listed their other lists as
// if no entrant or machine were there; and a save still wrote into the file.
TEST_F(DatabaseFile, ADamagedTableShowsNothingWrong)
{
    const QString file = dbPath();
    // The tables of the entrants and the machines with their indexes.
    const QVector<int> roots = rootPagesOf(QStringLiteral("'T_Spieler', 'T_Automaten'"));
    Db::close();
    // Every second leaf of each (the first ones stay readable, so that a list
    // reads rows before it meets the damage), the one leaf of a small one.
    QVector<int> damaged;
    for (const int root : roots) {
        const QVector<int> leaves = leafPages(file, root);
        ASSERT_FALSE(leaves.isEmpty());
        for (qsizetype i = leaves.size() > 1 ? 1 : 0; i < leaves.size(); i += 2)
            damaged << leaves[i];
    }
    ASSERT_GE(damaged.size(), 3);
    ASSERT_TRUE(overwritePages(file, damaged));
    const QByteArray before = fileHash(file);

    prompts_->clear();
    ASSERT_TRUE(Module1::OpenDatabase());
    mod_language::LoadGlobalTexts();

    // Each window that reads the damaged pages says so once and is not shown.
    const WindowCase cases[] = {
        {"frmControlDesk", 0, 0},
        {"frmSpieler_T", event_.cup, event_.finalRound},
        {"frmSpieler_T", event_.openCup, event_.dko64Round},
        {"frmAutomaten_T", event_.openCup, 0},
    };
    for (const WindowCase& c : cases) {
        const QString name = QString::fromLatin1(c.window);
        SCOPED_TRACE(name.toStdString() + " " + std::to_string(c.pokalanId) + "/" + std::to_string(c.rundenId));
        state().desk.CurrentPokalanId = QString::number(c.pokalanId);
        state().desk.CurrentRundenId = QString::number(c.rundenId);
        state().desk.CurrentGruppe = QStringLiteral("0");
        prompts_->clear();
        QPointer<QWidget> w = WindowRegistry::show(name);
        settle();
        EXPECT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("beschädigt"))) << prompts_->lastText().toStdString();
        EXPECT_FALSE(w && w->isVisible()) << rowsListed(w) << " rows";
        EXPECT_FALSE(WindowRegistry::isOpen(name));
        WindowRegistry::closeAll();
        settle();
    }

    // A window of tables that are whole shows them as ever.
    prompts_->clear();
    QPointer<QWidget> players = WindowRegistry::show(QStringLiteral("frmSpieler"));
    settle();
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    ASSERT_TRUE(players);
    EXPECT_GT(rowsListed(players), 0);
    WindowRegistry::closeAll();
    settle();

    // Once the damage is known, nothing is written into the file: a save says
    // why it saves nothing.
    EXPECT_FALSE(registration::saveMachine(0, QStringLiteral("Automat 99"), true));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("beschädigt"))) << prompts_->lastText().toStdString();

    Db::close();
    EXPECT_EQ(fileHash(file), before);
}

// Fault: once a damaged page was known, the final tables opened with no rows
// and the Tarvolin result list with its fees only: their placings could not
// be brought in step with the games (nothing is written into a damaged file),
// and they showed the empty list as the round's.
TEST_F(DatabaseFile, AfterDamageTheFinalTablesAreNotShown)
{
    const QString file = dbPath();
    const QByteArray before = damageTheMachines(file);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Module1::OpenDatabase());
    mod_language::LoadGlobalTexts();

    // The machines' window meets the damage.
    state().desk.CurrentPokalanId = QString::number(event_.openCup);
    state().desk.CurrentRundenId = QStringLiteral("0");
    state().desk.CurrentGruppe = QStringLiteral("0");
    prompts_->clear();
    EXPECT_EQ(WindowRegistry::show(QStringLiteral("frmAutomaten_T")), nullptr);
    settle();
    ASSERT_EQ(prompts_->count(), 1);
    WindowRegistry::closeAll();
    settle();

    const WindowCase cases[] = {
        {"frmKOTabelle", event_.winterCup, 1},
        {"frmKOTabelle", event_.cup, event_.koRound},
        {"frmTVTabelle1", event_.winterCup, 1},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.pokalanId) + "/" + std::to_string(c.rundenId));
        state().desk.CurrentPokalanId = QString::number(c.pokalanId);
        state().desk.CurrentRundenId = QString::number(c.rundenId);
        prompts_->clear();
        QPointer<QWidget> w = WindowRegistry::show(QString::fromLatin1(c.window));
        settle();
        EXPECT_FALSE(w && w->isVisible());
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("beschädigt"))) << prompts_->lastText().toStdString();
        WindowRegistry::closeAll();
        settle();
    }
    Db::close();
    EXPECT_EQ(fileHash(file), before);
}

// Fault: with one page of the games' table damaged, after another program
// had saved games of a round played to its end (so that its placings were
// to be brought in step with them), the final table was refused with one
// message, but the ranking lists and the team ranking of the tournament
// opened as empty windows after a message of their own, and the single
// ranking of the tournament showed its placings as they were before those
// games, without a word. No window whose reads failed as it opened is
// shown, and each says once that the file is damaged.
TEST_F(DatabaseFile, AfterDamageToTheGamesNoRankingIsShown)
{
    const QString file = dbPath();
    rawSql(QStringLiteral("update T_KOSchema set Games1 = Games1 where Pokalanid = ? and Rundenid = 1"),
           {event_.winterCup});
    ASSERT_GT(count(QStringLiteral("a_placingsdue")), 0);
    // The table's first page: every read of its rows passes it.
    const int root = int(
        scalar(QStringLiteral("select rootpage from sqlite_master where type = 'table' and name = 'T_KOSchema'"))
            .toLongLong());
    ASSERT_GT(root, 1);
    Db::close();
    ASSERT_TRUE(overwritePages(file, {root}));
    const QByteArray before = fileHash(file);
    // The open meets the damage as it does the work the other program left.
    ASSERT_TRUE(Module1::OpenDatabase());
    mod_language::LoadGlobalTexts();

    const WindowCase cases[] = {
        {"frmKOTabelle", event_.winterCup, 1},
        {"frmRLEinzel", qint32(event_.rankingList), 0},
        {"frmRLTeam", qint32(event_.rankingList), 0},
        {"frmTeamrangliste", event_.winterCup, 0},
        {"frmEinzelrangliste", event_.winterCup, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.pokalanId) + "/" + std::to_string(c.rundenId));
        state().desk.CurrentPokalanId = QString::number(c.pokalanId);
        state().desk.CurrentRundenId = QString::number(c.rundenId);
        state().desk.CurrentGruppe = QStringLiteral("0");
        prompts_->clear();
        QPointer<QWidget> w = WindowRegistry::show(QString::fromLatin1(c.window));
        settle();
        EXPECT_FALSE(w && w->isVisible()) << rowsListed(w);
        EXPECT_FALSE(WindowRegistry::isOpen(QString::fromLatin1(c.window)));
        QStringList told;
        for (const PromptRequest& p : prompts_->log())
            told << p.text;
        ASSERT_EQ(prompts_->count(), 1) << told.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("beschädigt"))) << prompts_->lastText().toStdString();
        WindowRegistry::closeAll();
        settle();
    }
    Db::close();
    EXPECT_EQ(fileHash(file), before);
}

// A file that needs an upgrade and has a damaged table that the upgrade does
// not read is not upgraded: the whole file is checked before the upgrade
// commits. The open says once that the file is damaged and leaves it as it
// was, without a journal.
TEST_F(DatabaseFile, ADamagedFileIsNotUpgraded)
{
    const QString file = dbPath();
    // The file as a release with other shipped rows left it.
    sql(QStringLiteral("update a_shipped set value = 'older' where name = 'checksum'"));
    const QByteArray before = damageTheMachines(file);
    ASSERT_FALSE(HasFailure());

    prompts_->clear();
    EXPECT_FALSE(Module1::OpenDatabase());
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("beschädigt"))) << prompts_->lastText().toStdString();
    EXPECT_EQ(fileHash(file), before);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
}

namespace {

int waited(const QVector<int>& pauses) { return std::accumulate(pauses.begin(), pauses.end(), 0); }

}  // namespace

// Another program holds the file (a stock sqlite3 in the middle of a write).
class FileHeldByAnotherProgram : public DemoEventProgram {
protected:
    static constexpr int kWait = 300;
    void SetUp() override
    {
        DemoEventProgram::SetUp();
        Db::setBusyTimeout(kWait);
    }
    void TearDown() override
    {
        Db::setBusyTimeout(5000);
        DemoEventProgram::TearDown();
    }
    // A new action of the user.
    void nextAction()
    {
        settle();
        Db::endAction();
        prompts_->clear();
        pauses_.clear();
    }
    void expectToldOnceThatItIsHeld(const QString& text = QStringLiteral("von einem anderen Programm benutzt"))
    {
        QStringList told;
        for (const PromptRequest& p : prompts_->log())
            told << p.text;
        ASSERT_EQ(prompts_->count(), 1) << told.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(prompts_->lastText().contains(text)) << prompts_->lastText().toStdString();
    }
    // The event loop turns until it has nothing left to do (and so waits for
    // the user).
    static void comeToRest()
    {
        for (int turn = 0; turn < 10; ++turn) {
            QEventLoop loop;
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                             &QEventLoop::quit);
            loop.exec();
        }
    }
    static bool countPlayers() { return Db::query(QStringLiteral("select count(*) from T_Spieler")).has_value(); }
};

// Fault: every statement waited the whole busy time-out on its own, with
// nothing on the screen: a ranking list took 30 s and two messages and then
// showed an empty window; a final table 16 s and two messages; opening a
// game and saving 25 s, five messages and "no record selected". An action
// waits at most one time-out in all, shows that it waits, says once that
// another program holds the file, opens no window it could not fill and
// stores nothing.
TEST_F(FileHeldByAnotherProgram, AnActionWaitsOnceAndOpensNoWindowItCannotFill)
{
    // A game of the knock-out round that waits for its result.
    const QStringList where = scalar(QStringLiteral("select Gruppe || ' ' || Spielid from T_KOSchema where Pokalanid = "
                                                    "? and Rundenid = ? and Spielerid1 > 0 and Spielerid2 > 0 and "
                                                    "Games1 = 0 and Games2 = 0 ORDER BY Gruppe, Spielid LIMIT 1"),
                                     {event_.cup, event_.koRound})
                                  .toString()
                                  .split(QLatin1Char(' '));
    ASSERT_EQ(where.size(), 2);
    const qint32 game = where[1].toInt();
    OtherProgram other(dbPath());
    // What the wait showed while it waited (the pause seam runs inside it).
    QStringList shown;
    QString picture;  // where the wait's picture goes, once per language
    QList<int> waitedBefore;  // how long the action had waited before each pause
    wait::setPauseHandler([&](int ms) {
        waitedBefore.append(waited(pauses_));
        pauses_.append(ms);
        QWidget* notice = kdb::waitNotice();
        if (notice && !picture.isEmpty())
            test::grabToPng(notice, std::exchange(picture, QString()));
        const QCursor* cursor = QApplication::overrideCursor();
        shown << QStringLiteral("%1|%2").arg(notice ? notice->property("text").toString() : QString(),
                                            cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("wait")
                                                                                        : QString());
    });

    struct WindowCase {
        QString window;
        qint64 id;
        qint32 rundenId;
        int language;
    };
    const WindowCase windows[] = {
        {QStringLiteral("frmRLEinzel"), event_.rankingList, 0, 1},
        {QStringLiteral("frmKOTabelle"), event_.cup, event_.koRound, 2},
        {QStringLiteral("frmEinzelrangliste"), event_.winterCup, 0, 1},
    };
    for (const WindowCase& c : windows) {
        SCOPED_TRACE(c.window.toStdString());
        useLanguage(c.language);
        picture = QStringLiteral("wait_notice_%1").arg(c.language == 1 ? "de" : "en");
        state().desk.CurrentPokalanId = QString::number(c.id);
        state().desk.CurrentRundenId = QString::number(c.rundenId);
        state().desk.CurrentGruppe = QStringLiteral("0");
        ASSERT_TRUE(other.hold());
        nextAction();
        shown.clear();
        waitedBefore.clear();
        QPointer<QWidget> w = WindowRegistry::show(c.window);
        settle();
        EXPECT_FALSE(w && w->isVisible());
        EXPECT_FALSE(WindowRegistry::isOpen(c.window));
        expectToldOnceThatItIsHeld(c.language == 1 ? QStringLiteral("von einem anderen Programm benutzt")
                                                   : QStringLiteral("in use by another program"));
        EXPECT_GT(waited(pauses_), 0);
        EXPECT_LE(waited(pauses_), kWait);
        // Nothing of a wait shorter than a commit of another program takes;
        // from then on the waiting text and the wait cursor.
        ASSERT_EQ(shown.size(), waitedBefore.size());
        ASSERT_GE(waitedBefore.last(), kdb::kShowWaitAfterMs);
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], waitedBefore[i] < kdb::kShowWaitAfterMs
                                    ? QStringLiteral("|")
                                    : kdb::waitingText(c.language) + QStringLiteral("|wait"))
                << "after " << waitedBefore[i] << " ms";
        // Once the action is over, nothing of the wait stays on the screen.
        EXPECT_EQ(kdb::waitNotice(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        other.release();
        // The file free again, the same click opens the window.
        nextAction();
        QPointer<QWidget> again = WindowRegistry::show(c.window);
        settle();
        EXPECT_TRUE(again && again->isVisible());
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        WindowRegistry::closeAll();
        settle();
    }

    // A game of the knock-out sheet: opened while the file is held, and
    // saved while it is held.
    useLanguage(1);
    state().desk.CurrentPokalanId = QString::number(event_.cup);
    state().desk.CurrentRundenId = QString::number(event_.koRound);
    state().desk.CurrentGruppe = where[0];
    auto* sheet = qobject_cast<knockout::BracketWindow*>(WindowRegistry::show(QStringLiteral("frmKORaster16")));
    ASSERT_TRUE(sheet);
    settle();
    ASSERT_TRUE(other.hold());
    nextAction();
    sheet->OpenGame(game);
    settle();
    expectToldOnceThatItIsHeld();
    EXPECT_LE(waited(pauses_), kWait);
    EXPECT_FALSE(sheet->dialog()->isVisible());
    other.release();

    nextAction();
    sheet->OpenGame(game);
    ASSERT_TRUE(sheet->dialog()->isVisible()) << prompts_->lastText().toStdString();
    sheet->dialog()->result(1)->setText(QStringLiteral("3"));
    sheet->dialog()->result(2)->setText(QStringLiteral("1"));
    settle();
    const QByteArray before = fileHash(dbPath());
    ASSERT_TRUE(other.hold());
    nextAction();
    sheet->SaveGame();
    settle();
    expectToldOnceThatItIsHeld();
    EXPECT_LE(waited(pauses_), kWait);
    // The entry stays for the next try.
    EXPECT_TRUE(sheet->dialog()->isVisible());
    EXPECT_EQ(sheet->dialog()->resultText(1).remove(QLatin1Char('_')), QStringLiteral("3"));
    other.release();
    // Nothing of it was stored.
    EXPECT_EQ(scalar(QStringLiteral("select Games1 || ':' || Games2 from T_KOSchema where Pokalanid = ? and Rundenid = "
                                    "? and Gruppe = ? and Spielid = ?"),
                     {event_.cup, event_.koRound, where[0].toInt(), game})
                  .toString(),
              QStringLiteral("0:0"));
    EXPECT_EQ(fileHash(dbPath()), before);
}

// Fault: a ranking list clicked in the rankings desk while another program
// held the file stood on the screen empty ("Einzelrangliste -") for the
// whole wait, the message came over it, and it went after OK. A window
// comes on the screen only once it has read what it shows: under a held
// file it never shows, neither while the program waits nor while it says
// why, also where it could read and waits to store its rebuilt ranking
// (its progress shows above the desk meanwhile); with the file free the
// same click opens it.
TEST_F(FileHeldByAnotherProgram, NoWindowIsShownWhileItWaits)
{
    const auto teams = rankings::addRankingList(QStringLiteral("Teams 2025"), rankings::kTeam);
    ASSERT_TRUE(teams);
    ASSERT_EQ(rankings::addCountedTournament(*teams, event_.winterCup), rankings::WriteResult::Ok);
    OtherProgram other(dbPath());
    // Every ranking window that came on the screen, and those on it while
    // the program waited.
    class Shown : public QObject {
    public:
        QStringList windows;

    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<rankings::RankingWindow*>(watched))
                windows << watched->objectName();
            return false;
        }
    } shown;
    const auto visibleRankings = [] {
        QStringList out;
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<rankings::RankingWindow*>(w) && w->isVisible())
                out << w->objectName();
        return out;
    };
    QStringList visibleWhileWaiting;
    int progressWhileWaiting = 0;
    QString picture;  // what the wait shows, once per case
    DemoMDI* m = nullptr;
    wait::setPauseHandler([&](int ms) {
        pauses_.append(ms);
        visibleWhileWaiting << visibleRankings();
        progressWhileWaiting += ProgressNotice::shown() ? 1 : 0;
        if (picture.isEmpty())
            return;
        test::grabToPng(m, picture);
        if (QWidget* progress = ProgressNotice::shown())
            test::grabToPng(progress, picture + QStringLiteral("_progress"));
        if (QWidget* notice = kdb::waitNotice())
            test::grabToPng(notice, picture + QStringLiteral("_notice"));
        picture.clear();
    });
    // How the other program holds the file: in the middle of a write that
    // keeps every reader off, or of one that lets them read and keeps other
    // writers off (the list to show needs its rebuild stored then).
    struct Hold {
        const char* name;
        const char* begin;
        bool rebuilds;
    };
    const Hold holds[] = {{"exclusive", "BEGIN EXCLUSIVE", false}, {"writing", "BEGIN IMMEDIATE", true}};

    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        m = mainWindowAt(QSize(1024, 768));
        // Rankings, Display: the rankings desk.
        m->item(QStringLiteral("rlanzeige"))->trigger();
        settle();
        auto* desk = qobject_cast<rankings::RankingsDesk*>(WindowRegistry::find(rankings::kRankingDeskName));
        ASSERT_TRUE(desk);
        QTreeWidget* tree = desk->orgTree();
        tree->expandAll();
        for (const Hold& hold : holds)
            for (const qint64 list : {event_.rankingList, *teams}) {
                const QVector<desk::DeskNode>& nodes = desk->tree().nodes;
                const auto action = std::find_if(nodes.begin(), nodes.end(), [&](const desk::DeskNode& n) {
                    return n.kind == desk::NodeKind::Action && n.Pokalanid == list;
                });
                ASSERT_NE(action, nodes.end());
                const QString window = action->window;
                SCOPED_TRACE(window.toStdString() + " " + hold.name);
                QTreeWidgetItem* node = desk->item(action->key);
                ASSERT_TRUE(node);
                tree->scrollToItem(node);
                const auto clickList = [&] { test::click(tree->viewport(), tree->visualItemRect(node).center()); };
                if (hold.rebuilds)
                    sql(QStringLiteral("update R_Ranglistenhdr set rlstandeinzel = NULL, rlstandteam = NULL"));

                ASSERT_TRUE(other.run(QString::fromLatin1(hold.begin)));
                nextAction();
                shown.windows.clear();
                visibleWhileWaiting.clear();
                progressWhileWaiting = 0;
                picture = QStringLiteral("held_%1_%2_%3").arg(window, QString::fromLatin1(hold.name),
                                                              language == 1 ? "de" : "en");
                qApp->installEventFilter(&shown);
                clickList();
                settle();
                qApp->removeEventFilter(&shown);
                EXPECT_GT(waited(pauses_), 0);
                EXPECT_LE(waited(pauses_), kWait);
                EXPECT_TRUE(visibleWhileWaiting.isEmpty()) << visibleWhileWaiting.join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(shown.windows.isEmpty()) << shown.windows.join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(visibleRankings().isEmpty());
                EXPECT_FALSE(WindowRegistry::isOpen(window));
                EXPECT_EQ(progressWhileWaiting > 0, hold.rebuilds);
                EXPECT_EQ(ProgressNotice::shown(), nullptr);
                expectToldOnceThatItIsHeld(language == 1 ? QStringLiteral("von einem anderen Programm benutzt")
                                                         : QStringLiteral("in use by another program"));
                ASSERT_TRUE(other.run(QStringLiteral("ROLLBACK")));

                // The file free again, the same click opens the list.
                nextAction();
                clickList();
                settle();
                QWidget* opened = WindowRegistry::find(window);
                EXPECT_TRUE(opened && opened->isVisible());
                EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
                WindowRegistry::close(window);
                settle();
            }
        WindowRegistry::closeAll();
        settle();
    }
}

// An action is what runs from the user's click or key until the program
// waits for the next one: the next action waits again and is told again,
// whether the event loop came to rest in between or the user clicked.
TEST_F(FileHeldByAnotherProgram, EachClickIsAnActionOfItsOwn)
{
    OtherProgram other(dbPath());
    state().desk.CurrentPokalanId = QString::number(event_.cup);
    state().desk.CurrentRundenId = QString::number(event_.koRound);
    state().desk.CurrentGruppe = QStringLiteral("0");
    QWidget button;
    button.resize(40, 20);
    button.show();
    nextAction();
    ASSERT_TRUE(other.hold());
    const auto openTable = [&] {
        pauses_.clear();
        EXPECT_EQ(WindowRegistry::show(QStringLiteral("frmKOTabelle")), nullptr);
        EXPECT_EQ(waited(pauses_), kWait);
    };
    openTable();
    EXPECT_EQ(prompts_->count(), 1);
    // The event loop comes to rest: the action is over.
    comeToRest();
    openTable();
    EXPECT_EQ(prompts_->count(), 2);
    // A click begins the next one.
    QTest::mouseClick(&button, Qt::LeftButton);
    openTable();
    EXPECT_EQ(prompts_->count(), 3);
    other.release();
}

// Fault: the event loop says that it is about to wait also between a slot
// and the call the slot posted to go on with its work, and the action ended
// there: the work continued in the posted call waited the whole time again
// and told its failure a second time. The calls an action posts belong to
// it; the action is over once the loop has nothing left to do for it.
TEST_F(FileHeldByAnotherProgram, WorkContinuedInAPostedCallIsTheSameAction)
{
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    nextAction();
    QEventLoop loop;
    int failed = 0;
    QTimer::singleShot(0, &loop, [&] {
        failed += !countPlayers();
        QTimer::singleShot(0, &loop, [&] {
            failed += !countPlayers();
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    failed += !Db::transaction([] { return true; });
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
    });
    loop.exec();
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(waited(pauses_), kWait);
    expectToldOnceThatItIsHeld();
    // Nothing left to do: the next statement is a new action's.
    comeToRest();
    pauses_.clear();
    prompts_->clear();
    EXPECT_FALSE(countPlayers());
    EXPECT_EQ(waited(pauses_), kWait);
    expectToldOnceThatItIsHeld();
    other.release();
}

// Fault: a statement outside any reading or transaction (the knock-out
// sheet's refresh, say) told its failure while its wait was still shown:
// the waiting text stood above the message, across its buttons, took their
// clicks and still said that the program waits. Whichever path tells a
// failure after a wait, the wait is over and nothing of it on the screen
// when the message comes; and whatever else the action runs, it is told
// once.
TEST_F(FileHeldByAnotherProgram, TheWaitIsOverBeforeTheMessage)
{
    struct Path {
        const char* what;
        std::function<bool()> run;
    };
    const Path paths[] = {
        {"a statement", &countPlayers},
        {"a statement that hands on its rows",
         [] {
             return Db::readRows(QStringLiteral("select Spielerid from T_Spieler ORDER BY Spielerid"), {},
                                 [](const kdb::RowReader&) {});
         }},
        {"a reading", [] { return Db::reading([] { countPlayers(); }); }},
        {"a transaction",
         [] { return Db::transaction([] { return Db::exec(QStringLiteral("update a_system set sy_lgidx = sy_lgidx")); }); }},
    };
    // What was on the screen of the wait whenever a message was asked for.
    QStringList shown;
    Prompt::setHandler([&](const PromptRequest& r) {
        const QCursor* cursor = QApplication::overrideCursor();
        shown << QStringLiteral("%1|%2").arg(kdb::waitNotice() ? QStringLiteral("waiting text") : QString(),
                                            cursor ? QStringLiteral("cursor") : QString());
        EXPECT_TRUE(r.text.contains(QStringLiteral("von einem anderen Programm benutzt"))) << r.text.toStdString();
        return QVariant();
    });
    OtherProgram other(dbPath());
    // The wait comes in the statement itself, or, where another program
    // committed since the program last looked, in the look for its commit.
    for (const bool committed : {false, true}) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(path.what) + (committed ? ", another program committed" : ""));
            other.release();
            nextAction();
            ASSERT_TRUE(countPlayers());
            if (committed) {
                ASSERT_TRUE(other.run(QStringLiteral("create table if not exists other_note (x)")));
                ASSERT_TRUE(other.run(QStringLiteral("insert into other_note values (1)")));
            }
            ASSERT_TRUE(other.hold());
            nextAction();
            shown.clear();
            EXPECT_FALSE(path.run());
            EXPECT_EQ(waited(pauses_), kWait);
            EXPECT_EQ(shown.join(QLatin1Char(';')).toStdString(), "|");
            // Every path the action then takes fails at once, and is not
            // told again.
            for (const Path& then : paths)
                EXPECT_FALSE(then.run()) << then.what;
            EXPECT_EQ(waited(pauses_), kWait);
            EXPECT_EQ(shown.size(), 1);
        }
    }
    other.release();
}

// Fault: a statement asked for while another waited for the file (by a
// repaint that the wait let run) was refused without a word, even outside
// a reading or transaction, and once the file was free the action went on
// as if it had had all it asked for. Nothing is told inside the wait; the
// action fails, and says so once, when the wait is over.
TEST_F(FileHeldByAnotherProgram, AStatementAskedForDuringAWaitFailsTheActionOnce)
{
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    nextAction();
    QVariant asked;
    int toldInside = -1;
    wait::setPauseHandler([&](int ms) {
        pauses_.append(ms);
        if (toldInside >= 0)
            return;
        // Asked for by something the wait let run; then the other program
        // lets go of the file.
        asked = Db::scalar(QStringLiteral("select count(*) from T_Spieler"), {}, -1);
        toldInside = prompts_->count();
        other.release();
    });
    EXPECT_EQ(Db::scalar(QStringLiteral("select count(*) from T_Spieler"), {}, -1), -1);
    EXPECT_EQ(asked, QVariant(-1));
    EXPECT_EQ(toldInside, 0);
    expectToldOnceThatItIsHeld();
    EXPECT_EQ(kdb::waitNotice(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The file free, the next action has what it asks for.
    nextAction();
    EXPECT_GT(Db::scalar(QStringLiteral("select count(*) from T_Spieler"), {}, -1).toInt(), 0);
}

// Fault: the administration list read its pages while it painted. With the
// file held, scrolling to its end said from inside the paint that another
// program holds the file, kept the rows in view empty and showed them empty
// still once the file was free; a paint inside another statement's wait was
// refused without a word. A list that pages its rows asks nothing of the file
// while it paints, says once that the file is held, keeps no page it could
// not read and reads it again once the file is free.
TEST_F(FileHeldByAnotherProgram, AListThatPagesReadsNothingWhilePainting)
{
    // 200 tournaments more, with a round each: the list of a few seasons,
    // some pages long.
    sql(QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < 200) "
                       "insert into Pokalane(Pokalanbezeichnung, aktiv) select 'Monatspokal ' || i, -1 from k "
                       "ORDER BY i"));
    sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) select Pokalanid, "
                       "1, 'Finale', 'KO' from Pokalane where Pokalanbezeichnung like 'Monatspokal %' "
                       "ORDER BY Pokalanid"));
    const QVector<QStringList> expected = setup::pokalaneListRows();
    ASSERT_EQ(expected.size(), 410);
    mainWindowAt(QSize(1024, 700));
    auto* w = qobject_cast<PokalaneWindow*>(WindowRegistry::show(QStringLiteral("frmPokalane")));
    ASSERT_TRUE(w);
    settle();
    FlexGrid* g = w->grid();
    ASSERT_EQ(g->dataRows(), expected.size());
    QScrollBar* bar = g->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QAbstractItemModel* m = g->model();
    // The rows in view, and how many of them show their cells as the list
    // holds them and how many show nothing (what the view is given, which
    // reads nothing).
    struct InView {
        int rows = 0, whole = 0, empty = 0;
    };
    const auto inView = [&] {
        InView v;
        const int first = g->rowAt(0);
        int last = g->rowAt(g->viewport()->height() - 1);
        if (last < 0)
            last = g->dataRows() - 1;
        for (int r = first; r >= 0 && r <= last; ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << m->data(m->index(r, c)).toString();
            ++v.rows;
            v.whole += cells == expected[r];
            v.empty += cells.join(QString()).isEmpty();
        }
        return v;
    };
    // A paint of the list: no statement, nothing told.
    const auto paintNow = [&] {
        const qint64 statements = Db::statementCount();
        const int told = prompts_->count();
        g->viewport()->repaint();
        EXPECT_EQ(Db::statementCount(), statements);
        EXPECT_EQ(prompts_->count(), told);
    };
    const LogCapture log;

    OtherProgram other(dbPath());
    ASSERT_TRUE(other.hold());
    nextAction();
    QTest::keyClick(bar, Qt::Key_End);
    paintNow();
    settle();
    expectToldOnceThatItIsHeld();
    EXPECT_GT(waited(pauses_), 0);
    EXPECT_LE(waited(pauses_), kWait);
    InView shown = inView();
    EXPECT_GT(shown.rows, 10);
    EXPECT_EQ(shown.empty, shown.rows);
    // Painted again, or with the mouse resting on a row, the list asks
    // nothing, neither in the paint nor after it: the user was told, and the
    // next try comes with the next scroll.
    const qint64 statements = Db::statementCount();
    paintNow();
    const QRect row = g->visualRect(m->index(g->rowAt(0) + 1, 2));
    EXPECT_EQ(test::tooltipAt(w, g->viewport()->mapTo(w, row.center())), QString());
    settle();
    EXPECT_EQ(Db::statementCount(), statements);
    EXPECT_EQ(prompts_->count(), 1);

    // Rows of another page come into view, and another statement waits for
    // the file meanwhile: the wait lets paints and queued work run, as its
    // notice is put on the screen.
    nextAction();
    const auto pagesUp = [&] {
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(bar, Qt::Key_PageUp);
    };
    pagesUp();
    wait::setPauseHandler([&](int ms) {
        pauses_.append(ms);
        paintNow();
        QApplication::processEvents();
    });
    EXPECT_FALSE(Db::scalar(QStringLiteral("select count(*) from Pokalane")).isValid());
    wait::setPauseHandler([this](int ms) { pauses_.append(ms); });
    settle();
    expectToldOnceThatItIsHeld();
    EXPECT_EQ(log.lines().filter(QStringLiteral("refused")).join(QLatin1Char('\n')).toStdString(), "");
    shown = inView();
    EXPECT_EQ(shown.empty, shown.rows);

    // The file free again, the rows come as the list is scrolled.
    other.release();
    nextAction();
    QTest::keyClick(bar, Qt::Key_End);
    settle();
    shown = inView();
    EXPECT_EQ(shown.whole, shown.rows);
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    pagesUp();
    settle();
    shown = inView();
    EXPECT_EQ(shown.whole, shown.rows);
    paintNow();
    EXPECT_EQ(prompts_->count(), 0);
}

// Fault: the start-up window opened the file and the main window's load
// opened it again: a read-only file gave its message twice (the second in
// German only) and did the whole open for reading twice. A start opens the
// file once and says once, in the user's language, that it is read-only.
TEST_F(DatabaseFile, AReadOnlyFileOpensOnceWithOneMessage)
{
    useLanguage(2);
    Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto writable = qScopeGuard([this] { QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner); });
    state().LanguageIndex = 0;  // a new start knows no language yet
    prompts_->clear();
    const LogCapture log;
    QPointer<frmSplash> splash = frmSplash::start();
    ASSERT_TRUE(splash);
    splash->lblIntro_Click();
    settle();
    DemoMDI* m = frame::mainWindow();
    ASSERT_TRUE(m);
    EXPECT_TRUE(Db::isReadOnly());
    EXPECT_EQ(log.lines().filter(QStringLiteral("opened")).size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("read-only"))) << prompts_->lastText().toStdString();
    EXPECT_FALSE(prompts_->lastText().contains(QString::fromUtf8("schreibgeschützt")))
        << prompts_->lastText().toStdString();
    // A new load of the main window (the language switched, the settings
    // saved) keeps the file open as it is.
    frame::loadMainWindow();
    settle();
    EXPECT_EQ(log.lines().filter(QStringLiteral("opened")).size(), 1);
    EXPECT_EQ(prompts_->count(), 1);
    if (DemoMDI* main = frame::mainWindow()) {
        main->unload();
        settle();
        delete main;
        settle();
    }
}

namespace {

// Everything a window shows, part by part: its kind and name, whether it
// shows, where, its text and whether it is checked; a list's cells.
QStringList windowPicture(const QWidget* w)
{
    QStringList out;
    for (const QWidget* part : w->findChildren<QWidget*>()) {
        QString line = QString::fromLatin1(part->metaObject()->className()) + QLatin1Char(' ') + part->objectName();
        if (!part->isVisibleTo(w)) {
            out << line + QStringLiteral(" hidden");
            continue;
        }
        line += QStringLiteral(" %1,%2 %3x%4").arg(part->x()).arg(part->y()).arg(part->width()).arg(part->height());
        if (const QVariant text = part->property("text"); text.isValid())
            line += QStringLiteral(" \"") + text.toString() + QLatin1Char('"');
        if (const auto* b = qobject_cast<const QAbstractButton*>(part); b && b->isCheckable())
            line += b->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (const auto* g = qobject_cast<const FlexGrid*>(part))
            for (int r = 0; r <= g->dataRows(); ++r)
                for (int c = 0; c < g->Cols(); ++c)
                    line += QLatin1Char('|') + g->TextMatrix(r, c);
        if (const auto* t = qobject_cast<const QTreeWidget*>(part))
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(t)); *it; ++it)
                line += QStringLiteral("|%1%2").arg((*it)->isExpanded() ? QStringLiteral("-") : QStringLiteral("+"),
                                                     (*it)->text(0));
        out << line;
    }
    for (const QAction* a : w->findChildren<QAction*>())
        if (!a->text().isEmpty())
            out << QStringLiteral("QAction ") + a->text();
    return out;
}

// Where two pictures of a window differ (null where they are the same).
QRect changedPixels(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return QRect(QPoint(), after.size());
    QRect changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// The first line where two pictures differ.
std::string firstDifference(const QStringList& before, const QStringList& after)
{
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            return (before.value(i) + QStringLiteral("\n  became\n") + after.value(i)).toStdString();
    return {};
}

}  // namespace

// Fault: "Refresh" or "Freilose weiter" on a bracket sheet while another
// program held the file emptied the sheet once the wait gave up: no names,
// no results, no boxes, empty side lists, a heading without its tournament,
// and no game could be opened until a second refresh with the file free.
// Later the same with the file held: the referees shown in place of the
// machines took the sheet's next refresh to show the referees under the
// button that offers them; a coin payment settled emptied the coin list; a
// double knock-out sheet whose round could not keep its placings (another
// program had changed a name on it and then held the file for a write, or
// deleted the round) showed what it read as if whole. A sheet that cannot
// read or keep what it shows leaves every part of it as it was, and the
// user is told once why; once the file is free again, a refresh shows it as
// it was and its games open as before.
TEST_F(FileHeldByAnotherProgram, AFailedRefreshKeepsWhatTheSheetShowed)
{
    struct Sheet {
        const char* window;
        qint32 pokalanId;
        qint32 rundenId;
        qint32 gruppe;
        bool keepsPlacings;  // its refresh makes the round keep its placings
    };
    const qint32 koSheet = scalar(QStringLiteral("select min(Gruppe) from T_KOSchema where Pokalanid = ? and "
                                                 "Rundenid = ?"),
                                  {event_.cup, event_.koRound})
                               .toInt();
    const Sheet sheets[] = {
        {"frmKORaster16", event_.cup, event_.koRound, koSheet, false},
        {"frmDKORaster16_fs", event_.cup, event_.dkoRound, 1, true},
        {"frmDKORaster321_fs", event_.openCup, event_.dko32Round, 21, false},
        {"frmDKORaster641_fs", event_.openCup, event_.dko64Round, 61, true},
    };
    // What another program does before the user acts: it holds the file;
    // or it changes a name on the sheet and leaves the round's placings to
    // be kept, and then either holds the file for a write of its own (the
    // refresh cannot store them) or deletes the round (there is none to
    // keep them for).
    enum class Other { Holds, ChangesAndHolds, ChangesAndDeletesTheRound };
    // What the user does then: a click on a button of the sheet, or a
    // double click on an entrant of its coin list (paid, or not).
    struct Action {
        const char* what;
        const char* button;  // null: the coin list
        Other other;
    };
    const Action actions[] = {
        {"refresh", "but_refresh", Other::Holds},
        {"byes swept", "but_freilose", Other::Holds},
        {"referees shown", "but_referee", Other::Holds},
        {"coin money settled", nullptr, Other::Holds},
        {"refresh, the placings not to be kept", "but_refresh", Other::ChangesAndHolds},
        {"refresh, the round gone", "but_refresh", Other::ChangesAndDeletesTheRound},
    };
    const auto shownReferees = qScopeGuard([] { knockout::BracketWindow::setShowReferees(false); });
    OtherProgram other(dbPath());
    int done = 0;
    for (const Sheet& s : sheets)
        for (const Action& a : actions) {
            const QString name = QString::fromLatin1(s.window);
            SCOPED_TRACE(name.toStdString() + " " + a.what);
            const bool changed = a.other != Other::Holds;
            if (changed && !s.keepsPlacings)
                continue;
            state().desk.CurrentPokalanId = QString::number(s.pokalanId);
            state().desk.CurrentRundenId = QString::number(s.rundenId);
            state().desk.CurrentGruppe = QString::number(s.gruppe);
            state().desk.DeskCaption = QStringLiteral("%1 / %2").arg(s.pokalanId).arg(s.rundenId);
            other.release();
            nextAction();
            auto* sheet = qobject_cast<knockout::BracketWindow*>(WindowRegistry::show(name));
            ASSERT_TRUE(sheet);
            settle();
            activate(sheet);
            // The sheet has the keys, as after any click on it; and it shows
            // what a refresh shows.
            test::click(sheet->mainButton(QStringLiteral("but_refresh")));
            // A click on the sheet's own ground: above its scroll bar where
            // a sheet smaller than its parts scrolls, not on the bar's arrow.
            QPoint ground(2, sheet->height() - 2);
            for (const QScrollBar* bar : sheet->findChildren<QScrollBar*>())
                if (bar->isVisible() && bar->orientation() == Qt::Horizontal &&
                    QRect(bar->mapTo(sheet, QPoint()), bar->size()).contains(ground))
                    ground.setY(bar->mapTo(sheet, QPoint()).y() - 2);
            test::click(sheet, ground);
            settle();
            QWidget* clicked = a.button ? static_cast<QWidget*>(sheet->mainButton(QString::fromLatin1(a.button)))
                                        : sheet->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid4"));
            auto* coinList = qobject_cast<FlexGrid*>(clicked);
            if (!clicked || !clicked->isVisible() || (coinList && coinList->dataRows() == 0)) {
                WindowRegistry::closeAll();
                settle();
                continue;  // the sheet has none
            }
            // The entrant's row selected, as the first click of the double
            // click selects it.
            const auto entrant = [&] { return coinList->visualRect(coinList->model()->index(0, 1)).center(); };
            if (coinList) {
                test::click(coinList->viewport(), entrant());
                settle();
            }
            const QStringList before = windowPicture(sheet);
            // What was clicked shows the mouse over it afterwards.
            const auto picture = [&] {
                QImage image = sheet->grab().toImage();
                QPainter(&image).fillRect(QRect(clicked->mapTo(sheet, QPoint()), clicked->size()), Qt::black);
                return image;
            };
            const QImage shown = picture();

            // A name of the sheet's first game, as the file holds it.
            const QVariantList firstGame{s.pokalanId, s.rundenId, s.gruppe};
            const QString where = QStringLiteral("rowid = (select rowid from T_KOSchema where Pokalanid = ? and "
                                                 "Rundenid = ? and Gruppe = ? and Spielerid1 > 0 ORDER BY Spielid "
                                                 "LIMIT 1)");
            const QString surname = scalar(QStringLiteral("select Nachname1 from T_KOSchema where ") + where,
                                           firstGame)
                                        .toString();
            const QVariant kept = scalar(QStringLiteral("select placingskept from Pokalanrunden where Pokalanid = ? "
                                                        "and Rundenid = ?"),
                                         {s.pokalanId, s.rundenId});
            const auto renameAndLeavePlacings = [&](const QString& to, const QVariant& placingsKept) {
                ASSERT_TRUE(other.run(QStringLiteral("update Pokalanrunden set placingskept = 0 where Pokalanid = ? "
                                                     "and Rundenid = ?"),
                                      {s.pokalanId, s.rundenId}));
                ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Nachname1 = ? where ") + where,
                                      QVariantList{to} + firstGame));
                ASSERT_TRUE(other.run(QStringLiteral("update Pokalanrunden set placingskept = ? where Pokalanid = ? "
                                                     "and Rundenid = ?"),
                                      {placingsKept, s.pokalanId, s.rundenId}));
            };
            const QVariantList round{s.pokalanId, s.rundenId};
            if (changed) {
                ASSERT_FALSE(surname.isEmpty());
                renameAndLeavePlacings(QStringLiteral("Umbenannt"), 0);
            }
            if (a.other == Other::ChangesAndDeletesTheRound) {
                ASSERT_TRUE(other.run(QStringLiteral("create temp table gone as select * from Pokalanrunden where "
                                                     "Pokalanid = ? and Rundenid = ?"),
                                      round));
                ASSERT_TRUE(other.run(QStringLiteral("delete from Pokalanrunden where Pokalanid = ? and Rundenid = ?"),
                                      round));
            } else if (changed) {
                ASSERT_TRUE(other.run(QStringLiteral("BEGIN IMMEDIATE")));
            } else {
                ASSERT_TRUE(other.hold());
            }
            nextAction();
            if (coinList)
                test::doubleClick(coinList->viewport(), entrant());
            else
                test::click(clicked);
            settle();
            if (a.other == Other::ChangesAndDeletesTheRound)
                expectToldOnceThatItIsHeld(state().texts.MsgNoRecord);
            else
                expectToldOnceThatItIsHeld();
            EXPECT_LE(waited(pauses_), kWait);
            EXPECT_EQ(firstDifference(before, windowPicture(sheet)), "");
            const QRect repainted = changedPixels(shown, picture());
            EXPECT_TRUE(repainted.isNull()) << repainted.x() << "," << repainted.y() << " " << repainted.width()
                                            << "x" << repainted.height();
            if (HasFailure())
                test::grabToPng(sheet, QStringLiteral("failed_refresh_%1_%2").arg(name, QString::fromLatin1(a.what)));
            if (a.other == Other::ChangesAndDeletesTheRound) {
                ASSERT_TRUE(other.run(QStringLiteral("insert into Pokalanrunden select * from temp.gone")));
                ASSERT_TRUE(other.run(QStringLiteral("drop table temp.gone")));
            } else if (changed) {
                ASSERT_TRUE(other.run(QStringLiteral("ROLLBACK")));
            }
            if (changed)
                renameAndLeavePlacings(surname, kept);

            // The file free again: a refresh shows the sheet as it was, and
            // a game of the sheet opens from its box.
            other.release();
            nextAction();
            test::click(sheet->mainButton(QStringLiteral("but_refresh")));
            settle();
            EXPECT_EQ(firstDifference(before, windowPicture(sheet)), "");
            knockout::GameBoxWidget* game = nullptr;
            for (int i = 0; i < sheet->boxCount() && !game; ++i) {
                knockout::GameBoxWidget* b = sheet->box(i);
                if (b->isVisible() && b->bothNamesShown() && !b->data().locked && b->playerId(1) > 0 &&
                    b->playerId(2) > 0)
                    game = b;
            }
            ASSERT_TRUE(game);
            test::clickAt(game->name(1), test::mouseTimeNow() + 1000);
            settle();
            EXPECT_TRUE(sheet->dialog()->isVisible());
            ASSERT_TRUE(sheet->dialogGame());
            EXPECT_EQ(sheet->dialogGame()->spielid, game->game());
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            sheet->CancelGame();
            WindowRegistry::closeAll();
            settle();
            ++done;
        }
    // Nothing passed over that the event's sheets have: each refreshed and
    // swept, the referees of two shown, the coin list of one settled, two
    // refreshed over a round whose placings cannot be kept, either way.
    EXPECT_EQ(done, 4 * 2 + 2 + 1 + 2 * 2);
}

// Fault: a reload whose read failed showed what it read in part: the
// Control Desk's and the rankings desk's refresh closed the desk and opened
// none (another program held the file); a language previewed in the
// settings or chosen on a read-only file brought the windows up in designed
// texts rather than in either language. Each keeps what it
// showed, whole, when its read fails, and once the file is free it works
// as before.
TEST_F(FileHeldByAnotherProgram, AFailedReloadKeepsWhatTheWindowShowed)
{
    const auto writable = qScopeGuard([this] { QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner); });
    OtherProgram other(dbPath());
    DemoMDI* m = nullptr;
    // The node of the tree of a desk whose text is `text`.
    const auto node = [](QWidget* desk, const QString& text) -> QTreeWidgetItem* {
        auto* d = qobject_cast<ControlDesk*>(desk);
        if (!d)
            return nullptr;
        d->orgTree()->expandAll();
        const QList<QTreeWidgetItem*> found = d->orgTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto clickNode = [](QWidget* desk, QTreeWidgetItem* item) {
        test::clickItem(qobject_cast<ControlDesk*>(desk)->orgTree(), item);
    };
    struct Reload {
        const char* what;
        bool readOnly;
        std::function<QWidget*()> open;         // the window that reloads
        std::function<void(QWidget*)> reload;   // by the user's click
        std::function<bool(QWidget*)> works;    // once the file is free
    };
    const QString round = QStringLiteral("Hauptrunde");
    const Reload reloads[] = {
        {"the Control Desk's refresh", false,
         [&] {
             m->item(QStringLiteral("controldesk"))->trigger();
             return WindowRegistry::find(kControlDeskName);
         },
         [](QWidget* desk) { test::click(desk->findChild<QLabel*>(QStringLiteral("Picture1"))); },
         [&](QWidget* desk) {
             QTreeWidgetItem* roundNode = node(desk, round);
             if (!roundNode || roundNode->childCount() == 0)
                 return false;
             clickNode(desk, roundNode->child(0));
             return qobject_cast<ControlDesk*>(desk)->shownWindow() != desk::kPlaceholderWindow &&
                    findStepWindow(qobject_cast<ControlDesk*>(desk)->shownWindow()) != nullptr;
         }},
        {"the rankings desk's refresh", false,
         [&] {
             m->item(QStringLiteral("rlanzeige"))->trigger();
             return WindowRegistry::find(rankings::kRankingDeskName);
         },
         [](QWidget* desk) { test::click(desk->findChild<QLabel*>(QStringLiteral("Picture1"))); },
         [&](QWidget* desk) {
             QTreeWidgetItem* list = node(desk, QStringLiteral("Stadtrangliste 2025"));
             if (!list)
                 return false;
             clickNode(desk, list);
             return WindowRegistry::isOpen(rankings::kSingleRankingWindow);
         }},
        {"the settings' language preview", false,
         [&] {
             m->item(QStringLiteral("system"))->trigger();
             return WindowRegistry::find(QStringLiteral("frmSystem"));
         },
         [](QWidget* w) { test::click(qobject_cast<frmSystem*>(w)->languageoption(1)); },
         [&](QWidget* w) {
             auto* settings = qobject_cast<frmSystem*>(w);
             test::click(settings->languageoption(1));
             const bool english = state().LanguageIndex == 2 &&
                                  w->findChild<QPushButton*>(QStringLiteral("but_cancel"))->text().startsWith(
                                      QStringLiteral("Cancel"));
             // Given up while the file is held: the program's language
             // comes back all the same.
             if (!other.hold())
                 return false;
             nextAction();
             test::click(w->findChild<QPushButton*>(QStringLiteral("but_cancel")));
             other.release();
             return english && state().LanguageIndex == 1;
         }},
        {"the language switch on a read-only file", true,
         [] { return WindowRegistry::find(QStringLiteral("frmLanguage")); },
         [](QWidget* start) { test::click(start->findChild<QLabel*>(QStringLiteral("Image2"))); },
         [](QWidget*) {
             test::click(WindowRegistry::find(QStringLiteral("frmLanguage"))->findChild<QLabel*>(QStringLiteral("Image2")));
             return frame::mainWindow() && frame::mainWindow()->item(QStringLiteral("controldesk")) &&
                    state().LanguageIndex == 2;
         }},
    };
    for (const Reload& r : reloads) {
        SCOPED_TRACE(r.what);
        other.release();
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        if (!Db::isOpen()) {
            ASSERT_TRUE(Module1::OpenDatabase());
        }
        useLanguage(1);
        state().SessionLanguage = 0;
        Db::close();
        QFile::setPermissions(dbPath(), r.readOnly ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                   : QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(Module1::OpenDatabase());
        ASSERT_EQ(Db::isReadOnly(), r.readOnly);
        m = mainWindowAt(QSize(1024, 768));
        settle();
        QPointer<QWidget> w = r.open();
        ASSERT_TRUE(w);
        settle();
        const QStringList before = windowPicture(m);
        const QPointer<DemoMDI> main = m;

        ASSERT_TRUE(other.hold());
        nextAction();
        r.reload(w);
        settle();
        QStringList told;
        for (const PromptRequest& p : prompts_->log())
            if (p.kind == PromptRequest::Kind::Message)
                told << p.text;
        ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("von einem anderen Programm benutzt"))) << told.first().toStdString();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(frame::mainWindow(), main.data());
        EXPECT_EQ(state().LanguageIndex, 1);
        EXPECT_EQ(firstDifference(before, windowPicture(m)), "");

        other.release();
        nextAction();
        EXPECT_TRUE(r.works(w));
        settle();
        if (DemoMDI* now = frame::mainWindow()) {
            now->unload();
            settle();
            delete now;
            settle();
        }
    }
}

// Fault: a ranking list open beside the rankings desk, the file held, its
// node clicked again: the list was gone before the message that another
// program holds the file, and after OK the work area stayed empty; so it was
// with a Control Desk step window ("Endtabelle"): the desk closed the window
// it showed before the next one had read. Every window a desk opens, the
// windows of each group too: a click on its node again, or on another node,
// while the file is held says once why, and leaves the window as it was,
// with the desk's node and selection it was opened for; free again, a click
// opens the window of the node clicked in its place.
TEST_F(FileHeldByAnotherProgram, ClickingAnOpenWindowsDeskItemKeepsItWhenItsReadFails)
{
    OtherProgram other(dbPath());
    DemoMDI* m = mainWindowAt(QSize(1280, 1000));
    // What a desk shows of its choice: the node current and those selected,
    // the selection it hands to its windows and the window it shows.
    const auto deskChoice = [](ControlDesk* d) {
        QTreeWidget* t = d->orgTree();
        QStringList out{t->currentItem() ? t->currentItem()->text(0) : QStringLiteral("-")};
        for (const QTreeWidgetItem* i : t->selectedItems())
            out << i->text(0);
        const DeskSelection& s = state().desk;
        out << s.CurrentPokalanId << s.CurrentRundenId << s.CurrentGruppe << s.DeskSlot << s.DeskCaption
            << d->shownWindow();
        return out;
    };
    for (const char* menuItem : {"rlanzeige", "controldesk"}) {
        SCOPED_TRACE(menuItem);
        m->item(QLatin1String(menuItem))->trigger();
        settle();
        auto* desk = qobject_cast<ControlDesk*>(
            WindowRegistry::find(QLatin1String(menuItem) == QLatin1String("rlanzeige") ? rankings::kRankingDeskName
                                                                                     : kControlDeskName));
        ASSERT_TRUE(desk);
        // A node of each window the desk opens, and of each group's.
        QVector<desk::DeskNode> nodes;
        QSet<QString> windows;
        for (const desk::DeskNode& n : desk->tree().nodes) {
            const QString window = n.window + QLatin1Char('/') + QString::number(n.Gruppe);
            if (n.kind == desk::NodeKind::Action && WindowRegistry::hasFactory(n.window) && !windows.contains(window)) {
                windows.insert(window);
                nodes << n;
            }
        }
        ASSERT_GE(nodes.size(), menuItem == std::string("controldesk") ? 25 : 1);
        const auto clickNode = [&](const desk::DeskNode& n) { test::clickItem(desk->orgTree(), desk->item(n.key)); };
        nextAction();
        clickNode(nodes.first());
        settle();
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const desk::DeskNode& n = nodes[i];
            SCOPED_TRACE((n.window + QLatin1Char(' ') + n.text).toStdString());
            const QPointer<QWidget> shown = findStepWindow(desk->shownWindow());
            ASSERT_TRUE(shown && shown->isVisible()) << prompts_->lastText().toStdString();
            ASSERT_EQ(shown->objectName(), n.window);
            const QStringList picture = windowPicture(shown);
            const QStringList choice = deskChoice(desk);

            // Its own node again, and another one.
            const desk::DeskNode& next = nodes[(i + 1) % nodes.size()];
            for (const desk::DeskNode* clicked : {&n, &next}) {
                SCOPED_TRACE(clicked == &n ? "its own node" : "another node: " + clicked->window.toStdString());
                ASSERT_TRUE(other.hold());
                nextAction();
                const qint64 statements = Db::statementCount();
                clickNode(*clicked);
                settle();
                if (Db::statementCount() == statements && prompts_->count() == 0) {
                    // A window that reads nothing of the file (the round's
                    // start) opens all the same, in that one's place.
                    QWidget* opened = findStepWindow(desk->shownWindow());
                    EXPECT_TRUE(opened && opened->isVisible() && opened->objectName() == clicked->window);
                    other.release();
                    break;
                }
                expectToldOnceThatItIsHeld();
                ASSERT_TRUE(shown);
                EXPECT_TRUE(shown->isVisible());
                EXPECT_EQ(findStepWindow(desk->shownWindow()), shown.data());
                EXPECT_EQ(firstDifference(picture, windowPicture(shown)), "");
                EXPECT_EQ(deskChoice(desk), choice);
                other.release();
            }

            // Free again: the node clicked opens its window in that one's
            // place (the last one's node, the first's again).
            nextAction();
            clickNode(next);
            settle();
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            EXPECT_FALSE(shown);
            EXPECT_EQ(findStepWindow(desk->shownWindow())->objectName(), next.window);
        }
        WindowRegistry::closeAll();
        settle();
    }
}

// Fault: with the file held, a ranking list that was to be rebuilt as its
// window opened showed the rebuild's progress after the wait had given up,
// before the message that another program holds the file. A notice never
// shows after its action gave up, and is gone when the message comes.
TEST_F(FileHeldByAnotherProgram, NoNoticeShowsAfterItsActionGaveUp)
{
    OtherProgram other(dbPath());
    // The notice's shows, by how long the action had waited then.
    class Shows : public QObject {
    public:
        std::function<int()> waitedNow;
        QVector<int> waitedAt;

    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show && watched->objectName() == QLatin1String("progressNotice"))
                waitedAt << waitedNow();
            return false;
        }
    } shows;
    shows.waitedNow = [this] { return waited(pauses_); };
    QVector<bool> noticeAtMessage;
    prompts_->setAnswering(false);
    Prompt::setHandler([&](const PromptRequest&) {
        noticeAtMessage << (ProgressNotice::shown() != nullptr);
        return QVariant();
    });
    // Held by a write that keeps every reader off, or by one that lets them
    // read (the rebuild then waits to store the list).
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        sql(QStringLiteral("update R_Ranglistenhdr set rlstandeinzel = NULL, rlstandteam = NULL"));
        state().desk.CurrentPokalanId = QString::number(event_.rankingList);
        ASSERT_TRUE(other.run(QString::fromLatin1(begin)));
        nextAction();
        shows.waitedAt.clear();
        noticeAtMessage.clear();
        qApp->installEventFilter(&shows);
        EXPECT_EQ(WindowRegistry::show(rankings::kSingleRankingWindow), nullptr);
        settle();
        qApp->removeEventFilter(&shows);
        ASSERT_TRUE(other.run(QStringLiteral("ROLLBACK")));
        EXPECT_EQ(waited(pauses_), kWait);
        // Where the list could be read, its rebuild's progress showed while
        // it waited to store it; never once the wait had given up.
        EXPECT_EQ(shows.waitedAt.isEmpty(), std::string(begin) == "BEGIN EXCLUSIVE");
        for (const int at : std::as_const(shows.waitedAt))
            EXPECT_LT(at, kWait);
        EXPECT_EQ(noticeAtMessage, QVector<bool>{false});
        EXPECT_EQ(ProgressNotice::shown(), nullptr);
    }
}
