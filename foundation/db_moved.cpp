// A file moved, replaced or deleted under the program, and the program's
// commits kept out of a write-ahead log.
//
// Sync tools and restores put a file in place by renaming it over the one
// the program has open. The connection goes on with the file it opened,
// which then no longer is the one at that place: what the windows would
// read is the file taken away, and what would be saved would land where
// nobody finds it, or, through what SQLite keeps beside the path, in the
// new file. So at every look for other programs' commits (a read's
// picture, a transaction's begin), once more before a commit and right
// after it the connection asks whether its path still names the file it
// opened: SQLite compares the file it holds with the one at the path it
// resolved at the open (SQLITE_FCNTL_HAS_MOVED), and the path as the
// program names it is looked at too, since a symbolic link on the way may
// have been repointed since. A look that says the file moved is looked at
// again after a short pause (a network share's hiccup fails one look).
// Once it moved, nothing more is read or written through the connection
// until the program is started again, and nothing at the path or beside it
// is touched: no checkpoint, no log, none at the close either. Every action
// is refused with one message that says so.
//
// SQLite names the rollback journal, the write-ahead log (-wal) and its
// index (-shm) after the path, and whoever opens the file now at that place
// applies a -wal found beside it and shares the -shm with every connection
// that still has one open. A rollback journal lies there only while a
// transaction writes, and SQLite opens none once the file has moved. A WAL
// file keeps its commits in the -wal until a checkpoint copies them into the
// file. So where no other program has the file open, the open gives a WAL
// file a rollback journal (journal_mode DELETE, which SQLite grants only
// then): nothing of the program's ever lies in a log. Where another program
// has it open in WAL mode (or sets it so later), every commit of the
// program is checkpointed right after it and the log emptied (TRUNCATE),
// without waiting; where another program's reader or writer keeps that
// from completing, it is tried again while the program is idle and at the
// close, never once the file moved. Not at the next commit: a checkpoint
// goes through the whole log each time, which grows with every save for
// as long as the reader stays.
#include "db_internal.h"

#include "seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kdb {

using namespace detail;

namespace {

// How long a look that says the file moved waits before it looks again.
constexpr int kLookAgainAfterMs = 50;
// How often a log that could not be emptied is tried again while the
// program is idle.
constexpr int kEmptyAgainAfterMs = 1000;

// The device and number of the file the path the connection opened names
// now, through every symbolic link; nothing where the look fails. Through
// SQLite's own status call, which it uses for its look too (and tests may
// replace).
std::optional<std::pair<quint64, quint64>> fileAtThePath()
{
#ifdef Q_OS_UNIX
    using StatusCall = int (*)(const char*, struct stat*);
    StatusCall call = ::stat;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs && vfs->iVersion >= 3 && vfs->xGetSystemCall)
        if (const sqlite3_syscall_ptr own = vfs->xGetSystemCall(vfs, "stat"))
            call = reinterpret_cast<StatusCall>(own);
    struct stat status {};
    if (call(st().openedPath.constData(), &status) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(quint64(status.st_dev), quint64(status.st_ino));
#else
    return std::pair<quint64, quint64>(0, 0);
#endif
}

// One look: whether the path no longer names the file the connection has
// open.
bool looksMoved(sqlite3* handle)
{
    int moved = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return true;
    if (!st().openedFile)
        return false;
    return fileAtThePath() != st().openedFile;
}

// Once the file moved: nothing the connection still does touches the path.
// No write (query_only), and no checkpoint at the close, which would copy
// the log beside the path, now the new file's, into the file taken away and
// delete it.
void keepOffThePath(sqlite3* handle)
{
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int keep = 1;
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    QSqlQuery(Db::connection()).exec(QStringLiteral("PRAGMA query_only = 1"));
}

// Whether the log may be emptied now: the connection is in no transaction
// (a picture's or an action's), no wait, open or look is under way.
bool mayEmptyNow(sqlite3* handle)
{
    return handle && sqlite3_get_autocommit(handle) != 0 && !st().picture && !st().inWait && !st().opening &&
           !st().catchingUp && st().transactionDepth == 0;
}

// A log that could not be emptied is tried again once the program is idle:
// by the event loop's timer, every kEmptyAgainAfterMs while it stays so.
void tryAgainWhenIdle()
{
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kEmptyAgainAfterMs);
        QObject::connect(timer, &QTimer::timeout, app, [] {
            if (!st().logHoldsOurs || st().moved)
                return;
            if (mayEmptyNow(handleOf(Db::connection())))
                emptyTheLog();
            else
                tryAgainWhenIdle();
        });
    }
    if (!timer->isActive())
        timer->start();
}

}  // namespace

