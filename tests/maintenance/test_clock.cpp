/*
 * Checks the parser for daytime replies, the angles of the clock hands and the synchronisation run
 * by the clock window. The synchronisation tests put a LoopbackServer in place of the time server
 * and a lambda in place of the setter for the system clock, so the time to be set is only
 * recorded. The window reports its result through the synchronised signal, which comes out of the
 * event loop. The tests therefore set server, time-out and setter first, then click, wait with
 * waitUntil and only then look at the labels.
 */
#include "loopback_server.h"
#include "maintenance/daytime.h"
#include "maintenance/maintenance_windows.h"
#include "test_support.h"

#include <QLabel>
#include <cmath>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

TEST(Daytime, ReplyLinesAreReadStrictly)
{
    const DaytimeReading ok = parseDaytimeReply("\n53784 06-02-17 09:15:42 00 0 0 538.2 UTC(NIST) * \n");
    ASSERT_TRUE(ok.utc.has_value());
    EXPECT_EQ(*ok.utc, QDateTime(QDate(2006, 2, 17), QTime(9, 15, 42), Qt::UTC));
    // Two-digit years are read as 20yy, so 99 is 2099 and not 1999.
    EXPECT_EQ(parseDaytimeReply("1 99-12-31 23:59:59").utc->date().year(), 2099);
    // The entries cover missing fields, month 13, 30 February, hour 24, minute 60, one-digit month
    // and day, missing seconds, slashes for dashes and letters for digits.
    for (const char* bad : {"", "53784", "53784 06-02-17", "x 06-13-01 10:00:00", "x 06-02-30 10:00:00",
                            "x 06-02-17 24:00:00", "x 06-02-17 10:60:00", "x 6-2-17 10:00:00", "x 06-02-17 10:00",
                            "x 06/02/17 10:00:00", "x ab-cd-ef 10:00:00"}) {
        const DaytimeReading r = parseDaytimeReply(QString::fromLatin1(bad));
        EXPECT_FALSE(r.utc.has_value()) << bad;
        EXPECT_FALSE(r.error.isEmpty()) << bad;
    }
}

TEST(ClockHands, AnglesAtFixedTimes)
{
    // Angles are radians counted from 3 o'clock. At 15:30 the cosine of the hour hand is 1, so it
    // points exactly at the 3: the minutes do not move it on towards the 4.
    const HandAngles at1530 = handAngles(15, 30, 0);
    EXPECT_NEAR(std::cos(at1530.hour), 1.0, 1e-9);   // 3 o'clock
    EXPECT_NEAR(std::sin(at1530.minute), 1.0, 1e-9); // 6 o'clock (y grows downward)
    const HandAngles midnight = handAngles(0, 0, 0);
    for (double a : {midnight.hour, midnight.minute, midnight.second})
        EXPECT_NEAR(std::sin(a), -1.0, 1e-9);  // straight up
}

class ClockSync : public test::DbFixture {
protected:
    // Setter, server and time-out outlast a single test. The setter of a test may also hold
    // references to that test's local variables, so it has to go before another test runs.
    void TearDown() override
    {
        SystemClockSeam::setSetter({});
        setTimeServer({}, 0);
        setTimeServerTimeoutMs(0);
        test::DbFixture::TearDown();
    }
};

TEST_F(ClockSync, AnswerSetsTheClockThroughTheSeamOnlyWhenWellFormed)
{
    setTimeServerTimeoutMs(60000);  // an answering server is never too late, however busy the machine
    struct Case { QByteArray reply; bool sets; };
    const Case cases[] = {
        {"\n53784 06-02-17 09:15:42 00 0 0 538.2 UTC(NIST) * \n", true},
        {"53784 06-02-1", false},
        {"garbage without date\n", false},
    };
    for (const Case& c : cases) {
        test::LoopbackServer server(c.reply, false);
        setTimeServer(QStringLiteral("127.0.0.1"), server.port());
        QVector<QDateTime> set;
        // An empty return text means that the clock was set; any other text is the reason for a
        // refusal, as the next test uses it.
        SystemClockSeam::setSetter([&](const QDateTime& utc) {
            set.append(utc);
            return QString();
        });
        ClockWindow w;
        QVector<bool> outcomes;
        QObject::connect(&w, &ClockWindow::synchronised, &w, [&](bool ok) { outcomes.append(ok); });
        w.updateClicked();
        w.updateClicked();  // a second click while connecting changes nothing
        // The wait is twice the window's own time-out, so a stuck connection would still be
        // reported by the window before the test gives up.
        ASSERT_TRUE(test::waitUntil([&] { return !outcomes.isEmpty(); }, 120000)) << c.reply.constData();
        EXPECT_EQ(outcomes.first(), c.sets);
        EXPECT_EQ(set.size(), c.sets ? 1 : 0);
        if (c.sets) {
            EXPECT_EQ(set.first(), QDateTime(QDate(2006, 2, 17), QTime(9, 15, 42), Qt::UTC));
        }
        // The test never shows the window, so isVisible would be false for every label; isHidden
        // reads the label's own state.
        EXPECT_EQ(w.doneLabel()->isHidden(), !c.sets);
        EXPECT_FALSE(w.statusLabel()->text().isEmpty());
    }
}

TEST_F(ClockSync, RefusedClockAndSilentServerAreReported)
{
    setTimeServerTimeoutMs(60000);  // until the silent server: only it runs into the time-out
    test::LoopbackServer server("1 06-02-17 09:15:42\n", false);
    setTimeServer(QStringLiteral("127.0.0.1"), server.port());
    SystemClockSeam::setSetter([](const QDateTime&) { return QStringLiteral("Das Programm hat nicht das Recht, die Systemzeit zu stellen."); });
    ClockWindow w;
    QVector<bool> outcomes;
    QObject::connect(&w, &ClockWindow::synchronised, &w, [&](bool ok) { outcomes.append(ok); });
    w.updateClicked();
    ASSERT_TRUE(test::waitUntil([&] { return !outcomes.isEmpty(); }, 120000));
    EXPECT_FALSE(outcomes.first());
    EXPECT_TRUE(w.doneLabel()->isHidden());
    EXPECT_TRUE(w.statusLabel()->text().contains(QStringLiteral("nicht das Recht")));

    // This server accepts the connection but neither writes nor closes it, so only the 300 ms
    // time-out can end the attempt.
    test::LoopbackServer silent("", false, true);
    setTimeServer(QStringLiteral("127.0.0.1"), silent.port());
    setTimeServerTimeoutMs(300);
    // The result of the refused run is still in the list; without clearing it the wait would end
    // at once and the old result would be checked.
    outcomes.clear();
    w.updateClicked();
    ASSERT_TRUE(test::waitUntil([&] { return !outcomes.isEmpty(); }, 120000));
    EXPECT_FALSE(outcomes.first());
    EXPECT_TRUE(w.statusLabel()->text().contains(QStringLiteral("nicht rechtzeitig")));
}

}  // namespace
