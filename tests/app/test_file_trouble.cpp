// A damaged database file as a failing disk leaves it: pages of tables
// overwritten. The program says once why a window cannot show what it reads,
// shows nothing it could not read whole, and leaves the file as it was.
#include "demo_event_fixture.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "registration/machines.h"

#include <QPointer>
#include <QTreeWidget>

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

    // Each window that reads the damaged pages says so once and lists nothing.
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
        if (w && w->isVisible()) {
            EXPECT_EQ(rowsListed(w), 0);
        }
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
