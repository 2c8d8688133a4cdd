// The connection to the one database file, and the statements run on it.
//
// Opening: a missing file is created whole from the shipped schema and rows,
// a lock file keeps a second copy of the program off the file, an older file
// is brought up to date (or, open for reading only, read through temporary
// copies) and the work it holds for the commit steps is done before the
// file is handed on. Statements: every one binds its values, and runs in a
// transaction of its own where it writes outside one. The rules around a
// statement live beside this file: the transaction and its commit steps
// (db_transaction.cpp), the wait for another program that holds the file
// and the end of an action (db_wait.cpp), the look for other programs'
// commits (db_catchup.cpp), the read-only file's copies (db_copies.cpp) and
// how a failure is told (db_messages.cpp).
#include "db.h"

#include "db_check.h"
#include "db_internal.h"
#include "db_upgrade.h"
#include "german_collation.h"
#include "seams.h"
#include "shared_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QStringConverter>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcDatabase, "kordavin.db")

namespace kdb {

using namespace detail;

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

namespace detail {

// True where the connection has no transaction open, by us or anyone.
bool outsideAnyTransaction(const QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h && sqlite3_get_autocommit(h) != 0;
}

}  // namespace detail

namespace {

const QString kConnectionName = QStringLiteral("kordavin");

bool registerFunctions(QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h && kordavin::registerGermanCollation(h);
}

// Whether a prepared statement only reads (a SELECT, not an INSERT, UPDATE,
// DELETE or BEGIN IMMEDIATE); one that could not be prepared wrote nothing.
bool onlyReads(sqlite3_stmt* statement) { return !statement || sqlite3_stmt_readonly(statement) != 0; }

bool onlyReads(const QSqlQuery& q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return true;
    return onlyReads(*static_cast<sqlite3_stmt* const*>(v.data()));
}

// Why a file could not be read as expected: the trouble of the last call,
// else what a check of the whole file (only reading) finds. A check that
// could not run to its end (the file held, a failed read) finds no damage;
// what it met, and what damage it found in the engine's words, go to the log.
Trouble diagnose(QSqlDatabase& db, int noted = SQLITE_OK)
{
    // The code noted where the failure was met, before statements that
    // took back what failed answered for the connection.
    const Trouble t = noted != SQLITE_OK ? troubleOfCode(noted) : troubleOf(db);
    if (t != Trouble::Other)
        return t;
    const check::FileCheck c = check::wholeFile(handleOf(db));
    check::log(db.databaseName(), c);
    switch (c.verdict) {
    case check::Verdict::Sound:
        return Trouble::Other;
    case check::Verdict::Damaged:
        return Trouble::Damaged;
    case check::Verdict::NotChecked:
        break;
    }
    const int primary = c.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Trouble::Busy : Trouble::Other;
}

// Runs a read that tells whether the file can be used; when it fails, what
// kind of trouble it met and the database's own words.
bool readsFine(QSqlDatabase& db, const QString& sql, Trouble* trouble, QString* text)
{
    ++st().statements;  // the open touches the file here first
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *text = q.lastError().text();
    *trouble = diagnose(db);
    return false;
}

void releaseLock()
{
#ifdef Q_OS_UNIX
    if (st().lockFd >= 0)
        ::close(st().lockFd);  // the lock goes with the descriptor
    st().lockFd = -1;
#else
    st().lock.reset();
#endif
    st().lockPath.clear();
}

// Takes the lock beside `file`, unless this program holds it already. The
// operating system drops it when the program ends, also when it crashes, so
// a lock is never left behind for the next start.
bool holdLock(const QString& file)
{
    const QString path = Db::lockFile(file);
    if (st().lockPath == path)
        return true;
    releaseLock();
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A folder without write access: the file opens for reading only,
        // where two copies cannot overwrite each other.
        qCWarning(lcDatabase) << "no lock beside" << file;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (::ftruncate(fd, 0) == 0) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
    }
    st().lockFd = fd;
#else
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);  // stale only when its program is gone, however long it ran
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return true;
        return false;
    }
    st().lock = std::move(lock);