namespace detail {

QString movedText()
{
    return tr("msgboxdbmoved",
              "Ein anderes Programm hat die Datenbankdatei verschoben, ersetzt oder gelöscht; es wurde nichts "
              "gespeichert, und Kordavin liest die Datei nicht mehr. Bitte Kordavin neu starten, um die Datei zu "
              "öffnen, die jetzt an dieser Stelle liegt (liegt dort keine, legt Kordavin eine neue, leere an):\n"
              "Another program moved, replaced or deleted the database file; nothing was saved, and Kordavin no "
              "longer reads the file. Please restart Kordavin to open the file that is now at that place (where "
              "there is none, Kordavin creates a new, empty one):") +
           QLatin1Char(' ') + Db::databaseFile();
}

void noteTheOpenedFile()
{
    st().openedPath = QFile::encodeName(Db::databaseFile());
    st().openedFile = fileAtThePath();
}

void leaveTheLog(QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    if (!handle)
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next() ||
        q.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
        return;
    q.finish();
    // SQLite grants it only where no other connection has the file open,
    // at once or not at all: no wait.
    sqlite3_busy_handler(handle, nullptr, nullptr);
    const bool left = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
                      q.value(0).toString().compare(QStringLiteral("delete"), Qt::CaseInsensitive) == 0;
    q.finish();
    sqlite3_busy_handler(handle, waitForTheFile, nullptr);
    if (left)
        qCInfo(lcDatabase) << "the file, kept in WAL mode, is kept with a rollback journal from now on";
    else
        qCInfo(lcDatabase).noquote() << "the file stays in WAL mode: another program has it open"
                                     << q.lastError().text();
}

bool fileMoved()
{
    if (st().moved)
        return true;
    sqlite3* handle = handleOf(Db::connection());
    if (!handle || !looksMoved(handle))
        return false;
    kordavin::wait::Pause(kLookAgainAfterMs);
    if (!looksMoved(handle)) {
        qCInfo(lcDatabase).noquote() << "one look at" << Db::databaseFile()
                                     << "failed; looked at again, it names the file the program opened";
        return false;
    }
    st().moved = true;
    qCWarning(lcDatabase).noquote() << Db::databaseFile()
                                    << "no longer names the file the program opened; nothing more is read or written";
    keepOffThePath(handle);
    return true;
}

bool refusedAsMoved(bool read)
{
    if (!fileMoved())
        return false;
    fail(movedText(), {}, read);
    return true;
}

void emptyTheLogAfterACommit()
{
    if (st().logHoldsOurs)
        tryAgainWhenIdle();
    else
        emptyTheLog();
}

void emptyTheLog()
{
    sqlite3* handle = handleOf(Db::connection());
    // A file open for reading only has no commits of the program's.
    if (!handle || st().readOnly) {
        st().logHoldsOurs = false;
        return;
    }
    // The log beside the path is no longer the connection's.
    if (fileMoved())
        return;
    sqlite3_busy_handler(handle, nullptr, nullptr);
    // Nothing (frames -1) where the file keeps a rollback journal.
    int frames = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
    sqlite3_busy_handler(handle, waitForTheFile, nullptr);
    st().logHoldsOurs = rc != SQLITE_OK;
    if (rc != SQLITE_OK) {
        qCInfo(lcDatabase) << "the write-ahead log could not be emptied yet:" << sqlite3_errmsg(handle);
        tryAgainWhenIdle();
    }
}

}  // namespace detail

}  // namespace kdb
