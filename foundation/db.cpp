#include "db.h"

#include "db_check.h"
#include "db_upgrade.h"
#include "german_collation.h"
#include "mod_language.h"
#include "seams.h"
#include "shared_state.h"
#include "wait_notice.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringConverter>
#include <QStringList>
#include <QThread>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#include <memory>
#endif

Q_LOGGING_CATEGORY(lcDatabase, "kordavin.db")

namespace kdb {

namespace {

const QString kConnectionName = QStringLiteral("kordavin");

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

DbState& st()
{
    static DbState s;
    return s;
}

}  // namespace

QStringList dueTables()
{
    QStringList out;
    for (const DbState::CommitStep& step : st().commitSteps)
        for (const QString& t : step.tables.due)
            if (!out.contains(t))
                out << t;
    return out;
}

QString nothingDueCondition()
{
    QStringList none;
    for (const QString& t : dueTables())
        none << QStringLiteral("not exists (select 1 from ") + t + QLatin1Char(')');
    return none.isEmpty() ? QStringLiteral("1") : none.join(QStringLiteral(" and "));
}

QStringList inStepTables()
{
    QStringList out;
    for (const DbState::CommitStep& step : st().commitSteps)
        for (const QString& t : step.tables.writes + step.tables.due)
            if (!out.contains(t))
                out << t;
    return out;
}

QVector<TableParts> partedTables()
{
    QVector<TableParts> out;
    for (const DbState::CommitStep& step : st().commitSteps)
        out += step.tables.parted;
    return out;
}

QString waitingText(int language)
{
    const QString german = QStringLiteral("Ein anderes Programm benutzt die Datenbank gerade; Kordavin wartet, bis "
                                          "sie frei ist …");
    const QString english = QStringLiteral("Another program is using the database right now; Kordavin is waiting "
                                           "until it is free …");
    if (language == 1)
        return german;
    if (language == 2)
        return english;
    return german + QLatin1Char('\n') + english;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

namespace {

// True where the connection has no transaction open, by us or anyone.
bool outsideAnyTransaction(const QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h && sqlite3_get_autocommit(h) != 0;
}

bool registerFunctions(QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h && kordavin::registerGermanCollation(h);
}

// What kind of trouble the last failed call on a connection met.
enum class Trouble { Other, Busy, Damaged, Recovery, ReadOnly, Full };

// The kind of trouble SQLite's (extended) code of a failure tells.
Trouble troubleOfCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Trouble::Damaged;
    case SQLITE_FULL:
        return Trouble::Full;
    case SQLITE_READONLY:
        // A write that was cut off left a journal that only a program with
        // write access can play back.
        return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY ? Trouble::Recovery
                                                                                   : Trouble::ReadOnly;
    default:
        return Trouble::Other;
    }
}

Trouble troubleOf(const QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h ? troubleOfCode(sqlite3_extended_errcode(h)) : Trouble::Other;
}

QString describeValues(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    return out.join(QStringLiteral(", "));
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

QString statementFailed();

void beginAction();
void waitOver();

// Tells the user of a failure. A wait for the file shown until now is over
// first: the statement that waited is done, and its text must not stand
// over the message (nor take its clicks).
void tell(const QString& text)
{
    waitOver();
    kordavin::Prompt::message(nullptr, text, kordavin::PromptIcon::Critical);
}

// Tells the user of a failure, or, inside a reading, holds the first one to
// tell when the reading ends. That another program holds the file is told
// once in an action, however many of its statements it stopped.
void report(const QString& text, bool held)
{
    if (st().holdFailures)
        return;
    if (held) {
        if (st().action.toldHeld)
            return;
        beginAction();
        st().action.toldHeld = true;
    }
    if (st().readingDepth > 0) {
        if (st().heldMessage.isEmpty())
            st().heldMessage = text;
        return;
    }
    tell(text);
}

}  // namespace

QStringList Db::splitScript(const QString& text)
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

namespace {

QString tr(const char* key, const char* german)
{
    QString text = QString::fromUtf8(german);
    mod_language::GetText(text, QString::fromLatin1(key));
    return text;
}

// A full disk, in plain words. The texts of the file are read where they
// can be; until then (an upgrade) the text is in both languages.
QString fullText()
{
    return tr("msgboxdbfull", "Auf dem Datenträger ist kein Platz mehr frei; es wurde nichts gespeichert. Bitte Platz "
                              "schaffen (zum Beispiel nicht mehr benötigte Dateien löschen) und es dann noch einmal "
                              "versuchen.\n"
                              "The disk is full; nothing was saved. Please make room (for example by deleting files "
                              "you no longer need) and then try again.");
}

QString upgradeFailedText()
{
    return tr("msgboxdbupgrade", "Die Datenbank konnte nicht auf den Stand dieser Version gebracht werden; sie bleibt "
                                 "unverändert:\n"
                                 "The database could not be brought up to date for this version; it stays "
                                 "unchanged:");
}

QString upgradeFullText()
{
    return tr("msgboxdbupgradefull",
              "Auf dem Datenträger ist kein Platz mehr frei, um die Datenbank auf den Stand dieser Version zu "
              "bringen; sie bleibt unverändert. Bitte Platz schaffen (zum Beispiel nicht mehr benötigte Dateien "
              "löschen) und das Programm dann neu starten.\n"
              "The disk is full, so the database cannot be brought up to date for this version; it stays "
              "unchanged. Please make room (for example by deleting files you no longer need) and then start the "
              "program again.");
}

// The messages about the file itself: where the file's texts cannot be read
// yet (it is not open, or not yet known in which language), in both
// languages.
QString openFailedText()
{
    return tr("msgboxdbopen", "Die Datenbank konnte nicht geöffnet werden:\nThe database could not be opened:");
}

QString notOpenText()
{
    return tr("msgboxdbnotopen", "Die Datenbank ist nicht geöffnet.\nThe database is not open.");
}

QString newerText()
{
    return tr("msgboxdbnewer", "Die Datei stammt von einer neueren Version des Programms. Sie bleibt unverändert; "
                               "bitte verwenden Sie die neuere Version.\n"
                               "The file was made by a newer version of the program. It stays unchanged; please use "
                               "the newer version.");
}

// A new file has no texts to read yet: both languages.
QString createFullText()
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei, um die Datenbank anzulegen. Bitte Platz "
                          "schaffen (zum Beispiel nicht mehr benötigte Dateien löschen) und das Programm dann neu "
                          "starten.\n"
                          "The disk is full, so the database cannot be created. Please make room (for example by "
                          "deleting files you no longer need) and then start the program again.");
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

// Whether the file holds work for the commit steps: rounds or points
// schemes whose derived rows another program's changes left due. Nothing
// when that could not be read (`why`: the database's words): a read that
// failed never passes for one that found nothing due.
std::optional<bool> workDue(QSqlDatabase& db, QString* why = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select not (") + nothingDueCondition() + QLatin1Char(')')) && q.next())
        return q.value(0).toBool();
    if (why)
        *why = q.lastError().text();
    return std::nullopt;
}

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

}  // namespace

void Db::setDatabaseFile(const QString& path) { st().file = path; }

QString Db::lockFile(const QString& databasePath)
{
    const QFileInfo fi(databasePath);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".lock"));
}

