/*
 * Reads and changes machines in two tables: Automaten, the master list with its available flag,
 * and T_Automaten, whose rows tie a machine to a tournament and round. Assigning writes a row and
 * clears the flag; releasing by pick deletes the row and sets the flag again. Both run in a
 * transaction, so that row and flag change together. Assigning gives an outcome per pick, which a
 * separate step turns into the user's text. The two list reads return an empty list when the query
 * fails, just as when there are no rows.
 */
#include "registration/machines.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"
#include "foundation/shared_state.h"

namespace kordavin::registration {

using kdb::Db;

QVector<MachineRow> machines(const QString& orderBy)
{
    QVector<MachineRow> out;
    if (auto r = Db::query(QStringLiteral("select a_key, a_desc, a_available from Automaten ORDER BY ") + kordavin::germanOrder(orderBy) +
                           QStringLiteral(", a_key")))
        while (r->next())
            out.append({r->value(0).toLongLong(), r->value(1).toString(), kdb::isTrue(r->value(2))});
    return out;
}

QVector<AssignedRow> assignedMachines(const RoundKey& round, int gruppe, const QString& orderBy)
{
    QVector<AssignedRow> out;
    QString sql = QStringLiteral("select id, Automatenid, Automatenbezeichnung, frei from T_Automaten "
                                 "WHERE Pokalanid = ? AND Rundenid = ?");
    QVariantList v{round.pokalanid, round.rundenid};
    // Text and values grow together: with gruppe 3 a third placeholder is added and 3 becomes the
    // third value. The group condition has to stay behind the other two for that.
    if (gruppe != 0) {
        sql += QStringLiteral(" AND Gruppe = ?");
        v << gruppe;
    }
    if (auto r = Db::query(sql + QStringLiteral(" ORDER BY ") + kordavin::germanOrder(orderBy) + QStringLiteral(", id"), v))
        while (r->next())
            out.append({r->value(0).toLongLong(), r->value(1).toLongLong(), r->value(2).toString(),
                        kdb::isTrue(r->value(3))});
    return out;
}

QString assignMessage(const AssignResult& r)
{
    const auto& t = state().texts;
    switch (r.outcome) {
    case AssignOutcome::AlreadyAssigned: return r.name + QLatin1Char(' ') + t.MsgZuordnen;
    case AssignOutcome::NotAvailable:
    case AssignOutcome::Missing: return r.name + QLatin1Char(' ') + t.MsgZuordnenBelegt;
    case AssignOutcome::RoundGone: return t.MsgNoRecord;
    case AssignOutcome::Assigned:
    case AssignOutcome::Failed: break;
    }
    // Assigned and Failed both end here with an empty text, so a caller has to tell them apart by
    // the outcome.
    return {};
}

QVector<AssignResult> assignMachines(const RoundKey& round, int gruppe, const QVector<MachinePick>& picks)
{
    QVector<AssignResult> out;
    bool gone = false;
    const bool ok = Db::transaction([&] {
        // Checked before any row is written. `gone` carries the reason out of the lambda, because
        // the false returned here looks the same as that of a failed statement.
        if (!roundExists(round)) {
            gone = true;
            return false;
        }
        for (const MachinePick& p : picks) {
            AssignResult r{p.key, p.name, AssignOutcome::Assigned};
            const qint64 here = Db::scalar(QStringLiteral("select count(*) from T_Automaten WHERE Pokalanid = ? AND "
                                                          "Rundenid = ? AND Automatenid = ?"),
                                           {round.pokalanid, round.rundenid, p.key}, 0)
                                    .toLongLong();
            // The flag is read from the database, not from the list as it
            // was last filled.
            auto m = Db::query(QStringLiteral("select a_desc, a_available from Automaten WHERE a_key = ?"), {p.key});
            if (!m)
                return false;
            const bool exists = m->next();
            // A row in this round is tested before the flag: assigning clears the flag, so in the
            // other order a machine already assigned here would be reported as not available. A
            // machine picked twice in one call gets Assigned first and AlreadyAssigned second,
            // since the count sees the row just written.
            if (here > 0) {
                r.outcome = AssignOutcome::AlreadyAssigned;
            } else if (!exists) {
                r.outcome = AssignOutcome::Missing;
            } else if (!kdb::isTrue(m->value(1))) {
                r.outcome = AssignOutcome::NotAvailable;
            } else {
                if (!Db::exec(QStringLiteral("Insert into T_Automaten(Pokalanid, Rundenid, Gruppe, Automatenid, "
                                             "Automatenbezeichnung, frei) values(?, ?, ?, ?, ?, ?)"),
                              {round.pokalanid, round.rundenid, gruppe, p.key, m->value(0).toString(),
                               kdb::flag(true)}))
                    return false;
                if (!Db::exec(QStringLiteral("Update Automaten set a_available = ? WHERE a_key = ?"),
                              {kdb::flag(false), p.key}))
                    return false;
            }
            out << r;
        }
        return true;
    });
    if (gone)
        return {AssignResult{0, {}, AssignOutcome::RoundGone}};
    // The transaction did not go through, so results that already read Assigned would claim rows
    // that are not there.
    if (!ok)
        for (AssignResult& r : out)
            r.outcome = AssignOutcome::Failed;
    return out;
}

bool releaseMachines(const QVector<ReleasePick>& picks)
{
    return Db::transaction([&] {
        for (const ReleasePick& p : picks) {
            if (!Db::exec(QStringLiteral("Delete from T_Automaten WHERE id = ?"), {p.assignmentId}))
                return false;
            if (!Db::exec(QStringLiteral("Update Automaten set a_available = ? WHERE a_key = ?"),
                          {kdb::flag(true), p.machineId}))
                return false;
        }
        return true;
    });
}

bool releaseAllMachines()
{
    return Db::exec(QStringLiteral("Update Automaten set a_available = ?"), {kdb::flag(true)});
}

bool saveMachine(qint64 key, const QString& desc, bool available)
{
    if (key == 0)
        return Db::exec(QStringLiteral("Insert into Automaten(a_desc, a_available) values (?, ?)"),
                        {desc, kdb::flag(available)});
    // T_Automaten holds its own copy of the description, taken on assignment, so a new name here
    // leaves existing assignments showing the old one.
    return Db::exec(QStringLiteral("Update Automaten set a_desc = ?, a_available = ? WHERE a_key = ?"),
                    {desc, kdb::flag(available), key});
}

bool deleteMachine(qint64 key)
{
    return Db::exec(QStringLiteral("Delete from Automaten WHERE a_key = ?"), {key});
}

}  // namespace kordavin::registration
