/*
 * Enters players into a round, takes them out again and places latecomers in a bracket slot or a
 * group. Each entry is a row of T_Spieler holding a copy of the player's names, club and team, so
 * later changes to the master row do not reach it by themselves. Registration and take-over share
 * one path, enterPlayers, and differ in the seed and the entry fee they hand it. The late entries
 * first test the player and the target, then write the entrant row and the game or group row in
 * one transaction. Refusals travel as an Outcome with a name and a number, which outcomeMessage
 * turns into the text for the user.
 */
#include "registration/entrants.h"

#include "foundation/bracket_slot.h"
#include "foundation/db.h"
#include "foundation/german_collation.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "masterdata/master_rows.h"
#include "masterdata/players.h"

namespace kordavin::registration {

using kdb::Db;

namespace {

// The order matches the placeholders: a statement using these values must ask for Pokalanid first
// and Rundenid second.
QVariantList roundValues(const RoundKey& r) { return {r.pokalanid, r.rundenid}; }

// Asks the database at each call, so a player picked twice in one selection is found the second
// time, after his first row was inserted.
bool entrantExists(const RoundKey& round, qint64 playerId)
{
    return Db::scalar(QStringLiteral("select count(*) from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? "
                                     "AND Spielerid = ?"),
                      {round.pokalanid, round.rundenid, playerId}, 0)
               .toLongLong() > 0;
}

// Tells whether one more entrant would exceed the limit of the mode. A mode without a limit gives
// false and the entrants are not even counted.
bool roundIsFull(const RoundKey& round, const QString& modus)
{
    const std::optional<int> limit = fieldLimit(modus);
    // The test is for the state before the new entry: with a limit of 32, a count of 31 lets one
    // more in and a count of 32 does not.
    return limit && entrantCount(round) >= *limit;
}

// Writes one T_Spieler row. An optional column that is switched off is not named in the statement
// at all, so it gets its database default; with withSeed false the value in c.Setzung is ignored.
bool insertEntrant(const RoundKey& round, const PlayerCopy& c, bool withSeed, bool withPass,
                   std::optional<int> gruppe = std::nullopt)
{
    QString cols = QStringLiteral("Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Vereinsid, Verein, "
                                  "Vereink, Teamid, Team, Teamk");
    // Column list and value list grow in step: whoever adds a column to one must add its value at
    // the same place in the other.
    QVariantList v{round.pokalanid, round.rundenid, c.Spielerid, c.Nachname, c.Vorname, c.Vereinsid,
                   c.Verein, c.Vereink, c.Teamid, c.Team, c.Teamk};
    if (withSeed) {
        cols += QStringLiteral(", Setzung");
        v << c.Setzung;
    }
    if (withPass) {
        cols += QStringLiteral(", passnr");
        v << c.passnr;
    }
    if (gruppe) {
        cols += QStringLiteral(", Gruppe");
        v << *gruppe;
    }
    // One placeholder for each value, counted from the list itself: 11 for the base columns, 13
    // with seed and pass number.
    QStringList marks;
    for (int i = 0; i < v.size(); ++i)
        marks << QStringLiteral("?");
    return Db::exec(QStringLiteral("Insert into T_Spieler(") + cols + QStringLiteral(") values(") +
                        marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                    v);
}

// The sheet number of a game of the round in which the player stands, if any.
std::optional<int> bracketSheetOf(const RoundKey& round, qint64 playerId)
{
    auto rows = Db::query(QStringLiteral("select Gruppe from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? "
                                         "AND (Spielerid1 = ? OR Spielerid2 = ?) ORDER BY Gruppe, Spielid"),
                          {round.pokalanid, round.rundenid, playerId, playerId});
    // Each row overwrites the one before, so with several games the last in the sort order counts:
    // a player on sheets 1 and 3 gives 3. No value means that no row was read.
    std::optional<int> found;
    if (rows)
        while (rows->next())
            found = rows->value(0).toInt();
    return found;
}

// The group of the round in which the player stands, read from T_Gruppen and not from the Gruppe
// column of his entrant row. With several rows the highest group number wins.
std::optional<int> groupOf(const RoundKey& round, qint64 playerId)
{
    auto rows = Db::query(QStringLiteral("select Gruppe from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ? "
                                         "AND Spielerid = ? ORDER BY Gruppe, Pos"),
                          {round.pokalanid, round.rundenid, playerId});
    std::optional<int> found;
    if (rows)
        while (rows->next())
            found = rows->value(0).toInt();
    return found;
}

// Reads by column name because its callers select all columns of T_Spieler; the order of the
// columns in the table therefore does not matter.
PlayerCopy copyFromRow(const kdb::Rows& r)
{
    PlayerCopy c;
    c.Spielerid = kdb::int32Of(r.value(QStringLiteral("Spielerid")));
    c.Nachname = kdb::textOf(r.value(QStringLiteral("Nachname")));
    c.Vorname = kdb::textOf(r.value(QStringLiteral("Vorname")));
    c.Vereinsid = kdb::int32Of(r.value(QStringLiteral("Vereinsid")));
    c.Verein = kdb::textOf(r.value(QStringLiteral("Verein")));
    c.Vereink = kdb::textOf(r.value(QStringLiteral("Vereink")));
    c.Teamid = kdb::int32Of(r.value(QStringLiteral("Teamid")));
    c.Team = kdb::textOf(r.value(QStringLiteral("Team")));
    c.Teamk = kdb::textOf(r.value(QStringLiteral("Teamk")));
    // Null has to be tested before the conversion: toInt turns a null value into 0, which could
    // not be told from a stored 0.
    c.Setzung = r.value(QStringLiteral("Setzung")).isNull() ? kNoSeed : r.value(QStringLiteral("Setzung")).toInt();
    c.passnr = kdb::textOf(r.value(QStringLiteral("passnr")));
    return c;
}

// One player of a registration or take-over: a seed of his own (the
// take-over) or the column default.
struct EnteredPick {
    qint64 playerId = 0;
    QString name;
    std::optional<int> seed;
};

// Enters each player with a fresh copy of his master row, tested on his own
// (round full, already an entrant, master row gone); `paid` marks the entry
// fee paid. One transaction for the whole selection.
QVector<EntryResult> enterPlayers(const RoundKey& round, const QString& modus, const QVector<EnteredPick>& picks,
                                  bool paid)
{
    QVector<EntryResult> out;
    // Tells a missing round apart from a failed statement, as the transaction ends with false for
    // both.
    bool gone = false;
    const bool ok = Db::transaction([&] {
        if (!roundExists(round)) {
            gone = true;
            return false;
        }
        for (const EnteredPick& p : picks) {
            EntryResult r{p.playerId, p.name, Outcome::Entered, 0, {}, {}};
            // The tests run anew for each pick and see the rows inserted before it. With two
            // places left and three new players, the first two are entered and the third gets
            // RoundFull. A refused pick does not stop the others. Since this test comes first, a
            // full round reports RoundFull even for a player who is already in it.
            if (roundIsFull(round, modus)) {
                r.outcome = Outcome::RoundFull;
            } else if (entrantExists(round, p.playerId)) {
                r.outcome = Outcome::AlreadyEntrant;
            } else if (std::optional<PlayerCopy> copy = readMasterPlayer(p.playerId)) {
                // A pick without a seed of his own leaves the Setzung column out of the insert, so
                // the value set here reaches the table only when p.seed holds something, be it
                // kNoSeed.
                copy->Setzung = p.seed.value_or(kNoSeed);
                // Returning false gives up the whole selection, including the players entered
                // before this one.
                if (!insertEntrant(round, *copy, p.seed.has_value(), true))
                    return false;
                // The fee mark needs a second statement because insertEntrant does not write
                // sgbezahlt. Unpaid entries keep the default of the column.
                if (paid && !Db::exec(QStringLiteral("Update T_Spieler set sgbezahlt = ? WHERE Pokalanid = ? AND "
                                                     "Rundenid = ? AND Spielerid = ?"),
                                      {kdb::flag(true), round.pokalanid, round.rundenid, p.playerId}))
                    return false;
                r.nachname = copy->Nachname;
                r.vorname = copy->Vorname;
            } else {
                r.outcome = Outcome::MasterMissing;
            }
            out << r;
        }
        return true;
    });
    // The round is tested before the loop, so there are no results per player yet; one result
    // without player or name stands for the whole selection.
    if (gone)
        return {EntryResult{0, {}, Outcome::RoundGone, 0, {}, {}}};
    // Nothing of the selection was kept, so results already noted as Entered must not stand;
    // refusals noted along the way become Failed as well.
    if (!ok)
        for (EntryResult& r : out)
            r.outcome = Outcome::Failed;
    return out;
}

}  // namespace

// Round id 0 means the tournament without a row in Pokalanrunden: then the row in Pokalane is
// enough. Other ids need their own row in Pokalanrunden.
bool roundExists(const RoundKey& round)
{
    if (round.rundenid == 0)
        return Db::scalar(QStringLiteral("select count(*) from Pokalane WHERE Pokalanid = ?"), {round.pokalanid}, 0)
                   .toLongLong() > 0;
    return Db::scalar(QStringLiteral("select count(*) from Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ?"),
                      roundValues(round), 0)
               .toLongLong() > 0;
}

// Text that is empty or no number converts to 0, so an empty round id leads to round 0, which
// roundExists looks up in Pokalane.
RoundKey RoundKey::fromDesk()
{
    const auto& d = state().desk;
    return {qint32(d.CurrentPokalanId.trimmed().toLongLong()), qint32(d.CurrentRundenId.trimmed().toLongLong())};
}

// The two reads are independent: the tournament's name and tarvolin can be filled while found
// stays false, because found is set by a row of Pokalanrunden alone. Callers must test found
// before they rely on the mode or the fee.
RoundInfo readRound(const RoundKey& round)
{
    RoundInfo info;
    if (auto t = Db::query(QStringLiteral("select Pokalanbezeichnung, tarvolin from Pokalane WHERE Pokalanid = ?"),
                           {round.pokalanid})) {
        while (t->next()) {
            info.pokalanbezeichnung = kdb::textOf(t->value(0));
            info.tarvolin = kdb::isTrue(t->value(1));
        }
    }
    if (auto r = Db::query(QStringLiteral("select Modus, Rundenbezeichnung, SetzVerein, SetzTeam, startgeld "
                                          "from Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id"),
                           roundValues(round))) {
        // With several rows for one round the one with the highest id wins, as each row overwrites
        // the fields.
        while (r->next()) {
            info.found = true;
            info.modus = kdb::textOf(r->value(0)).trimmed();
            info.rundenbezeichnung = kdb::textOf(r->value(1));
            info.setzVerein = kdb::isTrue(r->value(2));
            info.setzTeam = kdb::isTrue(r->value(3));
            info.startgeld = r->value(4).toDouble();
        }
    }
    return info;
}

// Does not set Setzung, as the seed belongs to a round and not to the master row; the code here
// that writes the copy sets it first. No value comes back both for a missing player and for a
// failed read.
std::optional<PlayerCopy> readMasterPlayer(qint64 playerId)
{
    auto r = Db::query(QStringLiteral("select m_id, m_nname, m_vname, m_evid, m_evname, m_evnamek, m_teamid, "
                                      "m_teamname, m_teamnamek, m_passnr from Spieler WHERE m_id = ?"),
                       {playerId});
    if (!r || !r->next())
        return std::nullopt;
    PlayerCopy c;
    c.Spielerid = kdb::int32Of(r->value(0));
    c.Nachname = kdb::textOf(r->value(1));
    c.Vorname = kdb::textOf(r->value(2));
    c.Vereinsid = kdb::int32Of(r->value(3));
    c.Verein = kdb::textOf(r->value(4));
    c.Vereink = kdb::textOf(r->value(5));
    c.Teamid = kdb::int32Of(r->value(6));
    c.Team = kdb::textOf(r->value(7));
    c.Teamk = kdb::textOf(r->value(8));
    c.passnr = kdb::textOf(r->value(9));
    return c;
}

// Gives the copy the round holds, which can differ from today's master row. If the player has
// several rows, the one with the lowest id is taken.
std::optional<PlayerCopy> readEntrant(const RoundKey& round, qint64 playerId)
{
    auto r = Db::query(QStringLiteral("select * from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid = ? "
                                      "ORDER BY id"),
                       {round.pokalanid, round.rundenid, playerId});
    if (!r || !r->next())
        return std::nullopt;
    return copyFromRow(*r);
}

// Blanks and case do not matter: " ko " is looked up as "KO". No value means no limit, which
// roundIsFull takes as room for everyone.
std::optional<int> fieldLimit(const QString& modus)
{
    const QString m = modus.trimmed().toUpper();
    if (m == QLatin1String("DKO") || m == QLatin1String("KO") || m == QLatin1String("RR"))
        return roundCapacity(m);
    return std::nullopt;
}

int entrantCount(const RoundKey& round)
{
    return Db::scalar(QStringLiteral("select count(*) from T_Spieler WHERE Pokalanid = ? AND Rundenid = ?"),
                      roundValues(round), 0)
        .toInt();
}

// What r.number means depends on the outcome: the bracket sheet, the group or the game. Entered
// and Failed give an empty text, so a caller must look at the outcome itself to tell them apart.
QString outcomeMessage(const EntryResult& r)
{
    const auto& t = state().texts;
    auto named = [&](const QString& text) { return r.name + QLatin1Char(' ') + text; };
    switch (r.outcome) {
    case Outcome::Entered:
    case Outcome::Failed: return {};
    case Outcome::RoundFull: return named(t.MsgAnmeldenCnt);
    case Outcome::AlreadyEntrant: return named(t.MsgAnmelden);
    case Outcome::AlreadyInBracket:
        return named(t.MsgAnmeldenT) + QLatin1Char(' ') + QString::number(r.number);
    case Outcome::AlreadyInGroup:
        return named(t.MsgAnmeldenRR) + QLatin1Char(' ') + QString::number(r.number);
    case Outcome::MasterMissing:
        return named(mod_language::text(QStringLiteral("msgboxspielerfehlt"),
                                        QStringLiteral("Der Spieler ist nicht mehr in den Stammdaten vorhanden.")));
    // The name in front is that of the player who holds the slot, not of the one picked;
    // lateEntryIntoSlot puts him into the result.
    case Outcome::GameUnderway:
        return named(mod_language::text(
            QStringLiteral("msgboxnachmgestartet"),
            QStringLiteral("Das Spiel hat begonnen oder ist entschieden; der Spieler kann nicht mehr gewechselt werden.")));
    case Outcome::ByeSettled:
        // The number goes into the text before the name is put in front, so a percent sign in a
        // name is left alone. A translation has to keep the %1.
        return named(mod_language::text(QStringLiteral("msgboxfreilosweiter"),
                                        QStringLiteral("kann nicht mehr in Spiel %1: das Freilos dort ist schon vergeben, "
                                                       "der Gegner steht bereits im nächsten Spiel."))
                         .arg(r.number));
    case Outcome::NothingChosen:
    case Outcome::RoundGone: return t.MsgNoRecord;
    }
    return {};
}

// ---------------------------------------------------------------- registration

QVector<EntryResult> registerPlayers(const RoundKey& round, const QString& modus, const QVector<Pick>& picks)
{
    // No seed is given here, so the column default applies.
    QVector<EnteredPick> entries;
    for (const Pick& p : picks)
        entries.append({p.playerId, p.name, std::nullopt});
    // The last argument marks the entry fee as paid; a take-over passes false at this place.
    return enterPlayers(round, modus, entries, true);
}

// Expects the ids of the T_Spieler rows, not player ids. The rows go together or not at all. Rows
// in T_KOSchema and T_Gruppen that name the player are not touched.
bool deregisterEntrants(const QVector<qint64>& entrantIds)
{
    return Db::transaction([&] {
        for (qint64 id : entrantIds)
            if (!Db::exec(QStringLiteral("Delete from T_Spieler WHERE id = ?"), {id}))
                return false;
        return true;
    });
}

// ---------------------------------------------------------------- seeds

std::optional<int> parseSeed(const QString& text)
{
    // Two kinds of "nothing" must be kept apart: empty text is a valid entry and gives kNoSeed,
    // while no value means the text was refused. " 7 " and "07" give 7; "0", "100" and "-3" are
    // refused.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return kNoSeed;
    // isDigit also accepts the digits of other scripts, hence the second test. The loop also stops
    // a sign, which toInt would accept.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127)
            return std::nullopt;
    // A run of digits too long for an int passes the loop and is caught by this flag.
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 1 || v > 99)
        return std::nullopt;
    return v;
}