namespace {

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

// The step in which an action waits for the file: short, so that it goes on
// soon after the file is free.
constexpr int kWaitStepMs = 20;

int currentLoopLevel() { return QCoreApplication::instance() ? QThread::currentThread()->loopLevel() : 0; }

// Whether the action under way may end now: it is neither in the middle of
// a wait nor showing a message, and the event loop that runs is the one the
// action runs in (not that of a dialog it opened).
bool actionMayEnd()
{
    return st().action.active && !st().inWait && !kordavin::Prompt::isAsking() &&
           currentLoopLevel() <= qMax(1, st().action.loopLevel);
}

// Ends the action under way when the program is done with it: when the event
// loop it runs in has nothing left to do for it and waits for the user, and
// when the user clicks or types while no message of the program is open,
// which begins the next action in the loop that runs then.
//
// That the loop is about to wait is not enough: a loop may say so between a
// slot and the call it posted to go on with its work (Qt's glib dispatcher
// does at every turn), and that call is part of the same action. So each
// turn of the loop posts a probe behind everything posted so far, and the
// action ends when a probe comes and nothing else came since the one before
// it: two turns in a row found nothing to do.
class ActionEnd : public QObject {
public:
    explicit ActionEnd(QObject* parent) : QObject(parent) {}

    static void watch()
    {
        static QPointer<ActionEnd> watcher;
        QCoreApplication* app = QCoreApplication::instance();
        if (watcher || !app)
            return;
        watcher = new ActionEnd(app);
        app->installEventFilter(watcher);
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, watcher, [w = watcher.data()] {
                if (!w->probePosted_ && actionMayEnd()) {
                    w->probePosted_ = true;
                    QCoreApplication::postEvent(w, new QEvent(probe()), Qt::LowEventPriority);
                }
            });
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != probe())
            return QObject::event(e);
        probePosted_ = false;
        if (!actionMayEnd())
            st().action.quiet = false;
        else if (std::exchange(st().action.quiet, true))
            Db::endAction();
        return true;
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == probe())
            return false;
        st().action.quiet = false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (!st().inWait && !kordavin::Prompt::isAsking()) {
                Db::endAction();
                st().action.active = true;
                st().action.loopLevel = currentLoopLevel();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QEvent::Type probe()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    bool probePosted_ = false;
};

