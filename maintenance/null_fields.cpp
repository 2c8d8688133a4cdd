/*
 * Replaces NULL in the tables of an SQLite database by a neutral value that suits the column. The
 * table names are read first; then one transaction goes through each table, sorts its columns by
 * nullKindOf and runs one UPDATE for each column that has a usable kind. The first failing
 * statement ends the run, and the transaction's outcome becomes the result's ok.
 */
#include "null_fields.h"

#include "sql_names.h"

#include "foundation/db.h"

using kdb::Db;

namespace kordavin::maintenance {

namespace {
struct ColumnInfo {
    QString name;
    NullKind kind = NullKind::None;
};
}  // namespace

NullKind nullKindOf(const QString& declaredType, const QString& defaultValue)
{
    const QString type = declaredType.trimmed().toUpper();
    // Matched as part of the declared type, so INTEGER and BIGINT both count as numbers.
    if (type.contains(QStringLiteral("INT")))
        return NullKind::Number;
    if (type.contains(QStringLiteral("CHAR")) || type.contains(QStringLiteral("TEXT")) || type.contains(QStringLiteral("CLOB"))) {
        // SQLite reports a default as it was written, quotes included: '00:00:00' has ten
        // characters and is cut to the inner eight. The size test keeps a lone quote from counting
        // as both ends.
        QString d = defaultValue.trimmed();
        if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
            d = d.mid(1, d.size() - 2);
        return d == QStringLiteral("00:00:00") ? NullKind::Time : NullKind::Text;
    }
    return NullKind::None;
}

NullFieldResult initNullFields()
{
    NullFieldResult result;
    QStringList tables;
    if (auto rows = Db::query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))) {
        while (rows->next())
            tables << rows->value(0).toString();
    } else {
        return result;
    }
    result.ok = Db::transaction([&] {
        for (const QString& table : tables) {
            QVector<ColumnInfo> cols;
            // The columns are collected before the first UPDATE, so the table is not changed while
            // they are being read.
            if (auto rows = Db::query(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
                                      {table})) {
                bool first = true;
                while (rows->next()) {
                    // The key (or, without a declared key, the first column)
                    // stays as it is.
                    const bool key = rows->value(3).toInt() > 0;
                    if (!key && !first)
                        cols.append({rows->value(0).toString(),
                                     nullKindOf(rows->value(1).toString(), rows->value(2).toString())});
                    first = false;
                }
            } else {
                return false;
            }
            ++result.tables;
            for (const ColumnInfo& c : cols) {
                QVariant value;
                switch (c.kind) {
                // This continues the column loop, not the switch: a column of another type is left
                // alone.
                case NullKind::None: continue;
                case NullKind::Number: value = 0; break;
                case NullKind::Text: value = QString(QLatin1String("")); break;
                case NullKind::Time: value = QStringLiteral("00:00:00"); break;
                }
                // Rows are addressed by their rowid through the IS NULL test:
                // one statement per column, whatever the key looks like.
                if (!Db::exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL").arg(quotedName(table), quotedName(c.name)),
                              {value}))
                    return false;
                // Must directly follow its own UPDATE, as it counts the rows of the last
                // statement.
                result.changed += Db::rowsAffected();
            }
        }
        return true;
    });
    return result;
}

}  // namespace kordavin::maintenance
