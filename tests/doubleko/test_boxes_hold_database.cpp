// Every box of a bracket window shows what the database holds: after each
// bye sweep and each save of a whole round, on every sheet kind, each name
// field shows its own slot's player, bye or nobody.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;

struct SheetsCase {
    const char* modus;
    int entrants;
};

class BoxesHoldDatabase : public DkoWindowFixture, public ::testing::WithParamInterface<SheetsCase> {
protected:
    static QString windowFor(const QString& modus, qint32 gruppe) { return sheetKindFor(modus, gruppe).window; }

    // Each box of the window against its stored game: the players it was
    // filled with and the names its fields show, slot by slot.
    void expectBoxesMatch(BracketWindow* w, const SheetRef& sheet, const QString& when)
    {
        for (const GameRow& g : readSheetGames(sheet)) {
            GameBoxWidget* b = w->boxForGame(g.spielid);
            if (!b || b->isHidden())
                continue;
            const PlayerCopy* side[2] = {&g.player1, &g.player2};
            for (int slot : {1, 2}) {
                const PlayerCopy& p = *side[slot - 1];
                const QString shown = b->name(slot)->text();
                // Written out only for a failing check: a whole round checks
                // every slot of every sheet after each click.
                const auto where = [&] {
                    return (when + QStringLiteral(": sheet %1 game %2 slot %3 shows \"%4\"")
                                       .arg(sheet.gruppe)
                                       .arg(g.spielid)
                                       .arg(slot)
                                       .arg(shown))
                        .toStdString();
                };
                EXPECT_EQ(b->playerId(slot), p.spielerid) << where();
                // What the field paints: the name, shortened where it is too
                // long, or the bye text, or nothing.
                const QString painted = b->name(slot)->shownText();
                if (p.isPlayer()) {
                    EXPECT_TRUE(shown.endsWith(p.displayName())) << where();
                    EXPECT_TRUE(painted.contains(p.nachname.left(3))) << where();
                } else {
                    EXPECT_EQ(shown.toStdString(), p.displayName().toStdString()) << where();
                    EXPECT_EQ(painted.toStdString(), p.displayName().toStdString()) << where();
                }
            }
        }
    }
};

TEST_P(BoxesHoldDatabase, AfterEverySweepAndSaveOfAWholeRound)
{
    const SheetsCase c = GetParam();
    const QString modus = QString::fromLatin1(c.modus);
    KoRound r = makeRound({.modus = modus, .entrants = c.entrants, .seed = 5, .ewspiele = 3, .ewbetrag = 1.5,
                           .buildGames = false});
    ASSERT_TRUE(knockout::drawRound(r.pokalanId, r.rundenId).ok);
    QVector<qint32> sheets;
    if (auto q = kdb::Db::query("select distinct Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? order by "
                                "Gruppe desc",
                                {r.pokalanId, r.rundenId}))
        while (q->next())
            sheets << q->value(0).toInt();
    ASSERT_FALSE(sheets.isEmpty());

    // One window per sheet, each opened as the desk does.
    QMap<qint32, BracketWindow*> windows;
    for (qint32 g : sheets) {
        auto* w = openOn<BracketWindow>(r, g, windowFor(modus, g));
        ASSERT_TRUE(w) << g;
        windows.insert(g, w);
    }
    // Every open sheet of the round, after each action in any of them.
    auto checkAll = [&](const QString& when) {
        for (qint32 g : sheets)
            expectBoxesMatch(windows[g], r.sheet(g), when);
    };
    checkAll(QStringLiteral("opened"));

    bool over = false;
    for (int step = 0, saved = 0; step < 400 && !HasFailure(); ++step) {
        // Every sheet's byes swept by its button, in its window.
        for (qint32 g : sheets) {
            QTest::mouseClick(windows[g]->mainButton(QStringLiteral("but_freilose")), Qt::LeftButton);
            checkAll(QStringLiteral("sweep of sheet %1").arg(g));
        }
        // The next game with two players, in the window of its sheet.
        std::optional<GameRow> next;
        for (qint32 g : sheets) {
            for (const GameRow& row : readSheetGames(r.sheet(g))) {
                GameBoxWidget* b = windows[g]->boxForGame(row.spielid);
                if (row.bothPlayers() && !row.ended() && b && !b->isHidden()) {
                    next = row;
                    break;
                }
            }
            if (next)
                break;
        }
        if (!next) {
            over = true;
            break;
        }
        BracketWindow* w = windows[next->gruppe];
        QTest::mouseClick(w->boxForGame(next->spielid)->name(1), Qt::LeftButton);
        ASSERT_TRUE(w->dialogGame()) << next->spielid;
        const bool slot2 = (next->spielid + saved) % 3 == 0;
        for (int slot : {1, 2}) {
            QLineEdit* field = w->dialog()->result(slot);
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(field, (slot == 2) == slot2 ? QStringLiteral("3") : QStringLiteral("1"));
        }
        QTest::keyClick(w->dialog()->result(2), Qt::Key_Return);
        ASSERT_FALSE(w->dialogGame()) << "game " << next->spielid << " was not saved";
        ++saved;
        checkAll(QStringLiteral("save of game %1/%2").arg(next->gruppe).arg(next->spielid));
    }
    EXPECT_TRUE(over) << "the round was played to its end";
}

INSTANTIATE_TEST_SUITE_P(EverySheetKind, BoxesHoldDatabase,
                         ::testing::Values(SheetsCase{"KO", 12}, SheetsCase{"DKO", 12}, SheetsCase{"DKO", 27},
                                           SheetsCase{"DKO", 40}));

}  // namespace
}  // namespace kordavin::kotest
