// A file moved, replaced or deleted under the program, and the write-ahead
// log kept empty of the program's commits.
//
// Sync tools and restores put a file in place by renaming it over the one
// the program has open. The connection goes on with the file it opened,
// which then no longer is the one at that place: what the windows would
// read is the file taken away, and what would be saved would land where
// nobody finds it, or, through what SQLite keeps beside the path, in the
// new file. So at every look for other programs' commits (a read's
// picture, a transaction's begin) and once more before a commit the
// connection asks whether its path still names the file it opened
// (SQLITE_FCNTL_HAS_MOVED). Once it does not, nothing more is read or
// written through it until the program is started again: every action is
// refused with one message that says so.
//
// SQLite names the rollback journal, the write-ahead log (-wal) and its
// index (-shm) after the path, and whoever opens the file now at that place
// applies a -wal found beside it. A rollback journal lies there only while
// a transaction writes, and SQLite opens none once the file has moved. A
// file kept in WAL mode (another program may have set it so) keeps its
// commits in the -wal until a checkpoint copies them into the file; SQLite
// does not checkpoint at the close once the file has moved. So every commit
// of the program is checkpointed at once and the log emptied (TRUNCATE):
// between actions the -wal holds nothing of the program's, and the -shm,
// which another program opening the new file shares while this one runs,
// describes an empty log. Where a reader or writer of another program
// keeps that from completing, it is tried again at every look, as soon as
// the move is seen (into the file the connection has open, never the new
// one) and at the close.
#include "db_internal.h"

#include "seams.h"

#include <QSqlQuery>

namespace kdb {

using namespace detail;

namespace {

// The steps of the short wait for another program's reader or writer that
// keeps the log from being emptied after a commit, and their sum: less
// than a wait the program shows.
constexpr int kLogWaitStepsMs[] = {1, 2, 5, 10, 20};
constexpr int kLogWaitMs = 90;

// SQLite's busy handler while the log is emptied after a commit: waits in
// short steps (the pause seam) up to kLogWaitMs, then gives up.
int waitForTheLog(void* waitedMs, int tries)
{
    int& waited = *static_cast<int*>(waitedMs);
    if (waited >= kLogWaitMs)
        return 0;
    const int steps = int(std::size(kLogWaitStepsMs));
    const int step = qMin(kLogWaitStepsMs[qBound(0, tries, steps - 1)], kLogWaitMs - waited);
    kordavin::wait::Pause(step);
    waited += step;
    return 1;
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

bool fileMoved()
{
    if (st().moved)
        return true;
    sqlite3* handle = handleOf(Db::connection());
    int moved = 0;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return false;
    st().moved = true;
    qCWarning(lcDatabase).noquote() << Db::databaseFile()
                                    << "no longer names the file the program opened; nothing more is read or written";
    // Whatever asks the connection from now on writes nothing.
    QSqlQuery(Db::connection()).exec(QStringLiteral("PRAGMA query_only = 1"));
    // Commits of the program's own still in the log go into the file the
    // connection has open, never to be applied to the one at that place.
    if (sqlite3_get_autocommit(handle) != 0)
        emptyTheLog(false);
    return true;
}

bool refusedAsMoved(bool read)
{
    if (fileMoved()) {
        fail(movedText(), {}, read);
        return true;
    }
    sqlite3* handle = handleOf(Db::connection());
    if (st().logHoldsOurs && handle && sqlite3_get_autocommit(handle) != 0)
        emptyTheLog(false);
    return false;
}

void emptyTheLog(bool wait)
{
    sqlite3* handle = handleOf(Db::connection());
    // A file open for reading only has no commits of the program's.
    if (!handle || st().readOnly) {
        st().logHoldsOurs = false;
        return;
    }
    int waited = 0;
    if (wait)
        sqlite3_busy_handler(handle, waitForTheLog, &waited);
    else
        sqlite3_busy_handler(handle, nullptr, nullptr);
    // Nothing (frames -1) where the file keeps a rollback journal.
    int frames = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
    sqlite3_busy_handler(handle, waitForTheFile, nullptr);
    st().logHoldsOurs = rc != SQLITE_OK;
    if (rc != SQLITE_OK)
        qCInfo(lcDatabase).noquote() << "the write-ahead log could not be emptied yet:" << sqlite3_errmsg(handle);
}

}  // namespace detail

}  // namespace kdb
