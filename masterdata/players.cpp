/*
 * Builds the SQL for table Spieler, runs it through kdb::Db and turns the rows into records or
 * list cells. Searches end in searchOver, which chooses between a contains search and a list that
 * starts at the typed surname; the order text is checked against a SortState before it gets there.
 * Whole records come from one table of columns and setters, which gives both the select list and
 * the reading by position. Saving settles the club and team first, then inserts or updates
 * depending on whether the id is 0.
 */
#include "players.h"
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"

namespace kordavin::players {

namespace {

// list() reads these nine columns by position, 0 for m_id up to 8 for m_teamname. A column added,
// dropped or moved here needs the same change there.
const QString kColumns = QStringLiteral(
    "m_id, m_nname, m_vname, m_plz, m_ort, m_str, m_passnr, m_evname, m_teamname");

}  // namespace

QString defaultOrder() { return QStringLiteral("m_nname ASC, m_vname ASC"); }

const QVector<SortKey>& sortKeys()
{
    // The numbers match the cell positions of listCells, where 0 is the id; the street, position
    // 4, has no entry. Descending turns only the leading column and leaves the names ascending,
    // except for key 1, where both names turn.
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

Statement containsCondition(const QString& x)
{
    // Only the outer two % act as wildcards: "mei" becomes %mei%, while a % or _ typed in x is
    // escaped. An empty x gives %%, which any text matches.
    const QString pattern = QLatin1Char('%') + kdb::escapeLike(x) + QLatin1Char('%');
    // The same pattern is bound twice, once for each placeholder. The OR has no brackets of its
    // own, so a caller that joins this with AND must add them.
    return {QStringLiteral("GFOLD(m_nname) LIKE GFOLD(?) ESCAPE '\\' OR GFOLD(m_vname) LIKE GFOLD(?) ESCAPE '\\'"),
            {pattern, pattern}};
}

namespace {
// The search statement over `columns`, the order already checked.
Statement searchOver(const QString& columns, const QString& searchText, const QString& order)
{
    // Only a star in first place counts: "*mei" looks for "mei" anywhere in either name. This
    // branch ignores the order passed in and sorts by name.
    if (searchText.startsWith(QLatin1Char('*'))) {
        const Statement where = containsCondition(searchText.mid(1));
        return {QStringLiteral("select ") + columns + QStringLiteral(" from Spieler WHERE ") + where.sql +
                    QStringLiteral(" ORDER BY m_nname COLLATE GERMAN, m_vname COLLATE GERMAN, m_id"),
                where.values};
    }
    // This is a starting point, not a prefix match: "M" lists the surnames from M on to the end of
    // the alphabet. A null surname fails the comparison and is not listed. The order is joined in
    // as SQL text because a column order can't be bound, hence the check in the callers; m_id
    // keeps players of the same name in a steady order.
    return {QStringLiteral("select ") + columns + QStringLiteral(" from Spieler WHERE m_nname COLLATE GERMAN >= ? ORDER BY ") +
                kordavin::germanOrder(order) + QStringLiteral(", m_id"),
            {searchText}};
}

// The columns of a player record and where each goes.
struct Field {
    const char* column;
    // A plain function pointer, so the lambdas in fields() can't capture anything.
    void (*set)(PlayerRecord&, const QVariant&);
};

const QVector<Field>& fields()
{
    using P = PlayerRecord;
    // The sequence is free, since columnList and readRecords walk the same list. insert and update
    // don't use it, so a new column has to be added to their statements by hand.
    static const QVector<Field> all{
        {"m_id", [](P& p, const QVariant& v) { p.id = v.toLongLong(); }},
        {"m_nname", [](P& p, const QVariant& v) { p.nname = kdb::textOf(v); }},
        {"m_vname", [](P& p, const QVariant& v) { p.vname = kdb::textOf(v); }},
        {"m_passnr", [](P& p, const QVariant& v) { p.passnr = kdb::textOf(v); }},
        {"m_male", [](P& p, const QVariant& v) { p.male = kdb::isTrue(v); }},
        {"m_female", [](P& p, const QVariant& v) { p.female = kdb::isTrue(v); }},
        {"m_evid", [](P& p, const QVariant& v) { p.evid = v.toLongLong(); }},  // a Null reads as 0
        {"m_evname", [](P& p, const QVariant& v) { p.evname = kdb::textOf(v); }},
        {"m_evnamek", [](P& p, const QVariant& v) { p.evnamek = kdb::textOf(v); }},
        {"m_teamid", [](P& p, const QVariant& v) { p.teamid = v.toLongLong(); }},
        {"m_teamname", [](P& p, const QVariant& v) { p.teamname = kdb::textOf(v); }},
        {"m_teamnamek", [](P& p, const QVariant& v) { p.teamnamek = kdb::textOf(v); }},
        {"m_str", [](P& p, const QVariant& v) { p.str = kdb::textOf(v); }},
        {"m_plz", [](P& p, const QVariant& v) { p.plz = kdb::textOf(v); }},
        {"m_ort", [](P& p, const QVariant& v) { p.ort = kdb::textOf(v); }},
        {"m_tel1", [](P& p, const QVariant& v) { p.tel1 = kdb::textOf(v); }},
        {"m_tel2", [](P& p, const QVariant& v) { p.tel2 = kdb::textOf(v); }},
        {"m_fax", [](P& p, const QVariant& v) { p.fax = kdb::textOf(v); }},
        {"m_email", [](P& p, const QVariant& v) { p.email = kdb::textOf(v); }},
    };
    return all;
}

QString columnList(const QVector<Field>& chosen)
{
    QStringList names;
    for (const Field& f : chosen)
        names << QLatin1String(f.column);
    return names.join(QStringLiteral(", "));
}

// Every row of `rows` as a record, the fields by position.
QVector<PlayerRecord> readRecords(kdb::Rows& rows, const QVector<Field>& chosen)
{
    QVector<PlayerRecord> out;
    QSqlQuery& q = rows.query();
    while (q.next()) {
        // A field whose column is not in `chosen` keeps its default from PlayerRecord, which for
        // male is true.
        PlayerRecord p;
        for (int i = 0; i < chosen.size(); ++i)
            chosen[i].set(p, q.value(i));
        out.append(std::move(p));
    }
    return out;
}
}  // namespace

Statement searchStatement(const QString& searchText, const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    return searchOver(kColumns, searchText, known.isKnownOrder(orderText) ? orderText : defaultOrder());
}

Statement searchStatement(const QString& searchText, const QString& orderText, const SortState& known,
                          const QString& cells)
{
    // `cells` goes into the statement as it stands; only the order text is checked, here against
    // the caller's SortState.
    return searchOver(cells, searchText, known.isKnownOrder(orderText) ? orderText : known.defaultOrder());
}

QVector<PlayerRecord> records(const QString& searchText, const QString& orderText, const SortState& known)
{
    const Statement st = searchStatement(searchText, orderText, known, columnList(fields()));
    // A failed query and a search without hits both give an empty vector here; list() tells them
    // apart by returning nothing on failure.
    if (auto rows = kdb::Db::query(st.sql, st.values))
        return readRecords(*rows, fields());
    return {};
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
        r.nname = kdb::textOf(q.value(1));
        r.vname = kdb::textOf(q.value(2));
        r.plz = kdb::textOf(q.value(3));
        r.ort = kdb::textOf(q.value(4));
        r.str = kdb::textOf(q.value(5));
        r.passnr = kdb::textOf(q.value(6));
        r.evname = kdb::textOf(q.value(7));
        r.teamname = kdb::textOf(q.value(8));
        out.append(std::move(r));
    }
    return out;
}

Statement listCellsStatement(const QString& searchText, const QString& orderText)
{
    const SortState known(defaultOrder(), sortKeys());
    // The first eight columns line up with listCells; surname and first name follow apart as 8 and
    // 9. The joined name needs its ifnull, since || with a null yields null and would blank the
    // whole name.
    return searchStatement(searchText, orderText, known,
                           QStringLiteral("m_id, ") + kListNameColumn +
                               QStringLiteral(", m_plz, m_ort, m_str, m_passnr, m_evname, m_teamname, m_nname, m_vname"));
}

QStringList listCells(const PlayerListRow& r)
{
    return {QString::number(r.id), r.nname + QLatin1Char(' ') + r.vname, r.plz, r.ort, r.str, r.passnr,
            r.evname, r.teamname};
}

std::optional<PlayerRecord> load(qint64 id)
{
    const QVector<Field>& all = fields();
    auto rows = kdb::Db::query(QStringLiteral("select ") + columnList(all) + QStringLiteral(" from Spieler WHERE m_id = ?"),
                               {id});
    if (!rows)
        return std::nullopt;
    const QVector<PlayerRecord> found = readRecords(*rows, all);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool insert(const PlayerRecord& r)
{
    // m_id is left out so that the database assigns it. The 18 values follow the column list by
    // position, and their order differs from that in update, so the two lists can't be exchanged.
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
    // Name first, then id, so that either one missing clears both: id 7 with a blank name becomes
    // id 0 and an empty name, and a name with id 0 is emptied too.
    if (r.evname.trimmed().isEmpty())
        r.evid = 0;
    if (r.evid == 0)
        r.evname.clear();
    if (r.teamname.trimmed().isEmpty())
        r.teamid = 0;
    if (r.teamid == 0)
        r.teamname.clear();
    // Looked up last because it depends on the settled ids; whatever short names r came with are
    // overwritten.
    r.evnamek = r.evid != 0 ? clubShortName(r.evid) : QString();
    r.teamnamek = r.teamid != 0 ? teamShortName(r.teamid) : QString();
}

std::optional<qint64> save(PlayerRecord r)
{
    // r is a copy, so the caller's record does not show the settled club and team.
    settleClubAndTeam(r);
    if (r.id == 0) {
        if (!insert(r))
            return std::nullopt;
        // Asked for straight after the insert, before another insert can change which id is the
        // last one.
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