#endif
    st().lockPath = path;
    return true;
}

// Whether the last creation of a database failed for a full disk.
bool& createFull()
{
    static bool full = false;
    return full;
}

void removeCreationFiles(const QString& path)
{
    const QString temp = Db::creationFile(path);
    QFile::remove(temp + QStringLiteral("-journal"));
    QFile::remove(temp);
}

bool writable(const QFileInfo& fi)
{
    // The owner's write permission counts even for a user (root) whom the
    // system would let write anyway: a file marked read-only stays unchanged.
    return fi.isWritable() && (fi.permissions() & QFileDevice::WriteOwner);
}

// Whether `file` is kept in WAL mode (the 19th and 20th bytes of its header
// are 2) with no -shm beside it, and if so, whether a -wal beside it holds
// anything.
enum class WalWithoutIndex { No, LogEmpty, LogHolds };

WalWithoutIndex walWithoutIndex(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return WalWithoutIndex::No;
    const QByteArray head = f.read(20);
    if (head.size() < 20 || head[18] != 2 || head[19] != 2 || QFileInfo::exists(file + QStringLiteral("-shm")))
        return WalWithoutIndex::No;
    const QFileInfo log(file + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0 ? WalWithoutIndex::LogHolds : WalWithoutIndex::LogEmpty;
}

// The language of the file's settings becomes the program's, where it can
// be read: what the open says is said in it.
void readTheLanguageOfTheFile(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select sy_lgidx from a_system ORDER BY rowid")))
        while (q.next())
            if (const int language = q.value(0).toInt(); language == 1 || language == 2)
                kordavin::state().LanguageIndex = language;
}

QString walInAReadOnlyFolderText()
{
    return tr("msgboxdbwalreadonly",
              "Die Datenbankdatei wird im WAL-Modus geführt, und ihr Write-Ahead-Log (die Datei mit der Endung "
              "-wal daneben) enthält noch Änderungen. Lesen kann Kordavin sie nur, wo es daneben eine Datei mit der "
              "Endung -shm anlegen darf, und in diesem Ordner darf es nicht schreiben. Bitte die Datei zusammen mit "
              "ihrer -wal-Datei in einen Ordner kopieren, in den Sie schreiben dürfen, und Kordavin dort mit ihr "
              "starten:\n"
              "The database file is kept in WAL mode, and its write-ahead log (the file ending in -wal beside it) "
              "still holds changes. Kordavin can read it only where it may create a file ending in -shm beside it, "
              "and it may not write in this folder. Please copy the file together with its -wal file into a folder "
              "you may write, and start Kordavin there with it:");
}

// How many statements Db::readRows keeps prepared.
constexpr qsizetype kKeptReads = 64;

// Makes room in the store of kept statements: the one used least recently
// goes, of those used only once if there is one.
void dropTheLeastUsefulRead()
{
    auto& kept = st().keptReads;
    auto drop = kept.end();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (drop == kept.end()) {
            drop = it;
            continue;
        }
        const bool once = it->uses == 1;
        const bool dropOnce = drop->uses == 1;
        if (once != dropOnce ? once : it->lastUse < drop->lastUse)
            drop = it;
    }
    if (drop == kept.end())
        return;
    sqlite3_finalize(drop->statement);
    kept.erase(drop);
}

}  // namespace

QStringList detail::splitScript(const QString& text)
{
    QStringList out;
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        current += line;
        current += QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void Db::setDatabaseFile(const QString& path) { st().file = path; }

QString Db::lockFile(const QString& databasePath)
{
    const QFileInfo fi(databasePath);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".lock"));
}

QString Db::databaseFile()
{
    if (!st().file.isEmpty())
        return st().file;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kDatabaseFileName);
}

