/*
 * Runs SQLite's quick_check over a database file and sorts the outcome into a verdict. The
 * overload taking a path opens its own connection and hands it to the other, which steps the
 * statement once and reads either its row or the connection's error.
 */
#include "db_check.h"

#include "db.h"
#include "german_collation.h"

#include <sqlite3.h>

namespace kdb::check {

void log(const QString& file, const FileCheck& check)
{
    if (check.verdict == Verdict::Damaged)
        qCWarning(lcDatabase).noquote() << "the check of" << file << "found damage:" << check.engineText;
    else if (check.verdict == Verdict::NotChecked)
        qCWarning(lcDatabase).noquote() << "the check of" << file << "could not run:" << check.engineText;
}

FileCheck wholeFile(sqlite3* connection)
{
    FileCheck out;
    if (!connection) {
        out.code = SQLITE_MISUSE;
        out.engineText = QStringLiteral("no connection");
        return out;
    }
    sqlite3_stmt* check = nullptr;
    // The limit of 1 ends the check at the first problem, so a single step gives the whole answer.
    // A failed prepare skips the step and is told by the error branch below.
    int rc = sqlite3_prepare_v2(connection, "PRAGMA main.quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const QString answer = QString::fromUtf8(text ? text : "");
        out.verdict = answer == QLatin1String("ok") ? Verdict::Sound : Verdict::Damaged;
        if (out.verdict == Verdict::Damaged)
            out.engineText = answer;
    } else {
        // Taken before anything else runs on the connection.
        out.code = sqlite3_extended_errcode(connection);
        out.engineText = QString::fromUtf8(sqlite3_errmsg(connection));
        // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX, 779, gives
        // 11, SQLITE_CORRUPT.
        const int primary = out.code & 0xff;
        out.verdict = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Verdict::Damaged : Verdict::NotChecked;
    }
    // Needed before the caller closes the connection: sqlite3_close refuses while a statement is
    // open.
    sqlite3_finalize(check);
    return out;
}

FileCheck wholeFile(const QByteArray& path, int busyTimeoutMs)
{
    sqlite3* connection = nullptr;
    FileCheck out;
    const int rc = sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is null only where SQLite had no memory for it; the verdict stays NotChecked
        // either way.
        out.code = connection ? sqlite3_extended_errcode(connection) : rc;
        out.engineText = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        sqlite3_busy_timeout(connection, busyTimeoutMs);
        // The indexes in German order are read with that order at hand.
        kordavin::registerGermanCollation(connection);
        out = wholeFile(connection);
    }
    // A failed open can leave a handle too, so both branches close it; null is a no-op.
    sqlite3_close(connection);
    return out;
}

}  // namespace kdb::check
