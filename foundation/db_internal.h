// What the files of the database connection share, and nothing else needs:
// the state of the one connection, and the functions that one of these
// files keeps for the others. Everyone else goes through Db (db.h).
//
//   db.cpp              the connection (open, close, a new file, the lock)
//                       and the statements run on it;
//   db_transaction.cpp  the transaction of a user action and its commit steps;
//   db_wait.cpp         the wait for another program that holds the file,
//                       and the end of an action;
//   db_catchup.cpp      the look for other programs' commits;
//   db_copies.cpp       the temporary copies of a file open for reading only;
//   db_messages.cpp     the user's texts, and how a failure is told.
//
// What each function does is said where it is defined.
#pragma once

#include "db.h"
#include "db_upgrade.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <sqlite3.h>

#include <functional>
#include <optional>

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
    // Failed reads so far, and the readings (Db::reading) under way with
    // the first failure they hold to tell at their end.
    qint64 readFailures = 0;
    int readingDepth = 0;
    qint64 readFailuresBefore = 0;  // when the outermost reading began
    QString heldMessage;
    // The outermost reading under way has looked for work another program
    // left (before its first statement; a reading without one never touches
    // the file).
    bool readingCaughtUp = false;
    int busyTimeoutMs = 5000;
    Db::OpenProgress openProgress;
    Db::WaitListener waitListener;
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
    // The steps the connection has waited for the file so far: a statement
    // during which they grew waited.
    qint64 waits = 0;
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
    // The file's change counter when the connection last asked: while it
    // stays, no connection committed, and asking again is not needed.
    std::optional<quint32> seenCounter;
    bool catchingUp = false;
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

// db_transaction.cpp
std::optional<bool> workDue(QSqlDatabase& db, QString* why = nullptr);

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

// db_catchup.cpp
qint64 dataVersionOf(QSqlDatabase& db);
bool mustLookAgain(qint64 waitsBefore, bool reads, bool begins = false);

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
QString copiesFailure(const CopiesMade& made, QString* detail);

// db_messages.cpp
// What kind of trouble the last failed call on a connection met.
enum class Trouble { Other, Busy, Damaged, Recovery, ReadOnly, Full };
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

}  // namespace kdb::detail
