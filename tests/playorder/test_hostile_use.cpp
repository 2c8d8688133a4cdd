// The play-order windows worked with rubbish in every field, every row
// clicked and double-clicked and every button pressed twice: on a tournament
// that is gone, on rounds without games or machines, and on a round whose
// games carry odd names.
#include "po_fixture.h"

#include "../results/poke_windows.h"
#include "playorder/register.h"

#include <QApplication>

namespace kordavin::test {
namespace {

const QStringList kPlayOrderWindows{QStringLiteral("frmKOGames"), QStringLiteral("frmKOGamesList1"),
                                    QStringLiteral("frmKOSpieler")};

class HostilePlayOrder : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        register_playorder_windows();
        fixClock(QStringLiteral("18:00"));
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::setNow({});
        PlayFixture::TearDown();
    }
    void pokeAll(qint32 rundenid, const QStringList& texts = rubbishTexts())
    {
        for (const QString& rubbish : texts) {
            for (const QString& name : kPlayOrderWindows) {
                desk(rundenid);
                pokeWindow(name, rubbish);
            }
        }
    }
};

TEST_F(HostilePlayOrder, TournamentGoneOrRoundsWithoutGames)
{
    addRound(1, QStringLiteral("KO"), {}, 0);
    addRound(2, QStringLiteral("DKO"), {}, 0, true, QStringLiteral("00:00:00"));
    for (qint32 r : {0, 1, 2, 9})
        pokeAll(r, {QStringLiteral("abc")});
    sql("delete from Pokalane");
    pokeAll(0, {QStringLiteral("abc")});
    EXPECT_EQ(count(QStringLiteral("T_KOSchema")), 0);
}

TEST_F(HostilePlayOrder, GamesWithOddNamesWithoutMachines)
{
    addRound(1, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1);
    const qint64 games = count(QStringLiteral("T_KOSchema"));
    for (int s = 1; s <= 4; ++s)
        players(game(1, 1, s), 2 * s - 1, 2 * s);
    sql("update T_KOSchema set Nachname1 = 'O''Brien', Vorname1 = 'Ölaf' where Spielerid1 = 101");
    pokeAll(1, {QStringLiteral("99999999999999999999"), QStringLiteral("abc")});
    pokeAll(0, {QStringLiteral("abc")});
    EXPECT_EQ(count(QStringLiteral("T_KOSchema")), games);
    // Every queued game has its own place in the order.
    EXPECT_EQ(scalar("select count(*) from (select gameseq from T_KOSchema where gameseq <> 0 "
                     "group by Rundenid, gameseq having count(*) > 1)")
                  .toLongLong(),
              0);
}

}  // namespace
}  // namespace kordavin::test
