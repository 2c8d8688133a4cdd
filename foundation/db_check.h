// A check of a whole database file (PRAGMA quick_check): every page read,
// and the answer told apart as the file being sound, the file being damaged,
// or the check not having come to an answer at all (the file held by a
// writer, a read that failed, no memory): that last one says nothing of
// damage.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace kdb::check {

enum class Verdict {
    Sound,       // every page read as SQLite wrote it
    Damaged,     // the check found damage, or met it (SQLITE_CORRUPT, SQLITE_NOTADB)
    NotChecked,  // the check could not run to its end (busy, I/O error, no memory)
};

struct FileCheck {
    Verdict verdict = Verdict::NotChecked;
    // SQLite's extended result code of the failure where the check met one
    // (SQLITE_OK where it ran to its answer).
    int code = 0;
    // The database engine's own words: what the check found wrong, or the
    // failure it met. For the log: never what the user reads.
    QString engineText;
};

// Tells the log what a check of `file` found wrong or met, in the engine's
// words (nothing for a sound file). On the thread that opened the database.
void log(const QString& file, const FileCheck& check);

// Checks the main database file of an open connection.
FileCheck wholeFile(sqlite3* connection);
// Checks the file at `path` on a read-only connection of its own, which can
// run on another thread beside a connection that writes the file; a writer
// that holds the file is waited for up to `busyTimeoutMs`.
FileCheck wholeFile(const QByteArray& path, int busyTimeoutMs);

}  // namespace kdb::check
