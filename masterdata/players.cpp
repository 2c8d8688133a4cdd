#include "players.h"
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"

namespace kordavin::players {

namespace {

const QString kColumns = QStringLiteral(
    "m_id, m_nname, m_vname, m_plz, m_ort, m_str, m_passnr, m_evname, m_teamname");

QString text(const kdb::Rows& r, const char* col) { return r.value(QString::fromLatin1(col)).toString(); }

}  // namespace

QString defaultOrder() { return QStringLiteral("m_nname ASC, m_vname ASC"); }

const QVector<SortKey>& sortKeys()
{
    static const QVector<SortKey> keys{
        {1, QStringLiteral("m_nname, m_vname"), QStringLiteral("m_nname DESC, m_vname DESC")},
        {2, QStringLiteral("m_plz, m_nname, m_vname"), QStringLiteral("m_plz DESC, m_nname ASC, m_vname ASC")},
        {3, QStringLiteral("m_ort, m_nname, m_vname"), QStringLiteral("m_ort DESC, m_nname ASC, m_vname ASC")},
        {5, QStringLiteral("m_passnr, m_nname, m_vname"),
         QStringLiteral("m_passnr DESC, m_nname ASC, m_vname ASC")},
        {6, QStringLiteral("m_evname, m_nname, m_vname"),
         QStringLiteral("m_evname DESC, m_nname ASC, m_vname ASC")},
        {7, QStringLiteral("m_teamname, m_nname, m_vname"),
         QStringLiteral("m_teamname DESC, m_nname ASC, m_vname ASC")},
    };
    return keys;
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

Statement containsCondition(const QString& x)
{
    const QString pattern = QLatin1Char('%') + escapeLike(x) + QLatin1Char('%');
    return {QStringLiteral("GFOLD(m_nname) LIKE GFOLD(?) ESCAPE '\\' OR GFOLD(m_vname) LIKE GFOLD(?) ESCAPE '\\'"),
            {pattern, pattern}};
}

namespace {
// The search statement over `columns`, the order already checked.
Statement searchOver(const QString& columns, const QString& searchText, const QString& order)
{
    if (searchText.startsWith(QLatin1Char('*'))) {
        const Statement where = containsCondition(searchText.mid(1));
        return {QStringLiteral("select ") + columns + QStringLiteral(" from Spieler WHERE ") + where.sql +
                    QStringLiteral(" ORDER BY m_nname COLLATE GERMAN, m_vname COLLATE GERMAN, m_id"),
                where.values};
    }
    return {QStringLiteral("select ") + columns + QStringLiteral(" from Spieler WHERE m_nname COLLATE GERMAN >= ? ORDER BY ") +
                kordavin::germanOrder(order) + QStringLiteral(", m_id"),
            {searchText}};
}

PlayerRecord recordFrom(const kdb::Rows& row)
{
    PlayerRecord p;
    p.id = row.value(QStringLiteral("m_id")).toLongLong();
    p.nname = text(row, "m_nname");
    p.vname = text(row, "m_vname");
    p.passnr = text(row, "m_passnr");
    p.male = kdb::isTrue(row.value(QStringLiteral("m_male")));
    p.female = kdb::isTrue(row.value(QStringLiteral("m_female")));
    p.evid = row.value(QStringLiteral("m_evid")).toLongLong();  // a Null reads as 0
    p.evname = text(row, "m_evname");
    p.evnamek = text(row, "m_evnamek");
    p.teamid = row.value(QStringLiteral("m_teamid")).toLongLong();
    p.teamname = text(row, "m_teamname");
    p.teamnamek = text(row, "m_teamnamek");
    p.str = text(row, "m_str");
    p.plz = text(row, "m_plz");
    p.ort = text(row, "m_ort");
    p.tel1 = text(row, "m_tel1");
    p.tel2 = text(row, "m_tel2");
    p.fax = text(row, "m_fax");
    p.email = text(row, "m_email");
    return p;
}
}  // namespace

Statement searchStatement(const QString& searchText, const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    return searchOver(kColumns, searchText, known.isKnownOrder(orderText) ? orderText : defaultOrder());
}

QVector<PlayerRecord> records(const QString& searchText, const QString& orderText, const SortState& known)
{
    const Statement st = searchOver(QStringLiteral("*"), searchText,
                                    known.isKnownOrder(orderText) ? orderText : known.defaultOrder());
    QVector<PlayerRecord> out;
    if (auto rows = kdb::Db::query(st.sql, st.values))
        while (rows->next())
            out.append(recordFrom(*rows));
    return out;
}

std::optional<QVector<PlayerListRow>> list(const QString& searchText, const QString& orderText)
{
    const Statement st = searchStatement(searchText, orderText);
    auto rows = kdb::Db::query(st.sql, st.values);
    if (!rows)
        return std::nullopt;
    QVector<PlayerListRow> out;
    QSqlQuery& q = rows->query();
    while (q.next()) {
        PlayerListRow r;
        r.id = q.value(0).toLongLong();
        r.nname = q.value(1).toString();
        r.vname = q.value(2).toString();
        r.plz = q.value(3).toString();
        r.ort = q.value(4).toString();
        r.str = q.value(5).toString();
        r.passnr = q.value(6).toString();
        r.evname = q.value(7).toString();
        r.teamname = q.value(8).toString();
        out.append(std::move(r));
    }
    return out;
}

QStringList listCells(const PlayerListRow& r)
{
    return {QString::number(r.id), r.nname + QLatin1Char(' ') + r.vname, r.plz, r.ort, r.str, r.passnr,
            r.evname, r.teamname};
}

std::optional<PlayerRecord> load(qint64 id)
{
    auto rows = kdb::Db::query(QStringLiteral("select * from Spieler WHERE m_id = ?"), {id});
    if (!rows || !rows->next())
        return std::nullopt;
    return recordFrom(*rows);
}

bool insert(const PlayerRecord& r)
{
    return kdb::Db::exec(
        QStringLiteral("Insert into Spieler(m_nname, m_vname, m_passnr, m_male, m_female, m_evid, m_evname,"
                       " m_evnamek, m_teamid, m_teamname, m_teamnamek, m_str, m_plz, m_ort, m_email, m_tel1,"
                       " m_tel2, m_fax) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.nname, r.vname, r.passnr, kdb::flag(r.male), kdb::flag(r.female), r.evid, r.evname, r.evnamek,
         r.teamid, r.teamname, r.teamnamek, r.str, r.plz, r.ort, r.email, r.tel1, r.tel2, r.fax});
}

bool update(const PlayerRecord& r)
{
    return masterdata::updateExistingRow(
        QStringLiteral("Update Spieler set m_nname = ?, m_vname = ?, m_evid = ?, m_evname = ?, m_evnamek = ?,"
                       " m_teamid = ?, m_teamname = ?, m_teamnamek = ?, m_male = ?, m_female = ?, m_passnr = ?,"
                       " m_str = ?, m_plz = ?, m_ort = ?, m_email = ?, m_tel1 = ?, m_tel2 = ?, m_fax = ?"
                       " WHERE m_id = ?"),
        {r.nname, r.vname, r.evid, r.evname, r.evnamek, r.teamid, r.teamname, r.teamnamek, kdb::flag(r.male),
         kdb::flag(r.female), r.passnr, r.str, r.plz, r.ort, r.email, r.tel1, r.tel2, r.fax, r.id});
}

bool remove(qint64 id)
{
    return kdb::Db::exec(QStringLiteral("Delete from Spieler WHERE m_id = ?"), {id});
}

void settleClubAndTeam(PlayerRecord& r)
{
    if (r.evname.trimmed().isEmpty())
        r.evid = 0;
    if (r.evid == 0)
        r.evname.clear();
    if (r.teamname.trimmed().isEmpty())
        r.teamid = 0;
    if (r.teamid == 0)
        r.teamname.clear();
    r.evnamek = r.evid != 0 ? clubShortName(r.evid) : QString();
    r.teamnamek = r.teamid != 0 ? teamShortName(r.teamid) : QString();
}

std::optional<qint64> save(PlayerRecord r)
{
    settleClubAndTeam(r);
    if (r.id == 0) {
        if (!insert(r))
            return std::nullopt;
        return kdb::Db::lastInsertId().toLongLong();
    }
    if (!update(r))
        return std::nullopt;
    return r.id;
}

QString clubShortName(qint64 clubId)
{
    return kdb::Db::scalar(QStringLiteral("select v_namek from Vereine WHERE v_id = ?"), {clubId}, QString())
        .toString();
}

QString teamShortName(qint64 teamId)
{
    return kdb::Db::scalar(QStringLiteral("select t_namek from Teams WHERE t_id = ?"), {teamId}, QString())
        .toString();
}

}  // namespace kordavin::players
