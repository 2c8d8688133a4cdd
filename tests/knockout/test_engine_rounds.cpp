// Whole rounds played through the engine by the round player: every size of
// knock-out and double knock-out field, several seeds each; and the player
// killed at random moments without leaving a half-saved game behind.
#include "ko_fixture.h"
#include "play_round.h"

#include "foundation/db.h"
#include "knockout/engine.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <random>

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::playround::PlayRoundOptions;
using kordavin::playround::PlayRoundResult;

namespace kordavin::test {
// The round player program of this build (written by CMake).
extern const char* const kPlayRoundProgram;
}  // namespace kordavin::test

namespace {

// Two seeds for every size. A sanitizer build, several times slower, plays
// one seed on the sizes where the brackets change: up to 17, around every
// power of two, and every seventh size between.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const QVector<quint32> kKoSeeds{11}, kDkoSeeds{7};
bool sizePlayed(int n)
{
    for (int p = 16; p <= 128; p *= 2)
        if (n >= p - 1 && n <= p + 1)
            return true;
    return n <= 17 || n % 7 == 0;
}
#else
const QVector<quint32> kKoSeeds{11, 29}, kDkoSeeds{7, 40};
bool sizePlayed(int) { return true; }
#endif

class PlayedRounds : public kotest::KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        // Hundreds of rounds: the test does not need each commit on disk.
        QSqlQuery(kdb::Db::connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        QSqlQuery(kdb::Db::connection()).exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    }
    void playAll(const QString& mode, int maxEntrants, const QVector<quint32>& seeds, bool referees)
    {
        for (int n = 2; n <= maxEntrants; ++n) {
            if (!sizePlayed(n))
                continue;
            for (quint32 seed : seeds) {
                PlayRoundOptions o;
                o.mode = mode;
                o.entrants = n;
                o.seed = seed + quint32(n);
                o.referees = referees;
                const PlayRoundResult r = playround::playRound(o);
                ASSERT_TRUE(r.ok) << mode.toStdString() << " " << n << " seed " << o.seed << ": "
                                  << r.message.toStdString() << "\n"
                                  << r.problems.join(QLatin1Char('\n')).toStdString();
                EXPECT_GE(r.played, n - 1);
            }
        }
    }
};


TEST_F(PlayedRounds, KnockOutOfEverySizePlaysToItsEnd) { playAll(QStringLiteral("KO"), 128, kKoSeeds, false); }

TEST_F(PlayedRounds, DoubleKnockOutOfEverySizePlaysToItsEnd) { playAll(QStringLiteral("DKO"), 64, kDkoSeeds, false); }

TEST_F(PlayedRounds, RoundsWithRefereesLeaveNobodyBusy)
{
    // Referees lock the games of the players they watch; the round still ends
    // with every machine free and nobody playing or refereeing.
    for (int n : {5, 16, 23})
        for (const char* mode : {"KO", "DKO"}) {
            PlayRoundOptions o;
            o.mode = QString::fromLatin1(mode);
            o.entrants = n;
            o.seed = quint32(3 * n + 1);
            o.referees = true;
            const PlayRoundResult r = playround::playRound(o);
            ASSERT_TRUE(r.ok) << mode << " " << n << ": " << r.message.toStdString() << "\n"
                              << r.problems.join(QLatin1Char('\n')).toStdString();
        }
}

TEST_F(PlayedRounds, RoundRobinRoundsPlayEveryMatchOfEveryGroup)
{
    struct Case { int entrants, groups; quint32 seed; };
    for (const Case& c : {Case{2, 0, 1}, Case{9, 2, 2}, Case{33, 0, 3}, Case{128, 16, 4}}) {
        PlayRoundOptions o;
        o.mode = QStringLiteral("RR");
        o.entrants = c.entrants;
        o.groups = c.groups;
        o.seed = c.seed;
        const PlayRoundResult r = playround::playRound(o);
        ASSERT_TRUE(r.ok) << c.entrants << ": " << r.message.toStdString();
        EXPECT_EQ(r.placed, c.entrants);
        const QVariantList round{r.pokalanId, r.rundenId};
        EXPECT_EQ(count(QStringLiteral("T_RRSchema"), QStringLiteral("Pokalanid = ? AND Rundenid = ?"), round), r.played);
        EXPECT_EQ(count(QStringLiteral("T_RRSchema"), QStringLiteral("Pokalanid = ? AND Rundenid = ? AND games1 + games2 = 0"),
                        round), 0);
        EXPECT_EQ(count(QStringLiteral("T_Tabelle"), QStringLiteral("Pokalanid = ? AND Rundenid = ?"), round), c.entrants);
    }
}

