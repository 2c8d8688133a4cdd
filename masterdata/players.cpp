#include "players.h"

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

Statement searchStatement(const QString& searchText, const QString& orderText)
{
    if (searchText.startsWith(QLatin1Char('*'))) {
        const Statement where = containsCondition(searchText.mid(1));
        return {QStringLiteral("select ") + kColumns + QStringLiteral(" from Spieler WHERE ") + where.sql +
                    QStringLiteral(" ORDER BY m_nname COLLATE GERMAN, m_vname COLLATE GERMAN, m_id"),
                where.values};
    }
    const SortState known(defaultOrder(), sortKeys());
    const QString order = known.isKnownOrder(orderText) ? orderText : defaultOrder();
    return {QStringLiteral("select ") + kColumns + QStringLiteral(" from Spieler WHERE m_nname COLLATE GERMAN >= ? ORDER BY ") +
                kordavin::germanOrder(order) + QStringLiteral(", m_id"),
            {searchText}};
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
    PlayerRecord p;
    p.id = rows->value(QStringLiteral("m_id")).toLongLong();
    p.nname = text(*rows, "m_nname");
    p.vname = text(*rows, "m_vname");
    p.passnr = text(*rows, "m_passnr");
    p.male = kdb::isTrue(rows->value(QStringLiteral("m_male")));
    p.female = kdb::isTrue(rows->value(QStringLiteral("m_female")));
    p.evid = rows->value(QStringLiteral("m_evid")).toLongLong();  // a Null reads as 0
    p.evname = text(*rows, "m_evname");
    p.evnamek = text(*rows, "m_evnamek");
    p.teamid = rows->value(QStringLiteral("m_teamid")).toLongLong();
    p.teamname = text(*rows, "m_teamname");
    p.teamnamek = text(*rows, "m_teamnamek");
    p.str = text(*rows, "m_str");
    p.plz = text(*rows, "m_plz");
    p.ort = text(*rows, "m_ort");
    p.tel1 = text(*rows, "m_tel1");
    p.tel2 = text(*rows, "m_tel2");
    p.fax = text(*rows, "m_fax");
    p.email = text(*rows, "m_email");
    return p;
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
    return kdb::Db::exec(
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
