// The players (table Spieler): list with name search, one record, insert,
// update, save, delete. Plain functions; the player windows of the master
// data and of the registration and their tests call them. Every value is
// bound; the order texts are fixed texts checked against the known ones.
#pragma once

#include "foundation/db.h"
#include "masterdata/master_data_form.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace kordavin::players {

// One player as the data sheet holds it.
struct PlayerRecord {
    qint64 id = 0;
    QString nname, vname, passnr;
    bool male = true;
    bool female = false;
    qint64 evid = 0;
    QString evname, evnamek;
    qint64 teamid = 0;
    QString teamname, teamnamek;
    QString str, plz, ort, tel1, tel2, fax, email;
    // "surname first name", as the lists show a player.
    QString listName() const { return nname + QLatin1Char(' ') + vname; }
};

// The same name as a select-list expression over Spieler.
inline const QString kListNameColumn = QStringLiteral("m_nname || ' ' || ifnull(m_vname, '')");

// One row of the list.
struct PlayerListRow {
    qint64 id = 0;
    QString nname, vname, plz, ort, str, passnr, evname, teamname;
};

// The order at load and the header sort texts of the player list.
QString defaultOrder();  // "m_nname ASC, m_vname ASC"
const QVector<SortKey>& sortKeys();

// A statement with its values.
struct Statement {
    QString sql;
    QVariantList values;
};

// The condition of the "*x" search with its two values: surname or first
// name contains x, case-insensitively (umlauts too), wildcards literal.
Statement containsCondition(const QString& x);

// The list statement for a search text as typed:
//  "*x"  every player whose surname or first name contains x, compared
//        case-insensitively (umlauts too), in surname and first-name order;
//  else  every player whose surname sorts at or after the text in the
//        German order, in `orderText` (which must be one of the list's
//        order texts; anything else falls back to the default).
Statement searchStatement(const QString& searchText, const QString& orderText);

std::optional<QVector<PlayerListRow>> list(const QString& searchText, const QString& orderText);
// The statement of the same list whose rows are the list's cells
// (listCells) by position, followed by the surname and the first name.
Statement listCellsStatement(const QString& searchText, const QString& orderText);
// The whole records the same search finds, in `orderText` when it is one of
// `known`'s order texts (else in its default order).
QVector<PlayerRecord> records(const QString& searchText, const QString& orderText, const SortState& known);
// The statement of the same search with the select list `cells`
// (expressions over the columns of Spieler that the program fixes, never
// typed text), in the same order: the registration lists fill their grids
// straight from it.
Statement searchStatement(const QString& searchText, const QString& orderText, const SortState& known,
                          const QString& cells);
// The list row's cells in column order: id, "surname first name", PLZ,
// town, street, pass number, club, team.
QStringList listCells(const PlayerListRow& r);

// One player; nothing when there is no such row (or the statement failed).
// Null values come back as 0, false or empty text.
std::optional<PlayerRecord> load(qint64 id);

// Insert (the key is assigned by the database) and update (by r.id). The
// flags are stored -1/0, texts exactly as typed.
bool insert(const PlayerRecord& r);
bool update(const PlayerRecord& r);
bool remove(qint64 id);

// The club and team as a data sheet hands them over: a blank name or an id
// of 0 means none (id 0, empty name); the short names are looked up by id.
void settleClubAndTeam(PlayerRecord& r);
// What a data sheet's save does: the club and team settled, then an insert
// (r.id 0) or an update. The player's id, or nothing when it failed (the
// user has been told).
std::optional<qint64> save(PlayerRecord r);

// Short names of a club / team by id; empty when there is none.
QString clubShortName(qint64 clubId);
QString teamShortName(qint64 teamId);

}  // namespace kordavin::players
