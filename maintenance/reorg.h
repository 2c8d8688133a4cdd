// The reorganisation of the working tables T_Tabelle, T_Gruppen and
// T_RRSchema: their rows are stored anew in the order of each table's sort
// columns and their keys are numbered 1..n in that order.
//
// Each table goes through a work copy <table>_wk made from the table's own
// definition; the rows come back into the table itself, so its definition
// (key, autonumber, defaults, collations, Null rules) and its indexes stay
// exactly as they were. All three tables are done in one transaction: a run
// that fails leaves every table as it was.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace kordavin::maintenance {

struct ReorgTable {
    QString table;
    QStringList sortColumns;
};

// The tables in the order they are done, with their sort columns.
const QVector<ReorgTable>& reorgTables();

// value = tables done so far, total = number of tables.
using ReorgProgress = std::function<void(int done, int total)>;

struct ReorgResult {
    bool ok = false;
    QString message;  // why it failed
    // True when the database layer has already told the user (a statement
    // failed); otherwise the caller shows `message`.
    bool reported = false;
};

// The open windows that hold row keys of the three tables; while any of them
// is open the reorganisation must not run, or its next save would reach
// another row. Empty when the reorganisation may run.
QStringList windowsHoldingRowKeys();

// Reorganises the given tables (default: all three). Before a table is
// copied, a work copy left over from an interrupted run is dropped; a table
// that is missing while its work copy exists is first given back its name.
ReorgResult reorganise(const ReorgProgress& progress = {}, const QVector<ReorgTable>& tables = reorgTables());

}  // namespace kordavin::maintenance
