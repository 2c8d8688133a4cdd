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
// from completing, it is tried again while the program is idle (about once
// a second, by the clock) and at the close, never once the file moved. Not
// at the next commit: a checkpoint goes through the whole log each time,
// which grows with every save for as long as the reader stays. That the log
// could not be emptied goes to the log once for as long as it stays so (a
// reader's stay), not at every try.
//
// While the log holds commits of the program's, a file put in place at the
// path reads through that log: the pages the program's saves changed read
// as in the file it replaced, with those saves, so its own changes there are
// lost, and where the two files differ beyond that it reads as damaged; the
// log outlasts the program (SQLite leaves a moved file's log alone at the
// close). Nothing the program can do then helps, so the organiser closes
// every program that has the file open, Kordavin too, before a restore or a
// sync. The message of a move says that a save may have reached the file
// now at the path where one lay in the log when the move was seen, or went
// into it in the commit during which the file moved.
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
// How long after a try that could not empty the log (or found the program
// busy) it is tried again while the program is idle, by the clock.
constexpr qint64 kEmptyAgainAfterMs = 1000;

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
// No write (query_only), and no checkpoint of the program's (emptyTheLog
// looks first). The close needs nothing more: SQLite's own close
// checkpoints a WAL file, and deletes its -wal and -shm, only where its path
// still names the file (it looks itself, SQLITE_FCNTL_HAS_MOVED), and leaves
// the log beside a moved file as it is.
void keepOffThePath()
{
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
// by the event loop's timer, kEmptyAgainAfterMs by the clock after the last
// try (at most that long by the timer), for as long as it stays so. A try
// that finds the program busy is put off the same way, never given up.
void tryAgainWhenIdle()
{
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, app, [] {
            if (!st().logHoldsOurs || st().moved)
                return;
            // The next try, should this one not empty the log.
            st().emptyAgainAt = kordavin::Clock::now().addMSecs(kEmptyAgainAfterMs);
            if (mayEmptyNow(handleOf(Db::connection())))
                emptyTheLog();
            else
                tryAgainWhenIdle();
        });
    }
    if (timer->isActive())
        return;
    const qint64 due = st().emptyAgainAt.isValid() ? kordavin::Clock::now().msecsTo(st().emptyAgainAt)
                                                   : kEmptyAgainAfterMs;
    timer->start(int(qBound<qint64>(0, due, kEmptyAgainAfterMs)));
}

// Called by SQLite after each commit of the connection's that went into a
// write-ahead log. It notes that the log holds a commit of the program's
// (until emptyTheLog empties it) and nothing else: the program empties the
// log itself after every commit, so SQLite's own automatic checkpoint, which
// this hook replaces, is not needed.
int committedToTheLog(void*, sqlite3*, const char*, int)
{
    st().committedToLog = true;
    return SQLITE_OK;
}

}  // namespace

namespace detail {

QString movedText()
{
    // A save of the program's lay in the write-ahead log beside the path
    // when the move was seen: whoever opens the file now at the path reads
    // it through that log.
    if (st().movedWithOursInLog)
        return tr("msgboxdbmovedlog",
                  "Ein anderes Programm hat die Datenbankdatei verschoben, ersetzt oder gelöscht, während ein "
                  "weiteres Programm ihr Write-Ahead-Log offen hielt. Was Kordavin gespeichert hat, kann in die "
                  "Datei gelangt sein, die jetzt an dieser Stelle liegt: wo Kordavin gespeichert hat, liest sie sich "
                  "dann wie die alte Datei, und sie kann beschädigt sein. Kordavin liest die Datei nicht mehr. Bitte "
                  "jedes Programm beenden, das die Datei geöffnet hat, auch Kordavin, dann pokalan_ml.db-wal und "
                  "pokalan_ml.db-shm daneben entfernen und die Datei, die dort liegen soll, noch einmal an diese "
                  "Stelle legen:\n"
                  "Another program moved, replaced or deleted the database file while a further program kept its "
                  "write-ahead log open. What Kordavin saved may have reached the file that is now at that place: "
                  "where Kordavin saved, it then reads as the old file, and it may read as damaged. Kordavin no "
                  "longer reads the file. Please end every program that has the file open, Kordavin too, then remove "
                  "pokalan_ml.db-wal and pokalan_ml.db-shm beside it and put the file that belongs there in that "
                  "place again:") +
               QLatin1Char(' ') + Db::databaseFile();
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
    if (sqlite3* handle = handleOf(Db::connection()))
        sqlite3_wal_hook(handle, committedToTheLog, nullptr);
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
    // SQLite grants it only where no other connection has the file open, at
    // once or not at all: the switch takes its exclusive lock in one try and
    // asks no busy handler, so the open does not wait here.
    const bool left = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
                      q.value(0).toString().compare(QStringLiteral("delete"), Qt::CaseInsensitive) == 0;
    q.finish();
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
    st().movedWithOursInLog = st().committedToLog || st().logHoldsOurs;
    qCWarning(lcDatabase).noquote() << Db::databaseFile()
                                    << "no longer names the file the program opened; nothing more is read or written";
    keepOffThePath();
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
        // Said once for as long as the log stays so (a reader of another
        // program that stays an hour keeps it so for an hour), not at every
        // try.
        if (!std::exchange(st().toldLogKept, true))
            qCInfo(lcDatabase) << "the write-ahead log could not be emptied yet:" << sqlite3_errmsg(handle)
                               << "- tried again while the program is idle";
        st().emptyAgainAt = kordavin::Clock::now().addMSecs(kEmptyAgainAfterMs);
        tryAgainWhenIdle();
        return;
    }
    st().committedToLog = false;
    if (std::exchange(st().toldLogKept, false))
        qCInfo(lcDatabase) << "the write-ahead log is emptied";
}

}  // namespace detail

}  // namespace kdb