QSqlDatabase Db::connection()
{
    return QSqlDatabase::database(kConnectionName, false);
}

bool Db::isOpen() { return connection().isOpen(); }

void Db::close()
{
    waitOver();
    endPicture();
    // What is left of the program's commits in a log goes into the file,
    // unless the file moved (emptyTheLog looks first). A moved file's log is
    // left as it is by SQLite's own close too, which checkpoints and deletes
    // the log only where the path still names the file it holds.
    if (st().logHoldsOurs)
        emptyTheLog();
    st().moved = false;
    st().movedWithOursInLog = false;
    st().openedPath.clear();
    st().openedFile.reset();
    st().logHoldsOurs = false;
    st().toldLogKept = false;
    st().committedToLog = false;
    st().emptyAgainAt = {};
    for (sqlite3_stmt** kept : {&st().dataVersion, &st().beginRead, &st().endRead, &st().dropRead})
        if (*kept)
            sqlite3_finalize(std::exchange(*kept, nullptr));
    for (const DbState::KeptRead& kept : std::as_const(st().keptReads))
        sqlite3_finalize(kept.statement);
    st().keptReads.clear();
    st().seenVersion = -1;
    st().copies = {};
    {
        QSqlDatabase db = connection();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
    st().transactionDepth = 0;
    st().damaged = false;
}

void Db::closeAndUnlock()
{
    close();
    releaseLock();
}

QString Db::creationFile(const QString& path) { return path + QStringLiteral(".new"); }
bool Db::isReadOnly() { return st().readOnly; }
void Db::setOpenProgress(OpenProgress progress) { st().openProgress = std::move(progress); }

void Db::reportOpenProgress(OpenStage stage, qint64 done, qint64 total)
{
    if (st().openProgress)
        st().openProgress(stage, done, total);
}

bool detail::createDatabase(const QString& path, QString* error)
{
    createFull() = false;
    const QString name = QStringLiteral("kordavin-create");
    const QString temp = Db::creationFile(path);
    removeCreationFiles(path);
    bool ok = true;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            ok = false;
            why = db.lastError().text();
        } else if (!registerFunctions(db)) {
            ok = false;
            why = QStringLiteral("collation");
        } else {
            db.transaction();
            ok = upgrade::fillNewDatabase(db, &why);
            if (ok) {
                ok = db.commit();
                if (!ok) {
                    why = db.lastError().text();
                    createFull() = troubleOf(db) == Trouble::Full;
                }
            } else {
                createFull() = upgrade::lastFailureWasFull();
                db.rollback();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Only a complete file takes the name: a start that is ended during the
    // creation leaves the temporary file, which the next start removes.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        why = path;
    }
    if (!ok) {
        removeCreationFiles(path);
        qCWarning(lcDatabase) << "creating" << path << "failed:" << why;
        if (error)
            *error = why;
    }
    return ok;
}

bool Db::open()
{
    close();
    // A new start: the file is waited for anew.
    endAction();
    watchActionEnd();
    st().readOnly = false;
    st().opening = true;
    const auto opened = qScopeGuard([] { st().opening = false; });
    const QString file = databaseFile();
    // Texts are looked up only once something failed: a lookup before the
    // file is open would leave the text cache empty.
    const auto openFailed = [&file] { return openFailedText() + QLatin1Char(' ') + file; };
    // A second copy of the program on the same file would overwrite what
    // the first one saves: it is refused before it touches anything.
    if (!holdLock(file)) {
        qCWarning(lcDatabase) << "refused:" << file << "is in use by another copy of the program";
        return fail(tr("msgboxdbinuse", "Kordavin läuft bereits mit dieser Datenbank. Bitte das schon geöffnete "
                                        "Programm verwenden; ein zweites würde dessen Eingaben überschreiben.\n"
                                        "Kordavin is already running with this database. Please use the program "
                                        "that is open; a second one would overwrite its entries.") +
                        QStringLiteral("\n\n") + file,
                    {});
    }
    removeCreationFiles(file);
    QFileInfo fi(file);
    // An empty file holds nothing to lose: left behind by an interrupted
    // creation of an older version, it is created anew.
    if (fi.exists() && fi.isFile() && fi.size() == 0 && writable(fi) && writable(QFileInfo(fi.absolutePath())))
        QFile::remove(file);
    if (!QFileInfo::exists(file)) {
        QString why;
        if (!createDatabase(file, &why)) {
            if (createFull())
                return fail(createFullText() + QStringLiteral("\n\n") + file, {});
            return fail(tr("msgboxdbcreate", "Die Datenbank konnte nicht angelegt werden:\n"
                                             "The database could not be created:") +
                            QLatin1Char(' ') + file,
                        {});
        }
    }
    fi.refresh();
    const bool folderWritable = writable(QFileInfo(fi.absolutePath()));
    const bool readOnly = !writable(fi) || !folderWritable;
    // Known from here on, once: the open's own transaction takes no write
    // lock on such a file.
    st().readOnly = readOnly;
    // SQLite reads a file in WAL mode through the index beside it (-shm),
    // which it makes where there is none; in a folder the program may not
    // write it cannot. Such a file is read as one that does not change
    // (SQLite's "immutable": no lock, nothing read or made beside it) where
    // no -wal holds commits: the file alone then is all there is, and no
    // other program has it open in WAL mode (it would have made the -shm).
    // Where a -wal holds commits, that reading would miss them: the file is
    // refused, and the user told how to read it.
    const WalWithoutIndex wal = readOnly && !folderWritable ? walWithoutIndex(file) : WalWithoutIndex::No;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(st().busyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (wal != WalWithoutIndex::No) {
        qCInfo(lcDatabase).noquote() << file << "is kept in WAL mode, has no -shm beside it and lies in a folder"
                                     << "the program may not write: read as unchanging";
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(file);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        qCWarning(lcDatabase).noquote() << "open failed:" << db.lastError().text();
        return fail(openFailed(), {});
    }
    noteTheOpenedFile();
    // A wait for another program that holds the file goes in short steps
    // and is shown: while the file opens by the start-up window, later by
    // the window the user works in (see Db::setBusyTimeout).
    if (sqlite3* handle = handleOf(db))
        sqlite3_busy_handler(handle, waitForTheFile, nullptr);
    if (!registerFunctions(db)) {
        qCWarning(lcDatabase) << "the collation could not be registered";
        return fail(openFailed(), {});
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Whether the file can be read at all: a damaged file, one held by
    // another program and one with an interrupted write that needs write
    // access to be finished each say so, and none of them is touched. The
    // first statement that reads the file: where another program holds it,
    // this is where the open waits for it.
    Trouble trouble = Trouble::Other;
    QString why;
    if (!readsFine(db, QStringLiteral("select count(*) from sqlite_master"), &trouble, &why)) {
        qCWarning(lcDatabase).noquote() << "reading" << file << "failed:" << why;
        close();
        return failOpening(file, int(trouble), {});
    }
    if (wal == WalWithoutIndex::LogHolds) {
        qCWarning(lcDatabase).noquote() << "refused:" << file << "has commits in its -wal that cannot be read"
                                        << "without a -shm beside it";
        // Said in the language of the file's settings, read without the
        // commits in the -wal.
        readTheLanguageOfTheFile(db);
        const QString text = walInAReadOnlyFolderText();
        close();
        return fail(text + QStringLiteral("\n\n") + file, {});
    }
    // Nothing of the program's is to lie in a log beside the path.
    if (!readOnly)
        leaveTheLog(db);
    // A page cache that holds what an event day's windows read (SQLite's
    // own 2 MB would read a large history's rankings from the file at every
    // opening); it takes memory only as pages are read.
    pragma.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    pragma.finish();
    // From the end of the open on, a commit of another program is looked for
    // at the next read (ReadPicture): the version before the open's work
    // reads the file, so that a commit meanwhile is looked at again.
    const qint64 version = dataVersionOf(db);
    // What the upgraded file holds for the commit steps is done in the
    // upgrade's own transaction, which then commits once: a transaction of
    // the program inside it (a savepoint). The upgrade is whole or nothing:
    // a failure there rolls it back, and the open says so (the failure is
    // held, not told on its own).
    bool inStepRun = false;
    bool inStepFailed = false;
    const auto inStep = [&] {
        inStepRun = true;
        reportOpenProgress(OpenStage::BringingInStep, 0, 0);
        const QScopedValueRollback hold(st().holdFailures, true);
        inStepFailed = !transaction([] { return true; });
        return !inStepFailed;
    };
    // A file open for reading only is read through temporary copies: what
    // an older layout lacks made up, and the work the file holds for the
    // commit steps done in them; every later look for another program's
    // commit makes them anew the same way (remakeCopies).
    upgrade::Outcome outcome = upgrade::Outcome::UpToDate;
    std::optional<CopiesMade> copies;
    if (readOnly) {
        copies = remakeCopies(db);
        outcome = copies->layout;
        why = copies->why;
        // An older layout cannot be read without what its copies make up.
        if (!copies->ok && outcome == upgrade::Outcome::ReadOnlyOlder)
            outcome = upgrade::Outcome::Incomplete;
    } else {
        outcome = upgrade::bringUpToDate(db, &why, inStep);
    }
    bool upgraded = false;
    // A file that cannot be brought up to date or does not look like one of
    // ours may just be damaged, or held by another program: say which.
    if (outcome == upgrade::Outcome::Foreign || outcome == upgrade::Outcome::Incomplete ||
        outcome == upgrade::Outcome::Failed || outcome == upgrade::Outcome::Damaged) {
        const Trouble t = outcome == upgrade::Outcome::Damaged ? Trouble::Damaged
                                                                : diagnose(db, copies ? copies->code : SQLITE_OK);
        if (t != Trouble::Other) {
            qCWarning(lcDatabase).noquote() << "the upgrade of" << file << "failed:" << why;
            close();
            return failOpening(file, int(t), {});
        }
    }
    if (inStepFailed && (outcome == upgrade::Outcome::Failed || outcome == upgrade::Outcome::Full)) {
        qCWarning(lcDatabase).noquote() << "the upgrade of" << file << "was rolled back: the work it left for the"
                                        << "commit steps failed";
        close();
        if (st().lastFailureFull)
            return fail(upgradeFullText() + QStringLiteral("\n\n") + file, {});
        return fail(upgradeFailedText() + QLatin1Char(' ') + file, st().lastError);
    }
    switch (outcome) {
    case upgrade::Outcome::UpToDate:
        break;
    case upgrade::Outcome::Upgraded:
        qCInfo(lcDatabase) << "brought" << file << "up to date";
        upgraded = true;
        break;
    case upgrade::Outcome::ReadOnlyOlder:
        qCInfo(lcDatabase) << "reading" << file << "as brought up to date, without writing it";
        upgraded = true;
        break;
    case upgrade::Outcome::Foreign:
        close();
        return fail(openFailed(), tr("msgboxdbforeign", "Die Datei ist keine Datenbank dieses Programms und bleibt "
                                                        "unverändert.\n"
                                                        "The file is not a database of this program and stays "
                                                        "unchanged."));
    case upgrade::Outcome::Newer:
        close();
        return fail(openFailed(), newerText());
    case upgrade::Outcome::Incomplete:
        close();
        // What it lacks is in the log: the names of tables and columns
        // tell the user nothing.
        return fail(openFailed(), tr("msgboxdbolderreadonly",
                                   "Die Datei stammt von einer älteren Version des Programms und ist "
                                   "schreibgeschützt; sie kann so nicht gelesen werden.\n"
                                   "The file was made by an older version of the program and is read-only; it "
                                   "cannot be read as it is."));
    case upgrade::Outcome::Full:
        // The statement that met the full disk is in the log.
        close();
        return fail(upgradeFullText() + QStringLiteral("\n\n") + file, {});
    case upgrade::Outcome::Damaged:
    case upgrade::Outcome::Failed:
        // What failed is in the log, in the database's own words.
        qCWarning(lcDatabase).noquote() << "the upgrade of" << file << "failed:" << why;
        close();
        return fail(upgradeFailedText() + QLatin1Char(' ') + file, {});
    }
    // A damaged file opens fine; the first read tells.
    if (!readsFine(db, QStringLiteral("select count(*) from a_system"), &trouble, &why)) {
        qCWarning(lcDatabase).noquote() << "reading" << file << "failed:" << why;
        close();
        return failOpening(file, int(trouble), {});
    }
    // What an upgrade left to the commit steps (derived rows to bring in
    // step with the rules of this version) and work another program left in
    // the file (its triggers recorded what is due) are done before the file
    // is handed on; a failure is told and left for the next transaction. An
    // upgraded file did it in the upgrade's transaction (inStep). A file open
    // for reading only did it in its copies (above), so that the windows show
    // what the games give while the file stays as it is; from then on nothing
    // at all is written.
    if (!readOnly && !inStepRun && (upgraded || workDue(db).value_or(true))) {
        reportOpenProgress(OpenStage::BringingInStep, 0, 0);
        transaction([] { return true; });
    }
    // Copies that could not be made are made at the next look.
    st().seenVersion = !copies || copies->ok ? version : -1;
    // What the open's own transactions committed leaves the log too.
    emptyTheLog();
    if (readOnly) {
        qCInfo(lcDatabase) << "opened" << file << "for reading only";
        // Said in the language of the file's settings, which can be read now.
        readTheLanguageOfTheFile(db);
        kordavin::Prompt::message(nullptr,
                                  tr("msgboxdbreadonly", "Die Datenbank ist schreibgeschützt. Daten können angezeigt, "
                                                         "aber nicht gespeichert werden:\n"
                                                         "The database is read-only. Data can be shown but not "
                                                         "saved:") +
                                      QLatin1Char(' ') + file,
                                  kordavin::PromptIcon::Warning);
        // The work another program left could not be done in the copies:
        // the file opens, the failure is told once, and the next look tries
        // again.
        if (!copies->ok && !copies->told)
            failCopies(*copies, false);
    }
    return true;
}

bool Rows::next()
{
    if (q_.next())
        return true;
    if (!failed_ && q_.lastError().isValid()) {
        failed_ = true;
        failStatement(q_.lastQuery(), q_.boundValues(), q_.lastError().text(), true);
    }
    return false;
}

std::optional<Rows> Db::query(const QString& sql, const QVariantList& values)
{
    QSqlDatabase db = connection();
    if (!db.isOpen()) {
        fail(notOpenText(), {}, true);
        return std::nullopt;
    }
    // Counted also when it is refused before it runs: it was asked of the
    // file.
    ++st().statements;
    if (refusedWhileWaiting(sql))
        return std::nullopt;
    const WaitScope waited;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        failStatement(sql, values, q.lastError().text(), true);
        return std::nullopt;
    }
    for (const QVariant& v : values) {
        // A null text would bind as NULL and trip the NOT NULL columns:
        // an empty text is what the user meant.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(v);
    }
    const auto run = [&] {
        if (!q.exec())
            return failStatement(sql, values, q.lastError().text(), onlyReads(q));
        st().rowsAffected = q.numRowsAffected();
        st().lastInsertId = q.lastInsertId();
        return true;
    };
    if (!onlyReads(q))
        beforeAWrite();
    // A write outside a transaction is a transaction of its own, so that
    // the commit steps bring what derives from it in step before it lands,
    // as they do for every other write; the statement prepared here runs
    // inside it. A transaction opened on the connection itself (the file's
    // upgrade) is left to whoever opened it.
    if (st().transactionDepth == 0 && !st().commitSteps.isEmpty() && !onlyReads(q) &&
        outsideAnyTransaction(connection())) {
        int affected = 0;
        QVariant insertId;
        const bool landed = transaction([&] {
            const bool ran = run();
            affected = st().rowsAffected;
            insertId = st().lastInsertId;
            return ran;
        });
        // What the statement did, not what the commit steps did after it.
        st().rowsAffected = affected;
        st().lastInsertId = insertId;
        if (!landed)
            return std::nullopt;
    } else {
        // A read outside every transaction reads in the reading's picture of
        // the file, or in one of its own for the look and the first step.
        ReadPicture picture;
        if (onlyReads(q) && !picture.begin())
            return std::nullopt;
        if (!run())
            return std::nullopt;
    }
    return Rows(std::move(q));
}

bool Db::exec(const QString& sql, const QVariantList& values)
{
    return query(sql, values).has_value();
}

int RowReader::count() const { return sqlite3_column_count(st_); }
bool RowReader::isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
bool RowReader::isText(int col) const { return sqlite3_column_type(st_, col) == SQLITE_TEXT; }

QString RowReader::text(int col) const
{
    switch (sqlite3_column_type(st_, col)) {
    case SQLITE_NULL:
        return QString(QLatin1String(""));
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st_, col));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(st_, col), 'g', QLocale::FloatingPointShortest);
    default: {
        // The stored UTF-8, converted once.
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(st_, col)) : QString(QLatin1String(""));
    }
    }
}

