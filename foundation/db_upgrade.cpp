// Bringing a database file up to the layout and shipped rows of this program
// (see db_upgrade.h): the file's layout read and compared with the shipped
// one, the missing tables, columns, indexes and triggers made, the shipped
// rows replaced and the version stamped, in one transaction that commits
// only once a check of the whole file, run beside it, found the file sound.
// For an older file open for reading only it decides what temporary copies
// make up so that it reads as the upgrade would leave it (db_copies.cpp
// makes them).
//
// Every name pasted into a statement here is one the shipped schema
// declares (identifier); everything else is bound as a value. The layout and
// the statements built from it are shared with the read-only file's copies
// (db_internal.h).
#include "db_upgrade.h"

#include "db_check.h"
#include "db_internal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>
#include <sqlite3.h>

#include <future>
#include <optional>

namespace kdb::upgrade {

namespace {

// SQLite's code of the last statement that failed here (SQLITE_OK while none
// did): the caller says in plain words what it met (a full disk, a file
// another program holds, a damaged page).
int& lastFailure()
{
    static int code = SQLITE_OK;
    return code;
}

// Whether the last statement that failed here met a full disk (or a file at
// its size limit).
bool lastFailureFull() { return (lastFailure() & 0xff) == SQLITE_FULL; }

// Notes why the last statement on the connection failed, by SQLite's own
// code of the connection: Qt's error of a commit carries none. Called before
// anything else runs on the connection.
void noteFailure(const QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    lastFailure() = handle ? sqlite3_extended_errcode(handle) : SQLITE_ERROR;
    if (lastFailure() == SQLITE_OK)
        lastFailure() = SQLITE_ERROR;
}

// The tables whose rows only ship with the program and are only read: the
// texts, the bracket templates and the round-robin pairings. An upgrade
// replaces them. Every other table that a shipped file fills (the settings,
// the fee amounts) belongs to the user once it has rows: an upgrade fills it
// only while it is empty.
bool readOnlyShipped(const QString& table)
{
    return table == QLatin1String("a_language") || table == QLatin1String("RRSchema") ||
           table.startsWith(QLatin1String("KOSchema")) || table.startsWith(QLatin1String("DKOSchema"));
}

const QRegularExpression& insertInto()
{
    static const QRegularExpression re(QStringLiteral("^INSERT INTO (\\w+)"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The names the shipped schema declares: its tables, their columns and its
// indexes. Only these are ever pasted into a statement as identifiers.
bool isShippedName(const QString& name);

// The tables, columns, indexes and triggers of the file (below).
std::optional<Layout> readLayout(QSqlDatabase& db, QString* error);

}  // namespace

// After a read: false when it failed, at its start or at a row half-way (a
// file another program holds, a damaged page), noted, logged and with the
// database's reason in `error`. A read that failed never passes for one that
// found nothing.
bool readWell(QSqlDatabase& db, const QSqlQuery& q, bool ran, QString* error)
{
    if (ran && !q.lastError().isValid())
        return true;
    noteFailure(db);
    qCWarning(lcDatabase).noquote() << "reading the file failed:" << q.lastQuery() << "|" << q.lastError().text();
    if (error)
        *error = q.lastError().text();
    return false;
}

// Whether a read with one bound value finds a row; nothing when it failed.
std::optional<bool> found(QSqlDatabase& db, const QString& sql, const QVariant& value, QString* error)
{
    QSqlQuery q(db);
    const bool ran = q.prepare(sql) && (q.addBindValue(value), q.exec());
    const bool row = ran && q.next();
    if (!readWell(db, q, ran, error))
        return std::nullopt;
    return row;
}

// The columns of a table of the file (not of a temporary table of the same
// name); its name is bound as a value, whatever the file calls its tables.
// Nothing when they could not be read.
std::optional<QVector<Column>> columnsOf(QSqlDatabase& db, const QString& table, QString* error)
{
    QVector<Column> out;
    QSqlQuery q(db);
    const bool ran = q.prepare(QStringLiteral("select name, type, \"notnull\", dflt_value, pk from "
                                              "pragma_table_info(?, 'main') ORDER BY cid")) &&
                     (q.addBindValue(table), q.exec());
    while (ran && q.next()) {
        Column c;
        c.name = q.value(0).toString();
        c.type = q.value(1).toString();
        c.notNull = q.value(2).toInt() != 0;
        c.defaultValue = q.value(3).isNull() ? QString() : q.value(3).toString();
        c.primaryKey = q.value(4).toInt() != 0;
        out << c;
    }
    if (!readWell(db, q, ran, error))
        return std::nullopt;
    return out;
}

// The layout the shipped schema declares, read once from an in-memory database.
const Layout& shippedLayout()
{
    static const Layout layout = [] {
        Layout l;
        const QString name = QStringLiteral("kordavin-reference");
        {
            QSqlDatabase ref = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            ref.setDatabaseName(QStringLiteral(":memory:"));
            if (ref.open()) {
                for (const QString& stmt : detail::splitScript(readFile(shippedFiles().first()))) {
                    QSqlQuery q(ref);
                    q.exec(stmt);
                }
                l = readLayout(ref, nullptr).value_or(Layout{});
                ref.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return l;
    }();
    return layout;
}

// Runs one statement. A failure goes to the log with the statement; the
// error handed back holds the database's reason alone, for the user.
bool run(QSqlDatabase& db, const QString& sql, QString* error, const QVariantList& values)
{
    QSqlQuery q(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (ok)
        return true;
    noteFailure(db);
    qCWarning(lcDatabase).noquote() << "upgrade statement failed:" << sql << "|" << q.lastError().text();
    if (error)
        *error = q.lastError().text();
    return false;
}

// `name` as a quoted identifier, when it is one of the shipped schema's names
// (or the work copy of a shipped table) and made of letters, digits and "_".
// Anything else is refused, so that nothing read from the file being
// upgraded becomes part of a statement.
std::optional<QString> identifier(const QString& name, QString* error)
{
    // The shipped names never change: each is looked for once (the copies
    // of a read-only file ask for the same ones at every catch-up).
    thread_local QHash<QString, QString> accepted;
    if (const auto it = accepted.constFind(name); it != accepted.cend())
        return *it;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch() && isShippedName(name))
        return *accepted.insert(name, QLatin1Char('"') + name + QLatin1Char('"'));
    qCWarning(lcDatabase).noquote() << "upgrade refused the name" << name;
    if (error)
        *error = QStringLiteral("unknown name ") + name;
    return std::nullopt;
}

bool containsColumn(const QVector<Column>& cols, const QString& name)
{
    for (const Column& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The shipped names of `names` as quoted identifiers, joined by ", "; nothing
// when one is not a shipped name.
std::optional<QString> identifiers(const QStringList& names, QString* error, const QString& prefix)
{
    QStringList out;
    for (const QString& n : names) {
        const auto quoted = identifier(n, error);
        if (!quoted)
            return std::nullopt;
        out << prefix + *quoted;
    }
    return out.join(QStringLiteral(", "));
}

namespace {

// The tables, columns, indexes and triggers of the file; nothing when they
// could not be read (another program holds the file, say), which is never
// taken for a file that lacks them.
std::optional<Layout> readLayout(QSqlDatabase& db, QString* error)
{
    Layout l;
    QSqlQuery q(db);
    const bool ran = q.exec(QStringLiteral("select type, name, tbl_name, sql from sqlite_master WHERE name NOT LIKE "
                                           "'sqlite\\_%' ESCAPE '\\' AND sql IS NOT NULL ORDER BY rowid"));
    while (ran && q.next()) {
        const QString type = q.value(0).toString();
        if (type == QLatin1String("table"))
            l.tableSql.insert(q.value(1).toString(), q.value(3).toString());
        else if (type == QLatin1String("index"))
            l.indexes.insert(q.value(1).toString(), {q.value(2).toString(), q.value(3).toString()});
        else if (type == QLatin1String("trigger"))
            l.triggers.insert(q.value(1).toString(), {q.value(2).toString(), q.value(3).toString()});
    }
    if (!readWell(db, q, ran, error))
        return std::nullopt;
    for (auto it = l.tableSql.cbegin(); it != l.tableSql.cend(); ++it) {
        std::optional<QVector<Column>> columns = columnsOf(db, it.key(), error);
        if (!columns)
            return std::nullopt;
        l.columns.insert(it.key(), std::move(*columns));
    }
    return l;
}

// Runs a file of rows; `skip` names tables whose rows are left out.
bool runFile(QSqlDatabase& db, const QString& file, const QSet<QString>& skip, QString* error)
{
    for (const QString& stmt : detail::splitScript(readFile(file))) {
        const auto m = insertInto().match(stmt);
        if (m.hasMatch() && skip.contains(m.captured(1)))
            continue;
        if (!run(db, stmt, error)) {
            if (error)
                *error = QFileInfo(file).fileName() + QStringLiteral(": ") + *error;
            return false;
        }
    }
    return true;
}

bool stamp(QSqlDatabase& db, QString* error)
{
    // A pragma takes no bound value: the version is the program's constant.
    static_assert(kSchemaVersion >= 0);
    return run(db, QStringLiteral("INSERT OR REPLACE INTO a_shipped (name, value) VALUES ('checksum', ?)"), error,
               {QString::fromLatin1(shippedChecksum().toHex())}) &&
           run(db, QStringLiteral("PRAGMA user_version = ") + QString::number(kSchemaVersion), error);
}

// Every table that the shipped files of rows fill.
QStringList shippedRowTables()
{
    QStringList out;
    const QStringList files = shippedFiles();
    for (int i = 1; i < files.size(); ++i) {
        for (const QString& stmt : detail::splitScript(readFile(files[i]))) {
            const auto m = insertInto().match(stmt);
            if (m.hasMatch() && !out.contains(m.captured(1)))
                out << m.captured(1);
        }
    }
    return out;
}

// The definition of a shipped column for ADD COLUMN: its name checked
// against the shipped schema, its type and default as the schema declares
// them.
std::optional<QString> columnDefinition(const Column& c, QString* error)
{
    const auto name = identifier(c.name, error);
    if (!name)
        return std::nullopt;
    QString d = *name + QLatin1Char(' ') + c.type;
    if (c.notNull)
        d += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty())
        d += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return d;
}

const QString kWorkCopySuffix = QStringLiteral("_kordavin_new");

// Rebuilds `table` with its shipped definition, keeping every row and the
// table's AUTOINCREMENT counter. Its indexes go with the old table; the
// caller creates the shipped ones afterwards.
bool rebuildTable(QSqlDatabase& db, const QString& table, const QVector<Column>& oldColumns, QString* error)
{
    const Layout& ref = shippedLayout();
    const auto name = identifier(table, error);
    const auto temp = identifier(table + kWorkCopySuffix, error);
    if (!name || !temp)
        return false;
    QString create = ref.tableSql.value(table);
    create.replace(QRegularExpression(QStringLiteral("^CREATE TABLE \"?%1\"?").arg(QRegularExpression::escape(table))),
                   QStringLiteral("CREATE TABLE ") + *temp);
    QStringList common;
    for (const Column& c : ref.columns.value(table))
        for (const Column& o : oldColumns)
            if (o.name.compare(c.name, Qt::CaseInsensitive) == 0) {
                const auto column = identifier(c.name, error);
                if (!column)
                    return false;
                common << *column;
            }
    const QString cols = common.join(QStringLiteral(", "));
    qint64 counter = -1;
    const std::optional<bool> sequenced =
        found(db, QStringLiteral("select 1 from sqlite_master WHERE type = 'table' AND name = ?"),
              QStringLiteral("sqlite_sequence"), error);
    if (!sequenced)
        return false;
    if (*sequenced) {
        QSqlQuery seq(db);
        const bool ran = seq.prepare(QStringLiteral("select seq from sqlite_sequence WHERE name = ?")) &&
                         (seq.addBindValue(table), seq.exec());
        if (ran && seq.next())
            counter = seq.value(0).toLongLong();
        if (!readWell(db, seq, ran, error))
            return false;
    }
    if (!run(db, QStringLiteral("DROP TABLE IF EXISTS ") + *temp, error) || !run(db, create, error) ||
        !run(db,
             QStringLiteral("INSERT INTO ") + *temp + QStringLiteral(" (") + cols + QStringLiteral(") SELECT ") + cols +
                 QStringLiteral(" FROM ") + *name + QStringLiteral(" ORDER BY rowid"),
             error) ||
        !run(db, QStringLiteral("DROP TABLE ") + *name, error) ||
        !run(db, QStringLiteral("ALTER TABLE ") + *temp + QStringLiteral(" RENAME TO ") + *name, error))
        return false;
    if (counter >= 0)
        return run(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), error,
                   {counter, table}) &&
               run(db,
                   QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                  "(select 1 from sqlite_sequence WHERE name = ?)"),
                   error, {table, counter, table});
    return true;
}

// A CREATE statement as far as its meaning goes: blanks and line breaks
// collapsed, an IF NOT EXISTS left out.
QString sameDefinition(QString sql)
{
    static const QRegularExpression ifNotExists(QStringLiteral("\\bIF\\s+NOT\\s+EXISTS\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    sql.replace(ifNotExists, QString());
    return sql.simplified();
}

bool isShippedName(const QString& name)
{
    const Layout& ref = shippedLayout();
    if (ref.tableSql.contains(name) || ref.indexes.contains(name) || ref.triggers.contains(name))
        return true;
    if (name.endsWith(kWorkCopySuffix) && ref.tableSql.contains(name.chopped(kWorkCopySuffix.size())))
        return true;
    for (const QVector<Column>& cols : ref.columns)
        for (const Column& c : cols)
            if (c.name == name)
                return true;
    return false;
}

// What an older file's rows need when it reaches a layout version: each
// step runs once, on a file of a version below its own, after the layout is
// complete (its triggers included).
struct DataStep {
    int version;
    const char* sql;
};

const QVector<DataStep>& dataSteps()
{
    static const QVector<DataStep> steps = {
        // Version 3: a knock-out round keeps its placings from the first time
        // they were written; the rounds whose placings a file holds keep
        // them, and the trigger of the flag marks them due, so that they are
        // brought in step with their games and points schemes as the file
        // opens.
        {3, "UPDATE Pokalanrunden SET placingskept = -1 WHERE placingskept = 0 AND upper(trim(Modus)) IN ('KO', "
            "'DKO') AND EXISTS (SELECT 1 FROM T_Tabelle t WHERE t.Pokalanid = Pokalanrunden.Pokalanid AND "
            "t.Rundenid = Pokalanrunden.Rundenid)"},
        // Version 4: every tournament's name has its place in the German
        // order beside it, which the administration list reads its order by.
        {4, "UPDATE Pokalane SET Pokalansortkey = GERMANKEY(Pokalanbezeichnung)"},
    };
    return steps;
}

// How long the check of the file waits for a writer that holds it; the
// upgrade's own transaction never keeps it from reading.
constexpr int kCheckBusyTimeoutMs = 5000;

// The largest file whose check runs beside the upgrade's work (see
// kCheckBesideUpTo). The changes the upgrade then holds in memory are at
// most about twice the file's pages: a rebuilt table is written anew before
// the old one goes.
qint64& checkBesideUpTo()
{
    static qint64 bytes = kCheckBesideUpTo;
    return bytes;
}

// What the check of the whole file found, and what its first try met where
// that one could not come to an answer (told to the log by the upgrade's
// thread).
struct CheckRun {
    check::FileCheck answer;
    QString firstTry;
};

// Checks `file` on a connection of its own; once more where the first try
// could not come to an answer (the file busy, a failed read, no memory),
// which says nothing of damage.
CheckRun checkFile(const QByteArray& file)
{
    CheckRun out;
    out.answer = check::wholeFile(file, kCheckBusyTimeoutMs);
    if (out.answer.verdict == check::Verdict::NotChecked) {
        out.firstTry = out.answer.engineText;
        out.answer = check::wholeFile(file, kCheckBusyTimeoutMs);
    }
    return out;
}

// Whether the connection's page cache writes changes into the file before
// the commit when it runs full (PRAGMA cache_spill).
bool spills(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("PRAGMA cache_spill")) || !q.next() || q.value(0).toLongLong() != 0;
}

qint64 fileBytes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select page_count * page_size from pragma_page_count(), pragma_page_size()")) &&
                   q.next()
               ? q.value(0).toLongLong()
               : 0;
}

}  // namespace

bool lastFailureWasFull() { return lastFailureFull(); }

void setCheckBesideUpTo(qint64 bytes) { checkBesideUpTo() = bytes; }

bool wholeOrNothing(QSqlDatabase& db, const QString& savepoint, QString* error, const std::function<bool()>& work)
{
    if (!run(db, QStringLiteral("SAVEPOINT ") + savepoint, error))
        return false;
    if (work() && run(db, QStringLiteral("RELEASE ") + savepoint, error))
        return true;
    // A failure that ended the whole transaction took the savepoint with it
    // and has undone the same.
    QSqlQuery undo(db);
    undo.exec(QStringLiteral("ROLLBACK TO ") + savepoint);
    undo.exec(QStringLiteral("RELEASE ") + savepoint);
    return false;
}

int lastFailureCode() { return lastFailure(); }

QStringList shippedFiles()
{
    QDir dir(QStringLiteral(":/data"));
    QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("schema.sql"));
    files.prepend(QStringLiteral("schema.sql"));
    for (QString& f : files)
        f = QStringLiteral(":/data/") + f;
    return files;
}

QByteArray shippedChecksum()
{
    static const QByteArray sum = [] {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& f : shippedFiles()) {
            h.addData(f.toUtf8());
            h.addData(QByteArrayView("\0", 1));
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                h.addData(file.readAll());
            h.addData(QByteArrayView("\0", 1));
        }
        return h.result();
    }();
    return sum;
}

bool fillNewDatabase(QSqlDatabase& db, QString* error)
{
    lastFailure() = SQLITE_OK;
    for (const QString& file : shippedFiles())
        if (!runFile(db, file, {}, error))
            return false;
    return stamp(db, error);
}

namespace {

// What the comparison of a file open for reading only found, and the
// file's schema and user version it found it at: the file's layout is
// read once per open and again only when the file's schema (another
// program's upgrade, a table or index made or dropped) or its version
// changed, not at every look after another program's commit, which makes
// the copies anew.
struct ReadOnlyFound {
    qint64 schemaVersion = -1;
    qint64 userVersion = -1;
    Outcome outcome = Outcome::Failed;
    ReadOnlyLacks lacks;
};

ReadOnlyFound& readOnlyFound()
{
    static ReadOnlyFound found;
    return found;
}

// The file's schema version (changed by every change of its layout) and
// user version; nothing when they could not be read.
std::optional<std::pair<qint64, qint64>> layoutVersions(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    const bool ran = q.exec(QStringLiteral("select s.schema_version, u.user_version from main.pragma_schema_version "
                                           "s, main.pragma_user_version u"));
    const bool row = ran && q.next();
    if (!readWell(db, q, ran, error) || !row)
        return std::nullopt;
    return std::pair<qint64, qint64>(q.value(0).toLongLong(), q.value(1).toLongLong());
}

Outcome compareAndBring(QSqlDatabase& db, QString* engineText, const std::function<bool()>& inStep,
                        ReadOnlyLacks* readOnly)
{
    const Layout& ref = shippedLayout();
    // What the file holds, as far as it can be read: a read that failed
    // (another program holds the file, say) is a failure, never a table,
    // column or version the file lacks.
    const std::optional<Layout> read = readLayout(db, engineText);
    if (!read)
        return Outcome::Failed;
    const Layout& have = *read;
    if (readOnly)
        readOnly->fileColumns = have.columns;
    if (!have.tableSql.contains(QStringLiteral("a_system")))
        return Outcome::Foreign;
    int version = 0;
    {
        QSqlQuery q(db);
        const bool ran = q.exec(QStringLiteral("PRAGMA user_version"));
        if (ran && q.next())
            version = q.value(0).toInt();
        if (!readWell(db, q, ran, engineText))
            return Outcome::Failed;
    }
    if (version > kSchemaVersion)
        return Outcome::Newer;

    QString checksum;
    if (have.tableSql.contains(QStringLiteral("a_shipped"))) {
        QSqlQuery q(db);
        const bool ran = q.exec(QStringLiteral("select value from a_shipped WHERE name = 'checksum' ORDER BY rowid"));
        while (ran && q.next())
            checksum = q.value(0).toString();
        if (!readWell(db, q, ran, engineText))
            return Outcome::Failed;
    }
    QStringList missingTables, rebuild;
    QVector<QPair<QString, Column>> missingColumns;
    static const QRegularExpression customCollation(QStringLiteral("COLLATE\\s+GERMAN"),
                                                    QRegularExpression::CaseInsensitiveOption);
    for (auto it = ref.tableSql.cbegin(); it != ref.tableSql.cend(); ++it) {
        if (!have.tableSql.contains(it.key())) {
            missingTables << it.key();
            continue;
        }
        if (have.tableSql.value(it.key()).contains(customCollation)) {
            rebuild << it.key();
            continue;
        }
        const QVector<Column> cols = have.columns.value(it.key());
        for (const Column& c : ref.columns.value(it.key()))
            if (!containsColumn(cols, c.name))
                missingColumns.append({it.key(), c});
    }
    // Indexes and triggers that are missing, belong to a rebuilt table (which
    // has lost its own) or are declared otherwise than the shipped schema
    // declares them are created anew.
    const auto toCreate = [&rebuild](const QMap<QString, QPair<QString, QString>>& shipped,
                                     const QMap<QString, QPair<QString, QString>>& present) {
        QStringList names;
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            if (!present.contains(it.key()) || rebuild.contains(it.value().first) ||
                sameDefinition(present.value(it.key()).second) != sameDefinition(it.value().second))
                names << it.key();
        return names;
    };
    const QStringList missingIndexes = toCreate(ref.indexes, have.indexes);
    const QStringList missingTriggers = toCreate(ref.triggers, have.triggers);

    const bool structural = !missingTables.isEmpty() || !missingColumns.isEmpty();
    const bool stale = version != kSchemaVersion || checksum != QString::fromLatin1(shippedChecksum().toHex()) ||
                       !rebuild.isEmpty() || !missingIndexes.isEmpty() || !missingTriggers.isEmpty();
    if (!structural && !stale)
        return Outcome::UpToDate;
    if (readOnly) {
        if (!structural)
            return Outcome::UpToDate;
        // Read as the upgrade would leave it: what the copies make up.
        readOnly->tables = missingTables;
        readOnly->lacking = missingTables;
        for (const auto& mc : missingColumns) {
            if (!readOnly->tables.contains(mc.first))
                readOnly->tables << mc.first;
            readOnly->lacking << mc.first + QLatin1Char('.') + mc.second.name;
        }
        for (const DataStep& step : dataSteps())
            if (version < step.version)
                readOnly->statements << QString::fromLatin1(step.sql);
        return Outcome::ReadOnlyOlder;
    }

    // Nothing is written into a damaged file: what it holds may still be
    // saved from it. The check reads the whole file on a connection of its
    // own, which takes a while on a long history, and the upgrade commits
    // only when the check found the file sound. It runs beside the upgrade's
    // work, which then keeps every change in memory (no spill of the page
    // cache, which takes effect outside a transaction only): so the upgrade
    // holds no more than the file's reserved lock until it commits, and the
    // check reads the file as it was before, whenever it starts and however
    // long it takes (a change written into the file would keep it from
    // reading until the commit). A file too large for that is checked before
    // the upgrade writes anything. The transaction holds the file against
    // other writers: the check never waits for one.
    const bool beside = fileBytes(db) <= checkBesideUpTo();
    const bool spilling = spills(db);
    if (beside && spilling && !run(db, QStringLiteral("PRAGMA cache_spill = OFF"), engineText))
        return Outcome::Failed;
    const auto spillAgain = qScopeGuard([&] {
        if (beside && spilling)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_spill = ON"));
    });
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), engineText))
        return Outcome::Failed;
    std::future<CheckRun> checking = std::async(std::launch::async, checkFile, QFile::encodeName(db.databaseName()));
    const QStringList files = shippedFiles();
    // How far the upgrade is, told to the open's listener after each step.
    const qint64 steps = missingTables.size() + rebuild.size() + missingColumns.size() + missingIndexes.size() +
                         missingTriggers.size() + files.size() + dataSteps().size();
    qint64 stepsDone = 0;
    const auto stepDone = [&] { Db::reportOpenProgress(OpenStage::Upgrading, ++stepsDone, steps); };
    Db::reportOpenProgress(OpenStage::Upgrading, 0, steps);
    std::optional<CheckRun> checked;
    if (!beside)
        checked = checking.get();
    const bool ok = [&] {
        if (checked && checked->answer.verdict != check::Verdict::Sound)
            return false;
        for (const QString& t : missingTables) {
            if (!run(db, ref.tableSql.value(t), engineText))
                return false;
            stepDone();
        }
        for (const QString& t : rebuild) {
            if (!rebuildTable(db, t, have.columns.value(t), engineText))
                return false;
            stepDone();
        }
        for (const auto& mc : missingColumns) {
            stepDone();
            if (mc.second.primaryKey || (mc.second.notNull && mc.second.defaultValue.isEmpty())) {
                if (engineText)
                    *engineText = mc.first + QLatin1Char('.') + mc.second.name;
                return false;
            }
            const auto table = identifier(mc.first, engineText);
            const auto definition = columnDefinition(mc.second, engineText);
            if (!table || !definition ||
                !run(db, QStringLiteral("ALTER TABLE ") + *table + QStringLiteral(" ADD COLUMN ") + *definition,
                     engineText))
                return false;
        }
        for (const QString& i : missingIndexes) {
            stepDone();
            const auto index = identifier(i, engineText);
            if (!index || !run(db, QStringLiteral("DROP INDEX IF EXISTS ") + *index, engineText) ||
                !run(db, ref.indexes.value(i).second, engineText))
                return false;
        }
        for (const QString& t : missingTriggers) {
            stepDone();
            const auto trigger = identifier(t, engineText);
            if (!trigger || !run(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + *trigger, engineText) ||
                !run(db, ref.triggers.value(t).second, engineText))
                return false;
        }
        QSet<QString> keep;  // the user's tables that already hold rows
        for (const QString& t : shippedRowTables()) {
            const auto table = identifier(t, engineText);
            if (!table)
                return false;
            if (readOnlyShipped(t)) {
                if (!run(db, QStringLiteral("DELETE FROM ") + *table, engineText))
                    return false;
                continue;
            }
            QSqlQuery q(db);
            const bool ran = q.exec(QStringLiteral("select 1 from ") + *table + QStringLiteral(" LIMIT 1"));
            if (ran && q.next())
                keep.insert(t);
            if (!readWell(db, q, ran, engineText))
                return false;
        }
        stepDone();
        for (int i = 1; i < files.size(); ++i) {
            if (!runFile(db, files[i], keep, engineText))
                return false;
            stepDone();
        }
        for (const DataStep& step : dataSteps()) {
            if (version < step.version && !run(db, QLatin1String(step.sql), engineText))
                return false;
            stepDone();
        }
        if (!stamp(db, engineText))
            return false;
        if (inStep && !inStep()) {
            noteFailure(db);
            return false;
        }
        return true;
    }();
    if (!checked)
        checked = checking.get();
    const QString file = db.databaseName();
    if (!checked->firstTry.isEmpty())
        qCWarning(lcDatabase).noquote() << "the check of" << file << "could not run, tried again:" << checked->firstTry;
    const check::FileCheck& answer = checked->answer;
    check::log(file, answer);
    const auto rollBack = [&db] { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); };
    if (answer.verdict == check::Verdict::Damaged) {
        rollBack();
        if (engineText)
            *engineText = answer.engineText;
        return Outcome::Damaged;
    }
    // A file checked before the work (too large to check beside it) had
    // none of it done.
    if (answer.verdict == check::Verdict::NotChecked && (ok || !beside)) {
        // Not known to be sound: nothing is committed, nor is the file taken
        // for damaged.
        rollBack();
        if (engineText)
            *engineText = answer.engineText;
        lastFailure() = SQLITE_OK;
        return Outcome::Failed;
    }
    // A failed COMMIT is noted by SQLite's code of the connection (run), as
    // every statement of the upgrade is.
    if (ok && run(db, QStringLiteral("COMMIT"), engineText))
        return Outcome::Upgraded;
    rollBack();
    return lastFailureFull() ? Outcome::Full : Outcome::Failed;
}

}  // namespace

Outcome bringUpToDate(QSqlDatabase& db, QString* engineText, const std::function<bool()>& inStep,
                      ReadOnlyLacks* readOnly)
{
    lastFailure() = SQLITE_OK;
    if (!readOnly)
        return compareAndBring(db, engineText, inStep, readOnly);
    ReadOnlyFound& found = readOnlyFound();
    const std::optional<std::pair<qint64, qint64>> versions = layoutVersions(db, engineText);
    if (!versions)
        return Outcome::Failed;
    if (!detail::st().opening && found.schemaVersion == versions->first && found.userVersion == versions->second) {
        *readOnly = found.lacks;
        return found.outcome;
    }
    found = {};
    const Outcome outcome = compareAndBring(db, engineText, inStep, readOnly);
    readOnly->versions = *versions;
    // Only a comparison that came to an answer is kept.
    if (outcome == Outcome::UpToDate || outcome == Outcome::ReadOnlyOlder)
        found = {versions->first, versions->second, outcome, *readOnly};
    return outcome;
}

}  // namespace kdb::upgrade