void beginAction()
{
    DbState::Action& a = st().action;
    if (a.active)
        return;
    a.active = true;
    a.loopLevel = currentLoopLevel();
    ActionEnd::watch();
}

void tellWait(qint64 waited, qint64 limit)
{
    if (st().opening)
        Db::reportOpenProgress(OpenStage::Waiting, qMax<qint64>(0, waited), limit);
    else if (st().waitListener)
        st().waitListener(waited, limit);
    else
        showWaitNotice(waited, limit);
}

// The wait shown is over: the statement that waited is done.
void waitOver()
{
    if (!st().waitShown)
        return;
    st().waitShown = false;
    if (!st().opening)
        tellWait(-1, st().busyTimeoutMs);
}

// Runs after every statement's call into the database: a wait shown while
// it waited is over.
struct WaitScope {
    ~WaitScope() { waitOver(); }
};

// SQLite's busy handler: waits for another program that holds the file in
// short steps, telling the wait after each, as long as the action under way
// has not used up the busy time-out in all.
int waitForTheFile(void*, int)
{
    if (st().inWait)
        return 0;
    beginAction();
    DbState::Action& a = st().action;
    const int limit = st().busyTimeoutMs;
    if (a.waitedMs >= limit)
        return 0;
    st().inWait = true;
    st().waitShown = true;
    tellWait(a.waitedMs, limit);
    if (!st().refusedInWait) {
        const int step = int(qMin<qint64>(kWaitStepMs, limit - a.waitedMs));
        kordavin::wait::Pause(step);
        a.waitedMs += step;
        ++st().waits;
    }
    st().inWait = false;
    // Something asked the file for more while it waited: the statement
    // that waits gives up as the file is held, and so the user hears once,
    // after the wait, that the action failed.
    if (std::exchange(st().refusedInWait, false)) {
        a.waitedMs = qMax<qint64>(a.waitedMs, limit);
        return 0;
    }
    return 1;
}

// A statement asked for while a statement waits for the file (by something
// the wait let run): it cannot run then (the connection is in the middle of
// the statement that waits), and nothing may be told inside the wait. It is
// refused, and the action fails with it: the statement that waits gives up
// (waitForTheFile), and its failure, that another program holds the file,
// is told once the wait is over.
bool refusedWhileWaiting(const QString& sql)
{
    if (!st().inWait)
        return false;
    qCWarning(lcDatabase).noquote() << "refused while waiting for the file:" << sql;
    st().refusedInWait = true;
    if (st().readingDepth > 0)
        ++st().readFailures;
    if (st().transactionDepth > 0)
        st().transactionFailed = true;
    return true;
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

}  // namespace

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
    if (st().dataVersion)
        sqlite3_finalize(std::exchange(st().dataVersion, nullptr));
    st().seenVersion = -1;
    st().seenCounter.reset();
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

