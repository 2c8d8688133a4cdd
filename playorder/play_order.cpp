/*
 * Reads the rounds and games of a tournament from the database, turns time texts into seconds and
 * back, and writes round times and the play order. Time texts pass through parseTime, so the mean
 * durations, the checks for a set time and the comparison before a write share one reading of
 * them. The game lists share one column list and one row reader. Changes to the order run through
 * editOrder, which first numbers the games as shown and then applies the new numbers in the same
 * transaction. Bulk writes go through updateById, which opens no transaction itself.
 */
#include "playorder/play_order.h"

#include "foundation/db.h"
#include "foundation/games_to_play.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace kordavin::playorder {

using kdb::Db;

// ---------------------------------------------------------------- times

std::optional<qint64> parseTime(const QString& text)
{
    // Hours have no upper limit here beyond their two digits, so a planned time past midnight
    // still parses: "25:30" gives 91800. A single hour digit is accepted too, "9:05" being the
    // same as "09:05:00".
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 h = m.captured(1).toInt();
    const qint64 min = m.captured(2).toInt();
    // The seconds group is optional; when it took no part in the match its length is 0 and the
    // seconds count as 0.
    const qint64 s = m.capturedLength(3) ? m.captured(3).toInt() : 0;
    if (min > 59 || s > 59)
        return std::nullopt;
    return h * 3600 + min * 60 + s;
}

// Midnight and unreadable text both come out as 0. Callers that must tell them apart need
// parseTime.
qint64 timeSeconds(const QString& text) { return parseTime(text).value_or(0); }

