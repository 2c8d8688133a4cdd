/*
 * Writes one player slot with a single update whose where clause also compares the old values, so
 * a slot that already matches is not rewritten.
 */
#include "bracket_slot.h"

#include "foundation/db.h"

namespace kordavin {

bool writeBracketSlot(const BracketSlot& at, const SlotOccupant& p, std::optional<bool> freilos)
{
    // Any slot but 2 counts as 1; only this digit enters the SQL text, while the values are bound.
    const QString s = QString::number(at.slot == 2 ? 2 : 1);
    QString sql = QStringLiteral("update T_KOSchema set Spielerid%1 = ?, Vorname%1 = ?, Nachname%1 = ?, "
                                 "Vereinsid%1 = ?, Verein%1 = ?, Vereink%1 = ?, Teamid%1 = ?, Team%1 = ?, "
                                 "Teamk%1 = ?, Setzung%1 = ?")
                      .arg(s);
    const QVariantList copy{p.spielerid, p.vorname, p.nachname, p.vereinsid, p.verein, p.vereink, p.teamid, p.team,
                            p.teamk, p.setzung};
    QVariantList v = copy;
    if (freilos) {
        sql += QStringLiteral(", Freilos = ?");
        v << kdb::flag(*freilos);
    }
    // "is" also matches NULL; with "=" a NULL column could make the whole "not" NULL and the row
    // would be skipped.
    sql += QStringLiteral(" where Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielid = ? and not "
                          "(Spielerid%1 is ? and Vorname%1 is ? and Nachname%1 is ? and Vereinsid%1 is ? and "
                          "Verein%1 is ? and Vereink%1 is ? and Teamid%1 is ? and Team%1 is ? and Teamk%1 is ? and "
                          "Setzung%1 is ?")
               .arg(s);
    // Binding follows the order of the question marks: 10 + 4 + 10 = 24 values, or 26 with the
    // flag.
    v << at.pokalanId << at.rundenId << at.gruppe << at.spielid << copy;
    if (freilos) {
        sql += QStringLiteral(" and Freilos is ?");
        v << kdb::flag(*freilos);
    }
    sql += QLatin1Char(')');
    return kdb::Db::exec(sql, v);
}

}  // namespace kordavin