QString Db::creationFile(const QString& path) { return path + QStringLiteral(".new"); }
bool Db::isReadOnly() { return st().readOnly; }
void Db::setBusyTimeout(int ms) { st().busyTimeoutMs = ms; }
void Db::setOpenProgress(OpenProgress progress) { st().openProgress = std::move(progress); }
void Db::setWaitListener(WaitListener listener) { st().waitListener = std::move(listener); }

void Db::endAction()
{
    if (st().inWait)
        return;
    waitOver();
    st().action = DbState::Action{};
}

void Db::reportOpenProgress(OpenStage stage, qint64 done, qint64 total)
{
    if (st().openProgress)
        st().openProgress(stage, done, total);
}

namespace {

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

// What making a read-only file's copies anew came to (remakeCopies).
struct CopiesMade {
    upgrade::Outcome layout = upgrade::Outcome::Failed;  // what the file's layout asks for
    bool ok = false;        // the copies stand for the file as it is now
    bool told = false;      // the failure is told already (a commit step's, by its transaction)
    int code = SQLITE_OK;   // SQLite's code of the statement that failed
    QString why;            // the database's words, for the log
};

// Makes the temporary copies through which a file open for reading only is
// read anew, for the file as it is now, in one savepoint, at the open and
// at every later look after another program's commit: the copies made
// before go; what an older layout lacks is made up (the upgrade's copies);
// where work is due for the commit steps, the tables they read and write
// are copied (of the tables they work on in parts, the parts the due work
// touches: the rows the other program wrote itself are read from the file)
// and the steps do the work in them. So the cost follows what the other
// program left due, not the file's history. Where anything fails, the
// savepoint is rolled back: the copies as they were stay, whole.
CopiesMade remakeCopies(QSqlDatabase& db)
{
    CopiesMade made;
    const QVector<TableParts> parted = partedTables();
    QStringList whole = inStepTables();
    for (const TableParts& p : parted)
        whole.removeAll(p.table);
    const auto failed = [&](const QSqlQuery& q) {
        made.code = sqlite3_extended_errcode(handleOf(db));
        made.why = q.lastError().text();
        return false;
    };
    QSqlQuery savepoint(db);
    if (!savepoint.exec(QStringLiteral("SAVEPOINT kordavin_copies"))) {
        failed(savepoint);
        return made;
    }
    QString* why = &made.why;
    const bool ok = [&] {
        if (!upgrade::dropCopies(db, why))
            return false;
        made.layout = upgrade::bringUpToDate(db, true, why);
        if (made.layout != upgrade::Outcome::UpToDate && made.layout != upgrade::Outcome::ReadOnlyOlder)
            return false;
        // An older layout's copies hold work for the steps (the upgrade's);
        // a current file holds what another program left due.
        if (made.layout == upgrade::Outcome::UpToDate) {
            const std::optional<bool> due = workDue(db, why);
            if (!due) {
                made.code = sqlite3_extended_errcode(handleOf(db));
                return false;
            }
            if (!*due)
                return true;
        }
        if (st().opening)
            Db::reportOpenProgress(OpenStage::BringingInStep, 0, 0);
        if (!upgrade::shadowTables(db, whole, why, parted))
            return false;
        if (!Db::transaction([] { return true; })) {
            made.told = true;
            return false;
        }
        return upgrade::showParts(db, parted, why);
    }();
    if (made.code == SQLITE_OK)
        made.code = upgrade::lastFailureCode();
    QSqlQuery end(db);
    if (ok && end.exec(QStringLiteral("RELEASE kordavin_copies"))) {
        made.ok = true;
        return made;
    }
    if (ok)
        failed(end);
    // A failure that ended the whole transaction took the savepoint with it
    // and has undone the same.
    end.exec(QStringLiteral("ROLLBACK TO kordavin_copies"));
    end.exec(QStringLiteral("RELEASE kordavin_copies"));
    qCWarning(lcDatabase).noquote() << "the temporary copies could not be made anew; they stay as they were:"
                                    << made.why;
    return made;
}

// What the user is told where the copies could not be made (the failure
// logged, a damaged file marked so): `detail` receives what goes under it.
QString copiesFailure(const CopiesMade& made, QString* detail);

}  // namespace

