// A game that a bye decides is nobody's game to play: planned before the
// losers' byes of a 64-place double knock-out are advanced, the time scheme
// gives it no machine and no start, holds no real game back for it, and the
// lists of next games do not offer it.
#include "ko_fixture.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "knockout/side_lists.h"
#include "playorder/game_lists.h"
#include "playorder/play_order.h"
#include "playorder/time_scheme.h"

#include <QDateTime>
#include <QMap>

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::kotest::KoFixture;
using kordavin::kotest::KoRound;
using kordavin::kotest::RoundSpec;

namespace {

class ByesInThePlan : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(10, 30, 0)); });
        Random::setFixedSeed(40);
    }
    void TearDown() override
    {
        Random::setFixedSeed(std::nullopt);
        Clock::setNow({});
        KoFixture::TearDown();
    }
    void sweep(const KoRound& r, qint32 sheet)
    {
        const RoundSettings s = settings(r);
        ASSERT_TRUE(sweepByes(r.sheet(sheet), s, sheetKindFor(s.modus, sheet)).ok);
    }
    // Saves a result 3 : 1 for a game played from 10:00 to 10:15.
    void play(const KoRound& r, const GameRow& g)
    {
        const RoundSettings s = settings(r);
        const DialogOpen d = openGameDialog(g.ref(), s, 1, false);
        ASSERT_TRUE(d.ok) << d.message.toStdString();
        GameEntry e = entryOf(d.model);
        e.result1 = QStringLiteral("3");
        e.result2 = QStringLiteral("1");
        e.beginn = QStringLiteral("10:00:00");
        e.ende = QStringLiteral("10:15:00");
        ASSERT_TRUE(saveGame(d.model, e, s, sheetKindFor(s.modus, g.gruppe)).ok);
    }
    // "Assign all", then the time scheme from 10:00 on the order shown: the
    // planned start of every queued game by its id.
    QMap<qint32, QString> plan(const KoRound& r)
    {
        const playorder::Scope scope{r.pokalanId, r.rundenId};
        QVector<qint32> waiting;
        for (const auto& block : playorder::waitingGames(r.pokalanId, {r.rundenId}))
            for (const playorder::GameRow& g : block)
                waiting << g.id;
        EXPECT_EQ(playorder::queueGames(scope, {}, waiting), playorder::EditOutcome::Done);
        QVector<qint32> shown;
        for (const playorder::GameRow& g : playorder::queuedGames(scope))
            shown << g.id;
        const playorder::SchemeRun run = playorder::runTimeScheme(scope, QStringLiteral("10:00"), shown);
        EXPECT_EQ(run.outcome, playorder::SchemeOutcome::Planned);
        QMap<qint32, QString> starts;
        for (qint32 id : shown)
            starts.insert(id, scalar("select schedule from T_KOSchema where id = ?", {id}).toString());
        return starts;
    }
};

// Planned with the winners' byes advanced and a few games played, or right
// after the draw with nothing advanced at all.
class ByesInThePlanWhen : public ByesInThePlan, public ::testing::WithParamInterface<bool> {};

TEST_P(ByesInThePlanWhen, NoMachineTimeForAByeAndNoRealGameWaitsForOne)
{
    const bool winnersSwept = GetParam();
    RoundSpec spec;
    spec.modus = QStringLiteral("DKO");
    spec.entrants = 40;
    spec.machines = 6;
    spec.zeitmgm = true;
    spec.timebeginn = QStringLiteral("10:00:00");
    spec.buildGames = false;
    const KoRound r = makeRound(spec);
    ASSERT_TRUE(drawRound(r.pokalanId, r.rundenId).ok);
    sql("update Pokalanrunden set timemgm = -1, gametime = '00:20:00' where Pokalanid = ?", {r.pokalanId});

    // Three games of the first round played and, once the winners' byes are
    // advanced, two of the second, whose losers meet byes.
    if (winnersSwept)
        sweep(r, 61);
    int first = 0, second = 0;
    for (const GameRow& g : readSheetGames(r.sheet(61))) {
        if (!g.bothPlayers() || g.ended())
            continue;
        if (g.spielid <= 32 && first < 3) {
            play(r, g);
            ++first;
        } else if (g.spielid >= 49 && g.spielid <= 64 && second < 2) {
            play(r, g);
            ++second;
        }
    }
    ASSERT_EQ(first + second, winnersSwept ? 5 : 3);

    // Planned with the losers' byes not yet advanced.
    const QMap<qint32, QString> before = plan(r);
    auto holdsBye = [&](qint32 id) {
        return scalar("select min(Spielerid1, Spielerid2) from T_KOSchema where id = ?", {id}).toInt() == kBye;
    };
    auto holdsPlayer = [&](qint32 id) {
        return scalar("select max(Spielerid1, Spielerid2) from T_KOSchema where id = ?", {id}).toInt() > 0;
    };
    int byeWithPlayer = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        byeWithPlayer += holdsBye(it.key()) && holdsPlayer(it.key());
    ASSERT_GT(byeWithPlayer, 0);

    // Neither sheet's list of next games, nor the printed order, offers a
    // game that holds a bye.
    const RoundSettings s = settings(r);
    int offered = 0;
    for (qint32 sheet : {61, 60})
        for (const NextGameRow& n : nextGames(r.sheet(sheet), s, sheetKindFor(s.modus, sheet))) {
            EXPECT_FALSE(holdsBye(n.id)) << "game " << n.gruppe << "-" << n.spielid;
            ++offered;
        }
    EXPECT_GT(offered, 0);
    for (const playorder::ListedGame& l : playorder::orderedGameList({r.pokalanId, r.rundenId}))
        EXPECT_FALSE(holdsBye(l.id)) << "game id " << l.id;

    // The byes advanced, as often as they move on: no planned time fell on a
    // game that holds a bye, and no real game starts earlier than planned
    // before, since none waited for a bye.
    for (int pass = 0; pass < 3; ++pass) {
        sweep(r, 61);
        sweep(r, 60);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (holdsBye(it.key())) {
            EXPECT_EQ(it.value(), QStringLiteral("00:00:00")) << "game id " << it.key() << " holds a bye";
        }
    }
    const QMap<qint32, QString> after = plan(r);
    int compared = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || holdsBye(it.key()))
            continue;
        ++compared;
        EXPECT_LE(playorder::timeSeconds(before.value(it.key())), playorder::timeSeconds(it.value()))
            << "game id " << it.key() << " planned at " << before.value(it.key()).toStdString() << ", then at "
            << it.value().toStdString();
    }
    EXPECT_GT(compared, 40);
}

INSTANTIATE_TEST_SUITE_P(Plans, ByesInThePlanWhen, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WinnersByesAdvanced" : "RightAfterTheDraw"; });

}  // namespace
