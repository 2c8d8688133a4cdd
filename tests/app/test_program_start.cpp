// Started for the first time in an empty folder, the program creates its
// database there; started again, it opens the same file and changes nothing.
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

using kordavin::test::fileHash;

namespace {

// Runs the program from `folder` for a moment, then ends it.
bool runOnce(const QString& program, const QString& folder, const QString& db)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, {});
    if (!p.waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    // The file is there and no write is under way.
    while ((!QFileInfo::exists(db) || QFileInfo::exists(db + QStringLiteral("-journal")))
           && t.elapsed() < 30000)
        QThread::msleep(50);
    QThread::msleep(1500);  // the start-up window is up and the file is settled
    const bool running = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(5000);
    return running;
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
    for (int delayMs : {0, 10, 40}) {
        SCOPED_TRACE(delayMs);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString program = copyProgram(dir);
        ASSERT_FALSE(program.isEmpty());
        const QString db = dir.filePath(QStringLiteral("pokalan_ml.db"));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        // Kill once the creation has begun: any file of the database shows up.
        auto begun = [&] {
            for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("pokalan_ml.db*")}, QDir::Files))
                if (!f.isEmpty())
                    return true;
            return false;
        };
        while (!begun() && t.elapsed() < 30000)
            QThread::usleep(200);
        QThread::msleep(delayMs);
        p.kill();
        p.waitForFinished(5000);

        ASSERT_TRUE(runOnce(program, dir.path(), db));
        EXPECT_EQ(settingsRows(db), 1);
        EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral(".new")));
    }
}

TEST(Program, FirstStartCreatesTheDatabaseAndASecondStartChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("kordavin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORDAVIN_PROGRAM), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString db = dir.filePath(QStringLiteral("pokalan_ml.db"));

    ASSERT_TRUE(runOnce(program, dir.path(), db));
    ASSERT_TRUE(QFileInfo::exists(db));
    const QByteArray first = fileHash(db);
    EXPECT_GT(QFileInfo(db).size(), 100 * 1024);

    ASSERT_TRUE(runOnce(program, dir.path(), db));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, {});
        return p.waitForStarted(10000);
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    QElapsedTimer t;
    t.start();
    while ((!QFileInfo::exists(db) || QFileInfo::exists(db + QStringLiteral("-journal"))) && t.elapsed() < 30000)
        QThread::msleep(50);
    QThread::msleep(500);
    ASSERT_EQ(first.state(), QProcess::Running);
    const QByteArray settled = fileHash(db);

    QProcess second;
    ASSERT_TRUE(start(second));
    QByteArray said;
    t.restart();
    while (!said.contains("in use by another copy") && t.elapsed() < 30000) {
        second.waitForReadyRead(200);
        said += second.readAllStandardError();
    }
    EXPECT_TRUE(said.contains("in use by another copy")) << said.toStdString();
    // It waits for its message to be read; the first copy is still there.
    EXPECT_EQ(first.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(5000);
    EXPECT_EQ(fileHash(db), settled);

    first.kill();  // ends like a crash: no closing of any kind
    first.waitForFinished(5000);
    QProcess third;
    ASSERT_TRUE(start(third));
    QThread::msleep(2500);
    const QByteArray thirdSaid = third.readAllStandardError();
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_FALSE(thirdSaid.contains("in use by another copy")) << thirdSaid.toStdString();
    third.kill();
    third.waitForFinished(5000);
}
