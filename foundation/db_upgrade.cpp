#include "db_upgrade.h"

#include "db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace kdb::upgrade {

namespace {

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

struct Column {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;  // as declared (SQL text), empty when none
    bool primaryKey = false;
};

struct Layout {
    QMap<QString, QString> tableSql;             // table -> CREATE TABLE
    QMap<QString, QVector<Column>> columns;      // table -> columns in order
    QMap<QString, QPair<QString, QString>> indexes;  // index -> (table, CREATE INDEX)
};

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QVector<Column> columnsOf(QSqlDatabase& db, const QString& table)
{
    QVector<Column> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return out;
    while (q.next()) {
        Column c;
        c.name = q.value(1).toString();
        c.type = q.value(2).toString();
        c.notNull = q.value(3).toInt() != 0;
        c.defaultValue = q.value(4).isNull() ? QString() : q.value(4).toString();
        c.primaryKey = q.value(5).toInt() != 0;
        out << c;
    }
    return out;
}

Layout readLayout(QSqlDatabase& db)
{
    Layout l;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select type, name, tbl_name, sql from sqlite_master "
                          "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND sql IS NOT NULL ORDER BY rowid"));
    while (q.next()) {
        const QString type = q.value(0).toString();
        if (type == QLatin1String("table"))
            l.tableSql.insert(q.value(1).toString(), q.value(3).toString());
        else if (type == QLatin1String("index"))
            l.indexes.insert(q.value(1).toString(), {q.value(2).toString(), q.value(3).toString()});
    }
    for (auto it = l.tableSql.cbegin(); it != l.tableSql.cend(); ++it)
        l.columns.insert(it.key(), columnsOf(db, it.key()));
    return l;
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
                for (const QString& stmt : Db::splitScript(readFile(shippedFiles().first()))) {
                    QSqlQuery q(ref);
                    q.exec(stmt);
                }
                l = readLayout(ref);
                ref.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return l;
    }();
    return layout;
}

bool run(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = sql.left(200) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// Runs a file of rows; `skip` names tables whose rows are left out.
bool runFile(QSqlDatabase& db, const QString& file, const QSet<QString>& skip, QString* error)
{
    for (const QString& stmt : Db::splitScript(readFile(file))) {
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
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO a_shipped (name, value) VALUES ('checksum', ?)"));
    q.addBindValue(QString::fromLatin1(shippedChecksum().toHex()));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return run(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion), error);
}

// Every table that the shipped files of rows fill.
QStringList shippedRowTables()
{
    QStringList out;
    const QStringList files = shippedFiles();
    for (int i = 1; i < files.size(); ++i) {
        for (const QString& stmt : Db::splitScript(readFile(files[i]))) {
            const auto m = insertInto().match(stmt);
            if (m.hasMatch() && !out.contains(m.captured(1)))
                out << m.captured(1);
        }
    }
    return out;
}

QString columnDefinition(const Column& c)
{
    QString d = QStringLiteral("\"%1\" %2").arg(c.name, c.type);
    if (c.notNull)
        d += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty())
        d += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return d;
}

// Rebuilds `table` with its shipped definition, keeping every row and the
// table's AUTOINCREMENT counter. Its indexes go with the old table; the
// caller creates the shipped ones afterwards.
bool rebuildTable(QSqlDatabase& db, const QString& table, const QVector<Column>& oldColumns, QString* error)
{
    const Layout& ref = shippedLayout();
    const QString temp = table + QStringLiteral("_kordavin_new");
    QString create = ref.tableSql.value(table);
    create.replace(QRegularExpression(QStringLiteral("^CREATE TABLE \"?%1\"?").arg(table)),
                   QStringLiteral("CREATE TABLE \"%1\"").arg(temp));
    QStringList common;
    for (const Column& c : ref.columns.value(table))
        for (const Column& o : oldColumns)
            if (o.name.compare(c.name, Qt::CaseInsensitive) == 0)
                common << QStringLiteral("\"%1\"").arg(c.name);
    const QString cols = common.join(QStringLiteral(", "));
    QSqlQuery seq(db);
    qint64 counter = -1;
    if (seq.exec(QStringLiteral("select seq from sqlite_sequence WHERE name = '%1'").arg(table)) && seq.next())
        counter = seq.value(0).toLongLong();
    seq.finish();
    if (!run(db, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(temp), error) || !run(db, create, error) ||
        !run(db, QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM \"%3\" ORDER BY rowid").arg(temp, cols, table),
             error) ||
        !run(db, QStringLiteral("DROP TABLE \"%1\"").arg(table), error) ||
        !run(db, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(temp, table), error))
        return false;
    if (counter >= 0)
        return run(db,
                   QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, %1) WHERE name = '%2'").arg(counter).arg(table),
                   error) &&
               run(db,
                   QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT '%1', %2 WHERE NOT EXISTS "
                                  "(select 1 from sqlite_sequence WHERE name = '%1')")
                       .arg(table)
                       .arg(counter),
                   error);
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

