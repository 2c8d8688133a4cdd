// The construction of a drawn round's games from the bracket templates: which
// template each sheet copies, and which first-round slot each drawn entrant
// takes by the pair tables.
#pragma once

#include "draw_entrants.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

namespace kordavin::knockout {

// One sheet of the round: the template copied into it.
struct SheetCopy {
    int sheet = 0;             // the Gruppe of its rows
    QString table;             // KOSchema<n> or DKOSchema<n>
    bool feedersOnly = false;  // receives no draw group: its first round holds nobody instead of byes
    bool ownLinks = false;     // every link names the sheet itself (explicit groups)
};

// A drawn entrant in a first-round slot.
struct SlotFill {
    int sheet = 0;
    int game = 0;
    int slot = 1;  // 1 or 2
    qint32 spielerid = 0;
};

struct BracketPlan {
    QVector<SheetCopy> sheets;
    QVector<SlotFill> fills;
};

// The game numbers of a template table, or nullptr when the database has no
// such table.
using TemplateGames = std::function<const QSet<int>*(const QString& table)>;

// The largest group a sheet takes in a round with its own group count.
int groupSheetCapacity(bool doubleKnockOut);

// Plans the games of a round of `entrants` entrants in `groups` draw groups.
// With explicit groups every group gets a sheet of its own number
// (KOSchema0, KOSchema1 or DKOSchema8) whose links name that sheet, and the
// positions of a knock-out group of at most 8 move up by 16 (into games 9 to
// 12): `positions` is changed accordingly. Otherwise the sheets follow from
// the number of entrants, and the sheet that receives no draw group waits
// for its feeders. Returns false with a message when a template is missing
// or an entrant would have no slot.
bool planBrackets(bool doubleKnockOut, int entrants, int groups, bool explicitGroups,
                  QVector<DrawPosition>& positions, const TemplateGames& templates, BracketPlan* plan,
                  QString* error);

}  // namespace kordavin::knockout
