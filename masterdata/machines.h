// The dart machines (table Automaten): list, insert, update, delete, and
// "alle freigeben". Plain functions.
#pragma once

#include "masterdata/master_data_form.h"

#include <QString>
#include <QVector>
#include <optional>

namespace kordavin::machines {

struct MachineRow {
    qint64 id = 0;       // a_key
    QString desc;        // a_desc
    bool available = false;  // a_available: free to be assigned
};

QString defaultOrder();  // "a_desc ASC"
const QVector<SortKey>& sortKeys();

// Every machine in `orderText` (one of the list's order texts; anything
// else falls back to the default), the key breaking ties.
std::optional<QVector<MachineRow>> list(const QString& orderText);
// Cells in list-column order: key, description, "X" when free, the flag (-1/0).
QStringList listCells(const MachineRow& r);

bool insert(const MachineRow& r);
bool update(const MachineRow& r);
bool remove(qint64 id);
// Marks every machine free; the assignments to tournaments and rounds
// (T_Automaten) stay as they are.
bool releaseAll();

}  // namespace kordavin::machines
