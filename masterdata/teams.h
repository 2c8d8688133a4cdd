// The teams (table Teams): list, insert, update, delete. Plain functions.
#pragma once

#include "masterdata/master_data_form.h"

#include <QString>
#include <QVector>
#include <optional>

namespace kordavin::teams {

struct TeamRow {
    qint64 id = 0;
    QString name, namek;
    qint64 captain = 0;  // m_id of the captain; 0 = none (a Null reads as 0)
    QString captainname;
};

QString defaultOrder();  // "t_name"
const QVector<SortKey>& sortKeys();

// Every team in `orderText` (one of the list's order texts; anything else
// falls back to the default), the id breaking ties.
std::optional<QVector<TeamRow>> list(const QString& orderText);
// Every team by name (the team combos of the player sheets).
std::optional<QVector<TeamRow>> byName();
// Cells in list-column order: id, name, short name, captain name, captain id.
QStringList listCells(const TeamRow& r);

// The captain the save writes: a name that is empty or one blank clears
// the captain, and a captain id of 0 empties the name.
void normaliseCaptain(qint64& captain, QString& captainname);

bool insert(const TeamRow& r);
bool update(const TeamRow& r);
bool remove(qint64 id);

}  // namespace kordavin::teams
