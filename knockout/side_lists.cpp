/*
 * Builds the rows shown beside a bracket, each list from its own database reads. Flags of the
 * sheet kind and the round's settings pick the SQL conditions and the parts of the text.
 * Conditions and bound values are collected side by side, so both must grow in the same order. A
 * query that gives no result leaves its part of the list empty, and no error reaches the caller.
 * Nothing is kept between calls, and only markCoinPaid writes.
 */
#include "knockout/side_lists.h"

#include "foundation/db.h"
#include "foundation/games_to_play.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"

namespace kordavin::knockout {

using kdb::Db;

namespace {

QString gameWord()
{
    const QString t = state().texts.TxtGame;
    return t.isEmpty() ? QStringLiteral("Spiel") : t;
}

// Sheet numbers of 1 or less add nothing: game 3 on sheet 21 reads "3/21", on sheet 1 just "3".
QString gameNumber(int spielid, int gruppe)
{
    QString s = QString::number(spielid);
    if (gruppe > 1)
        s += QLatin1Char('/') + QString::number(gruppe);
    return s;
}

QString hhmm(const QString& hms) { return formatClockText(hms); }

// Reads the columns by position, so a change to kCandidateColumns must be made here as well. A
// lostgame or refgame of 0 leaves its text empty, and showSheet decides for both whether the sheet
// follows the game number.
RefereeRow candidateFrom(const kdb::Rows& r, const QString& currentRound, bool showSheet)
{
    // columns: Spielerid, Nachname, Vorname, lostgame, losttime, lostraster, refgame, refraster, refround
    RefereeRow row;
    row.spielerid = r.value(0).toInt();
    row.person.surname = r.value(1).toString();
    row.person.given = r.value(2).toString();
    row.name = row.person.text();
    const auto number = [&](int game, int raster) {
        return showSheet ? gameNumber(game, raster) : QString::number(game);
    };
    const int lostgame = r.value(3).toInt();
    if (lostgame > 0)
        row.lost = hhmm(r.value(4).toString()) + QStringLiteral("  ") + gameWord() + QLatin1Char(' ')
                   + number(lostgame, r.value(5).toInt()) + QLatin1Char(' ');
    const int refgame = r.value(6).toInt();
    if (refgame > 0) {
        row.referee = gameWord() + QLatin1Char(' ') + number(refgame, r.value(7).toInt());
        const QString round = r.value(8).toString();
        // The round is added only when its name differs from that of the sheet's round and is not
        // blank; it is cut to 15 characters.
        if (round != currentRound && !round.trimmed().isEmpty())
            row.referee += QStringLiteral(" (") + round.left(15) + QLatin1Char(')');
    }
    return row;
}

// The order is fixed by the indexes in candidateFrom. The query over other rounds appends Rundenid
// behind these nine, where it is read as column 9.
const char* const kCandidateColumns =
    "s.Spielerid, s.Nachname, s.Vorname, s.lostgame, s.losttime, s.lostraster, s.refgame, s.refraster, s.refround";

}  // namespace

QVector<FreeMachineRow> freeMachines(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind)
{
    QString where = QStringLiteral("Pokalanid = ?");
    QVariantList v{sheet.pokalanId};
    // With spielg set the tournament condition stands alone. Otherwise exactly one narrower
    // condition joins it, and the group case does not test the round as well.
    if (!settings.spielg) {
        if (kind.machinesByGroup && settings.spielgg && settings.gruppen > 0) {
            where += QStringLiteral(" and Gruppe = ?");
            v << sheet.gruppe;
        } else {
            where += QStringLiteral(" and Rundenid = ?");
            v << sheet.rundenId;
        }
    }
    QVector<FreeMachineRow> out;
    if (auto r = Db::query(QStringLiteral("select id, Automatenid, Automatenbezeichnung from T_Automaten where %1 and "
                                          "frei <> 0 order by Automatenbezeichnung collate GERMAN, id")
                               .arg(where),
                           v))
        while (r->next())
            out.append({r->value(0).toLongLong(), r->value(1).toInt(), r->value(2).toString()});
    return out;
}

QVector<NextGameRow> nextGames(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind)
{
    const bool wholeTournament = kind.nextGames == NextGamesScope::Tournament;
    QString where = QStringLiteral("Pokalanid = ?");
    QVariantList v{sheet.pokalanId};
    if (kind.nextGames == NextGamesScope::Sheet) {
        where += QStringLiteral(" and Rundenid = ? and Gruppe = ?");
        v << sheet.rundenId << sheet.gruppe;
    } else if (kind.nextGames == NextGamesScope::Round) {
        where += QStringLiteral(" and Rundenid = ?");
        v << sheet.rundenId;
    }
    if (kind.nextGamesKnownOnly)
        where += QStringLiteral(" and (Spielerid1 > 0 or Spielerid2 > 0)");
    where += QStringLiteral(" and ") + neededGameCondition();
    // Equal gameseq values put the higher sheet number first, so sheet 21 comes before 20 and 61
    // before 60; Spielid and id settle what is still tied and keep the order the same between
    // reads.
    const QString order = kind.nextGamesBySchedule ? QStringLiteral("schedule, gameseq, Gruppe desc, Spielid, id")
                                                   : QStringLiteral("gameseq, Gruppe desc, Spielid, id");
    QString circa = state().texts.TxtCirca.trimmed();
    if (circa.isEmpty())
        circa = QStringLiteral("ca.");
    // The side marks of the two 64-place sheets.
    QString winnersMark, losersMark;
    if (kind.winnersSheet > 0) {
        winnersMark = engineText(QStringLiteral("txt_SR:"));
        losersMark = engineText(QStringLiteral("txt_VR:"));
    }
    QVector<NextGameRow> out;
    // Gets one entry for each entry of out, in the same order, so that withoutByeGames is given
    // the players of a row, which NextGameRow itself does not carry.
    QVector<LinkedGame> listed;
    // A game waits here when it has a play-order number and neither a start nor an end time;
    // 00:00:00 stands for no time yet.
    if (auto r = Db::query(QStringLiteral("select id, Rundenid, Gruppe, Spielid, schedule, Spielerid1, Spielerid2 "
                                          "from T_KOSchema where %1 and gameseq <> 0 and Beginn = '00:00:00' and "
                                          "Ende = '00:00:00' order by %2")
                               .arg(where, order),
                           v)) {
        while (r->next()) {
            NextGameRow row;
            row.id = r->value(0).toLongLong();
            row.rundenId = r->value(1).toInt();
            row.gruppe = r->value(2).toInt();
            row.spielid = r->value(3).toInt();
            LinkedGame game;
            game.rundenid = row.rundenId;
            game.gruppe = row.gruppe;
            game.spielid = row.spielid;
            game.spielerid1 = r->value(5).toInt();
            game.spielerid2 = r->value(6).toInt();
            listed << game;
            QString text;
            // Only a tournament-wide list mixes rounds, so only there the round's name, cut to 10
            // characters, leads the text.
            if (wholeTournament)
                text = settings.roundName(row.rundenId).left(10) + QLatin1Char(' ');
            if (kind.winnersSheet > 0)
                text += (row.gruppe == kind.winnersSheet ? winnersMark : losersMark) + QLatin1Char(' ');
            text += gameWord() + QLatin1Char(' ')
                    + (kind.gameNumbersShowSheet ? gameNumber(row.spielid, row.gruppe) : QString::number(row.spielid))
                    + QLatin1Char(' ') + circa + QLatin1Char(' ') + hhmm(r->value(4).toString());
            row.text = text;
            out.append(row);
        }
    }
    // Nobody plays a game that a bye decides: it is not a next game.
    return withoutByeGames(sheet.pokalanId, out, listed);
}

QVector<RefereeRow> refereeCandidates(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind)
{
    QVector<RefereeRow> out;
    const QString current = settings.roundName(sheet.rundenId);
    // Free means neither playing nor refereeing. The sheet's group is bound only under
    // refereesByGroup, so refereeGroupCondition has to bring a placeholder in exactly that case.
    QString where = QStringLiteral("s.Pokalanid = ? and s.Rundenid = ? and s.playing = 0 and s.refing = 0");
    QVariantList v{sheet.pokalanId, sheet.rundenId};
    where += refereeGroupCondition(kind, QStringLiteral("s.Gruppe"));
    if (kind.refereesByGroup)
        v << sheet.gruppe;
    if (auto r = Db::query(QStringLiteral("select %1 from T_Spieler s where %2 order by %3")
                               .arg(QLatin1String(kCandidateColumns), where, refereeCandidateOrder(QStringLiteral("s."))),
                           v))
        while (r->next())
            out.append(candidateFrom(*r, current, kind.gameNumbersShowSheet));
    if (kind.otherRoundsOnlyWhenLending && !settings.refall)
        return out;

    // Every other round that lends its players, with its free players; a
    // lending round without free players still shows its heading.
    QVector<qint32> lending;
    // Read apart from the players, because this list fixes the order of the round blocks and keeps
    // rounds in which nobody is free.
    if (auto r = Db::query("select Rundenid from Pokalanrunden where Pokalanid = ? and refall <> 0 and Rundenid <> ? "
                           "order by Rundenid, id",
                           {sheet.pokalanId, sheet.rundenId}))
        while (r->next())
            lending << r->value(0).toInt();
    if (lending.isEmpty())
        return out;
    if (auto r = Db::query(
            QStringLiteral("select %1, s.Rundenid from T_Spieler s join Pokalanrunden pr on pr.Pokalanid = s.Pokalanid "
                           "and pr.Rundenid = s.Rundenid where s.Pokalanid = ? and pr.refall <> 0 and s.Rundenid <> ? "
                           "and s.playing = 0 and s.refing = 0 order by s.Rundenid, %2")
                .arg(QLatin1String(kCandidateColumns), refereeCandidateOrder(QStringLiteral("s."))),
            {sheet.pokalanId, sheet.rundenId})) {
        // One query serves all lending rounds, and the hash groups its rows by round while keeping
        // their order within it. A round missing from the hash yields an empty list from value().
        QHash<qint32, QVector<RefereeRow>> rows;
        while (r->next())
            rows[r->value(9).toInt()].append(candidateFrom(*r, current, kind.otherRoundRowsShowSheet));
        for (qint32 rid : lending) {
            RefereeRow sep;
            sep.kind = RefereeRow::Kind::Separator;
            out.append(sep);
            RefereeRow head;
            head.kind = RefereeRow::Kind::Heading;
            head.name = QStringLiteral("- ") + settings.roundName(rid) + QStringLiteral(" -");
            out.append(head);
            out += rows.value(rid);
        }
    }
    return out;
}

// A player is listed while ewbezahlt is 0 and T_Tabelle holds a row for him in this round. His
// games are the legs of both sides in each game he stands in that has nocharge 0; without such a
// game coalesce turns the null sum into 0.
QVector<CoinRow> coinList(qint32 pokalanId, qint32 rundenId, const RoundSettings& settings)
{
    QVector<CoinRow> out;
    auto r = Db::query(
        "select s.id, s.Spielerid, s.Nachname, s.Vorname, coalesce((select sum(k.Games1 + k.Games2) from T_KOSchema k "
        "where k.Pokalanid = s.Pokalanid and k.Rundenid = s.Rundenid and k.nocharge = 0 and (k.Spielerid1 = "
        "s.Spielerid or k.Spielerid2 = s.Spielerid)), 0) from T_Spieler s where s.Pokalanid = ? and s.Rundenid = ? "
        "and s.ewbezahlt = 0 and exists (select 1 from T_Tabelle t where t.Pokalanid = s.Pokalanid and t.Rundenid = "
        "s.Rundenid and t.Spielerid = s.Spielerid) order by s.Nachname collate GERMAN, s.Vorname collate GERMAN, s.id",
        {pokalanId, rundenId});
    if (!r)
        return out;
    while (r->next()) {
        CoinRow row;
        row.id = r->value(0).toLongLong();
        row.spielerid = r->value(1).toInt();
        row.person = {{}, r->value(2).toString(), r->value(3).toString(), {}};
        row.name = row.person.text();
        row.games = r->value(4).toInt();
        // The amount is charged in proportion, not by whole blocks: with ewspiele 2 and ewbetrag
        // 1.00, 7 games cost 3.50. An ewspiele of 0 gives 0 and avoids the division.
        row.amount = settings.ewspiele > 0 ? double(row.games) / double(settings.ewspiele) * settings.ewbetrag : 0.0;
        row.amountText = formatMoney(row.amount);
        out.append(row);
    }
    return out;
}

// Settled is stored as -1. Since coinList asks for ewbezahlt = 0, the player is gone from the list
// at its next read.
ActionResult markCoinPaid(qint64 tSpielerId)
{
    return updateExisting(QStringLiteral("update T_Spieler set ewbezahlt = -1 where id = ?"), {tSpielerId});
}

}  // namespace kordavin::knockout
