// The one writer of a player slot of a knock-out game. The bracket engine
// moves players on through it and the late entry puts a player (or a bye)
// into a slot through it, so that both write the same columns the same way.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kordavin {

// A game of a round and one of its two player slots.
struct BracketSlot {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    qint32 gruppe = 0;  // the bracket sheet
    qint32 spielid = 0;
    int slot = 1;       // 1 or 2
};

// The ten columns of a slot: the player copy and the seed.
struct SlotOccupant {
    qint32 spielerid = 0;  // > 0 a player, -1 a bye, 0 nobody yet
    QString vorname, nachname;
    qint32 vereinsid = 0;
    QString verein, vereink;
    qint32 teamid = 0;
    QString team, teamk;
    int setzung = 0;
};

// Writes the occupant into the slot; with `freilos` also the game's bye
// flag. A slot that holds this occupant already is left alone. False when
// the statement failed (the user was told, as by Db::exec).
bool writeBracketSlot(const BracketSlot& at, const SlotOccupant& occupant, std::optional<bool> freilos = {});

}  // namespace kordavin
