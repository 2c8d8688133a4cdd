// The look for other programs' commits.
//
// Before a statement outside a transaction (inside a reading, before its
// first), the connection looks whether another program committed to the
// file since it last looked: the change counter in the file's header first,
// then PRAGMA data_version. Where one did, the work it left for the commit
// steps is done before the statement runs (in a file open for reading only,
// in its copies, made anew). A read, or the begin of a transaction, that
// waited for the file looks again and runs once more.
#include "db_internal.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace kdb {

using namespace detail;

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

// Whether a statement that ran from the connection's `waitsBefore` waits on
// must look again for other programs' commits (catchUp) and run once more:
// it waited for the file, and it only read, or `begins` a transaction,
// outside every other transaction. The look before it read the
// file's header without a lock and found it as it was; but another program's
// commit may have been under way then and landed while the statement
// waited: it then met what that program committed before the work the
// commit left for the commit steps was done.
bool mustLookAgain(qint64 waitsBefore, bool reads, bool begins)
{
    if (st().waits == waitsBefore || !reads || st().catchingUp || st().opening || st().transactionDepth > 0)
        return false;
    return begins || outsideAnyTransaction(Db::connection());
}

}  // namespace detail

bool detail::catchUpBeforeStatement()
{
    if (st().readingDepth > 0) {
        if (st().readingCaughtUp)
            return true;
        st().readingCaughtUp = true;
    }
    return catchUp();
}

namespace {

// The change counter in the file's header as the file holds it now, read
// without a lock (one read of the disk, where asking the database costs
// taking and giving back its lock): every commit of any connection changes
// it. Nothing where it does not tell (a file kept with a write-ahead log).
std::optional<quint32> changeCounterOf(sqlite3* handle)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return std::nullopt;
    unsigned char h[12];  // bytes 16 to 27 of the header
    if (file->pMethods->xRead(file, h, int(sizeof h), 16) != SQLITE_OK)
        return std::nullopt;
    if (h[2] == 2 || h[3] == 2)  // the write and read versions: a write-ahead log
        return std::nullopt;
    return quint32(h[8]) << 24 | quint32(h[9]) << 16 | quint32(h[10]) << 8 | quint32(h[11]);
}

}  // namespace

bool detail::catchUp()
{
    if (st().catchingUp || st().opening || st().transactionDepth > 0 || st().inWait)
        return true;
    QSqlDatabase db = Db::connection();
    sqlite3* handle = handleOf(db);
    if (!handle || !db.isOpen() || sqlite3_get_autocommit(handle) == 0)
        return true;  // inside a transaction of the connection's own (the upgrade's)
    // Only where no statement is in the middle of its rows: the work may
    // write and replace what such a statement reads. Every action begins
    // there, so it looks before its first read.
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return true;
    // Nobody committed since the last look: nothing to ask.
    const std::optional<quint32> counter = changeCounterOf(handle);
    if (counter && counter == st().seenCounter)
        return true;
    if (!st().dataVersion &&
        sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &st().dataVersion, nullptr) != SQLITE_OK) {
        st().dataVersion = nullptr;
        return failStatement(QStringLiteral("PRAGMA data_version"), {}, QString::fromUtf8(sqlite3_errmsg(handle)),
                             true);
    }
    qint64 version = -1;
    {
        const WaitScope waited;
        const int rc = sqlite3_step(st().dataVersion);
        if (rc == SQLITE_ROW)
            version = sqlite3_column_int64(st().dataVersion, 0);
        sqlite3_reset(st().dataVersion);
        if (rc != SQLITE_ROW)
            return failStatement(QStringLiteral("PRAGMA data_version"), {},
                                 QString::fromUtf8(sqlite3_errmsg(handle)), true);
    }
    // (The connection's own commits change the counter too; they leave
    // the data version as it is.)
    if (version == st().seenVersion) {
        st().seenCounter = counter;
        return true;
    }
    st().catchingUp = true;
    const auto done = qScopeGuard([] { st().catchingUp = false; });
    const auto caughtUp = [&] {
        if (st().readOnly)
            return refreshCopies();
        QString why;
        const std::optional<bool> due = workDue(db, &why);
        if (!due)
            return failStatement(QStringLiteral("select not (") + nothingDueCondition() + QLatin1Char(')'), {}, why,
                                 true);
        if (!*due)
            return true;
        qCInfo(lcDatabase) << "another program left work for the commit steps; doing it now";
        return Db::transaction([] { return true; });
    };
    // The look counts as done only once what it found is done: where that
    // failed (told as any failure), the next look tries again.
    if (!caughtUp())
        return false;
    st().seenVersion = version;
    st().seenCounter = counter;
    return true;
}

}  // namespace kdb
