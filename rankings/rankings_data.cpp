/*
 * Keeps the points schemes and ranking lists in the database and turns the results in T_Tabelle
 * into single and team rankings. Edits of existing records run through writeTo, which looks for
 * the record and changes it in one transaction, so that callers get a WriteResult and not just a
 * yes or no. The caller of a ranking asks whether the stored one is current, rebuilds it if not,
 * and then loads it; a rebuild first brings the placings in step, because it sums the points those
 * rows hold. Stored and computed rankings come from separate statements that must agree in columns
 * and order, since one reader serves both.
 */
#include "rankings_data.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"

#include <QHash>
#include <cmath>

using kdb::Db;

namespace kordavin::rankings {

namespace {

constexpr qint64 kMaxSmall = 32767;  // the stored placings, entrants and points

// Whether a row with that key exists (inside the caller's transaction).
bool exists(const QString& table, const QString& keyColumn, qint64 key)
{
    // Table and column names cannot be bound as values, so they are put into the text; pass only
    // names fixed in the code. The key itself is bound.
    return Db::scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, keyColumn), {key}, 0)
               .toLongLong() > 0;
}

// Runs `work` in a transaction that first checks that the row it writes to
// is still there.
WriteResult writeTo(const QString& table, const QString& keyColumn, qint64 key, const std::function<bool()>& work)
{
    // An UPDATE or DELETE that matches no row still succeeds in SQL, so without this check an edit
    // of a record deleted meanwhile would be reported as Ok. The flag carries the reason out of
    // the lambda, because the transaction itself only tells success from failure.
    bool missing = false;
    const bool ok = Db::transaction([&] {
        if (!exists(table, keyColumn, key)) {
            missing = true;
            return false;
        }
        // The check and the work share one transaction, so the row cannot disappear between them.
        // The work has to return false on any error; that is what becomes Failed.
        return work();
    });
    if (missing)
        return WriteResult::NoRecord;
    return ok ? WriteResult::Ok : WriteResult::Failed;
}

// For inserts that depend on no parent row, hence without the existence check of writeTo. *id is
// written only after the insert succeeded and otherwise keeps the caller's value.
WriteResult insertReturning(const QString& sql, const QVariantList& values, qint64* id)
{
    bool ok = Db::transaction([&] {
        // The new id is read inside the same transaction, directly after the insert, so that no
        // other insert on the connection can come between and supply its id instead.
        if (!Db::exec(sql, values))
            return false;
        *id = Db::lastInsertId().toLongLong();
        return true;
    });
    return ok ? WriteResult::Ok : WriteResult::Failed;
}

}  // namespace

// ================================================================ points schemes

std::optional<QVector<PointsScheme>> loadSchemes()
{
    // The shid breaks ties, so that schemes with the same name keep a fixed order from one load to
    // the next.
    auto heads = Db::query(QStringLiteral("select shid, shbez from RLSchemahdr ORDER BY shbez COLLATE GERMAN, shid"));
    if (!heads)
        return std::nullopt;
    QVector<PointsScheme> out;
    QHash<qint64, int> index;
    while (heads->next()) {
        PointsScheme s;
        s.shid = heads->value(0).toLongLong();
        s.shbez = heads->value(1).toString();
        // The index holds positions and not pointers, because out may move its elements while it
        // grows.
        index.insert(s.shid, int(out.size()));
        out.append(s);
    }
    // One query fetches the rows of all schemes instead of one query per scheme. Within a scheme
    // they come by placing and then from the largest number of entrants down: placing 1 with 8
    // entrants stands before placing 1 with 4.
    auto rows = Db::query(QStringLiteral(
        "select spid, spshid, platz, anzsp, punkte from RLSchemapos ORDER BY spshid, platz, anzsp DESC, spid"));
    if (!rows)
        return std::nullopt;
    while (rows->next()) {
        SchemeRow r;
        r.spid = rows->value(0).toLongLong();
        r.spshid = rows->value(1).toLongLong();
        r.platz = rows->value(2).toInt();
        r.anzsp = rows->value(3).toInt();
        r.punkte = rows->value(4).toInt();
        // A row whose scheme has no header is left out without making the load fail.
        auto it = index.find(r.spshid);
        if (it != index.end())
            out[*it].rows.append(r);
    }
    return out;
}

std::optional<qint64> addScheme(const QString& name)
{
    qint64 id = 0;
    if (insertReturning(QStringLiteral("Insert into RLSchemahdr(shbez) values(?)"), {name}, &id) != WriteResult::Ok)
        return std::nullopt;
    return id;
}

WriteResult renameScheme(qint64 shid, const QString& name)
{
    return writeTo(QStringLiteral("RLSchemahdr"), QStringLiteral("shid"), shid, [&] {
        return Db::exec(QStringLiteral("Update RLSchemahdr set shbez = ? WHERE shid = ?"), {name, shid});
    });
}

