/*
 * Passes over stored games that nobody needs to play: second finals through an SQL condition, bye
 * games by following links in memory. decides first answers what the listed games show by
 * themselves, then asks the database whether a bye is still open, and only then loads games and
 * builds a ByeRule. The rule turns the link texts into numeric slot keys once, in its constructor;
 * slotGetsBye walks back from a slot to the games that feed it and keeps its answers in memo_.
 */
#include "games_to_play.h"

#include "foundation/db.h"

namespace kordavin {

// Both links of the final must name the row's two slots: for Gruppe 1, Spielid 3 they are "1-3-1"
// and "1-3-2". In SQLite || binds tighter than =, so the joined text is compared as a whole. The
// inner table has its own alias, so the default row name still means the outer row.
QString neededGameCondition(const QString& row)
{
    // Only a game without links of its own can be a second final: the links
    // are compared first, so the look-up of the final runs for few games.
    return QStringLiteral("NOT (%1.Spielid_Gewinner = '' AND %1.Spielid_Verlierer = '' AND EXISTS (SELECT 1 FROM "
                          "T_KOSchema sf_final WHERE sf_final.Pokalanid = %1.Pokalanid AND sf_final.Rundenid = "
                          "%1.Rundenid AND sf_final.Spielid_Gewinner = %1.Gruppe || '-' || %1.Spielid || '-1' AND "
                          "sf_final.Spielid_Verlierer = %1.Gruppe || '-' || %1.Spielid || '-2' AND NOT "
                          "(sf_final.Ende <> '00:00:00' AND sf_final.Games2 > sf_final.Games1)))")
        .arg(row);
}

namespace {

constexpr qint32 kByeId = -1;

// A game and a slot of it (0 for the game itself) as one number.
qint64 slotKey(qint32 rundenid, qint64 gruppe, qint64 spielid, int slot)
{
    // Below the round, Gruppe takes 16 bits, Spielid 14 and the slot 2: Gruppe 1, Spielid 3, slot
    // 2 gives 65536 + 12 + 2 = 65550 in the low half. Keys stay distinct up to Gruppe 65535 and
    // Spielid 16383.
    return (qint64(rundenid) << 32) | ((gruppe & 0xFFFF) << 16) | ((spielid & 0x3FFF) << 2) | slot;
}

// The slot a link "<sheet>-<game>-<slot>" names, -1 for anything else.
qint64 linkKey(qint32 rundenid, const QString& link)
{
    qint64 part[3] = {0, 0, 0};
    int at = 0;
    bool digits = false;
    for (QChar c : link) {
        if (c == QLatin1Char('-')) {
            // Each dash needs digits before it, and a third dash is refused before part is indexed
            // past its end.
            if (!digits || ++at > 2)
                return -1;
            digits = false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && part[at] < 100000) {
            // The limit above keeps a part below 1000000, so a long run of digits cannot overflow.
            part[at] = part[at] * 10 + (c.unicode() - '0');
            digits = true;
        } else {
            return -1;
        }
    }
    if (at != 2 || !digits || (part[2] != 1 && part[2] != 2))
        return -1;
    return slotKey(rundenid, part[0], part[1], int(part[2]));
}

}  // namespace

// games_ is declared first and so filled first; the other sizes come from it, not from the moved
// parameter. memo_ has two entries a game, one for each slot.
ByeRule::ByeRule(QVector<LinkedGame> games)
    : games_(std::move(games)), winnerTo_(games_.size(), -1), loserTo_(games_.size(), -1), memo_(games_.size() * 2, 0)
{
    index_.reserve(games_.size());
    for (int i = 0; i < games_.size(); ++i) {
        const LinkedGame& g = games_[i];
        index_.insert(slotKey(g.rundenid, g.gruppe, g.spielid, 0), i);
        winnerTo_[i] = linkKey(g.rundenid, g.winnerLink);
        loserTo_[i] = linkKey(g.rundenid, g.loserLink);
        if (winnerTo_[i] >= 0)
            feeders_[winnerTo_[i]] << i;
        // A game whose links both name one slot is listed there once.
        if (loserTo_[i] >= 0 && loserTo_[i] != winnerTo_[i])
            feeders_[loserTo_[i]] << i;
    }
}

QVector<bool> ByeRule::decides(qint32 pokalanid, const QVector<LinkedGame>& listed)
{
    QVector<bool> out(listed.size(), false);
    QVector<qint32> waiting;
    for (int i = 0; i < listed.size(); ++i) {
        const LinkedGame& g = listed[i];
        out[i] = g.spielerid1 == kByeId || g.spielerid2 == kByeId;
        if (!out[i] && (g.spielerid1 == 0 || g.spielerid2 == 0) && !waiting.contains(g.rundenid))
            waiting << g.rundenid;
    }
    if (waiting.isEmpty())
        return out;

    // Without a bye in a game that has not ended, no bye is left to send.
    QStringList marks;
    // The order must match the marks: Pokalanid first, then the rounds.
    QVariantList values{pokalanid};
    for (qint32 r : std::as_const(waiting)) {
        marks << QStringLiteral("?");
        values << r;
    }
    const QString rounds = QStringLiteral(" FROM T_KOSchema WHERE Pokalanid = ? AND Rundenid IN (%1) AND "
                                          "Ende = '00:00:00' AND ")
                               .arg(marks.join(QLatin1Char(',')));
    // The text in rounds stands twice in this statement, so its values are bound twice; LIMIT 1
    // ends the count at the first bye.
    if (kdb::Db::scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1") + rounds +
                            QStringLiteral("Spielerid1 = -1 UNION ALL SELECT 1") + rounds +
                            QStringLiteral("Spielerid2 = -1 LIMIT 1)"),
                        values + values, 0)
            .toInt() == 0)
        return out;
    // A game with two players, or one that has ended, sends no bye on.
    auto rows = kdb::Db::query(QStringLiteral("SELECT Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, "
                                              "Spielid_Gewinner, Spielid_Verlierer") +
                                   rounds +
                                   QStringLiteral("(Spielerid1 <= 0 OR Spielerid2 <= 0) ORDER BY id"),
                               values);
    QVector<LinkedGame> games;
    bool anyBye = false;
    // A failed query leaves games empty, and the result stays at what the listed games showed by
    // themselves.
    while (rows && rows->next()) {
        LinkedGame g{qint32(rows->value(0).toLongLong()),
                     rows->value(1).toInt(),
                     rows->value(2).toInt(),
                     qint32(rows->value(3).toLongLong()),
                     qint32(rows->value(4).toLongLong()),
                     false,
                     rows->value(5).toString(),
                     rows->value(6).toString()};
        anyBye = anyBye || g.spielerid1 == kByeId || g.spielerid2 == kByeId;
        games << g;
    }
    if (!anyBye)
        return out;
    const ByeRule rule(std::move(games));
    // A listed game that was not loaded gets index -1, which slotGetsBye answers with false.
    for (int i = 0; i < listed.size(); ++i)
        if (!out[i])
            out[i] = rule.decidedByBye(rule.indexOf(listed[i].rundenid, listed[i].gruppe, listed[i].spielid));
    return out;
}

