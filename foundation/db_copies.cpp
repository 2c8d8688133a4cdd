// The temporary copies of a file open for reading only, and the statements
// that make them.
//
// Such a file is never written: what an older layout lacks, and the work
// the file holds for the commit steps, are made up in temporary copies of
// the tables the steps read and write, through which the windows read it.
// They are made at the open and brought in step, whole or not at all, at
// every look that finds another program's commit (db_catchup.cpp); where
// that fails, the copies as they were stay, and the failure is told. A
// table the steps work on in parts is copied only for the parts the due
// work touches and read through a view that gives the file's rows of every
// other part. The copies stand from one look to the next, and only their
// rows are filled anew (remakeCopies).
// The statements are built from the shipped layout as the upgrade reads it
// (db_upgrade.cpp), which also decides what an older layout's copies make
// up; they are made here.
#include "db_internal.h"

#include "db_upgrade.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

namespace kdb {

using namespace detail;

namespace {

using upgrade::Column;
using upgrade::columnsOf;
using upgrade::containsColumn;
using upgrade::found;
using upgrade::identifier;
using upgrade::identifiers;
using upgrade::Layout;
using upgrade::readWell;
using upgrade::run;
using upgrade::shippedLayout;
using upgrade::wholeOrNothing;

// A table a file open for reading only copies in parts: the keys of the
// parts copied, and the copy of their rows, which a view of the table's
// name reads in the table's place (see shadowTables).
const QString kPartsSuffix = QStringLiteral("_kordavin_parts");
const QString kPartRowsSuffix = QStringLiteral("_kordavin_rows");
// The one index of such a copy: on the columns that tell a part.
const QString kPartIndexSuffix = QStringLiteral("_kordavin_key");
// The page cache of the file while the copies are made (PRAGMA cache_size:
// negative, in KiB), SQLite's own.
constexpr qint64 kCopiesCacheSize = -2000;

// The quoted name of a table the copies keep beside a shipped table `t`:
// its name with one of the suffixes above.
std::optional<QString> copyName(const QString& t, const QString& suffix, QString* error)
{
    const std::optional<QString> table = identifier(t, error);
    if (!table)
        return std::nullopt;
    return table->chopped(1) + suffix + QLatin1Char('"');
}

// "x.k = p.k AND ..." over the key columns: a row of the file's table (x)
// that is one of a part (p).
std::optional<QString> keysMatch(const QStringList& key, QString* error)
{
    QStringList match;
    for (const QString& k : key) {
        const auto column = identifier(k, error);
        if (!column)
            return std::nullopt;
        match << QStringLiteral("x.%1 = p.%1").arg(*column);
    }
    return match.join(QStringLiteral(" AND "));
}

// A copy (`copy`, its name, and `quoted`) of a table `t` whose ids count on
// (AUTOINCREMENT) gives a new row an id that the file's table has never
// given: none of its rows, also those not copied, shares it.
bool countOnFromTheFile(QSqlDatabase& db, const QString& t, const QString& copy, const QString& quoted, QString* error)
{
    static const QRegularExpression autoincrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    if (!shippedLayout().tableSql.value(t).contains(autoincrement))
        return true;
    const std::optional<QString> table = identifier(t, error);
    const std::optional<bool> sequenced =
        table ? found(db, QStringLiteral("select 1 from main.sqlite_master WHERE type = 'table' AND name = ?"),
                      QStringLiteral("sqlite_sequence"), error)
              : std::nullopt;
    if (!sequenced)
        return false;
    QVariantList values{copy};
    QString counted = QStringLiteral("0");
    if (*sequenced) {
        counted = QStringLiteral("coalesce((select max(seq) from main.sqlite_sequence WHERE name = ?), 0)");
        values << t;
    }
    return run(db, QStringLiteral("DELETE FROM temp.sqlite_sequence WHERE name = ?"), error, {copy}) &&
           run(db,
               QStringLiteral("INSERT INTO temp.sqlite_sequence (name, seq) SELECT ?, max(coalesce((select max(rowid) "
                              "FROM main.") +
                   *table + QStringLiteral("), 0), coalesce((select max(rowid) FROM temp.") + quoted +
                   QStringLiteral("), 0), ") + counted + QLatin1Char(')'),
               error, values);
}

// A count the statement gives; nothing when it could not be read.
std::optional<qint64> countOf(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    const bool ran = q.exec(sql);
    const qint64 n = ran && q.next() ? q.value(0).toLongLong() : 0;
    if (!readWell(db, q, ran, error))
        return std::nullopt;
    return n;
}

// The keys of the parts of a table in parts (`table`, its quoted name) that
// the work may read or write, kept in the parts table beside its copy
// (made where it is not `there` yet, else emptied first), and how the file's
// rows of those parts are read (see PartsRows).
struct PartsRows {
    // The FROM clause that reads them (as `x`) at the cost of those rows,
    // never more than a plain copy of them: a few parts are looked up by
    // the keys' index of the file, and most of the file is read in its own
    // order, each row checked for its part. Empty where the parts hold
    // every row: the whole table is read.
    QString from;
    // How many rows of the file they are.
    qint64 due = 0;
};

std::optional<PartsRows> fillTheParts(QSqlDatabase& db, const TableParts& parts, const QString& table, bool there,
                                      QString* error)
{
    const QString& t = parts.table;
    const auto keys = identifiers(parts.key, error);
    const auto partsTable = copyName(t, kPartsSuffix, error);
    const auto match = keysMatch(parts.key, error);
    if (!keys || !partsTable || !match)
        return std::nullopt;
    if (there) {
        if (!run(db, QStringLiteral("DELETE FROM temp.") + *partsTable, error))
            return std::nullopt;
    } else {
        // The keys in the parts table as the table declares them, so that a
        // row of the file finds its part by the parts table's own key.
        static const QRegularExpression plainType(QStringLiteral("^[A-Za-z ]*$"));
        QStringList declared;
        for (const QString& k : parts.key)
            for (const Column& c : shippedLayout().columns.value(t))
                if (const std::optional<QString> column = identifier(k, error);
                    column && c.name == k && plainType.match(c.type).hasMatch())
                    declared << *column + QLatin1Char(' ') + c.type;
        if (declared.size() != parts.key.size()) {
            if (error)
                *error = QStringLiteral("the parts of ") + t + QStringLiteral(" name a column it lacks");
            return std::nullopt;
        }
        if (!run(db,
                 QStringLiteral("CREATE TEMP TABLE ") + *partsTable + QStringLiteral(" (") +
                     declared.join(QStringLiteral(", ")) + QStringLiteral(", PRIMARY KEY (") + *keys +
                     QStringLiteral(")) WITHOUT ROWID"),
                 error))
            return std::nullopt;
    }
    if (!run(db,
             QStringLiteral("INSERT OR IGNORE INTO temp.") + *partsTable + QStringLiteral(" (") + *keys +
                 QStringLiteral(") SELECT * FROM (") + parts.parts + QStringLiteral(")"),
             error))
        return std::nullopt;
    // How many of the file's rows the parts hold (read from the keys' index
    // of the file: as many entries as due rows), against the span of its
    // ids (two looks into the table), which no fewer rows than it holds
    // take; where the due rows are half of that or more, but fewer, how
    // many rows it holds (read from the pages of its smallest index).
    const QString fromFile = QStringLiteral(" main.") + table + QStringLiteral(" x");
    const std::optional<qint64> due = countOf(
        db, QStringLiteral("SELECT count(*) FROM temp.") + *partsTable + QStringLiteral(" p CROSS JOIN") + fromFile +
                QStringLiteral(" ON ") + *match,
        error);
    const std::optional<qint64> span =
        countOf(db,
                QStringLiteral("SELECT coalesce((SELECT max(rowid) FROM main.") + table +
                    QStringLiteral(") - (SELECT min(rowid) FROM main.") + table + QStringLiteral(") + 1, 0)"),
                error);
    if (!due || !span)
        return std::nullopt;
    const bool spanTells = *due * 2 < *span || *due >= *span;
    const std::optional<qint64> all =
        spanTells ? span : countOf(db, QStringLiteral("SELECT count(*) FROM") + fromFile, error);
    if (!all)
        return std::nullopt;
    if (*due >= *all)
        return PartsRows{QString(), *due};
    if (*due * 2 >= *all)
        return PartsRows{QStringLiteral(" FROM") + fromFile +
                             QStringLiteral(" NOT INDEXED WHERE EXISTS (SELECT 1 FROM temp.") + *partsTable +
                             QStringLiteral(" p WHERE ") + *match + QLatin1Char(')'),
                         *due};
    return PartsRows{QStringLiteral(" FROM temp.") + *partsTable + QStringLiteral(" p CROSS JOIN") + fromFile +
                         QStringLiteral(" ON ") + *match,
                     *due};
}

// The one index of a copy of a table in parts (`table`, its quoted name),
// on the columns that tell a part first: every read of the copy by a part
// or by the first of its columns finds its rows by it. It is the shipped
// index of the table that begins with those columns, where there is one:
// made before a whole table's rows go in, SQLite copies the file's own
// index (a file's that has it as shipped) as it is, in its order, instead
// of sorting every row anew. Made otherwise once the rows are in, which
// costs less than keeping it while they go in.
bool indexTheParts(QSqlDatabase& db, const TableParts& parts, const QString& table, QString* error)
{
    // The shipped index that begins with the parts' columns, as the parts
    // of the table are told: what comes before the table's name and what
    // after it, found once (empty: none). The shipped layout never changes.
    static QHash<QString, std::pair<QString, QString>> shippedIndexOf;
    const QString told = parts.table + QLatin1Char('(') + parts.key.join(QLatin1Char(',')) + QLatin1Char(')');
    auto known = shippedIndexOf.constFind(told);
    if (known == shippedIndexOf.cend()) {
        static const QRegularExpression createIndex(
            QStringLiteral("^(CREATE\\s+INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?)(\\w+)\\s+ON\\s+\\w+\\s*\\(([^)]*)\\)\\s*;?$"),
            QRegularExpression::CaseInsensitiveOption);
        std::pair<QString, QString> around;
        const QMap<QString, QPair<QString, QString>>& shipped = shippedLayout().indexes;
        for (auto it = shipped.cbegin(); it != shipped.cend() && around.first.isEmpty(); ++it) {
            if (it.value().first != parts.table)
                continue;
            const QRegularExpressionMatch m = createIndex.match(it.value().second.trimmed());
            QStringList columns;
            for (const QString& c : m.captured(3).split(QLatin1Char(',')))
                columns << c.trimmed();
            if (m.hasMatch() && columns.mid(0, parts.key.size()) == parts.key)
                around = {m.captured(1) + QStringLiteral("temp.") + m.captured(2) + QStringLiteral(" ON "),
                          QStringLiteral(" (") + m.captured(3) + QLatin1Char(')')};
        }
        known = shippedIndexOf.insert(told, around);
    }
    if (!known->first.isEmpty())
        return run(db, known->first + table + known->second, error);
    const auto keys = identifiers(parts.key, error);
    const auto keyIndex = copyName(parts.table, kPartIndexSuffix, error);
    return keys && keyIndex &&
           run(db, QStringLiteral("CREATE INDEX temp.") + *keyIndex + QStringLiteral(" ON ") + table +
                       QStringLiteral(" (") + *keys + QLatin1Char(')'),
               error);
}

// The shipped layout's statements as the copies run them: each table, its
// indexes and its triggers made temporary, in the shipped order; made once,
// as the shipped layout never changes.
struct TemporaryStatements {
    QHash<QString, QString> tables;
    QVector<std::pair<QString, QString>> indexes;   // (table, statement)
    QVector<std::pair<QString, QString>> triggers;  // (table, statement)
};

const TemporaryStatements& temporaryStatements()
{
    static const TemporaryStatements made = [] {
        const QRegularExpression createTable(QStringLiteral("^CREATE\\s+TABLE\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression createIndex(
            QStringLiteral("^(CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression createTrigger(QStringLiteral("^CREATE\\s+TRIGGER\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        const Layout& ref = shippedLayout();
        TemporaryStatements out;
        for (auto it = ref.tableSql.cbegin(); it != ref.tableSql.cend(); ++it)
            out.tables.insert(it.key(),
                              QString(it.value()).replace(createTable, QStringLiteral("CREATE TEMP TABLE ")));
        for (auto it = ref.indexes.cbegin(); it != ref.indexes.cend(); ++it)
            out.indexes.append(
                {it.value().first, QString(it.value().second).replace(createIndex, QStringLiteral("\\1temp."))});
        for (auto it = ref.triggers.cbegin(); it != ref.triggers.cend(); ++it)
            out.triggers.append(
                {it.value().first,
                 QString(it.value().second).replace(createTrigger, QStringLiteral("CREATE TEMP TRIGGER "))});
        return out;
    }();
    return made;
}

// A copy whose rows are filled anew in place while it holds no more rows
// than this, old and new together: its triggers (the table's own, which
// the commit steps' writes fire) then fire for each row, at little cost.
// A larger one is made anew, its triggers after its rows.
constexpr qint64 kFillInPlaceUpTo = 4096;

// The shipped statements of the copy of a table's parts' rows (`rows`, its
// quoted name): the table's CREATE TABLE, and each of its triggers, made on
// the copy.
QString onTheRows(const QString& statement, const QString& t, const QString& rows, const QString& before)
{
    const QRegularExpression name(before + QStringLiteral("(\"") + QRegularExpression::escape(t) +
                                      QStringLiteral("\"|") + QRegularExpression::escape(t) +
                                      QStringLiteral(")(?=[\\s(])"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(statement);
    if (!m.hasMatch())
        return {};
    return statement.left(m.capturedStart(1)) + rows + statement.mid(m.capturedEnd(1));
}

// Those of `tables` that the shipped triggers of table `t` name (found
// once: the shipped layout never changes).
QStringList writtenByTriggersOf(const QString& t, const QStringList& tables)
{
    static QHash<QString, QStringList> known;
    const QString key = t + QLatin1Char('|') + tables.join(QLatin1Char(','));
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    QStringList out;
    for (const QString& w : tables) {
        const QRegularExpression named(QStringLiteral("\\b") + QRegularExpression::escape(w) + QStringLiteral("\\b"));
        for (const auto& [table, create] : temporaryStatements().triggers)
            if (table == t && !out.contains(w) && create.contains(named))
                out << w;
    }
    known.insert(key, out);
    return out;
}

// The copies of shadowTables: made where they are not there yet, else
// filled anew.
bool makeShadows(QSqlDatabase& db, const QStringList& tables, const QVector<TableParts>& parted, QString* error,
                 const QMap<QString, QVector<Column>>* fileColumns, const QStringList& kept)
{
    const Layout& ref = shippedLayout();
    const TemporaryStatements& temporary = temporaryStatements();
    // The temporary tables and views there are already.
    QSet<QString> there;
    {
        QSqlQuery q(db);
        const bool ran =
            q.exec(QStringLiteral("select name from sqlite_temp_master WHERE type IN ('table', 'view') ORDER BY name"));
        while (ran && q.next())
            there.insert(q.value(0).toString());
        if (!readWell(db, q, ran, error))
            return false;
    }
    // The tables made, and those of them that take the shipped indexes (a
    // copy in parts has its own).
    QStringList made, indexed;
    // The columns of the file's table `t` that the shipped layout has
    // (quoted, once plain and once after "x."), and whether they are all
    // of them, in their order; nothing where that failed. None where the
    // file lacks the table.
    struct Columns {
        QString plain, fromX;
        bool asShipped = false;
        bool none = false;
    };
    const auto columnsOfTheFile = [&](const QString& t) -> std::optional<Columns> {
        const std::optional<QVector<Column>> have =
            fileColumns ? std::optional<QVector<Column>>(fileColumns->value(t)) : columnsOf(db, t, error);
        if (!have)
            return std::nullopt;
        Columns c;
        c.none = have->isEmpty();
        QStringList common, shipped;
        for (const Column& column : *have)
            if (containsColumn(ref.columns.value(t), column.name))
                common << column.name;
        for (const Column& column : ref.columns.value(t))
            shipped << column.name;
        const auto cols = identifiers(common, error);
        const auto fromCols = identifiers(common, error, QStringLiteral("x."));
        if (!cols || !fromCols)
            return std::nullopt;
        c.plain = *cols;
        c.fromX = *fromCols;
        c.asShipped = common == shipped;
        return c;
    };
    // The statement that copies the file's rows of `table` (quoted) into
    // the temporary table `into` (quoted): those the FROM clause `from`
    // reads (as `x`; empty: every row) in the columns the file has. Every
    // row of a table whose columns the file has as shipped, in their order,
    // goes in the form SQLite copies its records by as they are, without
    // taking them apart (about half the cost of a plain copy), with an
    // index made before them the same way.
    const auto fileRowsInto = [](const QString& into, const QString& table, const Columns& c, const QString& from) {
        if (from.isEmpty() && c.asShipped)
            return QStringLiteral("INSERT INTO temp.") + into + QStringLiteral(" SELECT * FROM main.") + table;
        return QStringLiteral("INSERT INTO temp.") + into + QStringLiteral(" (") + c.plain + QStringLiteral(") SELECT ") +
               c.fromX + (from.isEmpty() ? QStringLiteral(" FROM main.") + table + QStringLiteral(" x") : from);
    };
    // A table copied whole: made, or emptied where it is there; then the
    // rows the file holds, in the columns it has.
    const auto copyWhole = [&](const QString& t) {
        const auto table = identifier(t, error);
        if (!table || !temporary.tables.contains(t))
            return false;
        if (there.contains(t)) {
            if (!run(db, QStringLiteral("DELETE FROM temp.") + *table, error))
                return false;
        } else {
            if (!run(db, temporary.tables.value(t), error))
                return false;
            made << t;
            indexed << t;
        }
        const std::optional<Columns> c = columnsOfTheFile(t);
        if (!c)
            return false;
        if (c->none)
            return true;  // the file lacks it: an empty table stands for it
        return run(db, fileRowsInto(*table, *table, *c, {}), error) && countOnFromTheFile(db, t, t, *table, error);
    };
    // A table copied in parts: the keys of its parts, the rows of those
    // parts in their own copy, and the view of the table's name. The rows
    // copy is filled anew in place where it is small enough (`inPlace`
    // then: its triggers fired), else made anew.
    const auto copyParts = [&](const TableParts& parts, const Columns& file, bool& inPlace) {
        const QString& t = parts.table;
        const auto table = identifier(t, error);
        const auto rows = copyName(t, kPartRowsSuffix, error);
        const auto partsTable = copyName(t, kPartsSuffix, error);
        const auto match = keysMatch(parts.key, error);
        if (!table || !rows || !partsTable || !match || !temporary.tables.contains(t))
            return false;
        const QString rowsName = t + kPartRowsSuffix;
        const std::optional<PartsRows> due = fillTheParts(db, parts, *table, there.contains(t + kPartsSuffix), error);
        if (!due)
            return false;
        inPlace = false;
        if (there.contains(rowsName)) {
            const std::optional<qint64> held = countOf(db, QStringLiteral("SELECT count(*) FROM temp.") + *rows, error);
            if (!held)
                return false;
            inPlace = *held + due->due <= kFillInPlaceUpTo;
            if (!run(db, (inPlace ? QStringLiteral("DELETE FROM temp.") : QStringLiteral("DROP TABLE temp.")) + *rows,
                     error))
                return false;
        }
        if (!inPlace && !run(db, onTheRows(temporary.tables.value(t), t, *rows, QStringLiteral("\\bTABLE\\s+")), error))
            return false;
        // The rows go in as they are read (their ids are the file's): no
        // sorting of them.
        const bool asTheyAre = due->from.isEmpty() && file.asShipped;
        const QString insert = fileRowsInto(*rows, *table, file, due->from);
        if ((!inPlace && asTheyAre && !indexTheParts(db, parts, *rows, error)) || !run(db, insert, error) ||
            (!inPlace && !asTheyAre && !indexTheParts(db, parts, *rows, error)) ||
            !countOnFromTheFile(db, t, rowsName, *rows, error))
            return false;
        // The table's triggers, on the copy once its rows are in: the
        // commit steps write the rows there.
        if (!inPlace)
            for (const auto& [on, create] : temporary.triggers)
                if (on == t && !run(db, onTheRows(create, t, *rows, QStringLiteral("\\bON\\s+")), error))
                    return false;
        // Read in the table's place: the file's rows of the other parts and
        // the copy's of its own.
        if (!there.contains(t)) {
            QStringList columns;
            for (const Column& column : ref.columns.value(t))
                columns << column.name;
            const auto fromFile = identifiers(columns, error, QStringLiteral("x."));
            const auto fromCopy = identifiers(columns, error);
            if (!fromFile || !fromCopy ||
                !run(db,
                     QStringLiteral("CREATE TEMP VIEW ") + *table + QStringLiteral(" AS SELECT ") + *fromFile +
                         QStringLiteral(" FROM main.") + *table +
                         QStringLiteral(" x WHERE NOT EXISTS (select 1 FROM temp.") + *partsTable +
                         QStringLiteral(" p WHERE ") + *match + QStringLiteral(") UNION ALL SELECT ") + *fromCopy +
                         QStringLiteral(" FROM temp.") + *rows,
                     error))
                return false;
        }
        st().copies.rows.insert(t, QStringLiteral("temp.") + *rows);
        return true;
    };

    // The tables copied whole first: the parts of the others are told by
    // what they hold (the records of due work).
    for (const QString& t : tables)
        if (!kept.contains(t) && !copyWhole(t))
            return false;
    QStringList again;
    for (const TableParts& p : parted) {
        if (tables.contains(p.table) || kept.contains(p.table))
            continue;
        bool inPlace = false;
        const std::optional<Columns> c = columnsOfTheFile(p.table);
        if (!c)
            return false;
        // Nothing to copy in parts where the file lacks the table: an empty
        // table stands for it.
        if (c->none ? !copyWhole(p.table) : !copyParts(p, *c, inPlace))
            return false;
        // What the copy's triggers wrote while its rows were filled anew is
        // the file's again.
        if (inPlace)
            for (const QString& w : writtenByTriggersOf(p.table, tables))
                if (!kept.contains(w) && !again.contains(w))
                    again << w;
    }
    for (const QString& t : std::as_const(again)) {
        there.insert(t);
        if (!copyWhole(t))
            return false;
    }
    // The indexes and triggers of the tables made, once every table is
    // there that a trigger writes.
    const auto createFor = [&](const QVector<std::pair<QString, QString>>& statements, const QStringList& forTables) {
        for (const auto& [table, create] : statements)
            if (forTables.contains(table) && !run(db, create, error))
                return false;
        return true;
    };
    return createFor(temporary.indexes, indexed) && createFor(temporary.triggers, made);
}

}  // namespace

namespace detail {

bool shadowTables(QSqlDatabase& db, const QStringList& tables, QString* error, const QVector<TableParts>& parted,
                  const QMap<QString, QVector<Column>>* fileColumns, const QStringList& kept)
{
    // Whole or nothing: where a copy fails (a damaged page of the file's
    // table, say), every temporary table, index, trigger and view made or
    // filled so far is as it was, so that none of them (an empty table
    // above all) hides the file's own for the rest of the session.
    return wholeOrNothing(db, QStringLiteral("kordavin_shadow"), error,
                          [&] { return makeShadows(db, tables, parted, error, fileColumns, kept); });
}

bool dropCopies(QSqlDatabase& db, QString* error)
{
    // Every view first (it reads tables), then every table with its indexes
    // and triggers; SQLite's own (the counter of the copies' ids) stay. The
    // names are the connection's own temporary ones, never read from the
    // file.
    QStringList drops;
    {
        QSqlQuery q(db);
        const bool ran = q.exec(QStringLiteral(
            "select type, name from sqlite_temp_master WHERE type IN ('view', 'table') AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\' ORDER BY type = 'table', name"));
        while (ran && q.next())
            drops << (q.value(0).toString() == QLatin1String("view") ? QStringLiteral("DROP VIEW temp.\"")
                                                                    : QStringLiteral("DROP TABLE temp.\"")) +
                         q.value(1).toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        if (!readWell(db, q, ran, error))
            return false;
    }
    for (const QString& drop : std::as_const(drops))
        if (!run(db, drop, error))
            return false;
    return true;
}

namespace {

// What an older file's layout lacks (as the upgrade found it) made up in
// copies: the tables it lacks, and those that lack columns, as temporary
// tables of the shipped layout with the rows the file holds, and the
// upgrade's statements for an older file's rows run on them. False where
// that failed (logged): the file cannot be read as it is.
bool makeUpTheLayout(QSqlDatabase& db, const upgrade::ReadOnlyLacks& lacks, QString* why)
{
    bool ok = shadowTables(db, lacks.tables, why, {}, &lacks.fileColumns);
    for (const QString& sql : lacks.statements)
        ok = ok && run(db, sql, why);
    if (!ok)
        qCWarning(lcDatabase).noquote() << "an older file open for reading only lacks"
                                        << lacks.lacking.join(QStringLiteral(", "))
                                        << "and could not be read as brought up to date:" << *why;
    return ok;
}

// The temporary tables and views of the connection, as one text (empty:
// none); nothing when they could not be read.
std::optional<QString> temporaryObjectsOf(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    const bool ran = q.exec(QStringLiteral(
        "select group_concat(type || ' ' || name, ', ') from (select type, name from sqlite_temp_master WHERE type IN "
        "('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name)"));
    const QString objects = ran && q.next() ? q.value(0).toString() : QString();
    if (!readWell(db, q, ran, error))
        return std::nullopt;
    return objects;
}

}  // namespace

// Brings the temporary copies through which a file open for reading only is
// read in step with the file as it is now, in one savepoint, at the open and
// at every later look after another program's commit. What an older layout
// lacks, as the upgrade found it, is made up anew each time
// (makeUpTheLayout). Where work is due for the commit steps, the tables they
// read and write are copied (of the tables they work on in parts, the parts
// the due work touches: the rows the other program wrote itself are read
// from the file) and the steps do the work in them. So the cost follows
// what the other program left due, not the file's history. The copies of a
// file of the current layout stand from one look to the next, as long as
// work is due and the layout is the one they were made for: then only
// their rows are filled anew, and nothing is made, which would cost more
// than the rows (SQLite reads the layout of every statement anew after
// one). Where nothing is due, the copies go: the file's tables are read.
// Where anything fails, the savepoint is rolled back: the copies as they
// were stay, whole.
CopiesMade remakeCopies(QSqlDatabase& db)
{
    CopiesMade made;
    const QVector<TableParts> parted = partedTables();
    // The tables copied whole: the records of due work first, as the parts
    // of the others are told by them.
    QStringList whole = dueTables();
    for (const QString& t : inStepTables())
        if (!whole.contains(t))
            whole << t;
    for (const TableParts& p : parted)
        whole.removeAll(p.table);
    QString* why = &made.why;
    // The file's pages that the copies read once are not kept in the
    // connection's page cache, which holds what the windows read: meanwhile
    // it holds no more than SQLite's own (another program's commit, which
    // the copies follow, has emptied it anyway).
    qint64 cacheSize = 0;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA main.cache_size")) && q.next())
            cacheSize = q.value(0).toLongLong();
    }
    const bool smallerCache = cacheSize < kCopiesCacheSize;
    if (smallerCache)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(kCopiesCacheSize));
    const auto cacheAgain = qScopeGuard([&] {
        if (smallerCache)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(cacheSize));
    });
    DbState::Copies& copies = st().copies;
    made.ok = wholeOrNothing(db, QStringLiteral("kordavin_copies"), why, [&] {
        upgrade::ReadOnlyLacks lacks;
        made.layout = upgrade::bringUpToDate(db, why, {}, &lacks);
        const std::optional<QString> objects = temporaryObjectsOf(db, why);
        if (!objects)
            return false;
        const bool standing = made.layout == upgrade::Outcome::UpToDate && !objects->isEmpty() &&
                              copies.layout == lacks.versions && copies.objects == *objects;
        if (!standing) {
            copies = {};
            if (!objects->isEmpty() && !dropCopies(db, why))
                return false;
        }
        if (made.layout == upgrade::Outcome::ReadOnlyOlder && !makeUpTheLayout(db, lacks, why))
            made.layout = upgrade::Outcome::Incomplete;
        if (made.layout != upgrade::Outcome::UpToDate && made.layout != upgrade::Outcome::ReadOnlyOlder)
            return false;
        // An older layout's copies hold work for the steps (the upgrade's);
        // a current file holds what another program left due.
        if (made.layout == upgrade::Outcome::UpToDate) {
            const std::optional<bool> due = workDue(db, why, true);
            if (!due) {
                made.code = sqlite3_extended_errcode(handleOf(db));
                return false;
            }
            if (!*due) {
                if (standing) {
                    copies = {};
                    return dropCopies(db, why);
                }
                return true;
            }
        }
        if (st().opening)
            Db::reportOpenProgress(OpenStage::BringingInStep, 0, 0);
        if (!shadowTables(db, whole, why, parted, &lacks.fileColumns, lacks.tables))
            return false;
        {
            copies.inSteps = true;
            const auto stepsDone = qScopeGuard([&] { copies.inSteps = false; });
            if (!Db::transaction([] { return true; })) {
                made.told = true;
                return false;
            }
        }
        // Copies of the current layout stand until the next look.
        if (made.layout == upgrade::Outcome::UpToDate && !standing) {
            const std::optional<QString> now = temporaryObjectsOf(db, why);
            if (!now)
                return false;
            copies.layout = lacks.versions;
            copies.objects = *now;
        }
        return true;
    });
    if (made.ok)
        return made;
    // Whatever stands is looked at anew next time.
    copies = {};
    if (made.code == SQLITE_OK)
        made.code = upgrade::lastFailureCode();
    qCWarning(lcDatabase).noquote() << "the temporary copies could not be made anew; they stay as they were:"
                                    << made.why;
    return made;
}

QString copiesFailureText(const CopiesMade& made, QString* detail)
{
    switch (troubleOfCode(made.code)) {
    case Trouble::Busy: return busyText();
    case Trouble::Full: return fullText();
    case Trouble::Damaged: return damagedText();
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

bool failCopies(const CopiesMade& made, bool read)
{
    if (troubleOfCode(made.code) == Trouble::Damaged)
        markDamaged();
    QString detail;
    const QString what = copiesFailureText(made, &detail);
    return fail(what, detail, read);
}

bool refreshCopies()
{
    // A damaged file is read as it is; nothing is made of it.
    if (st().damaged)
        return true;
    // The connection writes nothing but its copies: it opened the file for
    // reading only (SQLITE_OPEN_READONLY), and SQLite refuses every write
    // into it.
    QSqlDatabase db = Db::connection();
    const CopiesMade made = remakeCopies(db);
    if (made.ok) {
        qCInfo(lcDatabase) << "another program changed the file; the temporary copies follow it";
        return true;
    }
    if (made.told)
        return false;
    return failCopies(made, true);
}

}  // namespace detail

}  // namespace kdb