void RowReader::appendText(int col, TextSink& to) const
{
    if (sqlite3_column_type(st_, col) != SQLITE_TEXT) {
        const QString t = text(col);
        std::copy_n(t.utf16(), t.size(), to.grow(t.size()));
        return;
    }
    // The stored UTF-8, converted once, straight into `to`.
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    const int bytes = sqlite3_column_bytes(st_, col);
    if (!chars || bytes <= 0)
        return;
    char16_t* out = to.grow(bytes);  // a byte gives at most one UTF-16 unit
    int ascii = 0;
    while (ascii < bytes && static_cast<unsigned char>(chars[ascii]) < 0x80) {
        out[ascii] = char16_t(chars[ascii]);
        ++ascii;
    }
    if (ascii == bytes)
        return;
    // The rest as QString::fromUtf8 converts it: invalid bytes replaced, a
    // byte-order mark dropped at the very start only.
    QStringDecoder utf8(QStringConverter::Utf8, ascii == 0 ? QStringConverter::Flag::Stateless
                                                           : QStringConverter::Flag::Stateless |
                                                                 QStringConverter::Flag::ConvertInitialBom);
    QChar* from = reinterpret_cast<QChar*>(out + ascii);
    const QChar* end = utf8.appendToBuffer(from, QByteArrayView(chars + ascii, bytes - ascii));
    to.shrink(bytes - ascii - (end - from));
}