// A scheme that a round still refers to is kept and InUse returned; roundsUsingScheme names those
// rounds for the message. Header and rows go in one transaction, so that no rows stay behind
// without their scheme.
WriteResult deleteScheme(qint64 shid)
{
    bool inUse = false;
    const WriteResult r = writeTo(QStringLiteral("RLSchemahdr"), QStringLiteral("shid"), shid, [&] {
        // Counted inside the transaction, so that no round can take up the scheme between this
        // check and the delete.
        if (Db::scalar(QStringLiteral("select count(*) from Pokalanrunden WHERE rlschemaid = ?"), {shid}, 0)
                .toLongLong() > 0) {
            inUse = true;
            return false;
        }
        return Db::exec(QStringLiteral("Delete from RLSchemahdr WHERE shid = ?"), {shid}) &&
               Db::exec(QStringLiteral("Delete from RLSchemapos WHERE spshid = ?"), {shid});
    });
    // A refusal makes writeTo return Failed, so the flag has to be looked at first. If the scheme
    // was already gone the work never ran, inUse is still false and NoRecord passes through.
    return inUse ? WriteResult::InUse : r;
}

QStringList roundsUsingScheme(qint64 shid)
{
    // A failed query gives an empty list, the same as a scheme no round uses. The left join keeps
    // a round whose tournament row is missing; its entry then begins with " / ".
    QStringList out;
    if (auto rows = Db::query(QStringLiteral("select p.Pokalanbezeichnung, r.Rundenbezeichnung from Pokalanrunden r "
                                             "left join Pokalane p on p.Pokalanid = r.Pokalanid WHERE r.rlschemaid = ? "
                                             "ORDER BY p.Pokalanbezeichnung COLLATE GERMAN, r.Pokalanid, r.Rundenid, "
                                             "r.id"),
                              {shid}))
        while (rows->next())
            out << rows->value(0).toString() + QStringLiteral(" / ") + rows->value(1).toString();
    return out;
}

// Gives 0 when there is no such row.
qint64 schemeOfRow(qint64 spid)
{
    return Db::scalar(QStringLiteral("select spshid from RLSchemapos WHERE spid = ?"), {spid}, 0).toLongLong();
}

WriteResult addSchemeRow(qint64 shid, qint32 platz, qint32 anzsp, qint32 punkte)
{
    // Goes through the bulk insert for its check that the scheme exists. The 0 stands in the place
    // of spid, which the insert does not use, as the database assigns it.
    return insertSchemeRows(shid, {SchemeRow{0, shid, platz, anzsp, punkte}});
}

WriteResult updateSchemeRow(qint64 spid, qint32 platz, qint32 anzsp, qint32 punkte)
{
    return writeTo(QStringLiteral("RLSchemapos"), QStringLiteral("spid"), spid, [&] {
        return Db::exec(QStringLiteral("Update RLSchemapos set platz = ?, anzsp = ?, punkte = ? WHERE spid = ?"),
                        {platz, anzsp, punkte, spid});
    });
}

WriteResult deleteSchemeRow(qint64 spid)
{
    return writeTo(QStringLiteral("RLSchemapos"), QStringLiteral("spid"), spid, [&] {
        return Db::exec(QStringLiteral("Delete from RLSchemapos WHERE spid = ?"), {spid});
    });
}

// Checks placing, entrants and points in that order and reports the first field that fails. The
// numbers are copied into the result only once all three have passed, so a failed check carries
// none of the values parsed so far.
SchemeRowCheck checkSchemeRow(const QString& placing, const QString& entrants, const QString& points)
{
    using F = SchemeRowCheck::Field;
    using P = SchemeRowCheck::Problem;
    SchemeRowCheck c;
    auto fail = [&c](F f, P p) {
        c.field = f;
        c.problem = p;
        return c;
    };
    // Blank and a plain "0" count as not filled in and give Required. Other text outside 1 to
    // 32767, such as "-3" or "abc", gives Invalid.
    if (placing.trimmed().isEmpty() || placing.trimmed() == QLatin1String("0"))
        return fail(F::Placing, P::Required);
    const auto platz = parseWholeNumber(placing, 1, kMaxSmall);
    if (!platz)
        return fail(F::Placing, P::Invalid);
    // Starts at 0 and not empty, so that blank entrants are accepted and stored as 0; only a
    // failed parse leaves the optional empty for the check below.
    std::optional<qint64> anzsp = 0;
    if (!entrants.trimmed().isEmpty())
        anzsp = parseWholeNumber(entrants, 0, kMaxSmall);
    if (!anzsp)
        return fail(F::Entrants, P::Invalid);
    if (points.trimmed().isEmpty())
        return fail(F::Points, P::Required);
    // Unlike the placing, 0 is a valid entry here: a row may give no points.
    const auto punkte = parseWholeNumber(points, 0, kMaxSmall);
    if (!punkte)
        return fail(F::Points, P::Invalid);
    c.platz = qint32(*platz);
    c.anzsp = qint32(*anzsp);
    c.punkte = qint32(*punkte);
    return c;
}

// ================================================================ generator

qint64 roundHalfEven(double v) { return qint64(std::nearbyint(v)); }

// Points for placing p among n entrants, falling in equal steps of 200 / n. With n = 4, placing 1
// gives (101 - 25) * 2 = 152 and placing 4 gives (101 - 100) * 2 = 2, so the last placing gets 2
// points whatever n is.
qint32 fixedRowPoints(qint32 p, qint32 n)
{
    // Without entrants there is nothing to divide by.
    if (n <= 0)
        return 0;
    return qint32(roundHalfEven((101.0 - double(p) * 100.0 / double(n)) * 2.0));
}

