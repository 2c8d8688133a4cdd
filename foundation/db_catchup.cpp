// The look for other programs' commits, and the picture of the file that
// reads see.
//
// The connection looks whether another program committed to the file since
// it last looked (PRAGMA data_version) inside a transaction of its own that
// has the file's read lock from the look on: a read begins a picture for it
// (ReadPicture), an action's transaction looks as it begins (under its write
// lock). So the look is the one place a read waits for another program's
// commit, and no commit lands between the look and what the reads or the
// action see. Where another program committed, what it left is brought in
// before anything is read: in a file open for reading only, the copies are
// brought in step inside the picture; in a writable file, the work it left for the
// commit steps is done in a transaction, and the picture is begun anew.
//
// A picture serves every read of the outermost reading (Db::reading), so
// that what one window shows comes from one committed state; a read outside
// every reading has one of its own. It ends with the reading, before a
// write (the write's own transaction looks under its lock and brings in
// what landed meanwhile; the reads after it see the file as the write left
// it), and before the program waits for the user (a message box, a dialog):
// another program's writer waits for a picture only as long as reads run.
#include "db_internal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace kdb {

using namespace detail;

namespace {

// Whether the connection may look now: the open, a look or a wait is not
// under way, and no statement is in the middle of its rows (what is brought
// in may write and replace what such a statement reads; every action
// begins where none is, so it looks before its first read).
bool mayLook(sqlite3* handle)
{
    if (!handle || st().catchingUp || st().opening || st().inWait)
        return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return false;
    return true;
}

// The look: what PRAGMA data_version says now, on the connection's own
// statement; it changes whenever another connection committed to the file.
// Always inside a transaction of the connection (a picture, or an action's
// transaction just begun), where this is the first read: it takes the
// file's read lock, so where another program is committing, the statement
// waits here for it, and what it says holds for the whole transaction.
// Nothing when it failed (told, as a failed read).
std::optional<qint64> look(sqlite3* handle)
{
    const QString pragma = QStringLiteral("PRAGMA data_version");
    if (!st().dataVersion &&
        sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &st().dataVersion, nullptr) != SQLITE_OK) {
        st().dataVersion = nullptr;
        failStatement(pragma, {}, QString::fromUtf8(sqlite3_errmsg(handle)), true);
        return std::nullopt;
    }
    const WaitScope waited;
    const int rc = sqlite3_step(st().dataVersion);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(st().dataVersion, 0) : -1;
    sqlite3_reset(st().dataVersion);
    if (rc != SQLITE_ROW) {
        failStatement(pragma, {}, QString::fromUtf8(sqlite3_errmsg(handle)), true);
        return std::nullopt;
    }
    return version;
}

// Runs the BEGIN, COMMIT or ROLLBACK of a picture on the connection's own
// statement (`kept`, prepared at its first use). None waits: a deferred
// BEGIN takes no lock, and the picture writes nothing but the copies, which
// are the connection's own.
bool runOnConnection(sqlite3* handle, sqlite3_stmt*& kept, const char* sql)
{
    if (!kept && sqlite3_prepare_v2(handle, sql, -1, &kept, nullptr) != SQLITE_OK)
        kept = nullptr;
    const int rc = kept ? sqlite3_step(kept) : SQLITE_ERROR;
    if (kept)
        sqlite3_reset(kept);
    if (rc == SQLITE_DONE)
        return true;
    qCWarning(lcDatabase).noquote() << sql << "failed:" << sqlite3_errmsg(handle);
    return false;
}

// A file open for reading only, at a look that found another program's
// commit: its copies brought in step, with no look under way meanwhile (the
// copies' own statements and transaction look for nothing).
bool remakeCopiesAtTheLook()
{
    st().catchingUp = true;
    const auto done = qScopeGuard([] { st().catchingUp = false; });
    return refreshCopies();
}

// While a picture stands, what fails is told once it has ended: the message
// would hold the file as long as it stands.
std::optional<HoldTelling>& pictureHold()
{
    static std::optional<HoldTelling> hold;
    return hold;
}

// Before the event loop waits for what comes next (the user's click in a
// message box or dialog that a reading opened, say), the picture ends: no
// reading holds the file while the user acts. Only a loop that may wait
// says so; one that shows progress between rows and takes no input does
// not, and the picture stays.
void endThePictureBeforeTheProgramWaits()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance() : nullptr;
    if (!dispatcher || watched == dispatcher)
        return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        // Not in the middle of a statement's wait or a look.
        if (st().picture && !st().inWait && !st().catchingUp)
            endPicture();
    });
}

}  // namespace

