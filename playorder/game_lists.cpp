/*
 * Reads T_KOSchema and turns it into the rows of two lists: the queued games still to be finished,
 * and the pairings of one round. orderedGameList makes two passes over the table: the first notes
 * which game feeds which slot, the second builds the rows and fills slots without a player from
 * those notes. pairingsOverview needs one pass and puts a separator between groups. Neither
 * reports a failed read: the loops are skipped and the caller gets the same empty list as when
 * there are no games.
 */
#include "playorder/game_lists.h"

#include "foundation/db.h"
#include "foundation/games_to_play.h"
#include "foundation/mod_language.h"

#include <QHash>

namespace kordavin::playorder {

using kdb::Db;

namespace {

// Two empty names give a single blank, not an empty string, so a test for a missing player has to
// trim first.
QString fullName(const QString& nachname, const QString& vorname) { return nachname + QLatin1Char(' ') + vorname; }

// Loads the names of all rounds at once, so that the game loop needs no query per row. insert
// replaces an earlier entry: if a Rundenid occurs twice, the row with the higher id gives the
// name.
QHash<qint32, QString> roundNames(qint32 pokalanid)
{
    QHash<qint32, QString> names;
    auto rows = Db::query(QStringLiteral("SELECT Rundenid, Rundenbezeichnung FROM Pokalanrunden WHERE Pokalanid = ? "
                                         "ORDER BY Rundenid, id"),
                          {pokalanid});
    while (rows && rows->next())
        names.insert(qint32(rows->value(0).toLongLong()), rows->value(1).toString());
    return names;
}

// Appends the values in the order of the placeholders in the returned text: tournament 7 and round
// 3 append 7, then 3. Each call appends, so each query needs a list of its own, and these
// placeholders must come first in it.
QString scopeFilter(const Scope& scope, QVariantList& values)
{
    values << scope.pokalanid;
    if (wholeTournament(scope))
        return QStringLiteral("Pokalanid = ?");
    values << scope.rundenid;
    return QStringLiteral("Pokalanid = ? AND Rundenid = ?");
}

}  // namespace

QString roundNameOf(qint32 pokalanid, qint32 rundenid)
{
    return Db::scalar(QStringLiteral("SELECT Rundenbezeichnung FROM Pokalanrunden WHERE Pokalanid = ? AND "
                                     "Rundenid = ? ORDER BY id"),
                      {pokalanid, rundenid})
        .toString();
}

QVector<ListedGame> orderedGameList(const Scope& scope)
{
    QVector<ListedGame> out;
    const QHash<qint32, QString> names = roundNames(scope.pokalanid);

    // Which game feeds which slot: the last game read of each link stands.
    QHash<QString, QVector<ShownName>> byWinner, byLoser;
    {
        QVariantList values;
        const QString where = scopeFilter(scope, values);
        auto rows = Db::query(QStringLiteral("SELECT Rundenid, Nachname1, Vorname1, Nachname2, Vorname2, "
                                             "Spielid_Gewinner, Spielid_Verlierer FROM T_KOSchema WHERE %1 "
                                             "AND (Spielid_Gewinner <> '' OR Spielid_Verlierer <> '') ORDER BY id")
                                  .arg(where),
                              values);
        while (rows && rows->next()) {
            // The link texts lack the round, so it is put in front: link 2-5-1 in round 3 becomes
            // 3/2-5-1, meaning group 2, game 5, slot 1. The lookup below builds its key in the
            // same form, and a link therefore reaches only slots of its own round.
            const QString r = rows->value(0).toString() + QLatin1Char('/');
            // Its players one under the other; a slot not filled yet shows
            // no line.
            QVector<ShownName> players;
            // 1 and 3 are the columns of the two surnames; the first name follows each.
            for (const int at : {1, 3})
                if (const QString name = fullName(rows->value(at).toString(), rows->value(at + 1).toString());
                    !name.trimmed().isEmpty())
                    players.append({{}, rows->value(at).toString(), rows->value(at + 1).toString(), {}});
            // feeding writes its sign to the front entry, so the list must not be empty even when
            // neither player is known yet.
            if (players.isEmpty())
                players.append(ShownName{});
            const QString w = rows->value(5).toString(), l = rows->value(6).toString();
            // Works on a copy because one game can feed two slots, its winner to one and its loser
            // to another, each with its own sign. Only the first name gets the sign.
            const auto feeding = [&](const QString& sign) {
                QVector<ShownName> feed = players;
                feed.front().prefix = sign;
                return feed;
            };
            if (!w.isEmpty())
                byWinner.insert(r + w, feeding(QStringLiteral("S: ")));
            if (!l.isEmpty())
                byLoser.insert(r + l, feeding(QStringLiteral("V: ")));
        }
    }

    const QString circa = mod_language::text(QStringLiteral("txt_circa"), QStringLiteral("ca.")).trimmed();
    const QString noMachine = mod_language::text(QStringLiteral("txt_keineangabe"), QStringLiteral("keine Angabe"));
    QVariantList values;
    const QString where = scopeFilter(scope, values);
    // Takes games that are queued, have not ended and have at least one player with an id above 0;
    // the other slot may still be open. The planned start decides the order before gameseq does,
    // and id settles what is left, so that equal rows keep a fixed order.
    auto rows = Db::query(QStringLiteral("SELECT id, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, Nachname1, "
                                         "Vorname1, Nachname2, Vorname2, Beginn, schedule, Automat, refname "
                                         "FROM T_KOSchema WHERE %1 AND gameseq <> 0 AND Ende = '00:00:00' "
                                         "AND (Spielerid1 > 0 OR Spielerid2 > 0) AND %2 "
                                         "ORDER BY schedule, gameseq, Gruppe DESC, Spielid, id")
                              .arg(where, neededGameCondition()),
                          values);
    // Grows in step with out: entry i of both describes the same game. A row added to one must be
    // added to the other, since withoutByeGames gets the two together.
    QVector<LinkedGame> listed;
    while (rows && rows->next()) {
        ListedGame g;
        g.id = qint32(rows->value(0).toLongLong());
        const qint32 rundenid = qint32(rows->value(1).toLongLong());
        const QString gruppe = rows->value(2).toString(), spielid = rows->value(3).toString();
        const qint32 p[2] = {qint32(rows->value(4).toLongLong()), qint32(rows->value(5).toLongLong())};
        QString player[2] = {fullName(rows->value(6).toString(), rows->value(7).toString()),
                             fullName(rows->value(8).toString(), rows->value(9).toString())};
        // For slot 0 the names are in columns 6 and 7, for slot 1 in 8 and 9. A feeding game may
        // replace them below.
        for (int s = 0; s < 2; ++s)
            g.names[s] = {{{}, rows->value(6 + 2 * s).toString(), rows->value(7 + 2 * s).toString(), {}}};
        // Once a game has begun, the time column shows its machine. Before that it shows the
        // planned start behind the circa sign, or the sign alone when no start is planned.
        if (isSetTime(rows->value(10).toString())) {
            // A game begun without a machine stores no machine name.
            g.timeText = rows->value(12).toString();
            if (g.timeText.isEmpty())
                g.timeText = noMachine;
        } else {
            const QString sched = rows->value(11).toString();
            g.timeText = isSetTime(sched) ? circa + QLatin1Char(' ') + shownTime(timeSeconds(sched)) : circa;
        }
        // Only a slot whose player id is below 1 is looked up. As the query asks for one id above
        // 0, that is at most one slot per game.
        for (int s = 0; s < 2; ++s) {
            if (p[s] >= 1)
                continue;
            // Slots count from 1 in the links, hence s + 1.
            const QString key = QStringLiteral("%1/%2-%3-%4").arg(rundenid).arg(gruppe, spielid).arg(s + 1);
            const QVector<ShownName>* feed = nullptr;
            // A winner's link goes before a loser's if both lead to the same slot. The pointer
            // into the hash stays valid because neither hash changes any more.
            if (const auto w = byWinner.constFind(key); w != byWinner.cend())
                feed = &*w;
            else if (const auto l = byLoser.constFind(key); l != byLoser.cend())
                feed = &*l;
            // Text and names are replaced together so that the cell's two forms agree. Without a
            // feeding game, the slot keeps the names stored in its own row.
            if (feed) {
                player[s] = namesText(*feed, kSlotSeparator);
                g.names[s] = *feed;
            }
        }
        g.player1 = player[0];
        g.player2 = player[1];
        g.referee = rows->value(13).toString();
        g.round = names.value(rundenid);
        out << g;
        listed << LinkedGame{rundenid, gruppe.toInt(), spielid.toInt(), p[0], p[1], false, {}, {}};
    }
    // Nobody plays a game that a bye decides: the list leaves it out.
    return withoutByeGames(scope.pokalanid, out, listed);
}

QVector<PairingRow> pairingsOverview(const Scope& round)
{
    QVector<PairingRow> out;
    auto rows = Db::query(QStringLiteral("SELECT Gruppe, Spielerid1, Spielerid2, Nachname1, Vorname1, Setzung1, "
                                         "Teamk1, Nachname2, Vorname2, Setzung2, Teamk2 FROM T_KOSchema "
                                         "WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid1 <> 0 AND %1 "
                                         "ORDER BY Gruppe, Spielid, id")
                              .arg(neededGameCondition()),
                          {round.pokalanid, round.rundenid});
    // Puts the seed in brackets behind the name: 3 adds " (3)". Only 99 is left out; an empty seed
    // reads as 0 and shows as " (0)".
    auto playerText = [](const QString& nn, const QString& vn, const QVariant& seed) {
        QString t = fullName(nn, vn);
        if (seed.toInt() != 99)
            t += QStringLiteral(" (%1)").arg(seed.toInt());
        return t;
    };
    // first makes the first row open a group even if its number is 0, the value previous starts
    // with. shown holds the separator back until a pairing is out, so the list does not begin with
    // an empty row.
    bool first = true, shown = false;
    int previous = 0, number = 0;
    while (rows && rows->next()) {
        const int gruppe = rows->value(0).toInt();
        if (first || gruppe != previous) {
            number = 0;
            if (shown)
                out << PairingRow{0, 0, {}, {}, {}, {}, true};
            previous = gruppe;
            first = false;
        }
        // Counts before the test below, so a pairing left out still uses up its number: if the
        // second of three is left out, the list shows 1 and 3.
        ++number;
        // Left out only when both ids are -1 or lower; 12 against -1 is shown, and so is -1
        // against 0.
        if (rows->value(1).toLongLong() > -1 || rows->value(2).toLongLong() > -1) {
            shown = true;
            out << PairingRow{gruppe,
                              number,
                              playerText(rows->value(3).toString(), rows->value(4).toString(), rows->value(5)),
                              rows->value(6).toString(),
                              playerText(rows->value(7).toString(), rows->value(8).toString(), rows->value(9)),
                              rows->value(10).toString(),
                              false};
        }
    }
    return out;
}

}  // namespace kordavin::playorder