// Adds the placings 1 to 4 for four entrants with 152, 102, 52 and 2 points. Rows the scheme
// already has are neither looked at nor replaced.
WriteResult addFourEntrantRows(qint64 shid)
{
    constexpr qint32 n = 4;
    QVector<SchemeRow> rows;
    for (qint32 p = 1; p <= n; ++p)
        rows.append(SchemeRow{0, shid, p, n, fixedRowPoints(p, n)});
    return insertSchemeRows(shid, rows);
}

namespace {

QString genText(const char* key, const char* german)
{
    // The German text is decoded as UTF-8 because messages contain umlauts; the keys are plain
    // ASCII.
    return mod_language::text(QString::fromLatin1(key), QString::fromUtf8(german));
}

}  // namespace

// Checks the inputs and, if they hold, computes the rows without storing them. On an error, field
// tells which box is meant: 0 to 3 for the four bounds in the order of the table below, 100 + i
// for bonus box i. The rows carry spid and spshid 0; insertSchemeRows puts in the scheme.
GeneratorCheck checkGenerator(const GeneratorInput& in)
{
    GeneratorCheck c;
    const QString notNumeric = genText("gen_numeric", "Nur Eingabe numerischer Wert erlaubt");
    struct Bound {
        const QString* text;
        const char* key;
        const char* required;
    };
    // The order is tied to value[] and to the field numbers: placing from, placing to, entrants
    // from, entrants to.
    const Bound bounds[4] = {
        {&in.platzvon, "gen_platzvon", "Eingabe Platzierung von erforderlich"},
        {&in.platzbis, "gen_platzbis", "Eingabe Platzierung bis erforderlich"},
        {&in.spielervon, "gen_spielervon", "Eingabe Teilnehmer VON erforderlich"},
        {&in.spielerbis, "gen_spielerbis", "Eingabe Teilnehmer BIS erforderlich"},
    };
    qint64 value[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const QString t = bounds[i].text->trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) {
            c.field = i;
            c.message = genText(bounds[i].key, bounds[i].required);
            return c;
        }
        const auto v = parseWholeNumber(t, 1, kMaxSmall);
        if (!v) {
            c.field = i;
            c.message = notNumeric;
            return c;
        }
        value[i] = *v;
    }
    std::array<double, kBonusPlacings> bonus{};
    for (int i = 0; i < kBonusPlacings; ++i) {
        const QString t = in.bonus[size_t(i)].trimmed();
        // An empty bonus box counts as 0.
        if (t.isEmpty())
            continue;
        const auto v = parseDecimal(t);
        // Limits the bonus alone, so that the sum built from it later stays far inside what a
        // qint64 can hold. The sum has its own check below.
        if (!v || std::fabs(*v) > double(kMaxSmall)) {
            c.field = 100 + i;
            c.message = genText("gen_sonderpunkte", "Sonderpunkte: Nur Eingabe numerischer Wert erlaubt");
            return c;
        }
        bonus[size_t(i)] = *v;
    }
    const qint64 pFrom = value[0], pTo = value[1], nFrom = value[2], nTo = value[3];
    // Builds one row per number of entrants and placing, leaving out placings above the number of
    // entrants. Placings 1 to 4 with 3 to 4 entrants give three rows for 3 entrants and four for
    // 4.
    for (qint64 n = nFrom; n <= nTo; ++n) {
        for (qint64 p = pFrom; p <= pTo && p <= n; ++p) {
            // Tested here and not on the input, because p also stops at n: placings 1 to 40 with
            // at most 20 entrants pass, while with 40 entrants placing 33 is reached and refused.
            // Rows already built are dropped, so an error never comes with half a set.
            if (p > kBonusPlacings) {
                // Only placings 1 to 32 have a bonus box.
                c.field = 1;
                c.rows.clear();
                c.message = genText("gen_platz32", "Es können nur die Platzierungen 1 bis 32 erstellt werden.");
                return c;
            }
            // The last placing gets 1 point and each better one 1 more, plus the bonus of that
            // placing. Placing 1 of 4 with a bonus of 0.5 is 4.5 and becomes 4; placing 1 of 5 is
            // 5.5 and becomes 6.
            const qint64 points = roundHalfEven(bonus[size_t(p - 1)] + double(n - p + 1));
            // A bonus that passed on its own can still leave the range with the placing points
            // added: 32767 for placing 1 of 4 makes 32771. The box of that placing is then
            // reported.
            if (points < -kMaxSmall - 1 || points > kMaxSmall) {
                c.field = 100 + int(p - 1);
                c.rows.clear();
                c.message = genText("gen_sonderpunkte", "Sonderpunkte: Nur Eingabe numerischer Wert erlaubt");
                return c;
            }
            c.rows.append(SchemeRow{0, 0, qint32(p), qint32(n), qint32(points)});
        }
    }
    return c;
}

// Stores all rows or reports failure for the whole set, in one transaction. The scheme comes from
// shid alone; spid and spshid of the rows are ignored, so generated rows can be passed as they
// are. An empty list gives Ok if the scheme exists.
WriteResult insertSchemeRows(qint64 shid, const QVector<SchemeRow>& rows)
{
    return writeTo(QStringLiteral("RLSchemahdr"), QStringLiteral("shid"), shid, [&] {
        for (const SchemeRow& r : rows) {
            if (!Db::exec(QStringLiteral("Insert into RLSchemapos(spshid, platz, anzsp, punkte) values(?, ?, ?, ?)"),
                          {shid, r.platz, r.anzsp, r.punkte}))
                return false;
        }
        return true;
    });
}