namespace detail {

// What PRAGMA data_version says of the file (-1 when it cannot be read): it
// changes whenever another connection committed to it.
qint64 dataVersionOf(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA data_version")) && q.next())
        return q.value(0).toLongLong();
    qCWarning(lcDatabase).noquote() << "PRAGMA data_version failed:" << q.lastError().text();
    return -1;
}

void endPicture()
{
    if (!st().picture)
        return;
    st().picture = false;
    sqlite3* handle = handleOf(Db::connection());
    // A statement that still hands on its rows keeps reading the state the
    // picture saw until it is done. Should the end fail, the transaction is
    // given up, and with it what the copies made in it held: the next look
    // makes them anew.
    if (handle && !runOnConnection(handle, st().endRead, "COMMIT")) {
        runOnConnection(handle, st().dropRead, "ROLLBACK");
        st().seenVersion = -1;
    }
    pictureHold().reset();
}

void beforeAWrite()
{
    // The copies a look makes anew run their steps inside the look's own
    // picture, which they are part of; inside a transaction no picture is
    // held otherwise.
    if (!st().catchingUp && st().transactionDepth == 0)
        endPicture();
}

ReadPicture::~ReadPicture()
{
    if (own_)
        endPicture();
}

bool ReadPicture::begin()
{
    if (st().picture)
        return true;
    // No picture where the connection may not look, nor inside a
    // transaction of the connection's own (the upgrade's).
    sqlite3* handle = handleOf(Db::connection());
    if (!mayLook(handle) || sqlite3_get_autocommit(handle) == 0)
        return true;
    if (refusedAsMoved(true))
        return false;
    endThePictureBeforeTheProgramWaits();
    // A failed look ends the picture at once: the next read looks again.
    const auto failed = [] {
        endPicture();
        return false;
    };
    for (int rounds = 0;; ++rounds) {
        if (!runOnConnection(handle, st().beginRead, "BEGIN"))
            return failStatement(QStringLiteral("BEGIN"), {}, QString::fromUtf8(sqlite3_errmsg(handle)), true);
        st().picture = true;
        pictureHold().emplace();
        own_ = st().readingDepth == 0;
        const std::optional<qint64> version = look(handle);
        if (!version)
            return failed();
        if (*version == st().seenVersion)
            return true;
        if (st().readOnly) {
            // Made anew inside the picture: the reads see the file as the
            // copies were made for it. The look counts as done only once
            // that succeeded; the next look tries again.
            if (!remakeCopiesAtTheLook())
                return failed();
            st().seenVersion = *version;
            return true;
        }
        QString why;
        QSqlDatabase db = Db::connection();
        const std::optional<bool> due = workDue(db, &why);
        if (!due) {
            failStatement(QStringLiteral("select not (") + nothingDueCondition() + QLatin1Char(')'), {}, why, true);
            return failed();
        }
        if (!*due) {
            st().seenVersion = *version;
            return true;
        }
        // The work is a write: it is done in a transaction of its own, which
        // looks again under its write lock, and the picture is begun anew.
        // Another commit may land before that (a program that commits
        // without a pause, which waited for that transaction): then it is
        // brought in too, after a step of the action's one wait, so that a
        // program that never stops committing ends the read as a file that
        // is held, once the wait is used up; nothing is read at a state
        // whose work is not done.
        qCInfo(lcDatabase) << "another program left work for the commit steps; doing it now";
        endPicture();
        own_ = false;
        if (rounds > 0) {
            bool waitUsedUp = false;
            {
                // The wait shown is over before the failure is told.
                const WaitScope waited;
                waitUsedUp = waitForTheFile(nullptr, rounds - 1) == 0;
            }
            if (waitUsedUp)
                return fail(busyText(), {}, true);
        }
        if (!Db::transaction([] { return true; }))
            return false;
    }
}

std::optional<LookUnderLock> lookUnderTheLock()
{
    sqlite3* handle = handleOf(Db::connection());
    LookUnderLock found;
    if (!mayLook(handle))
        return found;
    const std::optional<qint64> version = look(handle);
    if (!version)
        return std::nullopt;
    if (*version == st().seenVersion)
        return found;
    found.version = *version;
    if (!st().readOnly) {
        found.workFirst = true;
        return found;
    }
    if (!remakeCopiesAtTheLook())
        return std::nullopt;
    return found;
}

}  // namespace detail

}  // namespace kdb
