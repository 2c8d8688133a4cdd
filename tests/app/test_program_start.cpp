// Started for the first time in an empty folder, the program creates its
// database there; started again, it opens the same file and changes nothing.
// Its start-up window is on the screen before the file opens and says what
// the open does while it takes a while; closed by the user, it ends the
// program.
#include "program_fixture.h"

#include "app/program.h"
#include "foundation/db.h"
#include "foundation/frame/frmsplash.h"
#include "foundation/module1.h"
#include "foundation/progress.h"
#include "foundation/shared_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

using kordavin::test::fileHash;
using namespace kordavin;
using kdb::OpenStage;

namespace {

// The line with which the program says that it is up with its database open.
const QByteArray kRunning = "Kordavin is running on";

// Starts the program from `folder` on the offscreen platform.
void startIn(QProcess& p, const QString& program, const QString& folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, {});
}

// Reads what the program writes on its error output until `what` is in it or
// the program ends, however long that takes on a busy machine. Returns all
// it read.
QByteArray readUntil(QProcess& p, const QByteArray& what)
{
    QByteArray said = p.readAllStandardError();
    while (!said.contains(what) && p.waitForReadyRead(-1))
        said += p.readAllStandardError();
    return said + p.readAllStandardError();
}

// Runs the program from `folder` until it says it is up, then ends it;
// false when it never got there.
bool runOnce(const QString& program, const QString& folder)
{
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    startIn(p, program, folder);
    if (!p.waitForStarted(-1))
        return false;
    const bool up = readUntil(p, kRunning).contains(kRunning) && p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(-1);
    return up;
}

QString copyProgram(const QTemporaryDir& dir)
{
    const QString program = dir.filePath(QStringLiteral("kordavin"));
    if (!QFile::copy(QStringLiteral(KORDAVIN_PROGRAM), program))
        return {};
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

// The number of settings rows in the file, read by a connection of our own;
// -1 when the file cannot be read as a database of the program.
int settingsRows(const QString& db)
{
    int rows = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("select count(*) from a_system")) && q.next())
                rows = q.value(0).toInt();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

}  // namespace

// A first start that is killed while it creates the database leaves nothing
// that stops the next start from creating it.
TEST(Program, FirstStartKilledDuringTheCreationIsHealedByTheNextStart)
{
    // Where the first start is killed, by what its folder shows: the
    // creation has begun, its write is under way, the file has taken its name.
    for (const char* stage : {"pokalan_ml.db*", "pokalan_ml.db.new-journal", "pokalan_ml.db"}) {
        SCOPED_TRACE(stage);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString program = copyProgram(dir);
        ASSERT_FALSE(program.isEmpty());
        const QString db = dir.filePath(QStringLiteral("pokalan_ml.db"));

        QProcess p;
        startIn(p, program, dir.path());
        ASSERT_TRUE(p.waitForStarted(-1));
        auto reached = [&] {
            return !QDir(dir.path()).entryList({QString::fromLatin1(stage)}, QDir::Files).isEmpty();
        };
        // Looked at in short turns until it shows, the program has ended,
        // or a minute has gone by on a very busy machine.
        for (int looks = 0; looks < 300000 && !reached() && p.state() == QProcess::Running; ++looks)
            QThread::usleep(200);
        p.kill();
        p.waitForFinished(-1);

        ASSERT_TRUE(runOnce(program, dir.path()));
        EXPECT_EQ(settingsRows(db), 1);
        EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral(".new")));
    }
}

TEST(Program, FirstStartCreatesTheDatabaseAndASecondStartChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = copyProgram(dir);
    ASSERT_FALSE(program.isEmpty());
    const QString db = dir.filePath(QStringLiteral("pokalan_ml.db"));

    ASSERT_TRUE(runOnce(program, dir.path()));
    ASSERT_TRUE(QFileInfo::exists(db));
    const QByteArray first = fileHash(db);
    EXPECT_GT(QFileInfo(db).size(), 100 * 1024);

    ASSERT_TRUE(runOnce(program, dir.path()));
    EXPECT_EQ(fileHash(db), first);
}