int ByeRule::indexOf(qint32 rundenid, int gruppe, int spielid) const
{
    return index_.value(slotKey(rundenid, gruppe, spielid, 0), -1);
}

QVector<int> ByeRule::feeders(int game, int slot) const
{
    if (game < 0 || game >= games_.size())
        return {};
    const LinkedGame& g = games_[game];
    return feeders_.value(slotKey(g.rundenid, g.gruppe, g.spielid, slot));
}

bool ByeRule::slotGetsBye(int game, int slot) const
{
    if (game < 0 || game >= games_.size() || (slot != 1 && slot != 2))
        return false;
    signed char& known = memo_[2 * game + slot - 1];
    if (known >= 2)
        return known == 3;
    if (known == 1)
        return false;  // links that run in a circle send nobody
    const LinkedGame& g = games_[game];
    const qint32 held = slot == 1 ? g.spielerid1 : g.spielerid2;
    bool bye = held == kByeId;
    if (held == 0) {
        // Marked before the recursion, so that a walk that comes back to this slot stops instead
        // of going round forever.
        known = 1;
        const qint64 target = slotKey(g.rundenid, g.gruppe, g.spielid, slot);
        for (int f : feeders(game, slot)) {
            // A game that has ended has sent on what it sends.
            if (games_[f].ended)
                continue;
            const bool bye1 = slotGetsBye(f, 1), bye2 = slotGetsBye(f, 2);
            // With a player against a bye, the loser's slot gets the bye and the winner's does
            // not; where both links name this slot, the winner's rule is used.
            if (winnerTo_[f] == target ? bye1 && bye2 : bye1 || bye2) {
                bye = true;
                break;
            }
        }
    }
    memo_[2 * game + slot - 1] = bye ? 3 : 2;
    return bye;
}

}  // namespace kordavin
