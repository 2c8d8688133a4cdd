// The coin list of the two 64-place sheets: the winners' sheet shows six
// entrants before it scrolls, the losers' sheet five; and the game dialog
// with its referee frame, opened by a click on a game, covers neither the
// list nor its print button, on the common screens.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/flexgrid.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;

class CoinList64 : public DkoWindowFixture {};

TEST_F(CoinList64, ShowsItsRowsAndNoDialogCoversIt)
{
    // A round under way with machines, times, referees and coin money: more
    // placed entrants than either list shows.
    const KoRound r = makeRound({.modus = QStringLiteral("DKO"), .entrants = 64, .referee = true, .ewspiele = 3,
                                 .ewbetrag = 1.5, .zeitmgm = true, .machines = 12});
    playGames(r, 70);
    realNames();
    sql(QStringLiteral("update T_KOSchema set gameseq = Gruppe * 1000 - Spielid, schedule = '15:' || (10 + "
                       "Spielid % 50) || ':00' where Pokalanid = ? and Ende = '00:00:00'"),
        {r.pokalanId});
    sql(QStringLiteral("update T_Automaten set frei = -1 where Pokalanid = ?"), {r.pokalanId});
    const struct {
        const char* window;
        qint32 gruppe;
        int rows;  // entrants the list shows before it scrolls
    } sheets[] = {{"frmDKORaster641_fs", 61, 6}, {"frmDKORaster642_fs", 60, 5}};
    const QSize screens[] = {{1366, 768}, {1600, 900}, {1920, 1080}};
    for (const QSize& screen : screens) {
        // Both languages on the smallest screen, where room is shortest.
        for (const int language : {1, 2}) {
            if (language == 2 && screen.width() != 1366)
                continue;
            useLanguage(language);
            ScreenSeam::setAvailable(QRect(QPoint(), screen));
            for (const auto& s : sheets) {
                const QString variant = QStringLiteral("%1_%2x%3_%4")
                                            .arg(QLatin1String(s.window))
                                            .arg(screen.width())
                                            .arg(screen.height())
                                            .arg(QLatin1String(language == 1 ? "de" : "en"));
                SCOPED_TRACE(variant.toStdString());
                auto* w = openOn<DoubleKoWindow>(r, s.gruppe, QString::fromLatin1(s.window), 11520);
                ASSERT_TRUE(w);
                w->resize(screen);
                flush();
                FlexGrid* coins = w->coinList();
                ASSERT_TRUE(coins->isVisibleTo(w));
                ASSERT_GT(coins->dataRows(), s.rows);
                EXPECT_EQ(coins->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                EXPECT_EQ(coins->visibleDataRows(), s.rows);
                const QRect list(coins->mapTo(w, QPoint()), coins->size());
                const QRect print = w->coinPrintButton()->geometry();
                EXPECT_TRUE(w->rect().contains(list) && w->rect().contains(print));

                // A click on the first name of each game that can be played
                // opens its dialog, with the referees beside it.
                QVector<qint32> ready;
                for (const GameBox& b : w->view().boxes)
                    if (b.game.bothPlayers() && !b.game.begun() && !b.hidden && !b.locked)
                        ready << b.game.spielid;
                ASSERT_FALSE(ready.isEmpty());
                for (const qint32 game : ready) {
                    SCOPED_TRACE(game);
                    BoxField* name = w->boxForGame(game)->name(1);
                    QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
                    ASSERT_TRUE(w->dialogGame());
                    ASSERT_TRUE(w->refereeFrame() && w->refereeFrame()->isVisibleTo(w));
                    for (const auto& [what, panel] :
                         {std::pair{"the referee frame", w->refereeFrame()->geometry()},
                          std::pair{"the game dialog", w->dialog()->geometry()}}) {
                        EXPECT_TRUE(w->rect().contains(panel)) << what << " leaves the screen";
                        EXPECT_FALSE(panel.intersects(list)) << what << " covers the coin list";
                        EXPECT_FALSE(panel.intersects(print)) << what << " covers the coin list's print button";
                    }
                    if (screen.width() == 1366 && game == ready.front())
                        test::grabToPng(w, QStringLiteral("coins64_") + variant);
                    w->CancelGame();
                }
                WindowRegistry::closeAll();
                flush();
            }
        }
    }
}

}  // namespace
}  // namespace kordavin::kotest
