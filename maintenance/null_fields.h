// Replaces Null values in the user tables by the values the program reads as
// "not set": 0 in whole-number columns, an empty text in text columns and
// 00:00:00 in time columns. Other columns (real numbers, say) keep a Null.
// A table's key column is never touched.
#pragma once

#include <QString>
#include <QVector>

namespace kordavin::maintenance {

enum class NullKind { None, Number, Text, Time };

// How a column is treated, from its declared type and default: INTEGER
// columns are numbers, TEXT columns whose default is '00:00:00' are times,
// other TEXT columns texts; everything else is left alone.
NullKind nullKindOf(const QString& declaredType, const QString& defaultValue);

struct NullFieldResult {
    bool ok = false;
    qint64 changed = 0;  // fields set
    int tables = 0;      // tables walked
};

// Walks every user table (not SQLite's own) in name order, in one transaction.
NullFieldResult initNullFields();

}  // namespace kordavin::maintenance