// A double click too many on the icon: the second copy of the program on the
// same folder is refused and the first goes on with an unchanged file. A copy
// that ended without closing (killed, as a crash ends it) locks nobody out.
TEST(Program, ASecondCopyOnTheSameFolderIsRefusedAndACrashedOneLocksNobodyOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = copyProgram(dir);
    ASSERT_FALSE(program.isEmpty());
    const QString db = dir.filePath(QStringLiteral("pokalan_ml.db"));
    auto start = [&](QProcess& p) {
        p.setReadChannel(QProcess::StandardError);
        startIn(p, program, dir.path());
        return p.waitForStarted(-1);
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(readUntil(first, kRunning).contains(kRunning));
    ASSERT_EQ(first.state(), QProcess::Running);
    const QByteArray settled = fileHash(db);

    QProcess second;
    ASSERT_TRUE(start(second));
    const QByteArray said = readUntil(second, "in use by another copy");
    EXPECT_TRUE(said.contains("in use by another copy")) << said.toStdString();
    EXPECT_FALSE(said.contains(kRunning)) << said.toStdString();
    // It waits for its message to be read; the first copy is still there.
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(-1);
    EXPECT_EQ(fileHash(db), settled);

    first.kill();  // ends like a crash: no closing of any kind
    first.waitForFinished(-1);
    QProcess third;
    ASSERT_TRUE(start(third));
    const QByteArray thirdSaid = readUntil(third, kRunning);
    EXPECT_TRUE(thirdSaid.contains(kRunning)) << thirdSaid.toStdString();
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_FALSE(thirdSaid.contains("in use by another copy")) << thirdSaid.toStdString();
    third.kill();
    third.waitForFinished(-1);
}

namespace {

// Counts the paints of the start-up window (of it or anything on it), with
// what it said of the open at each (empty: nothing).
class SplashPaints : public QObject {
public:
    SplashPaints() { qApp->installEventFilter(this); }
    ~SplashPaints() override { qApp->removeEventFilter(this); }
    int count = 0;
    QStringList said;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        if (auto* s = qobject_cast<frmSplash*>(static_cast<QWidget*>(o)->window())) {
            ++count;
            said << (s->lblStatus()->isVisible() ? s->lblStatus()->text() : QString());
        }
        return false;
    }
};

// The start-up window shown now (while it loads, before the registry knows it).
frmSplash* shownSplash()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

bool onScreen(QWidget* w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }


class StartWindow : public test::ProgramFixture {
protected:
    void TearDown() override
    {
        frmSplash::setOpener({});
        kdb::Db::setBusyTimeout(5000);
        ProgramFixture::TearDown();
    }
};

}  // namespace

// Fault: the start-up window came only once the file was open, after seconds
// of nothing on an older file. It is painted before the open begins, shows
// what the open tells (in the language of the file's settings, the file's own
// texts not being readable yet) and repaints as it goes on; "Skip Intro" and
// the wait come once the file is open.
TEST_F(StartWindow, IsPaintedBeforeTheOpenAndFollowsWhatTheOpenTells)
{
    struct Case {
        int language;
        const char* waiting;
        const char* upgrading;
        const char* inStep;
    };
    const Case cases[] = {
        {1, "Kordavin wartet", "Die Datenbank wird auf den Stand dieser Version gebracht",
         "Platzierungen und Punkte werden"},
        {2, "Kordavin is waiting", "The database is being brought up to date", "Placings and points are"},
    };
    QDateTime now(QDate(2026, 5, 1), QTime(10, 0, 0));
    Clock::setNow([&] { return now; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {c.language});
        const QString suffix = c.language == 1 ? QStringLiteral("de") : QStringLiteral("en");
        SplashPaints paints;
        bool opened = false;
        frmSplash::setOpener([&] {
            frmSplash* s = shownSplash();
            EXPECT_TRUE(s && onScreen(s)) << "not on the screen as the open begins";
            EXPECT_GT(paints.count, 0) << "not painted as the open begins";
            if (!s)
                return false;
            EXPECT_FALSE(s->lblIntro()->isVisible());
            EXPECT_FALSE(s->lblStatus()->isVisible()) << "an open that tells nothing shows nothing";
            s->lblIntro_Click();  // "Skip Intro" does nothing while the file opens
            EXPECT_FALSE(s->finished());

            // A stage shows at once, its progress as the clock goes on.
            struct Step {
                OpenStage stage;
                qint64 done, total;
                int seconds;       // the clock moved on before the step
                const char* text;
                int percent;       // -1: how far is not said
                bool repainted;
            };
            const Step steps[] = {
                {OpenStage::Upgrading, 0, 400, 0, c.upgrading, 0, true},
                {OpenStage::Upgrading, 100, 400, 1, c.upgrading, 25, true},
                {OpenStage::Upgrading, 200, 400, 0, c.upgrading, 50, false},
                {OpenStage::BringingInStep, 3, 0, 0, c.inStep, -1, true},
                {OpenStage::BringingInStep, 1, 4, 1, c.inStep, 25, true},
                {OpenStage::Waiting, 500, 5000, 0, c.waiting, 10, true},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.percent);
                now = now.addSecs(step.seconds);
                const int before = paints.count;
                kdb::Db::reportOpenProgress(step.stage, step.done, step.total);
                EXPECT_TRUE(s->lblStatus()->isVisible());
                EXPECT_TRUE(s->lblStatus()->text().contains(QString::fromUtf8(step.text)))
                    << s->lblStatus()->text().toStdString();
                EXPECT_TRUE(s->progress()->isVisible());
                EXPECT_EQ(s->progress()->showsText() ? s->progress()->percent() : -1, step.percent);
                if (step.repainted) {
                    EXPECT_GT(paints.count, before) << "not repainted";
                }
                if (step.stage == OpenStage::Upgrading && step.percent == 25)
                    test::grabToPng(s, QStringLiteral("start_upgrading_") + suffix);
                if (step.stage == OpenStage::Waiting)
                    test::grabToPng(s, QStringLiteral("start_waiting_") + suffix);
                EXPECT_FALSE(s->finished());
            }
            opened = Module1::OpenDatabase();
            return opened;
        });
        QPointer<frmSplash> w = frmSplash::start();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(w);
        frmSplash* s = w.data();
        EXPECT_FALSE(s->lblStatus()->isVisible());
        EXPECT_FALSE(s->progress()->isVisible());
        EXPECT_TRUE(s->lblIntro()->isVisible());
        s->lblIntro_Click();
        EXPECT_TRUE(s->finished()) << "Skip Intro does nothing once the file is open";
        settle();
        EXPECT_TRUE(w.isNull());
        DemoMDI* m = frame::mainWindow();
        ASSERT_TRUE(m);
        m->unload();
        settle();
        delete m;
        settle();
    }
}

