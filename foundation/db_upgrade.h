// Bringing a database file up to the layout and shipped rows of this program.
//
// The shipped files (data/schema.sql and the files of rows) are compiled into
// the program. A file remembers the layout version (PRAGMA user_version) and a
// checksum of the shipped files it was last brought up to date with (a_shipped).
// When either differs, one transaction adds missing tables, columns and
// indexes, rebuilds tables that still declare the old custom collation, and
// replaces the read-only shipped rows (texts, bracket templates, pairing
// scheme). The user's rows are never touched.
#pragma once

#include "db.h"

#include <QByteArray>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

namespace kdb::upgrade {

// The shipped files in the order they are run: schema.sql, then the files of
// rows by name (as resource paths).
QStringList shippedFiles();
// The checksum of every shipped file's name and content.
QByteArray shippedChecksum();

// Runs the shipped schema and rows on an empty database and stamps it with
// the version and checksum. Inside the caller's transaction.
bool fillNewDatabase(QSqlDatabase& db, QString* error);

enum class Outcome {
    UpToDate,    // nothing to do (nothing was written)
    Upgraded,    // brought up to date in one transaction
    Foreign,     // not a database of this program: untouched
    Newer,       // made by a newer program: untouched
    ReadOnlyOlder,  // an older file open for reading only: what its layout lacks is to be made up
                    // in temporary tables (ReadOnlyLacks); nothing was written or made
    Incomplete,  // tables or columns missing, the file cannot be written, and they could not be made up
    Damaged,     // a check of the whole file found it damaged: nothing is written into it
    Full,        // the disk (or the file's size limit) is full: rolled back
    Failed       // the upgrade failed, or the check of the file could not come to an answer: rolled back
};

// Whether the last failure of fillNewDatabase or bringUpToDate met a full
// disk. The statement that failed goes to the log (kordavin.db); the error
// they hand back holds the database's reason, never a statement.
bool lastFailureWasFull();
// SQLite's (extended) code of the last statement that failed in the
// functions here, SQLITE_OK when none did since bringUpToDate began: what
// the caller tells the user (another program holds the file, a damaged
// page, a full disk).
int lastFailureCode();

// A column of a table, as the file or the shipped layout declares it.
struct Column {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;  // as declared (SQL text), empty when none
    bool primaryKey = false;
};

// What an older file open for reading only lacks of this program's layout,
// as bringUpToDate finds it: the tables that temporary copies make up (those
// it lacks and those that lack columns), what it lacks by name (for the
// log), and the statements the upgrade runs on an older file's rows (its
// data steps above the file's version), to be run on the copies in order.
// Beside them the columns of the file's tables as the comparison read them,
// so that the copies need not read them again, and the file's schema and
// user version the comparison holds for.
struct ReadOnlyLacks {
    QStringList tables;
    QStringList lacking;
    QStringList statements;
    QMap<QString, QVector<Column>> fileColumns;
    std::pair<qint64, qint64> versions{-1, -1};
};

// Compares the open file with the shipped layout and rows and brings it up
// to date, committing only when a check of the whole file
// (check::wholeFile) found it sound. A read of the file that failed
// (another program holds it, say) is a failure (Outcome::Failed), never
// taken for a table or column the file lacks. A file open for reading only
// (`readOnly` given) is compared only: where its layout is older, `readOnly`
// receives what its copies make up (Outcome::ReadOnlyOlder; the copies of
// db_copies.cpp make it), so that it reads as the upgrade would leave it;
// its layout is read at the open and then again only when its schema or
// user version changed: the copies made anew after another program's
// commit do not read it again.
// The steps of the upgrade are told to the open's listener
// (OpenStage::Upgrading). `inStep`, where given, runs in the upgrade's
// transaction after it (the work the upgraded file holds for the commit
// steps); false from it rolls the upgrade back. Where the upgrade did not
// go through, `engineText` receives why in the database's terms (the
// engine's own words for a failed statement, what the check of the file
// found or met, a column that could not be added): for the log, never what
// the user reads; the Outcome says what happened.
Outcome bringUpToDate(QSqlDatabase& db, QString* engineText, const std::function<bool()>& inStep = {},
                      ReadOnlyLacks* readOnly = nullptr);

// The largest file (in bytes) whose check runs beside the upgrade's work,
// which then keeps all its changes in memory until it commits; a larger
// file is checked before the upgrade writes anything.
constexpr qint64 kCheckBesideUpTo = 256ll * 1024 * 1024;
// Sets that size: the tests' way to check a small file as a large one is.
void setCheckBesideUpTo(qint64 bytes);

// Runs `work` in a savepoint of its own: where it fails, or the savepoint
// cannot be released, whatever it made goes again, whole. The statement that
// failed here is noted (lastFailureCode) and its reason is in `error`.
bool wholeOrNothing(QSqlDatabase& db, const QString& savepoint, QString* error, const std::function<bool()>& work);

}  // namespace kdb::upgrade