bool Db::createDatabase(const QString& path, QString* error)
{
    createFull() = false;
    const QString name = QStringLiteral("kordavin-create");
    const QString temp = creationFile(path);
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
    ActionEnd::watch();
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
    const bool readOnly = !writable(fi) || !writable(QFileInfo(fi.absolutePath()));
    // Known from here on, once: the open's own transaction takes no write
    // lock on such a file.
    st().readOnly = readOnly;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(st().busyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        qCWarning(lcDatabase).noquote() << "open failed:" << db.lastError().text();
        return fail(openFailed(), {});
    }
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
    // A page cache that holds what an event day's windows read (SQLite's
    // own 2 MB would read a large history's rankings from the file at every
    // opening); it takes memory only as pages are read.
    pragma.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    pragma.finish();
    // From the end of the open on, a commit of another program is looked for
    // before the next read (catchUp): the version before the open's work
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
        outcome = upgrade::bringUpToDate(db, readOnly, &why, inStep);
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
    if (readOnly) {
        qCInfo(lcDatabase) << "opened" << file << "for reading only";
        QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only = 1"));
        // Said in the language of the file's settings, which can be read now.
        {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select sy_lgidx from a_system ORDER BY rowid")))
                while (q.next())
                    if (const int language = q.value(0).toInt(); language == 1 || language == 2)
                        kordavin::state().LanguageIndex = language;
        }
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
        if (!copies->ok && !copies->told) {
            QString detail;
            const QString what = copiesFailure(*copies, &detail);
            fail(what, detail);
        }
    }
    return true;
}

namespace {

QString busyText()
{
    return tr("msgboxdbbusy", "Die Datenbank wird gerade von einem anderen Programm benutzt; es wurde nichts "
                              "geändert. Bitte in einem Moment noch einmal versuchen.\n"
                              "The database is in use by another program right now; nothing was changed. "
                              "Please try again in a moment.");
}

QString damagedText()
{
    return tr("msgboxdbdamaged", "Die Datenbank ist beschädigt; sie bleibt unverändert. Bitte das Programm "
                                 "schließen und die Datei durch die letzte Sicherungskopie ersetzen.\n"
                                 "The database is damaged; it stays unchanged. Please close the program and "
                                 "replace the file with your latest backup copy.");
}

// Why a statement failed, in words for the user: a read-only file says so,
// as do a file that another program holds and a damaged one.
QString statementFailed()
{
    switch (troubleOf(Db::connection())) {
    case Trouble::Busy: return busyText();
    case Trouble::Damaged: return damagedText();
    case Trouble::Full: return fullText();
    default: break;
    }
    // A write refused since a damaged page was met: the file stays as it is.
    if (st().damaged)
        return damagedText();
    if (st().readOnly)
        return tr("msgboxdbreadonlysave", "Die Datenbank ist schreibgeschützt; es wurde nichts gespeichert.");
    return tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert.");
}

// The database's code of a failure, in the user's language, for whoever
// helps him; nothing for none.
QString detailOf(int code)
{
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return {};
    return tr("msgboxdbdetail", "Technische Angabe: Fehler %1 der Datenbank\nTechnical detail: database error %1")
        .arg(code);
}

// What the user is told under the message of a failed statement: where the
// message names the trouble (another program, damage, a full disk, a file
// that cannot be written), nothing more; else the database's code of the
// failure, in the user's language, for whoever helps him. The database's
// own words, in English, go to the log.
QString engineDetail()
{
    const Trouble t = troubleOf(Db::connection());
    if (t != Trouble::Other || st().damaged || st().readOnly)
        return {};
    sqlite3* h = handleOf(Db::connection());
    return detailOf(h ? sqlite3_extended_errcode(h) : SQLITE_OK);
}

QString copiesFailure(const CopiesMade& made, QString* detail)
{
    qCWarning(lcDatabase).noquote() << "the temporary copies of the read-only file were not made anew:" << made.why;
    switch (troubleOfCode(made.code)) {
    case Trouble::Busy: return busyText();
    case Trouble::Full: return fullText();
    case Trouble::Damaged:
        // Whatever else the file holds, it is read as it is from now on.
        st().damaged = true;
        return damagedText();
    default: break;
    }
    if (made.layout == upgrade::Outcome::Newer)
        return newerText();
    *detail = detailOf(made.code);
    return tr("msgboxdbcopies", "Was ein anderes Programm in der Datenbank geändert hat, konnte nicht gelesen werden; "
                                "es wird angezeigt, sobald es gelesen werden kann.\n"
                                "What another program changed in the database could not be read; it is shown as "
                                "soon as it can be read.");
}

}  // namespace