// ================================================================ ranking lists

QString disciplineName(qint32 code)
{
    // Codes 0 and 4 give no name. A code not listed is shown as its number, so that an unexpected
    // value in the database stays visible.
    switch (code) {
    case kSingle: return QStringLiteral("Einzel");
    case kDouble: return QStringLiteral("Doppel");
    case kTeam: return QStringLiteral("Team");
    case 0:
    case 4: return {};
    default: return QString::number(code);
    }
}

namespace {

std::optional<QVector<RankingList>> readLists(const QString& order)
{
    // The order becomes part of the statement text, so it must be a literal from the code and
    // never user input. The counted tournaments are not read here.
    auto rows = Db::query(QStringLiteral("select rlid, rlbez, rldisziplin from R_Ranglistenhdr ORDER BY ") + order);
    if (!rows)
        return std::nullopt;
    QVector<RankingList> out;
    while (rows->next()) {
        RankingList l;
        l.rlid = rows->value(0).toLongLong();
        l.rlbez = rows->value(1).toString();
        l.rldisziplin = rows->value(2).toInt();
        out.append(l);
    }
    return out;
}

}  // namespace

std::optional<QVector<RankingList>> loadRankingLists()
{
    auto lists = readLists(QStringLiteral("rlbez COLLATE GERMAN, rlid"));
    if (!lists)
        return std::nullopt;
    QHash<qint64, int> index;
    // Maps each list's id to its position, so that the counted rows of all lists can be handed out
    // from a single query.
    for (int i = 0; i < lists->size(); ++i)
        index.insert(lists->at(i).rlid, i);
    auto rows = Db::query(QStringLiteral("select id, rlid, Pokalanid, Pokalanbezeichnung from R_Ranglistendet "
                                         "ORDER BY rlid, Pokalanbezeichnung COLLATE GERMAN, id"));
    if (!rows)
        return std::nullopt;
    // Counted rows whose list has no header are skipped. The name shown is the one stored in the
    // counted row, not a fresh read from Pokalane.
    while (rows->next()) {
        auto it = index.find(rows->value(1).toLongLong());
        if (it == index.end())
            continue;
        (*lists)[*it].counted.append(
            CountedTournament{rows->value(0).toLongLong(), rows->value(2).toLongLong(), rows->value(3).toString()});
    }
    return lists;
}

// Headers alone, grouped by discipline first; counted stays empty in every entry. Use
// loadRankingLists where the tournaments are needed.
std::optional<QVector<RankingList>> loadListHeaders()
{
    return readLists(QStringLiteral("rldisziplin, rlbez COLLATE GERMAN, rlid"));
}

std::optional<qint64> addRankingList(const QString& name, qint32 discipline)
{
    qint64 id = 0;
    if (insertReturning(QStringLiteral("Insert into R_Ranglistenhdr(rlbez, rldisziplin) values(?, ?)"),
                        {name, discipline}, &id) != WriteResult::Ok)
        return std::nullopt;
    return id;
}

WriteResult updateRankingList(qint64 rlid, const QString& name, qint32 discipline)
{
    return writeTo(QStringLiteral("R_Ranglistenhdr"), QStringLiteral("rlid"), rlid, [&] {
        return Db::exec(QStringLiteral("Update R_Ranglistenhdr set rlbez = ?, rldisziplin = ? WHERE rlid = ?"),
                        {name, discipline, rlid});
    });
}

WriteResult deleteRankingList(qint64 rlid)
{
    return writeTo(QStringLiteral("R_Ranglistenhdr"), QStringLiteral("rlid"), rlid, [&] {
        return Db::exec(QStringLiteral("Delete from R_Ranglistenhdr WHERE rlid = ?"), {rlid}) &&
               Db::exec(QStringLiteral("Delete from R_Ranglistendet WHERE rlid = ?"), {rlid});
    });
}

namespace {

// Whether another counted row of the list holds the tournament.
bool countedElsewhere(qint64 rlid, qint64 pokalanId, qint64 exceptId)
{
    return Db::scalar(QStringLiteral("select count(*) from R_Ranglistendet where rlid = ? and Pokalanid = ? and id <> ?"),
                      {rlid, pokalanId, exceptId}, 0)
               .toLongLong() > 0;
}

}  // namespace

WriteResult addCountedTournament(qint64 rlid, qint64 pokalanId)
{
    // The work can fail for reasons writeTo does not know, so they are kept here and take
    // precedence at the end. If the list itself is missing, the work never runs, result stays Ok
    // and the NoRecord of writeTo is returned.
    WriteResult result = WriteResult::Ok;
    const WriteResult w = writeTo(QStringLiteral("R_Ranglistenhdr"), QStringLiteral("rlid"), rlid, [&] {
        if (!exists(QStringLiteral("Pokalane"), QStringLiteral("Pokalanid"), pokalanId)) {
            result = WriteResult::NoRecord;
            return false;
        }
        if (countedElsewhere(rlid, pokalanId, 0)) {
            result = WriteResult::Duplicate;
            return false;
        }
        // Name and discipline of the list and the name of the tournament are copied into the row
        // by the database itself, from the rows just checked in this transaction.
        return Db::exec(QStringLiteral(
                            "Insert into R_Ranglistendet(rlid, rlbez, rldisziplin, Pokalanid, Pokalanbezeichnung) "
                            "select h.rlid, h.rlbez, h.rldisziplin, p.Pokalanid, p.Pokalanbezeichnung "
                            "from R_Ranglistenhdr h, Pokalane p where h.rlid = ? and p.Pokalanid = ?"),
                        {rlid, pokalanId});
    });
    return result != WriteResult::Ok ? result : w;
}

