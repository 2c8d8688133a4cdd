// Started for the first time in an empty folder, the program creates its
// database there; started again, it opens the same file and changes nothing.
#include "test_support.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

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

}  // namespace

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