// The counterpart of parseSeed: kNoSeed becomes empty text, which parseSeed reads back as kNoSeed.
QString seedText(int seed) { return seed == kNoSeed ? QString() : QString::number(seed); }

// The names follow the ids. If club 5 is gone from Vereine, a row that already has club 5 keeps
// both its club names, while a row changed from club 3 to 5 takes e.clubName and an empty short
// name. Vereinsid and Teamid are set after the names because the cases compare with the old ids.
// The values are bound by position, so each repeated id must stay in its place.
bool saveEntrant(const EntrantEdit& e)
{
    // A cleared name field means no club, even if an id is still set; id 0 then empties both name
    // columns. The team works the same way.
    const qint64 clubId = e.clubName.trimmed().isEmpty() ? 0 : e.clubId;
    const qint64 teamId = e.teamName.trimmed().isEmpty() ? 0 : e.teamId;
    // The name fields take the full names of the master tables (the combos
    // show short names); a club or team no longer there keeps the names the
    // row holds, or the item's text when another one was chosen.
    return masterdata::updateExistingRow(
        QStringLiteral(
            "Update T_Spieler set Setzung = ?, "
            "Verein = case when ? = 0 then '' else coalesce((select v_name from Vereine where v_id = ?), "
            "case when Vereinsid = ? then Verein else ? end) end, "
            "Vereink = case when ? = 0 then '' else coalesce((select v_namek from Vereine where v_id = ?), "
            "case when Vereinsid = ? then Vereink else '' end) end, "
            "Team = case when ? = 0 then '' else coalesce((select t_name from Teams where t_id = ?), "
            "case when Teamid = ? then Team else ? end) end, "
            "Teamk = case when ? = 0 then '' else coalesce((select t_namek from Teams where t_id = ?), "
            "case when Teamid = ? then Teamk else '' end) end, "
            "Vereinsid = ?, Teamid = ?, neumeldung = ?, sgbezahlt = ? WHERE id = ?"),
        {e.seed, clubId, clubId, clubId, e.clubName, clubId, clubId, clubId, teamId, teamId, teamId, e.teamName, teamId,
         teamId, teamId, clubId, teamId, kdb::flag(e.neumeldung), kdb::flag(e.bezahlt), e.entrantId});
}