WriteResult updateCountedTournament(qint64 id, qint64 pokalanId)
{
    WriteResult result = WriteResult::Ok;
    const WriteResult w = writeTo(QStringLiteral("R_Ranglistendet"), QStringLiteral("id"), id, [&] {
        if (!exists(QStringLiteral("Pokalane"), QStringLiteral("Pokalanid"), pokalanId)) {
            result = WriteResult::NoRecord;
            return false;
        }
        // The caller gives only the counted row, so its list is read here for the duplicate check.
        const qint64 rlid = Db::scalar(QStringLiteral("select rlid from R_Ranglistendet where id = ?"), {id}, 0)
                                .toLongLong();
        // Choosing the tournament the row already holds is no duplicate; the update then just
        // takes over its present name.
        if (countedElsewhere(rlid, pokalanId, id)) {
            result = WriteResult::Duplicate;
            return false;
        }
        return Db::exec(QStringLiteral("Update R_Ranglistendet set Pokalanid = ?, Pokalanbezeichnung = "
                                       "(select Pokalanbezeichnung from Pokalane where Pokalanid = ?) WHERE id = ?"),
                        {pokalanId, pokalanId, id});
    });
    return result != WriteResult::Ok ? result : w;
}

WriteResult deleteCountedTournament(qint64 id)
{
    return writeTo(QStringLiteral("R_Ranglistendet"), QStringLiteral("id"), id, [&] {
        return Db::exec(QStringLiteral("Delete from R_Ranglistendet WHERE id = ?"), {id});
    });
}

std::optional<QVector<TournamentChoice>> loadTournamentChoices()
{
    auto rows = Db::query(QStringLiteral(
        "select Pokalanid, Pokalanbezeichnung from Pokalane ORDER BY Pokalanbezeichnung COLLATE GERMAN, Pokalanid"));
    if (!rows)
        return std::nullopt;
    QVector<TournamentChoice> out;
    while (rows->next())
        out.append(TournamentChoice{rows->value(0).toLongLong(), rows->value(1).toString()});
    return out;
}

QString rankingListName(qint64 rlid)
{
    return Db::scalar(QStringLiteral("select rlbez from R_Ranglistenhdr WHERE rlid = ?"), {rlid}, QString()).toString();
}

QString tournamentName(qint64 pokalanId)
{
    return Db::scalar(QStringLiteral("select Pokalanbezeichnung from Pokalane WHERE Pokalanid = ?"), {pokalanId},
                      QString())
        .toString();
}

// ================================================================ rankings

QString RankPlaces::next(qint64 points)
{
    // A place is given only where the points fall below those of the row before; tied rows get an
    // empty text but still count. Points 10, 10, 8 give "1", "" and "3". The points must therefore
    // come in descending order, and each ranking needs a fresh RankPlaces.
    const bool placed = row_ == 0 || points < previous_;
    ++row_;
    previous_ = points;
    return placed ? QString::number(row_) : QString();
}

QStringList RankNumbering(const QVector<qint64>& points)
{
    QStringList out;
    out.reserve(points.size());
    RankPlaces places;
    for (const qint64 p : points)
        out.append(places.next(p));
    return out;
}

qint64 averagePoints(qint64 points, qint64 results)
{
    // No results give 0 instead of a division by zero. Otherwise the average is rounded half to
    // even: 5 points from 2 results are 2.5 and give 2.
    if (results <= 0)
        return 0;
    return roundHalfEven(double(points) / double(results));
}

namespace {

// The results a list adds up: each counted tournament once, only rows with
// points (and, for teams, with a team).
QString countedResults(bool teams)
{
    // The one bound value is the list's id. IN keeps a result from being added twice if the list
    // holds its tournament twice, which a join would do. A team of NULL drops out as well, since
    // NULL <> 0 is not true.
    return QStringLiteral("from T_Tabelle t where t.rlpoints > 0%1 and t.Pokalanid in "
                          "(select d.Pokalanid from R_Ranglistendet d where d.rlid = ?)")
        .arg(teams ? QStringLiteral(" and t.Teamid <> 0") : QString());
}

}  // namespace

qint64 countRankingResults(qint64 rlid, bool teams)
{
    // Counts result rows, not players or teams: a player with two counted results adds 2.
    return Db::scalar(QStringLiteral("select count(*) ") + countedResults(teams), {rlid}, 0).toLongLong();
}

bool placingsAreInStep()
{
    // The condition is SQL text and is evaluated by the database. If it cannot be read, false is
    // returned and the placings count as not in step.
    return Db::scalar(QStringLiteral("select ") + kdb::nothingDueCondition(), {}, false).toBool();
}

// When something is due, an empty transaction is run and its success returned. The lambda writes
// nothing itself; the step relies on what running a transaction brings about.
bool bringPlacingsInStep() { return placingsAreInStep() || Db::transaction([] { return true; }); }

