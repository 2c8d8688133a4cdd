// Started for the first time in an empty folder, the program creates its
// database there; started again, it opens the same file and changes nothing.
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

using kordavin::test::fileHash;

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
// the program ends; a minute at most, however busy the machine. Returns all
// it read.
QByteArray readUntil(QProcess& p, const QByteArray& what)
{
    QByteArray said;
    for (int looks = 0; looks < 600 && !said.contains(what); ++looks) {
        if (p.state() != QProcess::Running && !p.bytesAvailable())
            break;
        p.waitForReadyRead(100);
        said += p.readAllStandardError();
    }
    return said;
}

// Runs the program from `folder` until it says it is up, then ends it;
// false when it never got there.
bool runOnce(const QString& program, const QString& folder)
{
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    startIn(p, program, folder);
    if (!p.waitForStarted(10000))
        return false;
    const bool up = readUntil(p, kRunning).contains(kRunning) && p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(10000);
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
        ASSERT_TRUE(p.waitForStarted(10000));
        auto reached = [&] {
            return !QDir(dir.path()).entryList({QString::fromLatin1(stage)}, QDir::Files).isEmpty();
        };
        // Looked at in short turns until it shows, the program has ended,
        // or a minute has gone by on a very busy machine.
        for (int looks = 0; looks < 300000 && !reached() && p.state() == QProcess::Running; ++looks)
            QThread::usleep(200);
        p.kill();
        p.waitForFinished(10000);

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
        return p.waitForStarted(10000);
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
    second.waitForFinished(10000);
    EXPECT_EQ(fileHash(db), settled);

    first.kill();  // ends like a crash: no closing of any kind
    first.waitForFinished(10000);
    QProcess third;
    ASSERT_TRUE(start(third));
    const QByteArray thirdSaid = readUntil(third, kRunning);
    EXPECT_TRUE(thirdSaid.contains(kRunning)) << thirdSaid.toStdString();
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_FALSE(thirdSaid.contains("in use by another copy")) << thirdSaid.toStdString();
    third.kill();
    third.waitForFinished(10000);
}