TEST_F(PlayedRounds, RoundRobinWithThreePointsForAWinPutsPointsFirst)
{
    sql("update a_system set sy_ptswin = 3, sy_ptsdraw = 1");
    for (quint32 seed : {5u, 6u, 7u}) {
        PlayRoundOptions o;
        o.mode = QStringLiteral("RR");
        o.entrants = 40;
        o.groups = 8;
        o.seed = seed;
        const PlayRoundResult r = playround::playRound(o);
        ASSERT_TRUE(r.ok) << r.message.toStdString() << "\n" << r.problems.join(QLatin1Char('\n')).toStdString();
        // The settings' points were booked: 3 per decided match, 1 to each
        // side of a drawn one.
        const QVariantList round{r.pokalanId, r.rundenId};
        const qint64 booked =
            scalar("select sum(pointsp) from T_Tabelle where Pokalanid = ? and Rundenid = ?", round).toLongLong();
        const qint64 expected = scalar("select sum(case when games1 = games2 then 2 else 3 end) from T_RRSchema "
                                       "where Pokalanid = ? and Rundenid = ?",
                                       round)
                                    .toLongLong();
        EXPECT_EQ(booked, expected);
        EXPECT_GT(count(QStringLiteral("T_RRSchema"), QStringLiteral("Pokalanid = ? AND Rundenid = ? AND games1 = games2"),
                        round),
                  0);
    }
}

