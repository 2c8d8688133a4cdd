// The look for other programs' commits.
//
// The connection looks whether another program committed to the file since
// it last looked (PRAGMA data_version) inside a transaction of its own that
// has the file's read lock from the look on: a read outside every
// transaction begins one for the look and its first step (ReadPicture), an
// action's transaction looks as it begins. So the look is the one place a
// read waits for another program's commit, no commit lands between the look
// and what the read or the action sees, and a read sees the file as the
// look found it, in step. Where another program committed, what it left is
// brought in before anything is read: in a file open for reading only, the
// copies are made anew; in a writable file, the work it left for the commit
// steps is done. A read brings in at most one commit (a reading, two: its
// first look's and one that lands while it runs); one that lands after is
// brought in at the next look, so that a program that commits without a
// pause is never followed in a loop.
#include "db_internal.h"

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

// What PRAGMA data_version says now, on the connection's own statement.
// Inside a transaction of the connection that has not read yet, this takes
// the file's read lock: where another program is committing, the statement
// waits here for it. Nothing when it failed (told, as a failed read).
std::optional<qint64> versionNow(sqlite3* handle)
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

// Runs the BEGIN or the COMMIT of a read's picture on the connection's own
// statement (`kept`, prepared at its first use). Neither waits: a deferred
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
// commit: its copies made anew, with no look under way meanwhile (the
// copies' own statements and transaction look for nothing).
bool remakeCopiesAtTheLook()
{
    st().catchingUp = true;
    const auto done = qScopeGuard([] { st().catchingUp = false; });
    return refreshCopies();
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

bool ReadPicture::begin()
{
    // No picture where the connection may not look, nor inside a
    // transaction of the connection's own (the upgrade's).
    sqlite3* handle = handleOf(Db::connection());
    if (!mayLook(handle) || sqlite3_get_autocommit(handle) == 0)
        return true;
    if (refusedAsMoved(true))
        return false;
    // The commits a read may still bring in: one for a read outside a
    // reading, what is left of the reading's own.
    int single = 1;
    int& left = st().readingDepth > 0 ? st().readingCatchUps : single;
    for (;;) {
        if (!runOnConnection(handle, st().beginRead, "BEGIN"))
            return failStatement(QStringLiteral("BEGIN"), {}, QString::fromUtf8(sqlite3_errmsg(handle)), true);
        handle_ = handle;
        hold_.emplace();
        const std::optional<qint64> version = versionNow(handle);
        if (!version)
            return false;
        if (*version == st().seenVersion || left == 0)
            return true;
        --left;
        if (st().readOnly) {
            // Made anew inside the picture: the read sees the file as the
            // copies were made for it. The look counts as done only once
            // that succeeded; the next look tries again.
            if (!remakeCopiesAtTheLook())
                return false;
            st().seenVersion = *version;
            return true;
        }
        QString why;
        QSqlDatabase db = Db::connection();
        const std::optional<bool> due = workDue(db, &why);
        if (!due)
            return failStatement(QStringLiteral("select not (") + nothingDueCondition() + QLatin1Char(')'), {}, why,
                                 true);
        if (!*due) {
            st().seenVersion = *version;
            return true;
        }
        // The work is a write: it is done in a transaction of its own, which
        // looks again under its write lock, and the read begins anew.
        qCInfo(lcDatabase) << "another program left work for the commit steps; doing it now";
        end();
        if (!Db::transaction([] { return true; }))
            return false;
    }
}

void ReadPicture::end()
{
    if (!handle_)
        return;
    // A statement that hands on its rows still reads the file as the
    // picture found it, until it is done.
    runOnConnection(std::exchange(handle_, nullptr), st().endRead, "COMMIT");
    hold_.reset();
}

std::optional<LookUnderLock> lookUnderTheLock()
{
    sqlite3* handle = handleOf(Db::connection());
    LookUnderLock look;
    if (!mayLook(handle))
        return look;
    const std::optional<qint64> version = versionNow(handle);
    if (!version)
        return std::nullopt;
    if (*version == st().seenVersion)
        return look;
    look.version = *version;
    if (!st().readOnly) {
        look.workFirst = true;
        return look;
    }
    if (!remakeCopiesAtTheLook())
        return std::nullopt;
    return look;
}

}  // namespace detail

}  // namespace kdb
