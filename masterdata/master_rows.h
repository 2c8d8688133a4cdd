// Writing one master-data row that the user picked from a list.
#pragma once

#include <QString>
#include <QVariantList>

namespace kordavin::masterdata {

// Runs an UPDATE of one row. When the row is gone meanwhile (deleted in
// another window or program), nothing is written and the user is told with
// MsgNoRecord; a failed statement was reported by the database layer. True
// only when the row was written.
bool updateExistingRow(const QString& sql, const QVariantList& values);

}  // namespace kordavin::masterdata