bool Db::failOpening(const QString& file, int trouble, const QString& detail)
{
    QString what;
    switch (Trouble(trouble)) {
    case Trouble::Busy: what = busyText(); break;
    case Trouble::Damaged: what = damagedText(); break;
    case Trouble::Recovery:
        what = tr("msgboxdbrecovery", "Ein Schreibvorgang in die Datenbank wurde unterbrochen. Um ihn "
                                      "abzuschließen, braucht das Programm Schreibrecht auf die Datei und ihren "
                                      "Ordner; bis dahin bleibt sie unverändert.\n"
                                      "A write to the database was interrupted. To complete it the program needs "
                                      "write access to the file and its folder; until then the file stays "
                                      "unchanged.");
        break;
    case Trouble::Full: what = fullText(); break;
    case Trouble::ReadOnly:
    case Trouble::Other:
        what = openFailedText();
        break;
    }
    return fail(what + QLatin1Char(' ') + file, detail);
}

bool Db::fail(const QString& what, const QString& detail, bool read)
{
    st().lastError = detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
    // Another program holds the file: told once in an action.
    st().lastFailureHeld = what.startsWith(busyText());
    st().lastFailureFull = what.startsWith(fullText());
    // Inside a reading whatever fails leaves what the window shows in part.
    if (read || st().readingDepth > 0)
        ++st().readFailures;
    // Whatever else a damaged file holds, nothing more is written into it:
    // the message says it stays unchanged.
    if (!st().damaged && troubleOf(connection()) == Trouble::Damaged) {
        st().damaged = true;
        QSqlQuery(connection()).exec(QStringLiteral("PRAGMA query_only = 1"));
    }
    if (st().transactionDepth > 0) {
        // The enclosing transaction reports once when it rolls back.
        st().transactionFailed = true;
        st().failureToTell = true;
        return false;
    }
    report(st().lastError, st().lastFailureHeld);
    return false;
}

bool Db::failStatement(const QString& sql, const QVariantList& values, const QString& why, bool read)
{
    qCWarning(lcDatabase).noquote() << "statement failed:" << sql << "| values:" << describeValues(values) << "|"
                                    << why;
    return fail(statementFailed(), engineDetail(), read);
}

bool Rows::next()
{
    if (q_.next())
        return true;
    if (!failed_ && q_.lastError().isValid()) {
        failed_ = true;
        Db::failStatement(q_.lastQuery(), q_.boundValues(), q_.lastError().text(), true);
    }
    return false;
}

bool Db::reading(const std::function<void()>& reads)
{
    const qint64 before = st().readFailures;
    if (st().readingDepth == 0) {
        st().readFailuresBefore = before;
        st().readingCaughtUp = false;
    }
    ++st().readingDepth;
    try {
        reads();
    } catch (...) {
        if (--st().readingDepth == 0)
            st().heldMessage.clear();
        throw;
    }
    if (--st().readingDepth == 0 && !st().heldMessage.isEmpty())
        tell(std::exchange(st().heldMessage, QString()));
    return st().readFailures == before;
}

namespace {

// Whether a statement that waited for the file must look again for other
// programs' commits (catchUp) and run once more: it only read, or `begins` a
// transaction, outside every other transaction. The look before it read the
// file's header without a lock and found it as it was; but another program's
// commit may have been under way then and landed while the statement
// waited: it then met what that program committed before the work the
// commit left for the commit steps was done.
bool mustLookAgain(bool reads, bool begins = false)
{
    if (!reads || st().catchingUp || st().opening || st().transactionDepth > 0)
        return false;
    return begins || outsideAnyTransaction(Db::connection());
}

}  // namespace

bool Db::readingHasFailed() { return st().readingDepth > 0 && st().readFailures != st().readFailuresBefore; }

