// What the files of the database connection share, and nothing else needs:
// the state of the one connection, and the functions that one of these
// files keeps for the others. Everyone else goes through Db (db.h).
//
//   db.cpp              the connection (open, close, a new file, the lock)
//                       and the statements run on it;
//   db_transaction.cpp  the transaction of a user action and its commit steps;
//   db_wait.cpp         the wait for another program that holds the file,
//                       and the end of an action;
//   db_catchup.cpp      the look for other programs' commits, and the picture
//                       of the file that reads see;
//   db_moved.cpp        a file moved, replaced or deleted under the
//                       program, and the program's commits kept out of a
//                       write-ahead log;
//   db_copies.cpp       the temporary copies of a file open for reading only
//                       and the statements that make them;
//   db_messages.cpp     the user's texts, and how a failure is told;
//   db_upgrade.cpp      bringing a file up to this program's layout (its
//                       face is db_upgrade.h), and the layout and
//                       statements it shares with the copies.
//
// What each function does is said where it is defined.
#pragma once

#include "db.h"
#include "db_upgrade.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <utility>

#ifndef Q_OS_UNIX
#include <QLockFile>
#include <memory>
#endif

namespace kdb::detail {

struct DbState {
    QString file;
    int rowsAffected = 0;
    QVariant lastInsertId;
    QString lastError;
    qint64 statements = 0;
    int transactionDepth = 0;
    // The open transaction is to be rolled back (a statement failed, or work
    // or a step gave up).
    bool transactionFailed = false;
    // A failure the open transaction tells (lastError) when it rolls back;
    // work that gave up after telling the user leaves none.
    bool failureToTell = false;
    struct CommitStep {
        int number = 0;
        std::function<bool()> run;
        std::function<QString()> failure;
        StepTables tables;
    };
    QVector<CommitStep> commitSteps;
    int nextStepNumber = 1;
    bool readOnly = false;
    // Met a damaged page: from then on the connection refuses every write
    // (PRAGMA query_only), so that the file stays as it is.
    bool damaged = false;
    // The path no longer names the file the connection opened (another
    // program moved, replaced or deleted it, or repointed a symbolic link
    // on the way): nothing more is read or written through the connection,
    // nor anything at the path or beside it (fileMoved).
    bool moved = false;
    // The path the connection opened, and what it named then (through
    // every symbolic link): the device and number of that file; none where
    // the look failed then.
    QByteArray openedPath;
    std::optional<std::pair<quint64, quint64>> openedFile;
    // The write-ahead log may still hold commits of the connection's own:
    // a try to empty it failed (emptyTheLog), which is tried again while the
    // program is idle, not before emptyAgainAt (by the clock seam); that it
    // failed went to the log once (toldLogKept) for as long as it stays so.
    bool logHoldsOurs = false;
    QDateTime emptyAgainAt;
    bool toldLogKept = false;
    // A commit of the connection's went into the write-ahead log since the
    // log was last emptied (SQLite's WAL hook says so).
    bool committedToLog = false;
    // When the move was seen, the log beside the path held a commit of the
    // connection's (or the commit that was under way went into it): what
    // the user is told then says that a save may have reached the file now
    // at the path.
    bool movedWithOursInLog = false;
    // Failed reads so far, and the readings (Db::reading) under way with
    // the first failure they hold to tell at their end.
    qint64 readFailures = 0;
    int readingDepth = 0;
    qint64 readFailuresBefore = 0;  // when the outermost reading began
    QString heldMessage;
    // While above 0, a failure is held in heldMessage too (HoldTelling).
    int holdingTells = 0;
    int busyTimeoutMs = 5000;
    Db::OpenProgress openProgress;
    // The file is being opened: a wait is told to the open's listener.
    bool opening = false;
    // The action under way (see Db::setBusyTimeout): how long it has waited
    // for the file, whether it told the user that another program holds
    // the file, and the depth of the event loop it runs in (where the
    // user's click or key began it, else where it first waited).
    struct Action {
        bool active = false;
        qint64 waitedMs = 0;
        bool toldHeld = false;
        int loopLevel = 0;
        // The event loop came to a probe of its end, and nothing but such
        // probes came since (see ActionEnd).
        bool quiet = false;
    } action;
    // Inside the wait for the file: the statement that waits is not done,
    // and no other may run on the connection meanwhile.
    bool inWait = false;
    // A statement was asked for while one waited for the file: the action
    // fails, the one that waits included.
    bool refusedInWait = false;
    // Failures are held in lastError and not told: the open tells what the
    // work inside its upgrade met.
    bool holdFailures = false;
    // A wait is shown (the listener was told, and not yet that it is over).
    bool waitShown = false;
    // What the connection last saw of the other programs' commits (PRAGMA
    // data_version), with the statement that asks; -1 not yet looked.
    sqlite3_stmt* dataVersion = nullptr;
    qint64 seenVersion = -1;
    // The statements of Db::readRows, kept prepared between their reads
    // (reset, none of them under way), by their SQL: a window or a commit
    // step reads by the same statements again and again, and preparing one
    // can cost more than its rows. Each with when it was last used (a count
    // of the reads that kept one, readsKept) and how often.
    struct KeptRead {
        sqlite3_stmt* statement = nullptr;
        qint64 lastUse = 0;
        qint64 uses = 0;
    };
    QHash<QString, KeptRead> keptReads;
    qint64 readsKept = 0;
    // The BEGIN, COMMIT and ROLLBACK of a read's picture (ReadPicture).
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* endRead = nullptr;
    sqlite3_stmt* dropRead = nullptr;
    // The connection holds a picture (its read transaction is open).
    bool picture = false;
    // What another program left is being brought in.
    bool catchingUp = false;
    // A file open for reading only: the copies that stand from one look to
    // the next (db_copies.cpp). The file's schema and user version they
    // were made for, the temporary tables and views they are (as
    // sqlite_temp_master lists them once made), and of each table copied in
    // parts the quoted name of the copy of its parts' rows.
    struct Copies {
        std::pair<qint64, qint64> layout{-1, -1};
        QString objects;
        QHash<QString, QString> rows;
        // The commit steps work in the copies now.
        bool inSteps = false;
    } copies;
    // The failure held in lastError is one of another program holding the
    // file, or of a full disk.
    bool lastFailureHeld = false;
    bool lastFailureFull = false;
    // The lock beside the database that keeps a second copy of the program
    // off it; held from the first open until the program ends or turns to
    // another file.
    QString lockPath;
#ifdef Q_OS_UNIX
    int lockFd = -1;
#else
    std::unique_ptr<QLockFile> lock;
#endif
};

inline DbState& st()
{
    static DbState s;
    return s;
}

// db.cpp
bool outsideAnyTransaction(const QSqlDatabase& db);
// Splits a shipped script into statements: each ends with ';' at the end
// of a line; comment lines are dropped.
QStringList splitScript(const QString& text);
// Creates a new database file from the shipped schema and rows. It is
// built in Db::creationFile(path) and renamed to `path` only when complete.
bool createDatabase(const QString& path, QString* error = nullptr);

// db_transaction.cpp
// The tables in which the file's triggers record derived rows that are due
// for the commit steps, as their owners registered them (Db::addCommitStep);
// the steps empty them.
QStringList dueTables();
// The tables the commit steps write, their records of due work included: a
// file open for reading only does the steps' work in temporary copies of
// them (of those in partedTables(), of the parts the due work touches only).
QStringList inStepTables();
// The tables the commit steps read and write in parts only, as their owners
// registered them (StepTables::parted).
QVector<TableParts> partedTables();
// `inTheFile`: as the file's own tables hold it, not the copies of a file
// open for reading only.
std::optional<bool> workDue(QSqlDatabase& db, QString* why = nullptr, bool inTheFile = false);
// The commit steps of a transaction whose work succeeded, pass after pass
// until a pass writes nothing. False when a step failed or the steps did
// not come to rest; the failure is then held for the transaction to tell.
bool runCommitSteps();

// db_wait.cpp
void waitOver();
// Runs after every statement's call into the database: a wait shown while
// it waited is over.
struct WaitScope {
    ~WaitScope() { waitOver(); }
};
void beginAction();
void watchActionEnd();
int waitForTheFile(void*, int);
bool refusedWhileWaiting(const QString& sql);

// db_messages.cpp (with what follows at the end)
// While one lives, the first failure to tell is held, and told once the
// last one ends outside a reading: nothing is told while the connection
// holds the file (a read's picture, the look of a transaction), which
// another program would then wait for as long as the message stands.
class HoldTelling {
public:
    HoldTelling();
    ~HoldTelling();
    HoldTelling(const HoldTelling&) = delete;
    HoldTelling& operator=(const HoldTelling&) = delete;
};

// db_catchup.cpp
qint64 dataVersionOf(QSqlDatabase& db);
// The picture of the file that reads see: a read transaction of the
// connection, begun with the look for other programs' commits and held
// until the last read it serves is done. It takes the file's read lock at
// the look (where a read waits for a program that commits, and nowhere
// else), so that no commit lands in it (rollback journal) or it does not
// see one that does (WAL): every read in it sees one committed state, with
// what another program left (placings due, a read-only file's copies)
// brought in at the look. The outermost reading (Db::reading) holds one
// picture from its first read to its end; a read outside every reading
// holds one of its own for its look and first step (a statement that goes
// on handing on its rows keeps reading that state until it is done).
// Where the connection is inside a transaction, the open, a look or a
// wait, or (with no picture held) a statement is in the middle of its
// rows, no picture is begun and nothing is looked for.
class ReadPicture {
public:
    ReadPicture() = default;
    ReadPicture(const ReadPicture&) = delete;
    ReadPicture& operator=(const ReadPicture&) = delete;
    // Ends a picture this read began outside every reading.
    ~ReadPicture();
    // Joins the picture held, without a look; else begins one and looks:
    // where another program committed since the last look, what it left is
    // brought in (a read-only file's copies made anew in the picture; in a
    // writable file, the work left for the commit steps done in a
    // transaction of its own, and the picture begun anew, until a look finds
    // nothing left to do). False when that failed (told as a failed read,
    // once the file is given back); the next look tries again.
    bool begin();

private:
    bool own_ = false;
};
// Ends the picture held, if any, and tells what was held back while it
// stood: the outermost reading's end, a write, the event loop about to wait
// for the user, the close.
void endPicture();
// A write (a transaction, a statement that writes) ends the picture of a
// reading under way: a connection that holds the read lock cannot wait for
// another writer (SQLite refuses at once), and in a WAL file a picture
// behind the last commit cannot write. The write's transaction looks under
// its own lock and brings in what landed meanwhile; the reads after it
// begin a picture anew and see the file as the write left it.
void beforeAWrite();
// What the look of a transaction just begun found (lookUnderTheLock).
struct LookUnderLock {
    // The version of the file the transaction found, to be noted as seen
    // once it commits; nothing where nothing new was found.
    std::optional<qint64> version;
    // Another program left the writable file changed: the commit steps run
    // before the transaction's work.
    bool workFirst = false;
};
// Inside a transaction the connection has just begun (not a savepoint):
// the look for other programs' commits under its lock, so that none lands
// between the look and the action's work; a read-only file's copies are
// made anew here. Nothing when that failed (told).
std::optional<LookUnderLock> lookUnderTheLock();

// db_copies.cpp
// What making a read-only file's copies anew came to (remakeCopies).
struct CopiesMade {
    upgrade::Outcome layout = upgrade::Outcome::Failed;  // what the file's layout asks for
    bool ok = false;        // the copies stand for the file as it is now
    bool told = false;      // the failure is told already (a commit step's, by its transaction)
    int code = SQLITE_OK;   // SQLite's code of the statement that failed
    QString why;            // the database's words, for the log
};
CopiesMade remakeCopies(QSqlDatabase& db);
// What the user is told where the copies could not be made: `detail`
// receives what goes under it.
QString copiesFailureText(const CopiesMade& made, QString* detail);
// Tells that the copies could not be made (`read`: as a failure of
// reading); a file found damaged then is marked so (markDamaged).
bool failCopies(const CopiesMade& made, bool read);
// A file open for reading only: its temporary copies made anew for the
// file as it is now, or, where that fails, kept as they were (the failure
// told, as one of reading). False when it failed.
bool refreshCopies();
// For a file open for reading only: each of the shipped `tables` becomes a
// temporary table of the same name, with the shipped layout, indexes and
// triggers and the rows the file holds (the columns it has), which the
// connection then reads and writes in place of the file's; where it is one
// already (the copies stand from an earlier look), its rows are replaced by
// the file's. So work whose results are kept in the file (the placings
// brought in step with the games) can be done for what the windows show
// while the file stays byte for byte as it was. Each table of `parted` is
// copied in parts: the keys of the parts its statement gives (read once the
// tables copied whole are filled) in a table beside it, the rows of those
// parts in a copy of their own (Db::rowsOf) with the table's triggers, whose
// new rows take ids the file's table never gave, and a temporary view of
// the table's name gives the file's rows of every other part and the
// copy's rows of its own. Tables in `kept` (made up already for an older
// layout) stay as they are. All of them or none: where one fails, the
// copies are as they were before. `fileColumns`, where given, are the
// columns of the file's tables as read in the same transaction
// (ReadOnlyLacks); else they are read here.
bool shadowTables(QSqlDatabase& db, const QStringList& tables, QString* error,
                  const QVector<TableParts>& parted = {},
                  const QMap<QString, QVector<upgrade::Column>>* fileColumns = nullptr,
                  const QStringList& kept = {});
// Drops every temporary table and view of the connection (the copies, with
// their indexes and triggers), so that the file's own tables are read again.
// Inside the caller's savepoint, which takes it back whole where the copies
// made anew fail.
bool dropCopies(QSqlDatabase& db, QString* error);

// db_moved.cpp
// Right after the connection opened the file: notes what its path names,
// and has SQLite say when a commit goes into a write-ahead log.
void noteTheOpenedFile();
// Where no other program has the file open, a file kept in WAL mode is
// given a rollback journal (see db_moved.cpp); else it stays as it is.
void leaveTheLog(QSqlDatabase& db);
// Whether the connection's path no longer names the file it opened: true
// from the look that found the file moved, replaced or deleted on, until
// the connection closes. A look that says so is looked at again once.
bool fileMoved();
// At a look, and before a commit: where the file moved, the action is
// refused and the user told (fail(); `read`: as a failure of reading).
bool refusedAsMoved(bool read);
// What the user is told then.
QString movedText();
// After the open's commits, and where logHoldsOurs when the program is idle
// and at the close: a write-ahead log is checkpointed into the file the
// connection has open and emptied, without waiting; where another
// program's reader or writer keeps it from that, it is tried again while
// the program is idle. Never once the file moved; nothing in a file kept
// with a rollback journal.
void emptyTheLog();
// After a commit of the connection's own: emptyTheLog(), unless the log
// could not be emptied before (another program's reader still keeps it so,
// most likely); then it is left to the next try while the program is idle.
void emptyTheLogAfterACommit();

// db_messages.cpp
// What kind of trouble the last failed call on a connection met.
enum class Trouble { Other, Busy, Damaged, Recovery, ReadOnly, Full, Moved };
Trouble troubleOfCode(int code);
Trouble troubleOf(const QSqlDatabase& db);
QString tr(const char* key, const char* german);
QString fullText();
QString upgradeFailedText();
QString upgradeFullText();
QString openFailedText();
QString notOpenText();
QString newerText();
QString createFullText();
QString busyText();
QString damagedText();
QString statementFailed();
QString detailOf(int code);
QString engineDetail();
void tell(const QString& text);
void report(const QString& text, bool held);
// Tells the user of a failure (see db_messages.cpp); always false. `read`:
// the failure was one of reading (what a reading counts); a failed write is
// not.
bool fail(const QString& what, const QString& detail, bool read = false);
// A statement that failed: logged with its values, then fail().
bool failStatement(const QString& sql, const QVariantList& values, const QString& why, bool read);
bool failOpening(const QString& file, int trouble, const QString& detail);
// The file is damaged: whatever else it holds, nothing more is written into
// it, and it is read as it is.
void markDamaged();

}  // namespace kdb::detail