// Stores the number as it comes; the range of 1 to 99 is tested in parseSeed, not here.
bool saveSeed(qint64 entrantId, int seed)
{
    return masterdata::updateExistingRow(QStringLiteral("Update T_Spieler set Setzung = ? WHERE id = ?"),
                                         {seed, entrantId});
}

// ---------------------------------------------------------------- take-over

QVector<EarlierRound> earlierRounds(const RoundKey& round)
{
    QVector<EarlierRound> out;
    // Strictly smaller ids, so the round itself is not offered as its own source.
    if (auto r = Db::query(QStringLiteral("select Rundenid, Rundenbezeichnung, Modus from Pokalanrunden "
                                          "WHERE Pokalanid = ? AND Rundenid < ? ORDER BY Rundenid"),
                           roundValues(round)))
        while (r->next())
            out.append({kdb::int32Of(r->value(0)), kdb::textOf(r->value(1)), kdb::textOf(r->value(2)).trimmed()});
    return out;
}

// Code "1" takes the group number as the seed, which has a meaning only after a group round, so it
// is offered for RR alone. seedForCode applies the codes.
QStringList seedingCodes(const QString& earlierModus)
{
    if (earlierModus.trimmed().compare(QLatin1String("RR"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    return {QStringLiteral("0"), QStringLiteral("2")};
}

QVector<StandingRow> standings(qint32 pokalanid, qint32 rundenid, const QString& orderBy)
{
    QVector<StandingRow> out;
    // The sort order becomes part of the statement's text, as column names cannot be bound as
    // values; it has to be a list of columns of T_Tabelle. The id at the end keeps rows that are
    // otherwise equal in a fixed order.
    auto r = Db::query(QStringLiteral("select * from T_Tabelle WHERE Pokalanid = ? AND Rundenid = ? ORDER BY ") +
                           kordavin::germanOrder(orderBy) + QStringLiteral(", id"),
                       {pokalanid, rundenid});
    if (!r)
        return out;
    while (r->next()) {
        StandingRow s;
        s.Spielerid = kdb::int32Of(r->value(QStringLiteral("Spielerid")));
        s.Nachname = kdb::textOf(r->value(QStringLiteral("Nachname")));
        s.Vorname = kdb::textOf(r->value(QStringLiteral("Vorname")));
        s.Vereinsid = kdb::int32Of(r->value(QStringLiteral("Vereinsid")));
        s.Vereink = kdb::textOf(r->value(QStringLiteral("Vereink")));
        s.Teamid = kdb::int32Of(r->value(QStringLiteral("Teamid")));
        s.Teamk = kdb::textOf(r->value(QStringLiteral("Teamk")));
        s.Gruppe = r->value(QStringLiteral("Gruppe")).toInt();
        s.Platz = r->value(QStringLiteral("Platz")).toInt();
        s.pointsp = r->value(QStringLiteral("pointsp")).toInt();
        s.pointsm = r->value(QStringLiteral("pointsm")).toInt();
        s.gamesp = r->value(QStringLiteral("gamesp")).toInt();
        s.gamesm = r->value(QStringLiteral("gamesm")).toInt();
        out << s;
    }
    return out;
}

// With code "2" and place 3 the seed is 3; place 0 or 120 lies outside 1 to 99 and gives kNoSeed.
// Code "0" and unknown codes give kNoSeed too.
int seedForCode(const QString& code, const TakeOverPick& p)
{
    int v = kNoSeed;
    if (code == QLatin1String("1"))
        v = p.gruppe;
    else if (code == QLatin1String("2"))
        v = p.platz;
    return v >= 1 && v <= 99 ? v : kNoSeed;
}

QVector<EntryResult> takeOverPlayers(const RoundKey& round, const QString& modus,
                                     const QVector<TakeOverPick>& picks, const QString& code)
{
    QVector<EnteredPick> entries;
    // The seed is set for each pick, even when it is kNoSeed, so the column is written and its
    // default does not apply, unlike in registerPlayers.
    for (const TakeOverPick& p : picks)
        entries.append({p.playerId, p.name, seedForCode(code, p)});
    return enterPlayers(round, modus, entries, false);
}

// ---------------------------------------------------------------- entrants list

QVector<EntrantRow> entrants(const RoundKey& round, const QString& orderBy)
{
    QVector<EntrantRow> out;
    auto r = Db::query(QStringLiteral("select * from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? ORDER BY ") +
                           kordavin::germanOrder(orderBy) + QStringLiteral(", id"),
                       roundValues(round));
    if (!r)
        return out;
    while (r->next()) {
        EntrantRow e;
        // This is the id of the entrant row, which deregisterEntrants, saveSeed and saveEntrant
        // ask for; the player's own id is in copy.Spielerid.
        e.id = r->value(QStringLiteral("id")).toLongLong();
        e.copy = copyFromRow(*r);
        e.neumeldung = kdb::isTrue(r->value(QStringLiteral("neumeldung")));
        e.sgbezahlt = kdb::isTrue(r->value(QStringLiteral("sgbezahlt")));
        out << e;
    }
    return out;
}

// ---------------------------------------------------------------- late entries

EntryResult lateEntryIntoSlot(const SlotTarget& t, const Pick& pick, const QString& byeText)
{
    EntryResult r{pick.playerId, pick.name, Outcome::Entered, 0, {}, {}};
    const RoundKey& round = t.round;
    const bool bye = pick.playerId == kByeId;
    // Picks the name columns of the slot: slot 2 reads Nachname2 and Vorname2, any other value the
    // columns ending in 1.
    const QString sfx = t.slot == 2 ? QStringLiteral("2") : QStringLiteral("1");

    // The game as it stands now.
    auto g = Db::query(QStringLiteral("select Spielerid1, Spielerid2, Beginn, Ende, Games1, Games2, Nachname%1, "
                                      "Vorname%1 from T_KOSchema "
                                      "WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? AND Spielid = ?").arg(sfx),
                       {round.pokalanid, round.rundenid, t.gruppe, t.spielid});
    if (!g)
        return {pick.playerId, pick.name, Outcome::Failed, 0, {}, {}};
    // The read worked but the game is not there, which is a different answer from the failed read
    // above.
    if (!g->next())
        return {pick.playerId, pick.name, Outcome::NothingChosen, 0, {}, {}};
    const qint64 occupant = g->value(t.slot == 2 ? 1 : 0).toLongLong();
    // A time that is not set can appear in two forms, kNoTime or empty, and both count as not
    // begun; the same holds for the end.
    const bool begun = kdb::textOf(g->value(2)) != kdb::kNoTime && !kdb::textOf(g->value(2)).isEmpty();
    const bool ended = kdb::textOf(g->value(3)) != kdb::kNoTime && !kdb::textOf(g->value(3)).isEmpty();
    const bool scored = g->value(4).toInt() != 0 || g->value(5).toInt() != 0;

    // A player who stands in the slot can be swapped while this game is
    // untouched, also when he came here from an earlier game (which keeps
    // him); a bye (or a slot nobody holds yet) can always be filled: the bye
    // sweep settles such games on purpose. The occupant is the one the game
    // holds now, and a refusal names him.
    const bool displacing = occupant > 0;
    // A bye the sweep has settled (stamped it, sent the opponent on) cannot
    // take a player any more: he would meet someone who stands in a later
    // game already.
    if (occupant == kByeId && ended) {
        // The number of the game fills the %1 of the message.
        r.outcome = Outcome::ByeSettled;
        r.number = t.spielid;
        return r;
    }
    if (displacing && (begun || ended || scored)) {
        r.outcome = Outcome::GameUnderway;
        r.playerId = occupant;
        r.name = (kdb::textOf(g->value(6)) + QLatin1Char(' ') + kdb::textOf(g->value(7))).trimmed();
        return r;
    }

    PlayerCopy copy;
    bool hasEntrantRow = false;
    // A bye is no entrant: it needs no master row and no entrant row, and the test for a second
    // place in the bracket is skipped, so byes can stand in several games.
    if (bye) {
        copy.Spielerid = kByeId;
        copy.Nachname = byeText;
    } else {
        // Holds for the whole round, not just this game: a player who already stands on sheet 2 is
        // refused with the number 2.
        if (auto sheet = bracketSheetOf(round, pick.playerId)) {
            r.outcome = Outcome::AlreadyInBracket;
            r.number = *sheet;
            return r;
        }
        // The master row must exist even for a player who is already an entrant and whose data
        // then come from the round's copy.
        auto master = readMasterPlayer(pick.playerId);
        if (!master) {
            r.outcome = Outcome::MasterMissing;
            return r;
        }
        // A player who is an entrant of the round but in no game keeps his
        // one entrant row; the slot takes the copy the round already holds.
        if (auto entrant = readEntrant(round, pick.playerId)) {
            copy = *entrant;
            hasEntrantRow = true;
        } else {
            copy = *master;
        }
    }
    // A latecomer stands unseeded in the slot, even if his entrant row has a seed; that row itself
    // is not changed.
    copy.Setzung = kNoSeed;

    bool gone = false;
    const bool ok = Db::transaction([&] {
        if (!roundExists(round)) {
            gone = true;
            return false;
        }
        // The displaced player loses his entrant row too, so he leaves the round. When the new
        // player needs a row of his own, the number of entrants stays the same.
        if (displacing &&
            !Db::exec(QStringLiteral("delete from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid = ?"),
                      {round.pokalanid, round.rundenid, occupant}))
            return false;
        if (!bye && !hasEntrantRow && !insertEntrant(round, copy, false, true))
            return false;
        // The game waits for its players again, with the new one in the slot.
        if (!Db::exec(QStringLiteral("Update T_KOSchema set Beginn = ?, Ende = ? WHERE Pokalanid = ? AND Rundenid = ? "
                                     "AND Gruppe = ? AND Spielid = ?"),
                      {kdb::kNoTime, kdb::kNoTime, round.pokalanid, round.rundenid, t.gruppe, t.spielid}))
            return false;
        // Must follow the update directly, as another statement would replace the count.
        gone = Db::rowsAffected() == 0;  // the game was drawn anew meanwhile
        // When the game is gone the slot is not written, and the false undoes the delete and the
        // insert above.
        return !gone && writeBracketSlot({round.pokalanid, round.rundenid, t.gruppe, t.spielid, t.slot},
                                         {copy.Spielerid, copy.Vorname, copy.Nachname, copy.Vereinsid, copy.Verein,
                                          copy.Vereink, copy.Teamid, copy.Team, copy.Teamk, copy.Setzung});
    });
    // Has to be tested before ok, which is false in this case as well.
    if (gone)
        r.outcome = Outcome::RoundGone;
    else if (!ok)
        r.outcome = Outcome::Failed;
    return r;
}

// Takes the highest position plus one and not the number of rows, so a gap cannot lead to a
// position already in use: 9, 10 and 12 give 13. A group without positions starts at 9.
int nextGroupPosition(const RoundKey& round, int gruppe)
{
    const QVariant maxPos = Db::scalar(QStringLiteral("select max(Pos) from T_Gruppen WHERE Pokalanid = ? AND "
                                                      "Rundenid = ? AND Gruppe = ?"),
                                       {round.pokalanid, round.rundenid, gruppe});
    return maxPos.isNull() ? 9 : maxPos.toInt() + 1;
}

EntryResult lateEntryIntoGroup(const RoundKey& round, int gruppe, const GroupPick& pick)
{
    EntryResult r{pick.copy.Spielerid, pick.name, Outcome::Entered, 0, {}, {}};
    // Looks at all groups of the round, so a player cannot stand in two of them.
    if (auto g = groupOf(round, pick.copy.Spielerid)) {
        r.outcome = Outcome::AlreadyInGroup;
        r.number = *g;
        return r;
    }
    // Tests only that the master row is there; a new entrant is written with the data of the pick,
    // not with what is read here.
    if (!readMasterPlayer(pick.copy.Spielerid)) {
        r.outcome = Outcome::MasterMissing;
        return r;
    }
    // A player already entered for the round (but in no group yet) joins the
    // group with his one entrant row; only a new entrant counts against the
    // round's limit.
    std::optional<PlayerCopy> entrant = readEntrant(round, pick.copy.Spielerid);
    // The limit is that of RR, as groups exist in that mode; the caller passes no mode.
    if (!entrant && roundIsFull(round, QStringLiteral("RR"))) {
        r.outcome = Outcome::RoundFull;
        return r;
    }
    PlayerCopy copy = entrant ? *entrant : pick.copy;
    // The group row is written without a seed. An existing entrant row keeps its own, as only its
    // Gruppe is updated.
    copy.Setzung = kNoSeed;
    bool gone = false;
    const bool ok = Db::transaction([&] {
        if (!roundExists(round)) {
            gone = true;
            return false;
        }
        if (entrant) {
            if (!Db::exec(QStringLiteral("Update T_Spieler set Gruppe = ? WHERE Pokalanid = ? AND Rundenid = ? AND "
                                         "Spielerid = ?"),
                          {gruppe, round.pokalanid, round.rundenid, copy.Spielerid}))
                return false;
        } else if (!insertEntrant(round, copy, false, false, gruppe)) {
            return false;
        }
        // Read inside the transaction, right before the insert that uses the position.
        const int pos = nextGroupPosition(round, gruppe);
        return Db::exec(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, "
                                       "Vorname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung) "
                                       "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {round.pokalanid, round.rundenid, gruppe, pos, copy.Spielerid, copy.Nachname, copy.Vorname,
                         copy.Vereinsid, copy.Verein, copy.Vereink, copy.Teamid, copy.Team, copy.Teamk, kNoSeed});
    });
    // After success, rows in T_RRSchema for this group mean that its games were drawn before he
    // joined. Nothing here adds games for him, so scheduleWithoutHim passes that on to the caller.
    if (gone)
        r.outcome = Outcome::RoundGone;
    else if (!ok)
        r.outcome = Outcome::Failed;
    else
        r.scheduleWithoutHim =
            Db::scalar(QStringLiteral("select count(*) from T_RRSchema WHERE Pokalanid = ? AND Rundenid = ? AND "
                                      "Gruppe = ?"),
                       {round.pokalanid, round.rundenid, gruppe}, 0)
                .toInt() > 0;
    return r;
}

}  // namespace kordavin::registration
