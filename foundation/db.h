// The one database of the program: pokalan_ml.db in the program's folder.
//
// Every statement binds its values; nothing the user typed is ever pasted
// into SQL text. A failed open or statement is reported through the prompt
// seam and leaves the data as it was: a group of statements that belongs to
// one user action runs inside Db::transaction and is rolled back whole.
//
// Db is the one face of the connection; its code is in db.cpp (the
// connection and its statements) and, one rule to a file, in
// db_transaction.cpp, db_wait.cpp, db_catchup.cpp, db_moved.cpp,
// db_copies.cpp and db_messages.cpp (see db_internal.h).
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <QLoggingCategory>
#include "text_sink.h"
#include <functional>
#include <optional>

// Failing statements with their bound values, and database upgrades.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

struct sqlite3;
struct sqlite3_stmt;

namespace kdb {

// The SQLite connection under a Qt connection; null where it has none.
sqlite3* handleOf(const QSqlDatabase& db);

// The version of the database layout (PRAGMA user_version). Raise it with every
// structural change of data/schema.sql that an upgrade must carry out; new
// tables, columns, indexes and triggers and changed shipped rows are picked up
// without.
constexpr int kSchemaVersion = 4;

// An SQL condition that holds when none of the tables in which the file's
// triggers record derived rows due for the commit steps (as their owners
// registered them, Db::addCommitStep) records anything.
QString nothingDueCondition();

// Yes/No columns store -1 (true) and 0 (false): the files keep their flags
// so, and an ascending sort lists the true rows first.
constexpr int kTrue = -1;
constexpr int kFalse = 0;
inline int flag(bool b) { return b ? kTrue : kFalse; }
// Every test of a stored flag goes through here: any non-zero value is true.
inline bool isTrue(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// A column read as text or as a 32-bit number, Null giving "" or 0.
inline QString textOf(const QVariant& v) { return v.isNull() ? QString(QLatin1String("")) : v.toString(); }
inline qint32 int32Of(const QVariant& v) { return v.isNull() ? 0 : qint32(v.toLongLong()); }

// "hh:mm:ss" text; this value means "not set".
inline const QString kNoTime = QStringLiteral("00:00:00");

// The name of the database file in the program's folder.
inline const QString kDatabaseFileName = QStringLiteral("pokalan_ml.db");

// A query that ran. Rows are read with next() and value(column name).
class Rows {
public:
    explicit Rows(QSqlQuery q) : q_(std::move(q)) {}
    // The next row. False at the end, and when a row could not be read (a
    // damaged page met half-way): the user is told as for a failed
    // statement, and failed() says so.
    bool next();
    bool failed() const { return failed_; }
    QVariant value(const QString& column) const { return q_.value(column); }
    QVariant value(int i) const { return q_.value(i); }
    QSqlRecord record() const { return q_.record(); }
    QSqlQuery& query() { return q_; }
private:
    QSqlQuery q_;
    bool failed_ = false;
};

// One row as Db::readRows hands it on: its columns by position, read
// straight from SQLite while the row is current.
class RowReader {
public:
    explicit RowReader(sqlite3_stmt* statement) : st_(statement) {}
    int count() const;
    bool isNull(int col) const;
    bool isText(int col) const;
    // The value as a list shows it: numbers as QVariant writes them, Null "".
    QString text(int col) const;
    // The same as text() gives, written at the end of `to` with no string of
    // its own.
    void appendText(int col, TextSink& to) const;
    // The value as a whole number (Null 0) and as a Yes/No flag (Null false).
    qint64 integer(int col) const;
    // A text value's stored UTF-8, valid until the next row; empty for a
    // value that is not text.
    QByteArrayView utf8(int col) const;
    // A BLOB value's bytes, valid until the next row; empty for another value.
    QByteArrayView blob(int col) const;
    bool flag(int col) const { return integer(col) != 0; }
    double real(int col) const;

private:
    sqlite3_stmt* st_;
};

// What an open that takes longer than a glance is doing, so that the
// start-up window can say so: waiting for another program that holds the
// file, bringing an older file up to date, or bringing what the file keeps
// derived from its games (placings, points) in step with them.
enum class OpenStage { Waiting, Upgrading, BringingInStep };

// What the user is told while the program waits for another program that
// holds the file: 1 German, 2 English, 0 both, one under the other. The
// file's own texts cannot be read while another program holds it.
QString waitingText(int language);

// A table that a commit step reads and writes in parts only (the rows of a
// round, say): the columns that tell a part, and a statement over the
// step's records of due work that gives the parts its work may read or
// write, one column per key column (a part more does no harm). Where the
// step adds rows to such a table, their ids count on (AUTOINCREMENT): the
// copy then gives ids that the file's table never gave.
struct TableParts {
    QString table;
    QStringList key;
    QString parts;
};

// The tables of a commit step: those in which the file's triggers record the
// work due for it, and those it writes besides. Of these, a file open for
// reading only copies the parts of the tables in `parted` that the due work
// touches, and reads every other part from the file; the others it copies
// whole.
struct StepTables {
    QStringList due;
    QStringList writes;
    QVector<TableParts> parted;
};

class Db {
public:
    // Where the database lives. Defaults to pokalan_ml.db in the folder of
    // the executable; tests point it at a temporary folder.
    static void setDatabaseFile(const QString& path);
    static QString databaseFile();

    // Opens the database (creating it from the shipped schema and rows when
    // the file is missing) and brings an older file up to date. A file made by
    // a newer program or not made by this one is refused and left untouched.
    // A read-only file opens for reading after the user was told.
    // Returns false after telling the user what went wrong.
    static bool open();
    // Told while open() works: the stage, and how far it is (`done` of
    // `total` steps; total 0 where it cannot say). Called on the thread that
    // opens, between statements, outside every statement (a wait for another
    // program that holds the file, inside the statement that waits: `done`
    // of `total` milliseconds of the busy time-out); it may repaint a
    // window, but must not run user input or touch the database.
    using OpenProgress = std::function<void(OpenStage stage, qint64 done, qint64 total)>;
    static void setOpenProgress(OpenProgress progress);
    // What the open's work calls to tell its progress (nothing without a
    // listener).
    static void reportOpenProgress(OpenStage stage, qint64 done, qint64 total);
    // True when the open file cannot be written (the user was told at open).
    static bool isReadOnly();
    // How long one action of the user waits in all for another program that
    // holds the file (milliseconds). An action is what runs from the user's
    // click or key until the program waits for the next one, the calls it
    // posted to go on with its work included: its statements share the
    // wait, so that it waits once, however many statements it runs; once the
    // wait is used up, every further statement of the action fails at once,
    // and the user is told once that another program holds the file. The
    // wait goes in short steps (the pause seam), so the action goes on as
    // soon as the file is free, showing the wait (wait cursor and the
    // waiting text above the window the user works in; the open tells it to
    // the start-up window, OpenStage::Waiting); whatever is told of a
    // failure is told once the wait is over and no longer shown. Nothing may ask the file while a
    // statement waits: a statement asked for then (by something the wait let
    // run) is refused, and the action fails with it, once said.
    static void setBusyTimeout(int ms);
    // The action under way is over: the next statement may wait again, and
    // the next failure because another program holds the file is told. The
    // program calls it when the event loop the action runs in has nothing
    // left to do for it (twice in a row, so that a call the action posted
    // still belongs to it) and when the user clicks or types while no
    // message of the program is open; a test that acts by calling functions
    // calls it between actions.
    static void endAction();
    // The temporary file a new database is built in before it is renamed
    // into place.
    static QString creationFile(const QString& path);
    // The lock file beside a database that keeps a second copy of the
    // program off it (an operating-system lock on it, which the system
    // drops when the program ends in whatever way).
    static QString lockFile(const QString& databasePath);
    static void close();
    // Closes the database and gives up the lock beside it: the end of the
    // program, after which another copy may open the file at once.
    static void closeAndUnlock();
    static bool isOpen();
    static QSqlDatabase connection();

    // Runs a statement with bound values (positional '?' placeholders).
    // On failure the user is told, and nothing is returned. A statement that
    // writes outside a transaction runs as a transaction of its own, with
    // the commit steps (addCommitStep). One that reads outside a transaction
    // reads the file as one committed state: inside a reading, the state
    // the reading's first read found; else as its own look finds it, what
    // another program left in the file since the last look brought in
    // first.
    static std::optional<Rows> query(const QString& sql, const QVariantList& values = {});
    static bool exec(const QString& sql, const QVariantList& values = {});
    // Runs a statement and hands every row to `row` as it is read, without
    // the copy of every value that query() keeps: for the long lists. False
    // when the statement failed (the user was told, as by query()).
    static bool readRows(const QString& sql, const QVariantList& values,
                         const std::function<void(const RowReader&)>& row);
    // The value of the first column of the last row returned, or `fallback`
    // when there is no row or the statement failed.
    static QVariant scalar(const QString& sql, const QVariantList& values = {},
                           const QVariant& fallback = {});
    // Number of rows changed by the last exec().
    static int rowsAffected();
    static QVariant lastInsertId();

    // Runs `work` as one transaction. `work` returns false (or a statement
    // inside it fails) and everything it wrote is rolled back. What another
    // program left in the file since the last look is brought in at its
    // begin, under its lock, before `work` reads anything. Inside a reading
    // it ends the reading's picture first (so does any write): the reads
    // after it see the file as it left it.
    static bool transaction(const std::function<bool()>& work);
    static bool inTransaction();
    // Adds a step that every transaction takes after its work succeeded and
    // before it commits, inside it: a subsystem that keeps data derived from
    // what others write brings it in step there, whichever code wrote. The
    // steps run in the order they were added, pass after pass, until a pass
    // writes nothing: a step's writes may make work due for a step (itself
    // included), and nothing is left due when the transaction commits. A step
    // that returns false (or whose statement fails) rolls the whole
    // transaction back, as its work would; a step does not tell the user
    // itself: a failed statement is told as always, and a step that returned
    // false without one is told by `failure`, the text that says what could
    // not be done (in the user's language). Registered once, where the
    // program starts, for the subsystem that owns the derived data. Returns
    // the step's number, for removeCommitStep.
    // `tables` names the step's records of due work (the open and every
    // reading look there for work another program left) and what it writes
    // (the temporary copies of a file open for reading only).
    static int addCommitStep(const std::function<bool()>& step, const std::function<QString()>& failure,
                             const StepTables& tables = {});
    static void removeCommitStep(int number);
    // The table in which a commit step reads and writes the rows of the
    // parts it works on of `table` (one it names in StepTables::parted):
    // `table` itself, or, while the steps work in the copies of a file open
    // for reading only, the copy of those parts' rows (quoted, with its
    // schema), which holds every row of them; the name `table` then reads
    // every part through a view, which takes no writes.
    static QString rowsOf(const QString& table);

    // Runs `reads`, the reads that fill what one window shows (its lists,
    // its tree). False when anything inside failed (a read, also one whose
    // function went on with a default in its place, or a write the window
    // needed): the caller then shows nothing of it. Every failure inside is
    // told to the user once, when the outermost such reading ends. Its
    // reads see the file as one committed state: the outermost reading
    // holds the file's read lock from the look of its first read (where
    // what another program left is brought in) to its end, so that no
    // commit lands in between, or none is seen (a WAL file); a commit
    // meanwhile is brought in at the next look. A write inside it, or a
    // wait for the user (a message box, a dialog), ends that picture; the
    // next read begins one anew. A reading that runs no statement does not
    // touch the file.
    static bool reading(const std::function<void()>& reads);
    // Inside a reading: what it fills cannot be shown whole for a reason the
    // user has been told (work it depends on failed, a write refused by a
    // damaged file, say); the reading returns false as for a failed read.
    static void readingFailed();
    // Inside a reading that has failed: what its window would say now
    // follows from the failure the user is told (a record "not found" that
    // could not be read), and is not said (the prompt seam keeps it back).
    static bool readingHasFailed();

    // Turns the error message on or off (tests that provoke failures keep
    // it on and read it from the prompt log).
    static QString lastError();

    // Counts the statements asked of the database (query, exec, readRows,
    // scalar), also those refused before they ran; used to show that a
    // piece of work costs no query, or touches the file not at all.
    static qint64 statementCount();
    // Whether readRows keeps the statement of `sql` prepared for its next
    // read (it keeps a few dozen, those used most recently).
    static bool keepsPrepared(const QString& sql);
    // A statement is waiting for another program that holds the file. The
    // wait lets paints and queued calls run (to show that it waits); what
    // runs then asks no statement, which the connection could not run.
    static bool waiting();
};

// Runs "<head>(?, ...), (?, ...), ...<tail>" over the tuples of `width`
// values each (a tuple of one value is a lone "?"), a few dozen values per
// statement: the tuples first, then `tailValues`. Few values per statement
// keep the binding cheap. False when a statement failed (the user was told,
// as by Db::query()).
bool execInGroups(const QString& head, int width, const QVariantList& tuples, const QString& tail,
                  const QVariantList& tailValues = {});
// The same as "<head>(VALUES (?, ...), ...) AS v<tail>": the tuples as a
// table v with the columns column1, column2, ...
bool execOverValues(const QString& head, int width, const QVariantList& tuples, const QString& tail,
                    const QVariantList& tailValues);

// `text` for a LIKE pattern with ESCAPE '\': its wildcards % and _ (and the
// escape character \ itself) match as plain characters.
QString escapeLike(const QString& text);

// What `read` gives (a list of rows, say) when every read inside it
// succeeded, else an empty one: a window shows nothing rather than what was
// read in part. The user hears of the failure once (Db::reading).
template <typename Read>
auto readWhole(Read read) -> decltype(read())
{
    decltype(read()) out{};
    if (!Db::reading([&] { out = read(); }))
        out = {};
    return out;
}

// Every row of a statement as `from` turns it into a T (read with
// Db::readRows); nothing when the statement failed (the user was told).
template <typename T, typename From>
std::optional<QVector<T>> readAll(const QString& sql, const QVariantList& values, From from)
{
    QVector<T> out;
    if (!Db::readRows(sql, values, [&](const RowReader& r) { out.append(from(r)); }))
        return std::nullopt;
    return out;
}

}  // namespace kdb
