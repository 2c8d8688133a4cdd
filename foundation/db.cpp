#include "db.h"

#include "german_collation.h"
#include "mod_language.h"
#include "seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <sqlite3.h>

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
    bool transactionFailed = false;
};

DbState& st()
{
    static DbState s;
    return s;
}

bool registerFunctions(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    return kordavin::registerGermanCollation(*static_cast<sqlite3* const*>(v.data()));
}

// The shipped files in the order they are run: the schema first, then every
// file of rows by name.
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

}  // namespace

void Db::setDatabaseFile(const QString& path) { st().file = path; }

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
    {
        QSqlDatabase db = connection();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
    st().transactionDepth = 0;
}

bool Db::createDatabase(const QString& path, QString* error)
{
    const QString name = QStringLiteral("kordavin-create");
    bool ok = true;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = false;
            why = db.lastError().text();
        } else if (!registerFunctions(db)) {
            ok = false;
            why = QStringLiteral("collation");
        } else {
            db.transaction();
            for (const QString& file : shippedFiles()) {
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly)) {
                    ok = false;
                    why = file;
                    break;
                }
                for (const QString& stmt : Db::splitScript(QString::fromUtf8(f.readAll()))) {
                    QSqlQuery q(db);
                    if (!q.exec(stmt)) {
                        ok = false;
                        why = QFileInfo(file).fileName() + QStringLiteral(": ") + q.lastError().text();
                        break;
                    }
                }
                if (!ok)
                    break;
            }
            if (ok)
                ok = db.commit();
            else
                db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(path);
        if (error)
            *error = why;
    }
    return ok;
}

bool Db::open()
{
    close();
    const QString file = databaseFile();
    if (!QFileInfo::exists(file)) {
        QString why;
        if (!createDatabase(file, &why))
            return fail(tr("msgboxdbcreate", "Die Datenbank konnte nicht angelegt werden:") + QLatin1Char(' ') + file, why);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    db.setDatabaseName(file);
    if (!db.open())
        return fail(tr("msgboxdbopen", "Die Datenbank konnte nicht geöffnet werden:") + QLatin1Char(' ') + file,
                    db.lastError().text());
    if (!registerFunctions(db))
        return fail(tr("msgboxdbopen", "Die Datenbank konnte nicht geöffnet werden:") + QLatin1Char(' ') + file,
                    QStringLiteral("collation"));
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A damaged or foreign file opens fine; the first read tells.
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("select count(*) from a_system")))
        return fail(tr("msgboxdbopen", "Die Datenbank konnte nicht geöffnet werden:") + QLatin1Char(' ') + file,
                    check.lastError().text());
    return true;
}

bool Db::fail(const QString& what, const QString& detail)
{
    st().lastError = detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
    if (st().transactionDepth > 0) {
        // The enclosing transaction reports once when it rolls back.
        st().transactionFailed = true;
        return false;
    }
    kordavin::Prompt::message(nullptr, st().lastError, kordavin::PromptIcon::Critical);
    return false;
}

std::optional<Rows> Db::query(const QString& sql, const QVariantList& values)
{
    QSqlDatabase db = connection();
    if (!db.isOpen()) {
        fail(tr("msgboxdbnotopen", "Die Datenbank ist nicht geöffnet."), {});
        return std::nullopt;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ++st().statements;
    if (!q.prepare(sql)) {
        fail(tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert."),
             q.lastError().text());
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
    if (!q.exec()) {
        fail(tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert."),
             q.lastError().text());
        return std::nullopt;
    }
    st().rowsAffected = q.numRowsAffected();
    st().lastInsertId = q.lastInsertId();
    return Rows(std::move(q));
}

bool Db::exec(const QString& sql, const QVariantList& values)
{
    return query(sql, values).has_value();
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
bool Db::inTransaction() { return st().transactionDepth > 0; }

bool Db::transaction(const std::function<bool()>& work)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return fail(tr("msgboxdbnotopen", "Die Datenbank ist nicht geöffnet."), {});
    if (st().transactionDepth > 0) {
        // Nested: part of the outer action.
        ++st().transactionDepth;
        const bool ok = work() && !st().transactionFailed;
        --st().transactionDepth;
        if (!ok)
            st().transactionFailed = true;
        return ok;
    }
    if (!db.transaction())
        return fail(tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert."),
                    db.lastError().text());
    st().transactionDepth = 1;
    st().transactionFailed = false;
    st().lastError.clear();
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        ok = false;
    }
    ok = ok && !st().transactionFailed;
    st().transactionDepth = 0;
    const bool reportFailure = st().transactionFailed;
    st().transactionFailed = false;
    if (ok && db.commit())
        return true;
    db.rollback();
    if (reportFailure || !ok) {
        if (reportFailure)
            kordavin::Prompt::message(nullptr, st().lastError, kordavin::PromptIcon::Critical);
    }
    return false;
}

}  // namespace kdb