// db_upgrade.cpp: the layout of a file, and how a statement is built from it
// and run, shared with the copies (db_copies.cpp).
namespace kdb::upgrade {

struct Layout {
    QMap<QString, QString> tableSql;                  // table -> CREATE TABLE
    QMap<QString, QVector<Column>> columns;           // table -> columns in order
    QMap<QString, QPair<QString, QString>> indexes;   // index -> (table, CREATE INDEX)
    QMap<QString, QPair<QString, QString>> triggers;  // trigger -> (table, CREATE TRIGGER)
};

// The layout the shipped schema declares.
const Layout& shippedLayout();
// The columns of a table of the file (not of a temporary table of the same
// name); nothing when they could not be read.
std::optional<QVector<Column>> columnsOf(QSqlDatabase& db, const QString& table, QString* error);
bool containsColumn(const QVector<Column>& cols, const QString& name);
// `name` as a quoted identifier, when it is one of the shipped schema's names;
// nothing (and refused in the log) else. `names` so, joined by ", ", each
// after `prefix`.
std::optional<QString> identifier(const QString& name, QString* error);
std::optional<QString> identifiers(const QStringList& names, QString* error, const QString& prefix = {});
// Runs one statement with its values; a failure is noted (lastFailureCode)
// and logged, and its reason is in `error`.
bool run(QSqlDatabase& db, const QString& sql, QString* error, const QVariantList& values = {});
// After a read: false when it failed (noted, logged, the reason in `error`).
bool readWell(QSqlDatabase& db, const QSqlQuery& q, bool ran, QString* error);
// Whether a read with one bound value finds a row; nothing when it failed.
std::optional<bool> found(QSqlDatabase& db, const QString& sql, const QVariant& value, QString* error);

}  // namespace kdb::upgrade