qint64 RowReader::integer(int col) const { return sqlite3_column_int64(st_, col); }

QByteArrayView RowReader::utf8(int col) const
{
    if (sqlite3_column_type(st_, col) != SQLITE_TEXT)
        return {};
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return chars ? QByteArrayView(chars, sqlite3_column_bytes(st_, col)) : QByteArrayView();
}
QByteArrayView RowReader::blob(int col) const
{
    if (sqlite3_column_type(st_, col) != SQLITE_BLOB)
        return {};
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st_, col));
    return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(st_, col)) : QByteArrayView();
}
double RowReader::real(int col) const { return sqlite3_column_double(st_, col); }

bool Db::readRows(const QString& sql, const QVariantList& values, const std::function<void(const RowReader&)>& row)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return fail(notOpenText(), {}, true);
    sqlite3* handle = handleOf(db);
    if (!handle)
        return fail(statementFailed(), {}, true);
    ++st().statements;  // as in query()
    if (refusedWhileWaiting(sql))
        return false;
    const WaitScope waited;
    // The statement as kept from an earlier read by the same SQL, taken
    // while it reads (a read inside `row` by the same SQL prepares its own),
    // or prepared now; reset and kept again however the reading ends (a
    // failure, an exception of `row`). Where the store is full, the one used
    // least recently goes, one used only once before any used again: the
    // reads of a list's pages, whose text follows the page, do not push out
    // the reads a window or a commit step makes again and again.
    const DbState::KeptRead kept = st().keptReads.take(sql);
    sqlite3_stmt* statement = kept.statement;
    const auto keep = qScopeGuard([&] {
        if (!statement)
            return;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (st().keptReads.contains(sql) || handleOf(connection()) != handle) {
            sqlite3_finalize(statement);
            return;
        }
        if (st().keptReads.size() >= kKeptReads)
            dropTheLeastUsefulRead();
        st().keptReads.insert(sql, {statement, ++st().readsKept, kept.uses + 1});
    });
    const auto failed = [&] {
        return failStatement(sql, values, QString::fromUtf8(sqlite3_errmsg(handle)), onlyReads(statement));
    };
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            return failed();
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc = SQLITE_OK;
        switch (v.isNull() && v.typeId() != QMetaType::QString ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
            break;
        default: {
            // A null text binds as an empty one, as in query().
            const QString t = v.toString();
            rc = sqlite3_bind_text16(statement, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            return failed();
    }
    const RowReader reader(statement);
    int rc = SQLITE_ROW;
    if (!onlyReads(statement))
        beforeAWrite();
    {
        // As in query(): read in the reading's picture, or in one of its own
        // for the look and the first step.
        ReadPicture picture;
        if (onlyReads(statement) && !picture.begin())
            return false;
        rc = sqlite3_step(statement);
        // Its failure said in the words of the step that met it, told once
        // the picture is over.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return failed();
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement))
        row(reader);
    return rc == SQLITE_DONE || failed();
}