bool containsColumn(const QVector<Column>& cols, const QString& name)
{
    for (const Column& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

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
    for (const QString& file : shippedFiles())
        if (!runFile(db, file, {}, error))
            return false;
    return stamp(db, error);
}

Outcome bringUpToDate(QSqlDatabase& db, bool readOnly, QString* error)
{
    const Layout& ref = shippedLayout();
    const Layout have = readLayout(db);
    if (!have.tableSql.contains(QStringLiteral("a_system")))
        return Outcome::Foreign;
    int version = 0;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            version = q.value(0).toInt();
    }
    if (version > kSchemaVersion)
        return Outcome::Newer;

    QString checksum;
    if (have.tableSql.contains(QStringLiteral("a_shipped"))) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select value from a_shipped WHERE name = 'checksum'")) && q.next())
            checksum = q.value(0).toString();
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
    // Indexes that are missing, belong to a rebuilt table or are declared
    // otherwise than the shipped schema declares them are created anew.
    QStringList missingIndexes;
    for (auto it = ref.indexes.cbegin(); it != ref.indexes.cend(); ++it)
        if (!have.indexes.contains(it.key()) || rebuild.contains(it.value().first) ||
            sameDefinition(have.indexes.value(it.key()).second) != sameDefinition(it.value().second))
            missingIndexes << it.key();

    const bool structural = !missingTables.isEmpty() || !missingColumns.isEmpty();
    const bool stale = version != kSchemaVersion || checksum != QString::fromLatin1(shippedChecksum().toHex()) ||
                       !rebuild.isEmpty() || !missingIndexes.isEmpty();
    if (!structural && !stale)
        return Outcome::UpToDate;
    if (readOnly) {
        if (error) {
            QStringList what = missingTables;
            for (const auto& mc : missingColumns)
                what << mc.first + QLatin1Char('.') + mc.second.name;
            *error = what.join(QStringLiteral(", "));
        }
        return structural ? Outcome::Incomplete : Outcome::UpToDate;
    }

    // Nothing is written into a damaged file: what it holds may still be
    // saved from it.
    {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check(1)")) || !check.next() ||
            check.value(0).toString() != QLatin1String("ok")) {
            if (error)
                *error = check.lastError().isValid() && !check.lastError().text().isEmpty()
                             ? check.lastError().text()
                             : check.value(0).toString();
            return Outcome::Damaged;
        }
    }
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return Outcome::Failed;
    const bool ok = [&] {
        for (const QString& t : missingTables)
            if (!run(db, ref.tableSql.value(t), error))
                return false;
        for (const QString& t : rebuild)
            if (!rebuildTable(db, t, have.columns.value(t), error))
                return false;
        for (const auto& mc : missingColumns) {
            if (mc.second.primaryKey || (mc.second.notNull && mc.second.defaultValue.isEmpty())) {
                if (error)
                    *error = mc.first + QLatin1Char('.') + mc.second.name;
                return false;
            }
            if (!run(db,
                     QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(mc.first, columnDefinition(mc.second)),
                     error))
                return false;
        }
        for (const QString& i : missingIndexes) {
            if (!run(db, QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(i), error) ||
                !run(db, ref.indexes.value(i).second, error))
                return false;
        }
        QSet<QString> keep;  // the user's tables that already hold rows
        for (const QString& t : shippedRowTables()) {
            if (readOnlyShipped(t)) {
                if (!run(db, QStringLiteral("DELETE FROM \"%1\"").arg(t), error))
                    return false;
                continue;
            }
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select 1 from \"%1\" LIMIT 1").arg(t)) && q.next())
                keep.insert(t);
        }
        const QStringList files = shippedFiles();
        for (int i = 1; i < files.size(); ++i)
            if (!runFile(db, files[i], keep, error))
                return false;
        return stamp(db, error);
    }();
    if (ok && db.commit())
        return Outcome::Upgraded;
    if (ok && error)
        *error = db.lastError().text();
    db.rollback();
    return Outcome::Failed;
}

}  // namespace kdb::upgrade