// Rebuilding a ranking writes only what changed: the rows of those no longer
// in it go, new ones are added and the others are updated only where a value
// differs, so that opening an unchanged ranking writes nothing. What the
// table holds afterwards is the same as after deleting and inserting anew.
//
// The sums are taken once, from the ranking index alone (it holds the
// tournament, the player, the points, the team and the row's id), into a
// temporary table keyed by player or team; the names then come from each
// one's earliest result, the row with the smallest id.
namespace {

// Describes one kind of cumulative ranking, so that one rebuild serves players and teams. The key
// and the nameColumns are used for T_Tabelle and the ranking table alike, so each must exist under
// the same name in both.
struct RankingTable {
    QString table;             // R_Einzelrangliste or R_Teamrangliste
    QString key;               // Spielerid or Teamid, in T_Tabelle and in the ranking
    bool teams;
    QStringList nameColumns;   // taken from the earliest result
    QString stand;             // the list's column of the counts it was last built at
    int standId;               // the count of a_rankingstand its own writes move on
};

const RankingTable& singleTable()
{
    static const RankingTable single{
        QStringLiteral("R_Einzelrangliste"), QStringLiteral("Spielerid"), false,
        {QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Vereinsid"), QStringLiteral("Verein"),
         QStringLiteral("Vereink"), QStringLiteral("Teamid"), QStringLiteral("Team"), QStringLiteral("Teamk")},
        QStringLiteral("rlstandeinzel"), 2};
    return single;
}

const RankingTable& teamTable()
{
    // The count has to be a different one from that of the single ranking; with a shared one, a
    // rebuild of either that changed rows would make the other look out of date.
    static const RankingTable team{QStringLiteral("R_Teamrangliste"), QStringLiteral("Teamid"), true,
                                   {QStringLiteral("Team"), QStringLiteral("Teamk")}, QStringLiteral("rlstandteam"), 3};
    return team;
}

// The sums per player or team over the list's counted results (its one
// value: the list's id): the key as id, the points, the number of results
// and the id of the earliest result, whose names the ranking takes.
QString sumsOf(const RankingTable& r)
{
    // A player with 10 points in row 5 and 7 points in row 9 gives points 17, results 2 and first
    // 5, so the names come from row 5.
    return QStringLiteral("select t.%1 AS id, sum(t.rlpoints) AS points, count(*) AS results, min(t.id) AS first ")
               .arg(r.key) +
           countedResults(r.teams) + QStringLiteral(" group by t.") + r.key;
}

// The counts of changes the triggers keep (a_rankingstand) of what the
// ranking is built from and of the ranking itself, added up: both only grow,
// so the sum stays the same only while neither moves. None before the first
// change.
QString stand(const RankingTable& r)
{
    // The sum over no rows is NULL, which matters to both users of this text: = never matches it,
    // IS NOT compares it like a value.
    return QStringLiteral("(select sum(stand) from a_rankingstand where id in (1, %1))").arg(r.standId);
}

bool rankingIsCurrent(const RankingTable& r, qint64 rlid)
{
    // While there are no counts yet, NULL = NULL is not true and the ranking is rebuilt. The
    // counts are not kept per list, so a rebuild that changed rows of one list also makes other
    // lists of the same kind count as not current. Their next rebuild then writes little more than
    // the new count.
    return Db::scalar(QStringLiteral("select count(*) from R_Ranglistenhdr where rlid = ? and %1 = %2 and %3")
                          .arg(r.stand, stand(r), kdb::nothingDueCondition()),
                      {rlid}, 0)
               .toLongLong() > 0;
}

bool rebuildRanking(const RankingTable& r, qint64 rlid)
{
    // Three texts are built from the same columns so that they cannot drift apart. For Team they
    // get "Team = t.Team", "r.Team IS NOT t.Team" and "t.Team". IS NOT is needed because <> is
    // never true against NULL, and a change from or to NULL would be missed.
    QStringList set, differs, names;
    for (const QString& c : r.nameColumns) {
        set << QStringLiteral("%1 = t.%1").arg(c);
        differs << QStringLiteral("r.%1 IS NOT t.%1").arg(c);
        names << QStringLiteral("t.") + c;
    }
    set << QStringLiteral("rlpoints = s.points") << QStringLiteral("teilnahmen = s.results");
    differs << QStringLiteral("r.rlpoints IS NOT s.points") << QStringLiteral("r.teilnahmen IS NOT s.results");
    const QString sums = QStringLiteral("temp.kordavin_ranking_sums");
    // Each sum is joined to exactly one result by its id, so the update finds a single source row
    // per player or team.
    const QString fresh = sums + QStringLiteral(" s JOIN T_Tabelle t ON t.id = s.first");
    // Made by CREATE ... AS and dropped afterwards, so that the sums count as
    // no change of the database.
    return bringPlacingsInStep() && Db::transaction([&] {
        // The steps depend on their order. A leftover sums table is dropped first, then stale rows
        // go, changed ones are updated and missing ones added. The count is stored last: taken
        // earlier, the rebuild's own writes would move it on and the ranking would be out of date
        // at once. The insert binds the list's id twice, for the new column and for the NOT
        // EXISTS.
        return Db::exec(QStringLiteral("DROP TABLE IF EXISTS ") + sums) &&
               Db::exec(QStringLiteral("CREATE TEMP TABLE kordavin_ranking_sums AS ") + sumsOf(r), {rlid}) &&
               Db::exec(QStringLiteral("DELETE FROM %1 WHERE Ranglistenid = ? AND %2 NOT IN (select id from %3)")
                            .arg(r.table, r.key, sums),
                        {rlid}) &&
               Db::exec(QStringLiteral("UPDATE %1 AS r SET %2 FROM %3 WHERE r.Ranglistenid = ? AND r.%4 = s.id AND "
                                       "(%5)")
                            .arg(r.table, set.join(QStringLiteral(", ")), fresh, r.key,
                                 differs.join(QStringLiteral(" OR "))),
                        {rlid}) &&
               Db::exec(QStringLiteral("INSERT INTO %1(Ranglistenid, %2, %3, rlpoints, teilnahmen) select ?, s.id, %4, "
                                       "s.points, s.results FROM %5 WHERE NOT EXISTS (select 1 from %1 r where "
                                       "r.Ranglistenid = ? AND r.%2 = s.id) ORDER BY s.id")
                            .arg(r.table, r.key, r.nameColumns.join(QStringLiteral(", ")),
                                 names.join(QStringLiteral(", ")), fresh),
                        {rlid, rlid}) &&
               Db::exec(QStringLiteral("DROP TABLE ") + sums) &&
               // The counts after the rebuild's own writes: the ranking is
               // current until anything moves them on.
               Db::exec(QStringLiteral("UPDATE R_Ranglistenhdr SET %1 = %2 WHERE rlid = ? AND %1 IS NOT %2").arg(r.stand, stand(r)), {rlid});
    });
}

}  // namespace

