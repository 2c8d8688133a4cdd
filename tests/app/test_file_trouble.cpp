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
    QVector<int> roots;
    ASSERT_TRUE(Db::readRows(QStringLiteral("select rootpage from sqlite_master WHERE tbl_name IN ('T_Spieler', "
                                            "'T_Automaten') AND rootpage > 0 ORDER BY rootpage"),
                             {}, [&](const kdb::RowReader& r) { roots << int(r.integer(0)); }));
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
    struct Case {
        const char* window;
        qint32 pokalanId;
        qint32 rundenId;
    };
    const Case cases[] = {
        {"frmControlDesk", 0, 0},
        {"frmSpieler_T", event_.cup, event_.finalRound},
        {"frmSpieler_T", event_.openCup, event_.dko64Round},
        {"frmAutomaten_T", event_.openCup, 0},
    };
    for (const Case& c : cases) {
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