QString storedTime(qint64 seconds)
{
    // Two digits of hours: a plan runs at most a few days past its start.
    qint64 s = seconds % (100 * 3600);
    // The remainder keeps the sign of its left side in C++, so a negative value is lifted into the
    // range first: -60 becomes 359940 and is stored as "99:59:00".
    if (s < 0)
        s += 100 * 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString shownTime(qint64 seconds)
{
    // Division truncates towards zero, so a negative time that is not a whole minute needs one
    // step down to round like a positive one. -30 gives minute -1, not 0, and -90 gives -2.
    qint64 m = seconds / 60;
    if (seconds < 0 && seconds % 60 != 0)
        --m;
    return formatClockMinutes(m);
}

// "00:00:00" serves as the mark for no time, so a real time of exactly midnight counts as not set.
bool isSetTime(const QString& text)
{
    const std::optional<qint64> t = parseTime(text);
    return t && *t != 0;
}

qint64 wrapDuration(qint64 seconds)
{
    // From 23:50 (85800) to 00:10 (600) the difference is -85200; adding one day gives 1200
    // seconds, the 20 minutes played.
    qint64 s = seconds % kDaySeconds;
    return s < 0 ? s + kDaySeconds : s;
}

std::optional<QString> boxTimeToStore(const QString& boxText)
{
    // Stricter than parseTime: two hour digits are required, no seconds are allowed and the text
    // is not trimmed. "9:05" is refused, "09:05" becomes "09:05:00".
    static const QRegularExpression re(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = re.match(boxText);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59)
        return std::nullopt;
    return boxText + QStringLiteral(":00");
}

QString storedToBox(const QString& stored) { return shownTime(timeSeconds(stored)); }

// ---------------------------------------------------------------- rounds

Tournament readTournament(qint32 pokalanid)
{
    Tournament t;
    auto rows = Db::query(QStringLiteral("SELECT Pokalanbezeichnung, spielg, spielgr, spielgg FROM Pokalane "
                                         "WHERE Pokalanid = ? ORDER BY Pokalanid"),
                          {pokalanid});
    // A failed query and an unknown tournament look alike to the caller: found stays false and the
    // other fields keep their defaults.
    if (rows && rows->next()) {
        t.found = true;
        t.name = rows->value(0).toString();
        t.spielg = kdb::isTrue(rows->value(1));
        t.spielgr = kdb::isTrue(rows->value(2));
        t.spielgg = kdb::isTrue(rows->value(3));
    }
    return t;
}

QVector<RoundRow> listedRounds(const Scope& scope)
{
    QVector<RoundRow> out;
    QString sql = QStringLiteral("SELECT id, Rundenid, Rundenbezeichnung, Modus, Gruppen, timemgm, timebeginn, "
                                 "gametime, gametimecal FROM Pokalanrunden WHERE Modus <> 'RR' AND Pokalanid = ?");
    // The values must be appended in the order of the question marks in the text, so the optional
    // round condition and its value are added together.
    QVariantList values{scope.pokalanid};
    if (!wholeTournament(scope)) {
        sql += QStringLiteral(" AND Rundenid = ?");
        values << scope.rundenid;
    }
    sql += QStringLiteral(" ORDER BY Rundenid, id");
    auto rows = Db::query(sql, values);
    while (rows && rows->next()) {
        RoundRow r;
        r.id = qint32(rows->value(0).toLongLong());
        r.rundenid = qint32(rows->value(1).toLongLong());
        r.name = rows->value(2).toString();
        r.modus = rows->value(3).toString();
        r.gruppen = rows->value(4).toInt();
        r.timemgm = kdb::isTrue(rows->value(5));
        r.timebeginn = rows->value(6).toString();
        r.gametime = rows->value(7).toString();
        r.gametimecal = rows->value(8).toString();
        out << r;
    }
    return out;
}

QHash<qint32, qint64> meanGameSeconds(qint32 pokalanid)
{
    // Sum and count are kept per round and get an entry at the same moment, so the division below
    // has no zero divisor, and a round without a usable game has no entry in the result.
    QHash<qint32, qint64> sum, n;
    auto rows = Db::query(QStringLiteral("SELECT Rundenid, Beginn, Ende FROM T_KOSchema WHERE Pokalanid = ? "
                                         "AND Beginn <> '00:00:00' AND Ende <> '00:00:00' AND Spielerid1 <> -1 "
                                         "AND Spielerid2 <> -1 ORDER BY Rundenid, id"),
                          {pokalanid});
    while (rows && rows->next()) {
        const auto b = parseTime(rows->value(1).toString());
        const auto e = parseTime(rows->value(2).toString());
        // The query compares texts, so another spelling of zero such as "00:00", or an unreadable
        // text, passes it and is dropped here.
        if (!b || !e || *b == 0 || *e == 0)
            continue;
        // A game that seems to end before it began, and so to last longer
        // than half a day across midnight, was stamped by mistake: its
        // duration is not a game's and stays out of the mean.
        const qint64 d = wrapDuration(*e - *b);
        // A start of 20:00 with an end of 19:50 wraps to 23 hours 50 minutes and is skipped.
        // Exactly twelve hours still counts.
        if (d > kDaySeconds / 2)
            continue;
        const qint32 r = qint32(rows->value(0).toLongLong());
        sum[r] += d;
        n[r] += 1;
    }
    QHash<qint32, qint64> mean;
    for (auto it = sum.cbegin(); it != sum.cend(); ++it)
        mean.insert(it.key(), it.value() / n.value(it.key()));
    return mean;
}

QString averageGameTimeText(const RoundRow& round, const QHash<qint32, qint64>& means)
{
    // Testing for the entry rather than its value keeps a mean of 0 seconds apart from a round
    // that has no mean, which falls back to the stored time.
    const auto it = means.constFind(round.rundenid);
    return it != means.cend() ? shownTime(*it) : storedToBox(round.gametimecal);
}

namespace {

bool roundRowExists(qint32 roundRowId)
{
    return Db::scalar(QStringLiteral("SELECT count(*) FROM Pokalanrunden WHERE id = ?"), {roundRowId}, 0)
               .toLongLong() > 0;
}

}  // namespace

WriteOutcome writeRoundTime(qint32 roundRowId, TimeField field, const QString& boxText)
{
    const std::optional<QString> value = boxTimeToStore(boxText);
    if (!value)
        return WriteOutcome::Invalid;
    // A column name cannot be bound as a value, so it is put into the statement text. It comes
    // from these two literals, not from the caller.
    const QString column = field == TimeField::Begin ? QStringLiteral("timebeginn") : QStringLiteral("gametime");
    // Starts as Failed so that a statement error can just return false; the other results are set
    // explicitly before the transaction body ends.
    WriteOutcome outcome = WriteOutcome::Failed;
    Db::transaction([&] {
        auto rows = Db::query(QStringLiteral("SELECT %1 FROM Pokalanrunden WHERE id = ? ORDER BY id").arg(column),
                              {roundRowId});
        if (!rows)
            return false;
        if (!rows->next()) {
            outcome = WriteOutcome::NoRecord;
            return false;
        }
        // Compares parsed times, not texts, so a stored "18:00" equals "18:00:00" and causes no
        // write. A stored text that is no time parses to nothing, differs from the valid new value
        // and is replaced.
        if (parseTime(rows->value(0).toString()) == parseTime(*value)) {
            outcome = WriteOutcome::Unchanged;
            return true;
        }
        if (!Db::exec(QStringLiteral("UPDATE Pokalanrunden SET %1 = ? WHERE id = ?").arg(column),
                      {*value, roundRowId}))
            return false;
        outcome = WriteOutcome::Written;
        return true;
    });
    return outcome;
}

WriteOutcome writeTimeManagement(qint32 roundRowId, bool on)
{
    WriteOutcome outcome = WriteOutcome::Failed;
    Db::transaction([&] {
        // Checked inside the transaction so that a missing row is reported as NoRecord; the update
        // alone would change nothing and still succeed.
        if (!roundRowExists(roundRowId)) {
            outcome = WriteOutcome::NoRecord;
            return false;
        }
        if (!Db::exec(QStringLiteral("UPDATE Pokalanrunden SET timemgm = ? WHERE id = ?"),
                      {kdb::flag(on), roundRowId}))
            return false;
        outcome = WriteOutcome::Written;
        return true;
    });
    return outcome;
}

// ---------------------------------------------------------------- games

namespace {

// readGame fetches these columns by position. Adding, removing or moving one means changing the
// indexes there as well.
const QString kGameColumns = QStringLiteral(
    "id, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, Nachname1, Vorname1, Nachname2, Vorname2, Freilos, "
    "gameseq, schedule");

GameRow readGame(const kdb::Rows& r)
{
    GameRow g;
    g.id = qint32(r.value(0).toLongLong());
    g.rundenid = qint32(r.value(1).toLongLong());
    g.gruppe = r.value(2).toInt();
    g.spielid = r.value(3).toInt();
    g.spielerid1 = qint32(r.value(4).toLongLong());
    g.spielerid2 = qint32(r.value(5).toLongLong());
    g.nachname1 = r.value(6).toString();
    g.vorname1 = r.value(7).toString();
    g.nachname2 = r.value(8).toString();
    g.vorname2 = r.value(9).toString();
    g.freilos = kdb::isTrue(r.value(10));
    g.gameseq = r.value(11).toInt();
    g.schedule = r.value(12).toString();
    return g;
}

}  // namespace

QVector<ShownName> pairingNames(const GameRow& g)
{
    // Ids from 1 up are real players, -1 is a bye, and other values below 1 mean not known yet. So
    // 7 and -1 give two sides, 7 and 0 give one, and 0 and -1 give none.
    if (g.spielerid1 < 1 && g.spielerid2 < 1)
        return {};
    // A bye reads as a bye, whatever names its slot holds; a slot whose
    // player is not known yet shows nothing, and nothing stands between it
    // and the other side.
    QVector<ShownName> sides;
    const auto side = [&sides](qint32 id, const QString& nachname, const QString& vorname) {
        if (id != -1 && id < 1)
            return;
        ShownName n;
        n.surname = id == -1 ? state().texts.TxtBye : nachname;
        n.given = id == -1 ? QString() : vorname;
        sides.append(n);
    };
    side(g.spielerid1, g.nachname1, g.vorname1);
    side(g.spielerid2, g.nachname2, g.vorname2);
    return sides;
}

QString pairingText(const GameRow& g) { return namesText(pairingNames(g), kPairingSeparator); }

QVector<QVector<GameRow>> waitingGames(qint32 pokalanid, const QVector<qint32>& rundenids)
{
    QVector<QVector<GameRow>> blocks(rundenids.size());
    if (rundenids.isEmpty())
        return blocks;
    // Filled from the back so that the first place wins if a round is listed twice: for rounds 3,
    // 5, 3 the games of round 3 go to block 0 and the last block stays empty.
    QHash<qint32, int> blockOf;
    for (int i = int(rundenids.size()) - 1; i >= 0; --i)
        blockOf.insert(rundenids[i], i);
    auto rows = Db::query(QStringLiteral("SELECT %1 FROM T_KOSchema WHERE Pokalanid = ? AND gameseq = 0 "
                                         "AND Beginn = '00:00:00' AND Ende = '00:00:00' AND %2 "
                                         "ORDER BY Rundenid, Spielid, Gruppe, id")
                              .arg(kGameColumns, neededGameCondition()),
                          {pokalanid});
    while (rows && rows->next()) {
        // The query covers the whole tournament, so games of rounds that were not asked for are
        // dropped here. The sort order of the rows carries over into each block.
        const GameRow g = readGame(*rows);
        const auto it = blockOf.constFind(g.rundenid);
        if (it != blockOf.cend())
            blocks[*it] << g;
    }
    return blocks;
}

QVector<GameRow> queuedGames(const Scope& scope)
{
    QString sql = QStringLiteral("SELECT %1 FROM T_KOSchema WHERE Pokalanid = ?").arg(kGameColumns);
    QVariantList values{scope.pokalanid};
    if (!wholeTournament(scope)) {
        sql += QStringLiteral(" AND Rundenid = ?");
        values << scope.rundenid;
    }
    // The tie-breakers after gameseq keep the order the same from one reading to the next when
    // numbers repeat, as they can when rounds are numbered separately.
    sql += QStringLiteral(" AND gameseq <> 0 AND Beginn = '00:00:00' AND ") + neededGameCondition() +
           QStringLiteral(" ORDER BY gameseq, Gruppe DESC, Spielid, id");
    QVector<GameRow> out;
    auto rows = Db::query(sql, values);
    while (rows && rows->next())
        out << readGame(*rows);
    return out;
}

bool updateById(const QString& table, const QString& column, const QVector<QPair<qint32, QVariant>>& values,
                qint64* changed)
{
    // Limits a statement to 400 rows, that is 800 bound values; 1000 rows go out as 400, 400 and
    // 200. An empty list runs no statement and succeeds.
    constexpr int kChunk = 400;
    qint64 total = 0;
    for (int from = 0; from < values.size(); from += kChunk) {
        const int n = qMin(kChunk, int(values.size()) - from);
        QStringList tuples;
        QVariantList bound;
        for (int i = from; i < from + n; ++i) {
            tuples << QStringLiteral("(?, ?)");
            bound << values[i].first << values[i].second;
        }
        const QString sql = QStringLiteral("WITH v(vid, val) AS (VALUES %1) UPDATE %2 SET %3 = "
                                           "(SELECT val FROM v WHERE vid = %2.id) WHERE id IN (SELECT vid FROM v)")
                                .arg(tuples.join(QStringLiteral(", ")), table, column);
        // Chunks already run are not undone here, and `changed` is left untouched. Callers that
        // need all or nothing must wrap the call in a transaction, as the ones in this file do.
        if (!Db::exec(sql, bound))
            return false;
        total += Db::rowsAffected();
    }
    if (changed)
        *changed = total;
    return true;
}

namespace {

QVector<QPair<qint32, QVariant>> numbered(const QVector<qint32>& ids)
{
    QVector<QPair<qint32, QVariant>> v;
    v.reserve(ids.size());
    // Numbers start at 1 because a gameseq of 0 means not queued.
    for (int i = 0; i < ids.size(); ++i)
        v.append({ids[i], i + 1});
    return v;
}

// All of `ids` exist.
bool allExist(const QVector<qint32>& ids)
{
    if (ids.isEmpty())
        return true;
    QStringList marks;
    QVariantList values;
    for (qint32 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    // The fallback of -1 matches no list size, so without a count the answer is false.
    const qint64 found =
        Db::scalar(QStringLiteral("SELECT count(DISTINCT id) FROM T_KOSchema WHERE id IN (%1)").arg(marks.join(',')),
                   values, -1)
            .toLongLong();
    // The database counts distinct ids, so repeats are removed here too; otherwise 4, 4, 7 would
    // be compared as three against two.
    QVector<qint32> distinct = ids;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return found == distinct.size();
}

}  // namespace

bool storePlayOrder(const QVector<qint32>& shownIds)
{
    return Db::transaction([&] { return updateById(QStringLiteral("T_KOSchema"), QStringLiteral("gameseq"),
                                                   numbered(shownIds)); });
}

namespace {

// Stores the order shown, then gives each game its new number, all in one
// transaction; `numbers` makes them (nothing: a statement failed).
EditOutcome editOrder(const QVector<qint32>& shownIds, const QVector<qint32>& ids,
                      const std::function<std::optional<QVector<QPair<qint32, QVariant>>>()>& numbers)
{
    EditOutcome outcome = EditOutcome::Failed;
    Db::transaction([&] {
        // Only `ids` are checked. Shown games that have vanished are passed over by the update,
        // since no row matches them.
        if (!allExist(ids)) {
            outcome = EditOutcome::NoRecord;
            return false;
        }
        // Must come before numbers(): queueGames reads the highest number after this renumbering,
        // and releaseGames sets zeros that this step would overwrite if it ran later.
        if (!updateById(QStringLiteral("T_KOSchema"), QStringLiteral("gameseq"), numbered(shownIds)))
            return false;
        const auto v = numbers();
        if (!v || !updateById(QStringLiteral("T_KOSchema"), QStringLiteral("gameseq"), *v))
            return false;
        outcome = EditOutcome::Done;
        return true;
    });
    return outcome;
}

}  // namespace

EditOutcome queueGames(const Scope& scope, const QVector<qint32>& shownIds, const QVector<qint32>& ids)
{
    return editOrder(shownIds, ids, [&]() -> std::optional<QVector<QPair<qint32, QVariant>>> {
        QString sql = QStringLiteral("SELECT coalesce(max(gameseq), 0) FROM T_KOSchema WHERE Pokalanid = ?");
        QVariantList values{scope.pokalanid};
        if (!wholeTournament(scope)) {
            sql += QStringLiteral(" AND Rundenid = ?");
            values << scope.rundenid;
        }
        // max over no rows is NULL, which coalesce turns into 0, so the first queued game gets 1.
        // With 5, 9, 2 shown and nothing higher in the scope the top is 3, and two added games get
        // 4 and 5.
        const QVariant top = Db::scalar(sql, values);
        if (!top.isValid())
            return std::nullopt;
        qint64 next = top.toLongLong();
        QVector<QPair<qint32, QVariant>> v;
        for (qint32 id : ids)
            v.append({id, ++next});
        return v;
    });
}

EditOutcome releaseGames(const QVector<qint32>& shownIds, const QVector<qint32>& ids)
{
    return editOrder(shownIds, ids, [&]() -> std::optional<QVector<QPair<qint32, QVariant>>> {
        // The remaining games keep their numbers, so a gap is left: releasing 9 from 5, 9, 2
        // leaves 5 at 1 and 2 at 3. The next stored order closes it.
        QVector<QPair<qint32, QVariant>> zero;
        for (qint32 id : ids)
            zero.append({id, 0});
        return zero;
    });
}

}  // namespace kordavin::playorder