void Db::readingFailed()
{
    if (st().readingDepth > 0)
        ++st().readFailures;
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
    if (refusedWhileWaiting(sql) || !catchUpBeforeStatement())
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
        // A read that waited for the file looks again and runs once more
        // (mustLookAgain).
        for (;;) {
            const qint64 waitsBefore = st().waits;
            if (!run())
                return std::nullopt;
            if (st().waits == waitsBefore || !mustLookAgain(onlyReads(q)))
                break;
            q.finish();
            if (!catchUp())
                return std::nullopt;
        }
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
    if (refusedWhileWaiting(sql) || !catchUpBeforeStatement())
        return false;
    const WaitScope waited;
    sqlite3_stmt* statement = nullptr;
    // Finalized however the reading ends (a failure, an exception of `row`).
    const auto finalize = qScopeGuard([&] { sqlite3_finalize(statement); });
    const auto failed = [&] {
        return failStatement(sql, values, QString::fromUtf8(sqlite3_errmsg(handle)), onlyReads(statement));
    };
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return failed();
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
    // A read that waited for the file at its first step looks again and
    // starts over (mustLookAgain), before any row is handed on.
    for (;;) {
        const qint64 waitsBefore = st().waits;
        rc = sqlite3_step(statement);
        if ((rc != SQLITE_ROW && rc != SQLITE_DONE) || st().waits == waitsBefore ||
            !mustLookAgain(onlyReads(statement)))
            break;
        sqlite3_reset(statement);
        if (!catchUp())
            return false;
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
QVariant Db::lastInsertId() { return st().lastInsertId; }
QString Db::lastError() { return st().lastError; }
qint64 Db::statementCount() { return st().statements; }
bool Db::waiting() { return st().inWait; }
bool Db::inTransaction() { return st().transactionDepth > 0; }

int Db::addCommitStep(const std::function<bool()>& step, const std::function<QString()>& failure,
                       const StepTables& tables)
{
    const int number = st().nextStepNumber++;
    st().commitSteps.append({number, step, failure, tables});
    return number;
}

bool Db::catchUpBeforeStatement()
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

bool Db::catchUp()
{
    if (st().catchingUp || st().opening || st().transactionDepth > 0 || st().inWait)
        return true;
    QSqlDatabase db = connection();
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
        return transaction([] { return true; });
    };
    // The look counts as done only once what it found is done: where that
    // failed (told as any failure), the next look tries again.
    if (!caughtUp())
        return false;
    st().seenVersion = version;
    st().seenCounter = counter;
    return true;
}

bool Db::refreshCopies()
{
    // A damaged file is read as it is; nothing is made of it.
    if (st().damaged)
        return true;
    QSqlDatabase db = connection();
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA query_only = 0"));
    const auto readOnlyAgain = qScopeGuard([&] { pragma.exec(QStringLiteral("PRAGMA query_only = 1")); });
    const CopiesMade made = remakeCopies(db);
    if (made.ok) {
        qCInfo(lcDatabase) << "another program changed the file; the temporary copies follow it";
        return true;
    }
    if (made.told)
        return false;
    QString detail;
    const QString what = copiesFailure(made, &detail);
    return fail(what, detail, true);
}

void Db::removeCommitStep(int number)
{
    st().commitSteps.removeIf([&](const DbState::CommitStep& s) { return s.number == number; });
}

// Passes of the commit steps after which a transaction whose steps still
// write gives up (a step that finds work in every pass would never end).
constexpr int kMaxCommitPasses = 16;

bool Db::runCommitSteps()
{
    sqlite3* handle = handleOf(Db::connection());
    const auto changes = [&] { return handle ? sqlite3_total_changes64(handle) : 0; };
    // Steps may be added while one runs (not by the program); the passes
    // work on the steps as they were.
    const QVector<DbState::CommitStep> steps = st().commitSteps;
    const DbState::CommitStep* lastWriter = nullptr;
    for (int pass = 0; pass < kMaxCommitPasses; ++pass) {
        lastWriter = nullptr;
        for (const DbState::CommitStep& step : steps) {
            const sqlite3_int64 before = changes();
            const bool ok = step.run();
            if (st().transactionFailed)
                return false;  // a failed statement, told as such
            if (!ok) {
                qCWarning(lcDatabase) << "commit step" << step.number << "gave up without a failed statement";
                return failCommitStep(step.failure);
            }
            if (changes() != before)
                lastWriter = &step;
        }
        if (!lastWriter)
            return true;
    }
    qCWarning(lcDatabase) << "commit step" << lastWriter->number << "still wrote after" << kMaxCommitPasses
                          << "passes";
    return failCommitStep(lastWriter->failure);
}

bool Db::failCommitStep(const std::function<QString()>& failure)
{
    const QString what = failure ? failure() : QString();
    return fail(what.isEmpty() ? statementFailed() : what, {});
}

bool Db::transaction(const std::function<bool()>& work)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return fail(notOpenText(), {});
    if (st().transactionDepth > 0) {
        // Nested: part of the outer action. Work that gives up rolls the
        // outer one back too; it told the user itself, or a failed
        // statement inside it is told once, by the outer one.
        ++st().transactionDepth;
        bool ok = false;
        try {
            ok = work() && !st().transactionFailed;
        } catch (...) {
            --st().transactionDepth;
            throw;  // the outermost transaction reports it
        }
        --st().transactionDepth;
        if (!ok)
            st().transactionFailed = true;
        return ok;
    }
    if (refusedWhileWaiting(QStringLiteral("BEGIN")))
        return false;
    // What another program left undone is done first, in a transaction of
    // its own.
    if (!catchUp())
        return false;
    // Inside a transaction the connection itself opened (the file's
    // upgrade), this one is a savepoint of it: its work and steps are undone
    // alone when they fail, and land with that transaction's commit.
    const bool inner = !outsideAnyTransaction(db);
    const auto run = [&db](const QString& sql) {
        const WaitScope waited;
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        qCWarning(lcDatabase).noquote() << sql << "failed:" << q.lastError().text();
        return false;
    };
    // The write lock is taken at the start, where the wait for another
    // program still applies: a transaction that read first and then met
    // another writer would fail at once. A file open for reading only takes
    // none. A begin that waited looks again (mustLookAgain).
    for (;;) {
        const qint64 waitsBefore = st().waits;
        if (!run(inner ? QStringLiteral("SAVEPOINT kordavin_action")
                       : st().readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            return fail(statementFailed(), engineDetail());
        if (inner || st().waits == waitsBefore || !mustLookAgain(true, true))
            break;
        // Nothing is done yet: the transaction begins again once what the
        // other program left is done.
        run(QStringLiteral("ROLLBACK"));
        if (!catchUp())
            return false;
    }
    st().transactionDepth = 1;
    st().transactionFailed = false;
    st().failureToTell = false;
    st().lastError.clear();
    bool ok = false;
    QString thrown;
    try {
        ok = work() && !st().transactionFailed && runCommitSteps();
    } catch (const std::exception& e) {
        ok = false;
        thrown = QString::fromLocal8Bit(e.what());
    } catch (...) {
        ok = false;
        thrown = QStringLiteral("unknown exception");
    }
    const bool failed = !ok || st().transactionFailed;
    const bool tell = st().failureToTell;
    st().transactionDepth = 0;
    st().transactionFailed = false;
    st().failureToTell = false;
    const auto rollBack = [&] {
        if (inner) {
            run(QStringLiteral("ROLLBACK TO kordavin_action"));
            run(QStringLiteral("RELEASE kordavin_action"));
        } else {
            run(QStringLiteral("ROLLBACK"));
        }
    };
    if (!failed) {
        if (run(inner ? QStringLiteral("RELEASE kordavin_action") : QStringLiteral("COMMIT")))
            return true;
        // Another program holds the file, the disk is full, ...: nothing was
        // saved, and the user hears why, taken before the rollback answers
        // for the connection.
        const QString what = statementFailed();
        const QString detail = engineDetail();
        rollBack();
        return fail(what, detail);
    }
    rollBack();
    if (!thrown.isEmpty()) {
        qCWarning(lcDatabase).noquote() << "transaction ended by an exception:" << thrown;
        return fail(tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert.\n"
                                        "The database command failed; nothing was changed."),
                    {});
    }
    // A failure inside (a statement, a commit step) is told once, here;
    // work that gave up after telling the user is not told again.
    if (tell)
        report(st().lastError.isEmpty() ? statementFailed() : st().lastError, st().lastFailureHeld);
    return false;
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
