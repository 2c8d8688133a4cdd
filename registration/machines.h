// Machines assigned to a tournament (Rundenid 0) or to one round (T_Automaten),
// and the available flag of the master machines that assignment and release
// keep.
#pragma once

#include "registration/entrants.h"

#include <QString>
#include <QVector>

namespace kordavin::registration {

struct MachineRow {
    qint64 key = 0;  // a_key
    QString desc;
    bool available = false;
};
// The master machines; orderBy is one of the fixed sort clauses of the list.
QVector<MachineRow> machines(const QString& orderBy);

struct AssignedRow {
    qint64 id = 0;
    qint64 machineId = 0;
    QString name;
    bool frei = false;
};
// The assignments of the round (of one group when gruppe is not 0).
QVector<AssignedRow> assignedMachines(const RoundKey& round, int gruppe, const QString& orderBy);

enum class AssignOutcome {
    Assigned,
    AlreadyAssigned,  // MsgZuordnen: a row for this round exists
    NotAvailable,     // MsgZuordnenBelegt: assigned elsewhere or set unavailable
    Missing,          // the machine was deleted meanwhile
    RoundGone,        // MsgNoRecord: the round or tournament was deleted meanwhile
    Failed,
};
struct AssignResult {
    qint64 machineId = 0;
    QString name;
    AssignOutcome outcome = AssignOutcome::Assigned;
};
QString assignMessage(const AssignResult& r);

struct MachinePick {
    qint64 key = 0;
    QString name;  // as the master list shows it
};
// Assigns the picked machines to the round: each one not yet assigned here
// and still available gets a row (frei set) and loses its available flag.
// One transaction.
QVector<AssignResult> assignMachines(const RoundKey& round, int gruppe, const QVector<MachinePick>& picks);

struct ReleasePick {
    qint64 assignmentId = 0;
    qint64 machineId = 0;
};
// Deletes the assignments and makes their machines available again, whether
// or not a game runs on them. One transaction.
bool releaseMachines(const QVector<ReleasePick>& picks);

// "alle freigeben": every master machine becomes available; assignments stay.
bool releaseAllMachines();

// The machine data sheet.
// Inserts (key 0) or updates the machine; the description is stored as typed.
bool saveMachine(qint64 key, const QString& desc, bool available);
bool deleteMachine(qint64 key);

}  // namespace kordavin::registration