bool rebuildSingleRanking(qint64 rlid) { return rebuildRanking(singleTable(), rlid); }
bool rebuildTeamRanking(qint64 rlid) { return rebuildRanking(teamTable(), rlid); }
bool singleRankingIsCurrent(qint64 rlid) { return rankingIsCurrent(singleTable(), rlid); }
bool teamRankingIsCurrent(qint64 rlid) { return rankingIsCurrent(teamTable(), rlid); }

const QString& singleRankingQuery(RankingSource from)
{
    // Both statements take the list's id as their one value and return the same seven columns by
    // position; a change to one needs the same change in the other and in loadSingleRanking. The
    // id at the end of the sort gives players with equal points and names a fixed order.
    static const QString stored =
        QStringLiteral("select Spielerid, Vorname, Nachname, Verein, Team, rlpoints, teilnahmen from R_Einzelrangliste "
                       "WHERE Ranglistenid = ? ORDER BY rlpoints DESC, Nachname COLLATE GERMAN, Vorname COLLATE "
                       "GERMAN, Spielerid");
    // The rows the rebuild would store, in the same order.
    static const QString computed =
        QStringLiteral("WITH s AS (") + sumsOf(singleTable()) +
        QStringLiteral(") select s.id, t.Vorname, t.Nachname, t.Verein, t.Team, s.points, s.results from s JOIN "
                       "T_Tabelle t ON t.id = s.first ORDER BY s.points DESC, t.Nachname COLLATE GERMAN, t.Vorname "
                       "COLLATE GERMAN, s.id");
    return from == RankingSource::Computed ? computed : stored;
}

std::optional<QVector<SingleRankingRow>> loadSingleRanking(qint64 rlid, RankingSource from)
{
    return kdb::readAll<SingleRankingRow>(singleRankingQuery(from), {rlid}, [](const kdb::RowReader& r) {
        SingleRankingRow x;
        x.Spielerid = r.integer(0);
        x.Vorname = r.text(1);
        x.Nachname = r.text(2);
        x.Verein = r.text(3);
        x.Team = r.text(4);
        x.rlpoints = r.integer(5);
        x.teilnahmen = r.integer(6);
        return x;
    });
}

namespace {

// Expects five columns in this order: team id, name, Teamk, points, number of results. Every team
// statement here is written to fit.
std::optional<QVector<TeamRankingRow>> readTeams(const QString& sql, qint64 id)
{
    return kdb::readAll<TeamRankingRow>(sql, {id}, [](const kdb::RowReader& r) {
        TeamRankingRow x;
        x.Teamid = r.integer(0);
        x.Team = r.text(1);
        x.Teamk = r.text(2);
        x.rlpoints = r.integer(3);
        x.teilnahmen = r.integer(4);
        return x;
    });
}

}  // namespace

std::optional<QVector<TeamRankingRow>> loadTeamRanking(qint64 rlid, RankingSource from)
{
    if (from == RankingSource::Computed)
        return readTeams(QStringLiteral("WITH s AS (") + sumsOf(teamTable()) +
                             QStringLiteral(") select s.id, t.Team, t.Teamk, s.points, s.results from s JOIN T_Tabelle t "
                                            "ON t.id = s.first ORDER BY s.points DESC, t.Team COLLATE GERMAN, s.id"),
                         rlid);
    return readTeams(QStringLiteral("select Teamid, Team, Teamk, rlpoints, teilnahmen from R_Teamrangliste "
                                    "WHERE Ranglistenid = ? ORDER BY rlpoints DESC, Team COLLATE GERMAN, Teamid"),
                     rlid);
}

