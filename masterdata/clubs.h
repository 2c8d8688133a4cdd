// The clubs (table Vereine): list, insert, update, delete. Plain functions.
#pragma once

#include "masterdata/master_data_form.h"

#include <QString>
#include <QVector>
#include <optional>

namespace kordavin::clubs {

struct ClubRow {
    qint64 id = 0;
    QString name, namek;
};

QString defaultOrder();  // "v_name"
const QVector<SortKey>& sortKeys();

// Every club in `orderText` (one of the list's order texts; anything else
// falls back to the default), the id breaking ties.
std::optional<QVector<ClubRow>> list(const QString& orderText);
// Every club by name (the club combos of the player sheets).
std::optional<QVector<ClubRow>> byName();
QStringList listCells(const ClubRow& r);  // id, name, short name

bool insert(const ClubRow& r);
bool update(const ClubRow& r);
bool remove(qint64 id);

}  // namespace kordavin::clubs