QVariant Db::scalar(const QString& sql, const QVariantList& values, const QVariant& fallback)
{
    auto rows = query(sql, values);
    if (!rows)
        return fallback;
    QVariant v = fallback;
    while (rows->next())
        v = rows->value(0);
    return v;
}

int Db::rowsAffected() { return st().rowsAffected; }
bool Db::keepsPrepared(const QString& sql) { return st().keptReads.contains(sql); }
QVariant Db::lastInsertId() { return st().lastInsertId; }
qint64 Db::statementCount() { return st().statements; }

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

bool execInGroups(const QString& head, int width, const QVariantList& tuples, const QString& tail,
                  const QVariantList& tailValues)
{
    const int perStatement = qMax(1, 96 / width);
    const int count = int(tuples.size()) / width;
    const QString one = width == 1 ? QStringLiteral("?")
                                   : QLatin1Char('(') + QStringLiteral("?, ").repeated(width - 1) +
                                         QStringLiteral("?)");
    for (int from = 0; from < count; from += perStatement) {
        const int to = qMin(count, from + perStatement);
        QStringList rows;
        for (int i = from; i < to; ++i)
            rows.append(one);
        const QVariantList values = tuples.mid(from * width, (to - from) * width) + tailValues;
        if (!Db::exec(head + rows.join(QStringLiteral(", ")) + tail, values))
            return false;
    }
    return true;
}

bool execOverValues(const QString& head, int width, const QVariantList& tuples, const QString& tail,
                    const QVariantList& tailValues)
{
    return execInGroups(head + QStringLiteral("(VALUES "), width, tuples, QStringLiteral(") AS v") + tail,
                        tailValues);
}

}  // namespace kdb
