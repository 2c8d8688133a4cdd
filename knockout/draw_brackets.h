// The construction of a drawn round's games from the bracket templates, in
// memory: the template rows of every sheet with each drawn entrant in the
// first-round slot that his draw position opens.
#pragma once

#include "draw_entrants.h"

#include <QString>
#include <QVector>

#include <functional>

namespace kordavin::knockout {

// One side of a game: the player copy it holds.
struct SlotCopy {
    qint32 spielerid = 0;  // > 0 a player, -1 a bye, 0 nobody yet
    QString vorname, nachname;
    qint32 vereinsid = 0;
    QString verein, vereink;
    qint32 teamid = 0;
    QString team, teamk;
    int setzung = kNoSeed;
};

// One row of T_KOSchema as the draw writes it.
struct GameRow {
    int gruppe = 0;  // the sheet
    int spielid = 0;
    SlotCopy slot[2];
    QString winnerLink, loserLink;
    int placeWinner = 0, placeLoser = 0;
};

// One row of a template table, as far as the draw copies it.
struct TemplateRow {
    int spielid = 0;
    qint32 spielerid1 = 0, spielerid2 = 0;
    QString nachname1, nachname2;
    QString winnerLink, loserLink;
    int placeWinner = 0, placeLoser = 0;
};

// The rows of a template table in ascending game order, or nullptr when the
// database has no such table.
using TemplateSource = std::function<const QVector<TemplateRow>*(const QString& table)>;

// The largest group a sheet takes in a round with its own group count.
int groupSheetCapacity(bool doubleKnockOut);

// Builds the games of a round of `entrants` entrants in `groups` draw groups
// from the draw positions. With explicit groups every group gets a sheet of
// its own number (KOSchema0, KOSchema1 or DKOSchema8) whose links name that
// sheet, and the positions of a knock-out group of at most 8 move up by 16
// (into games 9 to 12): `positions` is changed accordingly. Otherwise the
// sheets follow from the number of entrants, and the sheet that receives no
// draw group gets "nobody" instead of byes in its first-round slots.
// Returns false with a message when a template is missing or an entrant has
// no slot; nothing is returned then.
bool buildBracketRows(bool doubleKnockOut, int entrants, int groups, bool explicitGroups,
                      QVector<DrawPosition>& positions, const TemplateSource& templates,
                      QVector<GameRow>* rows, QString* error);

}  // namespace kordavin::knockout
