// The master players as the registration windows list and edit them (their
// own copy of the player data sheet), and the clubs and teams of its combos.
#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace kordavin::registration {

// One row of Spieler; Null ids read 0, Null texts empty.
struct MasterPlayer {
    qint32 id = 0;
    QString nname, vname, passnr;
    bool male = false, female = false;
    qint32 evid = 0;
    QString evname, evnamek;
    qint32 teamid = 0;
    QString teamname, teamnamek;
    QString str, plz, ort, tel1, tel2, fax, email;
    QString listName() const { return nname + QLatin1Char(' ') + vname; }
};

// The name search of the master lists: a text starting with "*" finds the
// rest anywhere in the surname or first name (ordered by the names);
// anything else lists the players whose surname sorts at or after the text,
// in `orderBy` (one of the lists' fixed sort clauses).
QVector<MasterPlayer> masterPlayers(const QString& search, const QString& orderBy);
std::optional<MasterPlayer> masterPlayer(qint32 id);

struct NamedRow {
    qint32 id = 0;
    QString name;
    QString shortName;
};
QVector<NamedRow> clubs();  // by v_name
QVector<NamedRow> teams();  // by t_name
QString clubShortName(qint32 id);
QString teamShortName(qint32 id);

// Saves the player data sheet: insert when p.id is 0, otherwise update. The
// short names of club and team are looked up by their ids; an id of 0 or a
// blank name means none. Texts are stored as typed. Returns the player's id,
// or nothing when the statement failed.
std::optional<qint32> savePlayer(const MasterPlayer& p);
bool deletePlayer(qint32 id);

}  // namespace kordavin::registration