// Fault: while another program held the file, nothing showed for seconds. The
// start-up window says that it waits for the file, in both languages (the
// settings cannot be read while the file is held), and repaints while it
// waits; then the start goes on once the file is free, or, when the wait
// ends first, the file is said to be in use and the program goes no further.
TEST_F(StartWindow, AFileHeldByAnotherProgramShowsTheWaitWhileItWaits)
{
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed);
        ASSERT_TRUE(Module1::OpenDatabase());
        test::OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        kdb::Db::setBusyTimeout(freed ? 600000 : 200);
        SplashPaints paints;
        // What the window said while it was on the screen, looked at while
        // the open lets events through.
        QStringList said;
        const QWidget* splash = nullptr;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            frmSplash* s = shownSplash();
            if (!s || !onScreen(s) || !s->lblStatus()->isVisible())
                return;
            if (said.isEmpty())
                test::grabToPng(s, QStringLiteral("start_waiting_both"));
            splash = s;
            said << s->lblStatus()->text();
            if (freed)
                other.release();
        });
        look.start();
        prompts_->clear();
        QPointer<frmSplash> w = frmSplash::start();
        look.stop();
        const QString waiting = frmSplash::stageText(OpenStage::Waiting, 0);
        ASSERT_FALSE(said.isEmpty()) << "the wait was not shown";
        EXPECT_EQ(said.first(), waiting);
        EXPECT_TRUE(paints.said.contains(waiting)) << "not painted while it waits";
        if (freed) {
            EXPECT_TRUE(w);
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            EXPECT_TRUE(kdb::Db::isOpen());
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->lblIntro()->isVisible());
            w->close();
        } else {
            EXPECT_FALSE(w);
            ASSERT_EQ(prompts_->count(), 1);
            EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("von einem anderen Programm benutzt")))
                << prompts_->lastText().toStdString();
            EXPECT_EQ(prompts_->log().last().owner, splash) << "the message is not above the start-up window";
            EXPECT_FALSE(kdb::Db::isOpen());
        }
        settle();
    }
}

namespace {

// Ends the event loop (code 2) should it still run a number of turns after
// it was armed: a program left running without a window is caught so,
// without a clock, however fast the machine.
class LoopGuard {
public:
    LoopGuard()
    {
        turn_.setInterval(0);
        QObject::connect(&turn_, &QTimer::timeout, [this] {
            if (--left_ > 0)
                return;
            turn_.stop();
            fired = true;
            QCoreApplication::exit(2);
        });
    }
    void arm() { turn_.start(); }
    bool fired = false;

private:
    QTimer turn_;
    int left_ = 1000;
};

class Splash : public StartWindow {};

}  // namespace