TEST(PlayRoundOptions, CommandLineIsCheckedWhole)
{
    QString error;
    const auto o = playround::parseOptions(
        {"--db", "x.db", "--mode", "dko", "--entrants", "33", "--seed", "5", "--referees", "--groups", "2"}, &error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_EQ(o->mode, QStringLiteral("DKO"));
    EXPECT_EQ(o->entrants, 33);
    EXPECT_EQ(o->seed, 5u);
    EXPECT_TRUE(o->referees);
    EXPECT_EQ(o->groups, 2);
    const QList<QStringList> bad{
        {"--mode", "KO", "--entrants", "8", "--seed", "1"},                      // no database
        {"--db", "x.db", "--mode", "XO", "--entrants", "8", "--seed", "1"},      // no such mode
        {"--db", "x.db", "--mode", "DKO", "--entrants", "65", "--seed", "1"},    // beyond the field
        {"--db", "x.db", "--mode", "KO", "--entrants", "zehn", "--seed", "1"},   // no number
        {"--db", "x.db", "--mode", "KO", "--entrants", "8"},                     // no seed
        {"--db", "x.db", "--mode", "KO", "--entrants", "8", "--seed"},           // value missing
    };
    for (const QStringList& args : bad)
        EXPECT_FALSE(playround::parseOptions(args, &error).has_value()) << args.join(' ').toStdString();
}

TEST_F(PlayedRounds, RoundRobinSetUpTakesTheHeadToHeadCriteriaOnOddSeeds)
{
    for (quint32 seed : {3u, 4u}) {
        PlayRoundOptions o;
        o.mode = QStringLiteral("RR");
        o.entrants = 9;
        o.seed = seed;
        const PlayRoundResult r = playround::playRound(o);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QVariantList round{r.pokalanId, r.rundenId};
        EXPECT_EQ(scalar("select Modus from Pokalanrunden where Pokalanid = ? and Rundenid = ?", round).toString(),
                  QStringLiteral("RR"));
        EXPECT_GT(scalar("select Gruppen from Pokalanrunden where Pokalanid = ? and Rundenid = ?", round).toInt(), 0);
        EXPECT_EQ(scalar("select dvdifp from Pokalanrunden where Pokalanid = ? and Rundenid = ?", round).toInt() != 0,
                  seed % 2 == 1);
        EXPECT_EQ(scalar("select dvdifg from Pokalanrunden where Pokalanid = ? and Rundenid = ?", round).toInt() != 0,
                  seed % 2 == 1);
    }
}

// Killing the player at any moment leaves a sound database: every saved
// result's winner (and in double knock-out its loser) stands in its target
// slot, or the save is not there at all.
TEST(PlayRoundProcess, KilledAtRandomMomentsLeavesNoHalfSave)
{
    test::PromptScript prompts;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(20261212);
    const QString base = dir.filePath(QStringLiteral("base.db"));
    {
        // A complete run prints its line and exits 0; its database, made
        // from the schema, is where every killed run starts.
        QProcess p;
        p.start(QString::fromUtf8(test::kPlayRoundProgram),
                {"--db", base, "--mode", "DKO", "--entrants", "12", "--seed", "4", "--referees"});
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().startsWith("played: "));
    }
    int checkedTotal = 0;  // saves of the killed runs (not of the base round): the test must see some
    for (int kill = 0; kill < 30; ++kill) {
        const QString db = dir.filePath(QStringLiteral("kill%1.db").arg(kill));
        ASSERT_TRUE(QFile::copy(base, db));
        // Where the run is killed, by what its database shows (never by how
        // long it has run, which depends on the machine): at once, once its
        // round has games, or once it has saved a number of results.
        const int stage = kill % 5;
        const int saves = stage < 2 ? 0 : int(rng() % 12);
        QProcess p;
        p.start(QString::fromUtf8(test::kPlayRoundProgram), {"--db", db, "--mode", kill % 2 ? "DKO" : "KO", "--entrants",
                                                       QString::number(10 + kill), "--seed", QString::number(kill),
                                                       "--referees"});
        ASSERT_TRUE(p.waitForStarted(-1));
        if (stage > 0) {
            const QString watch = QStringLiteral("watch%1").arg(kill);
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), watch);
                c.setDatabaseName(db);
                c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
                ASSERT_TRUE(c.open());
                const QString newGames = QStringLiteral(
                    "select count(*), coalesce(sum(Games1 <> Games2), 0) from T_KOSchema where Pokalanid > "
                    "(select min(Pokalanid) from Pokalane)");
                auto reached = [&] {
                    QSqlQuery q(c);
                    if (!q.exec(newGames) || !q.next())
                        return false;
                    return q.value(0).toInt() > 0 && q.value(1).toInt() >= saves;
                };
                // Looked at between short waits for the run's end, which
                // ends the watch as well (a round with fewer results).
                for (int looks = 0; looks < 6000 && p.state() == QProcess::Running && !reached(); ++looks)
                    p.waitForFinished(10);
                c.close();
            }
            QSqlDatabase::removeDatabase(watch);
        }
        p.kill();  // SIGKILL
        ASSERT_TRUE(p.waitForFinished(-1)) << "kill " << kill;
        kdb::Db::setDatabaseFile(db);
        // The killed run's locks (the program's and SQLite's) went with its
        // open files, before the system said it had ended.
        ASSERT_TRUE(kdb::Db::open()) << "kill " << kill << ": " << kdb::Db::lastError().toStdString();
        EXPECT_EQ(kdb::Db::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
            << "kill " << kill;
        auto g = kdb::Db::query(QStringLiteral(
            "select s.Gruppe, s.Spielid, s.Games1, s.Games2, s.Spielerid1, s.Spielerid2, s.Spielid_Gewinner, "
            "s.Spielid_Verlierer, (select m.Modus from Pokalanrunden m where m.Pokalanid = s.Pokalanid and "
            "m.Rundenid = s.Rundenid order by m.id), s.Pokalanid, s.Rundenid from T_KOSchema s where s.Games1 <> "
            "s.Games2 and s.Pokalanid > (select min(Pokalanid) from Pokalane) order by s.id"));
        ASSERT_TRUE(g.has_value());
        while (g->next()) {
            const bool oneWins = g->value(2).toInt() > g->value(3).toInt();
            const int winner = oneWins ? g->value(4).toInt() : g->value(5).toInt();
            const int loser = oneWins ? g->value(5).toInt() : g->value(4).toInt();
            const bool dko = g->value(8).toString() == QLatin1String("DKO");
            for (int side = 0; side < (dko ? 2 : 1); ++side) {
                const auto link = parseLink(g->value(side == 0 ? 6 : 7).toString());
                if (!link)
                    continue;
                const QVariant there = kdb::Db::scalar(
                    QStringLiteral("select Spielerid%1 from T_KOSchema where Pokalanid = ? and Rundenid = ? and "
                                   "Gruppe = ? and Spielid = ?")
                        .arg(link->slot),
                    {g->value(9), g->value(10), link->gruppe, link->spielid});
                EXPECT_EQ(there.toInt(), side == 0 ? winner : loser)
                    << "kill " << kill << ": game " << g->value(0).toInt() << "-" << g->value(1).toInt();
                ++checkedTotal;
            }
        }
        kdb::Db::close();
    }
    EXPECT_GT(checkedTotal, 0);
}

}  // namespace