// Returns one row per result, so a player with points in two rounds of the tournament appears
// twice. Results without points are left out.
std::optional<QVector<TournamentResultRow>> loadTournamentResults(qint64 pokalanId)
{
    auto rows = Db::query(QStringLiteral("select Nachname, Vorname, Team, Rundenbezeichnung, Platz, rlpoints "
                                         "from T_Tabelle WHERE Pokalanid = ? and rlpoints > 0 ORDER BY rlpoints DESC, "
                                         "Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, id"),
                          {pokalanId});
    if (!rows)
        return std::nullopt;
    QVector<TournamentResultRow> out;
    while (rows->next()) {
        TournamentResultRow r;
        r.Nachname = rows->value(0).toString();
        r.Vorname = rows->value(1).toString();
        r.Team = rows->value(2).toString();
        r.Rundenbezeichnung = rows->value(3).toString();
        r.Platz = rows->value(4).toInt();
        r.rlpoints = rows->value(5).toLongLong();
        out.append(r);
    }
    return out;
}

namespace {

// Per team of the tournament's placings, named as in its earliest row (its
// one value: the tournament's id).
const QString& tournamentTeams()
{
    // This is only the head of a statement; each user appends its own part. The column first looks
    // idle but decides the names: with min() in the query, SQLite takes the bare columns Team and
    // Teamk from the row holding the minimum. Unlike in the cumulative rankings, a team whose
    // results all have no points stays in, with 0.
    static const QString teams = QStringLiteral(
        "WITH teams AS (select Teamid, Team, Teamk, points from (select t.Teamid, t.Team, t.Teamk, "
        "sum(case when t.rlpoints > 0 then t.rlpoints else 0 end) as points, min(t.id) as first from T_Tabelle t "
        "where t.Pokalanid = ? and t.Teamid <> 0 group by t.Teamid)) ");
    return teams;
}

}  // namespace

// As the cumulative rankings: only rows that change are written, so that
// opening the window over unchanged results writes nothing.
bool rebuildTournamentTeamRanking(qint64 pokalanId)
{
    const QString& teams = tournamentTeams();
    return bringPlacingsInStep() && Db::transaction([&] {
        // The delete also removes surplus rows of a team, keeping the one with the smallest rowid,
        // so that the update and insert after it meet at most one row per team. The WITH part
        // lasts for one statement and is repeated in each, and its tournament id is bound before
        // the others: two values here, three in the insert.
        return Db::exec(teams + QStringLiteral("delete from T_Teamrangliste WHERE Pokalanid = ? AND (Teamid NOT IN "
                                               "(select Teamid from teams) OR rowid <> (select min(d.rowid) from "
                                               "T_Teamrangliste d where d.Pokalanid = T_Teamrangliste.Pokalanid and "
                                               "d.Teamid = T_Teamrangliste.Teamid))"),
                        {pokalanId, pokalanId}) &&
               Db::exec(teams + QStringLiteral("UPDATE T_Teamrangliste SET Team = n.Team, Teamk = n.Teamk, rlpoints = "
                                               "n.points FROM teams n WHERE T_Teamrangliste.Pokalanid = ? AND "
                                               "T_Teamrangliste.Teamid = n.Teamid AND (T_Teamrangliste.Team IS NOT "
                                               "n.Team OR T_Teamrangliste.Teamk IS NOT n.Teamk OR "
                                               "T_Teamrangliste.rlpoints IS NOT n.points)"),
                        {pokalanId, pokalanId}) &&
               Db::exec(QStringLiteral("Insert into T_Teamrangliste(Pokalanid, Teamid, Team, Teamk, rlpoints) ") +
                            teams +
                            QStringLiteral("select ?, Teamid, Team, Teamk, points from teams n WHERE NOT EXISTS "
                                           "(select 1 from T_Teamrangliste r where r.Pokalanid = ? and r.Teamid = "
                                           "n.Teamid) ORDER BY Teamid"),
                        {pokalanId, pokalanId, pokalanId});
    });
}

// The fixed 0 fills the number of results, which this ranking does not have but readTeams expects.
// It stands in both statements, so stored and computed rows can be compared as a whole.
std::optional<QVector<TeamRankingRow>> loadTournamentTeamRanking(qint64 pokalanId, RankingSource from)
{
    if (from == RankingSource::Computed)
        return readTeams(tournamentTeams() + QStringLiteral("select Teamid, Team, Teamk, points, 0 from teams ORDER BY "
                                                            "points DESC, Team COLLATE GERMAN, Teamid"),
                         pokalanId);
    return readTeams(QStringLiteral("select Teamid, Team, Teamk, rlpoints, 0 from T_Teamrangliste WHERE Pokalanid = ? "
                                    "ORDER BY rlpoints DESC, Team COLLATE GERMAN, Teamid"),
                     pokalanId);
}

bool tournamentTeamRankingIsCurrent(qint64 pokalanId)
{
    // Has to come first: with placings out of step, the computed ranking would be built from the
    // same outdated results as the stored one and could match it.
    if (!placingsAreInStep())
        return false;
    const auto stored = loadTournamentTeamRanking(pokalanId);
    const auto computed = loadTournamentTeamRanking(pokalanId, RankingSource::Computed);
    // This ranking keeps no count of changes, so it is compared row by row, order included. A
    // failed read of either side counts as not current and leads to a rebuild.
    return stored && computed && *stored == *computed;
}

}  // namespace kordavin::rankings