// Fault: closing the start-up window (its close box, Alt+F4, the taskbar)
// took the window away and left the program running without one, holding
// its file: the next start was refused as a second copy. Closed while the
// file opens, the window stays until the open is over, then the program
// ends; closed while it waits, the program ends at once, once. Its event
// loop ends, no main window comes, and another copy of the program opens
// the file.
TEST_F(Splash, ClosingTheStartWindowEndsTheProgram)
{
    const QString program = copyProgram(*dir_);
    ASSERT_FALSE(program.isEmpty());
    // The wait never ends by itself.
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0)); });
    // The program's own end: the event loop ends.
    int ends = 0;
    frame::setQuitHandler([&ends] {
        ++ends;
        QCoreApplication::exit(0);
    });
    for (const bool whileOpening : {true, false}) {
        SCOPED_TRACE(whileOpening ? "closed while the file opens" : "closed while it waits");
        ends = 0;
        LoopGuard guard;
        // A close as the window system gives it (the window manager's close,
        // Alt+F4).
        const auto closeIt = [&guard](frmSplash* s) {
            guard.arm();
            return s->windowHandle()->close();
        };
        bool stayedWhileOpening = false;
        frmSplash::setOpener([&] {
            if (frmSplash* s = shownSplash(); s && whileOpening) {
                closeIt(s);
                stayedWhileOpening = onScreen(s);
            }
            return Module1::OpenDatabase();
        });
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            frmSplash* s = shownSplash();
            if (s && s->lblIntro()->isVisible()) {
                look.stop();
                closeIt(s);
            }
        });
        if (!whileOpening)
            look.start();
        const int code = runProgram();
        look.stop();
        EXPECT_FALSE(guard.fired) << "the program runs on after its start-up window was closed";
        EXPECT_EQ(code, 0);
        // Closed while it waits, the window is the program's last, and the
        // program ends through the one rule for that, once.
        EXPECT_EQ(ends, whileOpening ? 0 : 1);
        if (whileOpening) {
            EXPECT_TRUE(stayedWhileOpening) << "the window went while the file opened";
        }
        EXPECT_EQ(frame::mainWindow(), nullptr);
        EXPECT_EQ(shownSplash(), nullptr);
        EXPECT_TRUE(runOnce(program, dir_->path())) << "another start does not open the file";
        settle();
    }
}

// Fault: with the file held by another program as the program started, the
// start-up window closed while the open waited: when the open gave up, its
// message came above the start-up window, and the program stayed, holding
// its file, until someone answered it. Closed while the open waits, the
// program ends as soon as the open is over, whether the file stays held (the
// open gives up) or is freed (the file opens): no message box comes, no main
// window, and the next start opens the file.
TEST_F(Splash, ClosingTheStartWindowWhileTheOpenWaitsEndsTheProgram)
{
    const QString program = copyProgram(*dir_);
    ASSERT_FALSE(program.isEmpty());
    Clock::setNow([] { return QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0)); });
    // The program's own end: the event loop ends.
    frame::setQuitHandler({});
    // The program's real message boxes; one that comes up is counted and
    // closed, so that the program can go on.
    prompts_->setAnswering(false);
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "the file freed after the close" : "the file held past the open's wait");
        kdb::Db::close();
        test::OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        kdb::Db::setBusyTimeout(2000);
        LoopGuard guard;
        int boxes = 0;
        bool closedWhileWaiting = false;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->done(QMessageBox::Ok);
                return;
            }
            frmSplash* s = shownSplash();
            if (closedWhileWaiting || !s || !s->lblStatus()->isVisible())
                return;
            // The open waits for the file: the window closed as the window
            // system closes it.
            closedWhileWaiting = true;
            guard.arm();
            s->windowHandle()->close();
            if (freed)
                other.release();
        });
        look.start();
        const int code = runProgram();
        look.stop();
        other.release();
        ASSERT_TRUE(closedWhileWaiting);
        EXPECT_FALSE(guard.fired) << "the program runs on after its start-up window was closed";
        EXPECT_EQ(boxes, 0) << "a message came after the start-up window was closed";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(frame::mainWindow(), nullptr);
        EXPECT_EQ(shownSplash(), nullptr);
        EXPECT_FALSE(kdb::Db::isOpen());
        EXPECT_TRUE(runOnce(program, dir_->path())) << "another start does not open the file";
        settle();
    }
}
