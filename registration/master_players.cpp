/*
 * Reads and writes the players in Spieler and reads the clubs and teams offered beside them. Rows
 * pass through small converters that turn Null into 0 or empty text, so callers need not test for
 * it. Saving first brings the id and name of club and team into agreement, then looks up the short
 * names and writes everything with one statement. A list read that fails comes back as an empty
 * list, while the single-player read and the save return nothing on failure.
 */
#include "registration/master_players.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"
#include "masterdata/players.h"

namespace kordavin::registration {

using kdb::Db;

namespace {

// Null becomes an empty string that is not a null QString, so isNull() is false on the result.
QString s(const QVariant& v) { return v.isNull() ? QString(QLatin1String("")) : v.toString(); }
qint32 n(const QVariant& v) { return v.isNull() ? 0 : qint32(v.toLongLong()); }

// Columns are fetched by name, so the order in which "select *" delivers them does not matter.
MasterPlayer fromRow(const kdb::Rows& r)
{
    MasterPlayer p;
    p.id = n(r.value(QStringLiteral("m_id")));
    p.nname = s(r.value(QStringLiteral("m_nname")));
    p.vname = s(r.value(QStringLiteral("m_vname")));
    p.passnr = s(r.value(QStringLiteral("m_passnr")));
    p.male = kdb::isTrue(r.value(QStringLiteral("m_male")));
    p.female = kdb::isTrue(r.value(QStringLiteral("m_female")));
    p.evid = n(r.value(QStringLiteral("m_evid")));
    p.evname = s(r.value(QStringLiteral("m_evname")));
    p.evnamek = s(r.value(QStringLiteral("m_evnamek")));
    p.teamid = n(r.value(QStringLiteral("m_teamid")));
    p.teamname = s(r.value(QStringLiteral("m_teamname")));
    p.teamnamek = s(r.value(QStringLiteral("m_teamnamek")));
    p.str = s(r.value(QStringLiteral("m_str")));
    p.plz = s(r.value(QStringLiteral("m_plz")));
    p.ort = s(r.value(QStringLiteral("m_ort")));
    p.tel1 = s(r.value(QStringLiteral("m_tel1")));
    p.tel2 = s(r.value(QStringLiteral("m_tel2")));
    p.fax = s(r.value(QStringLiteral("m_fax")));
    p.email = s(r.value(QStringLiteral("m_email")));
    return p;
}

// The statement has to select id, name and short name in this order, because the cells are read by
// position.
QVector<NamedRow> named(const QString& sql)
{
    QVector<NamedRow> out;
    if (auto r = Db::query(sql))
        while (r->next())
            out.append({n(r->value(0)), s(r->value(1)), s(r->value(2))});
    return out;
}

}  // namespace

QVector<MasterPlayer> masterPlayers(const QString& search, const QString& orderBy)
{
    QVector<MasterPlayer> out;
    std::optional<kdb::Rows> r;
    // "*mei" passes "mei" to the contains-search, and `orderBy` is ignored in this branch. Without
    // the star, "Mei" is a lower bound: the list starts there and runs on to the last surname, not
    // just to those beginning with "Mei".
    if (search.startsWith(QLatin1Char('*'))) {
        // The same contains-search as the master player list.
        const players::Statement where = players::containsCondition(search.mid(1));
        r = Db::query(QStringLiteral("select * from Spieler WHERE ") + where.sql +
                          QStringLiteral(" ORDER BY m_nname COLLATE GERMAN, m_vname COLLATE GERMAN, m_id"),
                      where.values);
    } else {
        r = Db::query(QStringLiteral("select * from Spieler WHERE m_nname COLLATE GERMAN >= ? ORDER BY ") + kordavin::germanOrder(orderBy) +
                          QStringLiteral(", m_id"),
                      {search});
    }
    if (r)
        while (r->next())
            out << fromRow(*r);
    return out;
}

// Nothing is returned both when the query fails and when no player has this id.
std::optional<MasterPlayer> masterPlayer(qint32 id)
{
    auto r = Db::query(QStringLiteral("select * from Spieler WHERE m_id = ?"), {id});
    if (!r || !r->next())
        return std::nullopt;
    return fromRow(*r);
}

QVector<NamedRow> clubs() { return named(QStringLiteral("select v_id, v_name, v_namek from Vereine ORDER BY v_name COLLATE GERMAN, v_id")); }
QVector<NamedRow> teams() { return named(QStringLiteral("select t_id, t_name, t_namek from Teams ORDER BY t_name COLLATE GERMAN, t_id")); }

QString clubShortName(qint32 id)
{
    return id == 0 ? QString() : s(Db::scalar(QStringLiteral("select v_namek from Vereine WHERE v_id = ?"), {id}));
}

QString teamShortName(qint32 id)
{
    return id == 0 ? QString() : s(Db::scalar(QStringLiteral("select t_namek from Teams WHERE t_id = ?"), {id}));
}

std::optional<qint32> savePlayer(const MasterPlayer& in)
{
    MasterPlayer p = in;
    // After these steps the id and the name are either both set or both empty. A name of blanks
    // with id 7 first sets the id to 0, and the id of 0 then clears the blanks; a name with id 0
    // is cleared as well. The team is treated in the same way.
    if (p.evname.trimmed().isEmpty())
        p.evid = 0;
    if (p.evid == 0)
        p.evname.clear();
    if (p.teamname.trimmed().isEmpty())
        p.teamid = 0;
    if (p.teamid == 0)
        p.teamname.clear();
    // The lookup has to wait until the ids are settled above; short names passed in by the caller
    // are overwritten.
    p.evnamek = clubShortName(p.evid);
    p.teamnamek = teamShortName(p.teamid);
    // The order must match the column lists of both statements below: the 18 values fill the
    // insert, and the update appends the id for its WHERE.
    const QVariantList v{p.nname, p.vname, p.evid, p.evname, p.evnamek, p.teamid, p.teamname, p.teamnamek,
                         kdb::flag(p.male), kdb::flag(p.female), p.passnr, p.str, p.plz, p.ort, p.email,
                         p.tel1, p.tel2, p.fax};
    if (p.id == 0) {
        if (!Db::exec(QStringLiteral("Insert into Spieler(m_nname, m_vname, m_evid, m_evname, m_evnamek, m_teamid, "
                                     "m_teamname, m_teamnamek, m_male, m_female, m_passnr, m_str, m_plz, m_ort, "
                                     "m_email, m_tel1, m_tel2, m_fax) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?)"),
                      v))
            return std::nullopt;
        // Read directly after the insert, before another statement can change the last id.
        return qint32(Db::lastInsertId().toLongLong());
    }
    QVariantList u = v;
    u << p.id;
    if (!Db::exec(QStringLiteral("Update Spieler set m_nname = ?, m_vname = ?, m_evid = ?, m_evname = ?, "
                                 "m_evnamek = ?, m_teamid = ?, m_teamname = ?, m_teamnamek = ?, m_male = ?, "
                                 "m_female = ?, m_passnr = ?, m_str = ?, m_plz = ?, m_ort = ?, m_email = ?, "
                                 "m_tel1 = ?, m_tel2 = ?, m_fax = ? WHERE m_id = ?"),
                  u))
        return std::nullopt;
    return p.id;
}

bool deletePlayer(qint32 id) { return Db::exec(QStringLiteral("Delete from Spieler WHERE m_id = ?"), {id}); }

}  // namespace kordavin::registration
