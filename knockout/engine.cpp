/*
 * Runs the games of knock-out sheets kept in T_KOSchema: it reads them, shows them as boxes with
 * locks, takes a game through its dialog and settles byes. openGameDialog hands out a model that
 * records the game as it was read; saveGame compares that model with the stored row before it
 * writes, so both must work on the same one. Players reach later games along link texts, which
 * parseLink reads for saveGame as well as for sweepByes. The changes to games run in transactions,
 * and no game state is kept between calls.
 */
#include "knockout/engine.h"

#include "foundation/bracket_slot.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/result_box.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QMap>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace kordavin::knockout {

using kdb::Db;

namespace {

// Stands for no time in Beginn and Ende. timeOf turns an empty or null column into it, so the
// later code can compare with this one value.
const QString kNoTime = QStringLiteral("00:00:00");
const QString kCrLf = QStringLiteral("\r\n");

bool isTimeSet(const QString& t) { return !t.isEmpty() && t != kNoTime; }

QString globalOr(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QString byeText() { return globalOr(state().texts.TxtBye, "Freilos"); }
QString gameText() { return globalOr(state().texts.TxtGame, "Spiel"); }
QString noEntryText() { return globalOr(state().texts.TxtNoEntry, "keine Angabe"); }
QString noRecordText()
{
    return globalOr(state().texts.MsgNoRecord, "Der Datensatz ist nicht mehr vorhanden.");
}

// The columns of a game row, in the order rowFrom() reads them.
const char* const kGameColumns =
    "id, Pokalanid, Rundenid, Gruppe, Spielid, "
    "Spielerid1, Nachname1, Vorname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, Setzung1, "
    "Spielerid2, Nachname2, Vorname2, Vereinsid2, Verein2, Vereink2, Teamid2, Team2, Teamk2, Setzung2, "
    "Games1, Games2, Beginn, Ende, Automatenid, Automat, refid, refname, nocharge, Freilos, "
    "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer, gameseq, schedule";

// Reads ten consecutive columns from at on, so player 1 starts at 5 and player 2 at 15. A null
// seed becomes kNoSeed, while a stored 0 remains 0.
PlayerCopy copyFrom(const kdb::Rows& r, int at)
{
    PlayerCopy p;
    p.spielerid = r.value(at).toInt();
    p.nachname = r.value(at + 1).toString();
    p.vorname = r.value(at + 2).toString();
    p.vereinsid = r.value(at + 3).toInt();
    p.verein = r.value(at + 4).toString();
    p.vereink = r.value(at + 5).toString();
    p.teamid = r.value(at + 6).toInt();
    p.team = r.value(at + 7).toString();
    p.teamk = r.value(at + 8).toString();
    p.setzung = r.value(at + 9).isNull() ? kNoSeed : r.value(at + 9).toInt();
    return p;
}

QString timeOf(const QVariant& v)
{
    const QString t = v.toString();
    return t.isEmpty() ? kNoTime : t;
}

// The indexes are positions in kGameColumns. A column added there in the middle shifts the later
// numbers here, including the starts given to copyFrom.
GameRow rowFrom(const kdb::Rows& r)
{
    GameRow g;
    g.id = r.value(0).toLongLong();
    g.pokalanId = r.value(1).toInt();
    g.rundenId = r.value(2).toInt();
    g.gruppe = r.value(3).toInt();
    g.spielid = r.value(4).toInt();
    g.player1 = copyFrom(r, 5);
    g.player2 = copyFrom(r, 15);
    g.games1 = r.value(25).toInt();
    g.games2 = r.value(26).toInt();
    g.beginn = timeOf(r.value(27));
    g.ende = timeOf(r.value(28));
    g.automatenid = r.value(29).toInt();
    g.automat = r.value(30).toString();
    g.refid = r.value(31).toInt();
    g.refname = r.value(32).toString();
    g.nocharge = kdb::isTrue(r.value(33));
    g.freilos = kdb::isTrue(r.value(34));
    g.winnerLink = r.value(35).toString();
    g.loserLink = r.value(36).toString();
    g.placeWinner = r.value(37).toInt();
    g.placeLoser = r.value(38).toInt();
    g.gameseq = r.value(39).toInt();
    g.schedule = timeOf(r.value(40));
    return g;
}

// where and order go into the SQL as they are, so they have to be fixed texts; anything variable
// belongs in values, one per question mark. A failed query gives an empty list, just as a round
// without games does.
QVector<GameRow> readGames(const QString& where, const QVariantList& values, const QString& order)
{
    QVector<GameRow> out;
    auto rows = Db::query(QStringLiteral("select %1 from T_KOSchema where %2 order by %3")
                              .arg(QLatin1String(kGameColumns), where, order),
                          values);
    if (rows)
        while (rows->next())
            out.append(rowFrom(*rows));
    return out;
}

// The record that moves on from a side: the id and last name always, the
// rest only for a real player; a bye or an empty side carries no seed.
PlayerCopy movingRecord(const PlayerCopy& p)
{
    PlayerCopy m;
    m.spielerid = p.spielerid;
    m.nachname = p.nachname;
    if (p.isPlayer()) {
        m = p;
    } else {
        m.setzung = kNoSeed;
    }
    return m;
}

// Writes a player copy into a slot of a game through the one slot writer;
// with `freilos` also the game's bye flag.
bool writeSlot(const SheetRef& round, const LinkTarget& t, const PlayerCopy& p, std::optional<bool> freilos)
{
    return writeBracketSlot({round.pokalanId, round.rundenId, t.gruppe, t.spielid, t.slot},
                            {p.spielerid, p.vorname, p.nachname, p.vereinsid, p.verein, p.vereink, p.teamid, p.team,
                             p.teamk, p.setzung},
                            freilos);
}

int secondsOf(const QString& hms)
{
    const QTime t = QTime::fromString(hms, QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}

// The pattern demands two digits in each part and QTime checks the ranges: 9:05:00 fails the first
// test, 24:00:00 the second. 00:00:00 passes, so an entry without times can be saved.
bool validTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    return re.match(text).hasMatch() && QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid();
}

QString pad(int value, int digits)
{
    QString s = QString::number(value);
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), QLatin1Char('_')));
    return s;
}

// A game that only the bye sweep began: it holds a bye and no result.
bool beganBySweepOnly(const GameRow& g)
{
    // Whether the game has begun at all is not tested here: a bye game without stamps passes as
    // well, so callers ask begun() or ended() themselves where it matters.
    return (g.player1.isBye() || g.player2.isBye()) && g.games1 == 0 && g.games2 == 0;
}

// A bye game that stands stamped while its other slot waits for a player:
// only a sweep stamps such a game (it cannot be opened without both names).
bool stampedWhileWaiting(const GameRow& g)
{
    // The sweep books neither a machine nor a referee, so a game that holds one was handled some
    // other way and keeps its times.
    return (g.begun() || g.ended()) && beganBySweepOnly(g) && (g.player1.spielerid == 0 || g.player2.spielerid == 0)
           && g.automatenid == 0 && g.refid == 0;
}

// Stamps a game's start and end (kNoTime for both: not begun).
bool setGameTimes(const GameRef& game, const QString& beginn, const QString& ende)
{
    return Db::exec("update T_KOSchema set Beginn = ?, Ende = ? where Pokalanid = ? and Rundenid = ? and Gruppe = ? "
                    "and Spielid = ?",
                    {beginn, ende, game.sheet.pokalanId, game.sheet.rundenId, game.sheet.gruppe, game.spielid});
}

// Sets a game back to not begun.
bool reopenGame(const GameRef& game) { return setGameTimes(game, kNoTime, kNoTime); }

QString gameLabel(const LinkTarget& t, const SheetKind& kind)
{
    return kind.gameNumbersShowSheet && t.gruppe > 1 ? QStringLiteral("%1/%2").arg(t.spielid).arg(t.gruppe)
                                                     : QString::number(t.spielid);
}

// One slot change that followMove plans and saveGame carries out later in the same transaction.
// Keeping plan and execution apart lets the whole chain be checked for a blocking game before the
// first row changes.
struct SlotWrite {
    LinkTarget target;
    PlayerCopy record;
    // The sweep settled the target game with the player now taken out of it:
    // with nobody in his place it waits again.
    bool reopen = false;
};

// The writes that put `record` into the target slot: the slot itself and,
// when the player who holds it now was sent on by the bye sweep, every later
// slot the sweep moved him to. Returns the game that blocks the change (one
// that has begun with another player in the slot), or nothing.
std::optional<QString> followMove(const SheetRef& round, const LinkTarget& target, const PlayerCopy& record,
                                  const SheetKind& kind, QVector<SlotWrite>* writes)
{
    // The direct target is planned first in any case, even when the game cannot be read or the
    // change is then blocked, so a caller that gets a label back must not use the list.
    writes->append({target, record});
    std::optional<GameRow> game = readGame({{round.pokalanId, round.rundenId, target.gruppe}, target.spielid});
    if (!game)
        return std::nullopt;
    const qint32 occupant = (target.slot == 1 ? game->player1 : game->player2).spielerid;
    // One write is enough when the slot holds no player, when it already holds the same one, or
    // when the game has not begun: nobody has been sent on from it.
    if (occupant <= 0 || occupant == record.spielerid || !(game->begun() || game->ended()))
        return std::nullopt;
    if (!beganBySweepOnly(*game))
        return gameLabel(target, kind);
    // The sweep moved the occupant on along the winner links while each game
    // he reached was a bye game; follow him as far as he went.
    for (int guard = 0; guard < 256 && beganBySweepOnly(*game); ++guard) {
        // An empty record comes from a level result. The game then lacks a player and must lose
        // its stamps, or it would count as finished with an open slot. last() is the write into
        // this very game.
        if (record.spielerid == 0 && (game->begun() || game->ended()))
            writes->last().reopen = true;
        // A game without a readable link is the end of the chain; links that run in a circle are
        // cut off by the loop's limit of 256 steps.
        const std::optional<LinkTarget> next = parseLink(game->winnerLink);
        if (!next)
            break;
        // The chain follows the occupant and ends at a missing game or where someone else sits. If
        // a player went from bye game 5 to game 9 and game 9 has not begun, both slots are
        // planned; if game 9 is being played against another player, its label is returned.
        game = readGame({{round.pokalanId, round.rundenId, next->gruppe}, next->spielid});
        if (!game || (next->slot == 1 ? game->player1 : game->player2).spielerid != occupant)
            break;
        if ((game->begun() || game->ended()) && !beganBySweepOnly(*game))
            return gameLabel(*next, kind);
        writes->append({*next, record});
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- texts

QString engineText(const QString& key)
{
    // The German texts are the fallback handed to mod_language::text; a key without an entry has
    // an empty one. Texts with %1 or %2 are returned with the marks in place and the caller fills
    // them with arg(), so a translation has to keep them.
    static const QHash<QString, const char*> fallback{
        {QStringLiteral("txt_spiel"), "Spiel"},
        {QStringLiteral("txt_lock_referee"), "ist Schreiber an"},
        {QStringLiteral("txt_lock_startgeld"), " hat das Startgeld noch nicht bezahlt."},
        {QStringLiteral("txt_lock_header"), "Spiel gesperrt"},
        {QStringLiteral("txt_SR:"), "SR:"},
        {QStringLiteral("txt_VR:"), "VR:"},
        {QStringLiteral("txt_lock_weiter"), "trotzdem öffnen"},
        {QStringLiteral("txt_lock_cancel"), "abbrechen"},
        {QStringLiteral("msgboxergebnisfeld"),
         "Das gespeicherte Ergebnis hat mehr Stellen als das Ergebnisfeld. Bitte die Stellen der Ergebnisse in "
         "den Einstellungen erhöhen."},
        {QStringLiteral("msgbox_ko_zeit"), "Bitte eine vollständige Uhrzeit im Format hh:mm:ss eingeben."},
        {QStringLiteral("msgbox_ko_folgespiel"),
         "Das Ergebnis kann nicht geändert werden: das Folgespiel %1 hat schon begonnen. Bitte zuerst das "
         "Folgespiel zurücksetzen."},
        {QStringLiteral("msgbox_ko_geaendert"),
         "Spiel %1 wurde inzwischen geändert, in einem anderen Fenster oder Programm. Es wurde nichts "
         "gespeichert; bitte das Spiel neu öffnen."},
        {QStringLiteral("msgbox_ko_beendet"), "Spiel %1 ist bereits beendet (Ende %2). Trotzdem einen neuen "
                                              "Beginn setzen?"},
        {QStringLiteral("msgbox_ko_unentschieden"),
         "Das Ergebnis %1 : %2 ist unentschieden: niemand rückt weiter, und das Spiel gilt als beendet. "
         "Trotzdem speichern?"},
        {QStringLiteral("msgbox_ko_eingabeverwerfen"),
         "Die Eingaben zu Spiel %1 sind nicht gespeichert. Verwerfen?"},
    };
    return mod_language::text(key, QString::fromUtf8(fallback.value(key, "")));
}

// ---------------------------------------------------------------- links

std::optional<LinkTarget> parseLink(const QString& text)
{
    // Sheet, game, slot: 3-12-2 means slot 2 of game 12 on sheet 3. At most nine digits are
    // accepted per number, so toInt cannot overflow. An empty link, a zero, a leading zero or a
    // slot other than 1 and 2 gives nothing, and callers then move nobody.
    static const QRegularExpression re(QStringLiteral("^([1-9]\\d{0,8})-([1-9]\\d{0,8})-([12])$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return LinkTarget{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

// feederOf searches the link columns for this exact text, so the format has to stay the same as
// the one parseLink accepts.
QString linkText(qint32 gruppe, qint32 spielid, int slot)
{
    return QStringLiteral("%1-%2-%3").arg(gruppe).arg(spielid).arg(slot);
}

// ---------------------------------------------------------------- rows

QString PlayerCopy::displayName() const
{
    if (isBye())
        return byeText();
    // An empty slot has an empty name, and readSheetView and popupItems take that emptiness as the
    // sign that a game cannot be opened yet.
    if (spielerid == 0)
        return {};
    return (nachname + QLatin1Char(' ') + vorname).trimmed();
}

bool GameRow::begun() const { return isTimeSet(beginn); }
bool GameRow::ended() const { return isTimeSet(ende); }

std::optional<GameRow> readGame(const GameRef& game)
{
    const QVector<GameRow> rows =
        readGames(QStringLiteral("Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielid = ?"),
                  {game.sheet.pokalanId, game.sheet.rundenId, game.sheet.gruppe, game.spielid}, QStringLiteral("id"));
    if (rows.isEmpty())
        return std::nullopt;
    // Should the key occur in more than one row, the one with the highest id counts. sweepByes
    // arrives at the same row, because later entries overwrite earlier ones in its map.
    return rows.last();
}

QVector<GameRow> readSheetGames(const SheetRef& sheet)
{
    return readGames(QStringLiteral("Pokalanid = ? and Rundenid = ? and Gruppe = ?"),
                     {sheet.pokalanId, sheet.rundenId, sheet.gruppe}, QStringLiteral("Spielid, id"));
}

QVector<GameRow> readRunningGames(qint32 pokalanId, qint32 rundenId)
{
    return readGames(QStringLiteral("Pokalanid = ? and Rundenid = ? and Beginn <> '00:00:00' and Ende = '00:00:00'"),
                     {pokalanId, rundenId}, QStringLiteral("id"));
}

QVector<GameRow> readRoundGames(qint32 pokalanId, qint32 rundenId)
{
    return readGames(QStringLiteral("Pokalanid = ? and Rundenid = ?"), {pokalanId, rundenId}, QStringLiteral("id"));
}

// ---------------------------------------------------------------- settings

RoundSettings loadRoundSettings(qint32 pokalanId, qint32 rundenId)
{
    // Each read stands alone. found is set only when the round's own row was read; without it the
    // round fields keep their defaults, while the tournament flags, round names and entrant count
    // may still be filled, so callers have to look at found.
    RoundSettings s;
    s.pokalanId = pokalanId;
    s.rundenId = rundenId;
    if (auto r = Db::query("select spielg, spielgr, spielgg, zeitmgm from Pokalane where Pokalanid = ?", {pokalanId});
        r && r->next()) {
        s.spielg = kdb::isTrue(r->value(0));
        s.spielgr = kdb::isTrue(r->value(1));
        s.spielgg = kdb::isTrue(r->value(2));
        s.zeitmgm = kdb::isTrue(r->value(3));
    }
    if (auto r = Db::query("select Rundenid, Rundenbezeichnung from Pokalanrunden where Pokalanid = ? order by Rundenid",
                           {pokalanId}))
        while (r->next())
            s.roundNames.insert(r->value(0).toInt(), r->value(1).toString());
    if (auto r = Db::query("select Modus, Rundenbezeichnung, Gewinnspiele, Gewinnsaetze, Gruppen, referee, refall, "
                           "ewspiele, ewbetrag, startgeld, timebeginn from Pokalanrunden where Pokalanid = ? and "
                           "Rundenid = ? order by id",
                           {pokalanId, rundenId});
        r && r->next()) {
        s.found = true;
        s.modus = r->value(0).toString();
        s.rundenbezeichnung = r->value(1).toString();
        s.gewinnspiele = r->value(2).toInt();
        s.gewinnsaetze = r->value(3).toInt();
        s.gruppen = r->value(4).toInt();
        s.referee = kdb::isTrue(r->value(5));
        s.refall = kdb::isTrue(r->value(6));
        s.ewspiele = r->value(7).toInt();
        s.ewbetrag = r->value(8).toDouble();
        s.startgeld = r->value(9).toDouble();
        s.timebeginn = timeOf(r->value(10));
    }
    s.entrantCount = int(Db::scalar("select count(*) from T_Spieler where Pokalanid = ? and Rundenid = ?",
                                    {pokalanId, rundenId}, 0)
                             .toLongLong());
    return s;
}

// ---------------------------------------------------------------- boxes and locks

const GameBox* SheetView::box(qint32 spielid) const
{
    for (const GameBox& b : boxes)
        if (b.game.spielid == spielid)
            return &b;
    return nullptr;
}

QString elapsedText(const QString& from, const QString& to)
{
    // Counts across midnight: from 23:50:00 to 00:10:00 the difference is 600 - 85800 = -85200,
    // and adding a day gives 1200 seconds, 20 minutes. The first remainder may be negative in C++,
    // hence the addition and the second one. Equal times give 0, not a full day.
    return formatDurationSeconds(((secondsOf(to) - secondsOf(from)) % 86400 + 86400) % 86400);
}

bool secondFinalNeeded(const GameRow& finalGame)
{
    // Only a finished final that player 2 has won calls for another game; a level result or a win
    // of player 1 does not.
    return finalGame.ended() && finalGame.games2 > finalGame.games1;
}

// Builds the sheet from one read of the games and one of the entrant rows, then derives each box
// in a fixed order: texts, results, running or finished, referee locks, fee locks. Later steps
// overwrite what earlier ones set, so the order decides which lock text and reason remain.
SheetView readSheetView(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind)
{
    SheetView view;
    view.sheet = sheet;
    view.startgeld = Db::scalar("select startgeld from Pokalanrunden where Pokalanid = ? and Rundenid = ? order by id",
                                {sheet.pokalanId, sheet.rundenId}, 0)
                         .toDouble();
    const QVector<GameRow> games = readSheetGames(sheet);

    // The entrant rows of every player on the sheet, in one read: the fee of
    // this round, and where each one referees (in any round of the tournament).
    struct PlayerState {
        qint32 rundenId = 0;
        bool refing = false;
        bool paid = true;
        QString name, refautomat, refround;
        int refraster = 0, refgame = 0;
    };
    // One player can have rows in several rounds, hence the multi hash. values() returns the
    // entries inserted last first; the query therefore reads by falling id, which brings a
    // player's rows back in rising id order.
    QMultiHash<qint32, PlayerState> players;
    if (auto r = Db::query(
            "select Spielerid, Rundenid, refing, sgbezahlt, Nachname, Vorname, refautomat, refraster, refgame, "
            "refround from T_Spieler where Pokalanid = ? and Spielerid in (select Spielerid1 from T_KOSchema where "
            "Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielerid1 > 0 union select Spielerid2 from "
            "T_KOSchema where Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielerid2 > 0) order by id desc",
            {sheet.pokalanId, sheet.pokalanId, sheet.rundenId, sheet.gruppe, sheet.pokalanId, sheet.rundenId,
             sheet.gruppe})) {
        while (r->next()) {
            PlayerState p;
            p.rundenId = r->value(1).toInt();
            p.refing = kdb::isTrue(r->value(2));
            p.paid = kdb::isTrue(r->value(3));
            p.name = r->value(4).toString() + QLatin1Char(' ') + r->value(5).toString();
            p.refautomat = r->value(6).toString();
            p.refraster = r->value(7).toInt();
            p.refgame = r->value(8).toInt();
            p.refround = r->value(9).toString();
            players.insert(r->value(0).toInt(), p);
        }
    }

    const QString refText = engineText(QStringLiteral("txt_lock_referee"));
    const QString feeText = engineText(QStringLiteral("txt_lock_startgeld"));
    const QString bracketText = globalOr(state().texts.TxtBracket, "Raster");
    const QString captionWord = engineText(QStringLiteral("txt_spiel"));

    // Looked up before the boxes are built, because the box of the second final needs the answer
    // whatever order the games come in. When finalGame is 0 nothing is found and no second final
    // is needed.
    const GameRow* finalRow = nullptr;
    for (const GameRow& g : games)
        if (kind.finalGame && g.spielid == kind.finalGame)
            finalRow = &g;
    view.secondFinalNeeded = finalRow && secondFinalNeeded(*finalRow);

    int ordinal = 0;
    for (const GameRow& g : games) {
        GameBox b;
        b.game = g;
        b.ordinal = ++ordinal;
        b.caption = captionWord + QStringLiteral("  ")
                    + QString::number(kind.caption == CaptionRule::Ordinal ? b.ordinal : g.spielid);
        b.name1 = g.player1.displayName();
        b.name2 = g.player2.displayName();
        b.result1 = g.player1.spielerid != 0 ? QString::number(g.games1) : QString();
        b.result2 = g.player2.spielerid != 0 ? QString::number(g.games2) : QString();
        const auto zeroOrEmpty = [](const QString& s) { return s.isEmpty() || s == QLatin1String("0"); };
        // A score of 0 : 0 is shown blank, but 3 : 0 keeps its zero. popupStartsDirectly reads the
        // blank pair as a game without a result.
        if (zeroOrEmpty(b.result1) && zeroOrEmpty(b.result2)) {
            b.result1.clear();
            b.result2.clear();
        }
        b.leader = b.result1.toInt() > b.result2.toInt() ? 1 : b.result2.toInt() > b.result1.toInt() ? 2 : 0;
        b.openable = !b.name1.isEmpty() && !b.name2.isEmpty();
        b.hidden = kind.secondFinalGame && g.spielid == kind.secondFinalGame && !view.secondFinalNeeded;
        if (g.begun())
            b.state = GameBoxState::Running;
        // Comes after the test for begun, since a finished game normally has both times and must
        // end up as Finished.
        if (g.ended())
            b.state = GameBoxState::Finished;

        const PlayerCopy* side[2] = {&g.player1, &g.player2};
        if (g.bothPlayers() && !g.begun() && !g.ended()) {
            if (settings.referee) {
                for (int s = 0; s < 2; ++s) {
                    const auto rows = players.values(side[s]->spielerid);
                    for (const PlayerState& p : rows) {
                        // Without refall only a job noted on this round's own row counts; with it
                        // a job noted on the row of any round locks the player.
                        if (!p.refing || (!settings.refall && p.rundenId != sheet.rundenId))
                            continue;
                        const QString sheetPart = kind.lockLineShowsSheet
                                                      ? bracketText + QLatin1Char(' ') + QString::number(p.refraster)
                                                            + QStringLiteral(" - ")
                                                      : QString();
                        // A job on no machine is stored without a machine name
                        // (saveGame); the line names the dialog's no-entry item.
                        const QString machine = p.refautomat.isEmpty() ? noEntryText() : p.refautomat;
                        const QString text = p.name + QStringLiteral(": ") + refText + QLatin1Char(' ') + machine
                                             + kCrLf + sheetPart + gameText() + QLatin1Char(' ')
                                             + QString::number(p.refgame) + QStringLiteral(" - ") + p.refround + kCrLf
                                             + kCrLf;
                        // Each job of player 1 replaces the text (his last one
                        // stays); those of player 2 come after it.
                        b.lockText = s == 0 ? text : b.lockText + text;
                        b.slotLocked[s] = true;
                        b.reason[s] = LockReason::Refereeing;
                        b.locked = true;
                    }
                }
            }
            b.state = b.locked ? GameBoxState::Locked : GameBoxState::Ready;
        }
        // The fee is checked for begun and finished games too, and after the state was set: it
        // fills the lock fields but leaves state as it is.
        if (view.startgeld > 0) {
            for (int s = 0; s < 2; ++s) {
                if (!side[s]->isPlayer())
                    continue;
                const auto rows = players.values(side[s]->spielerid);
                for (const PlayerState& p : rows) {
                    if (p.rundenId != sheet.rundenId || p.paid)
                        continue;
                    const QString text = p.name + feeText;
                    // For player 1 the fee text takes the place of a referee text. For player 2 it
                    // is added below the existing text only when player 1 is locked; otherwise it
                    // stands alone.
                    if (s == 0)
                        b.lockText = text;
                    else
                        b.lockText = b.slotLocked[0] ? b.lockText + kCrLf + text : text;
                    b.slotLocked[s] = true;
                    // Replaces Refereeing as the slot's reason; popupItems bases its item for
                    // marking the fee as paid on this value.
                    b.reason[s] = LockReason::FeeUnpaid;
                    b.locked = true;
                }
            }
        }
        view.lastSpielid = g.spielid;
        view.boxes.append(b);
    }
    return view;
}

// ---------------------------------------------------------------- popup and start

QVector<PopupItem> popupItems(const GameBox& box, const RoundSettings& settings, const SheetKind& kind)
{
    QVector<PopupItem> items;
    if (box.name1.isEmpty() || box.name2.isEmpty())
        return items;
    const GlobalTexts& t = state().texts;
    const QString number = QString::number(box.game.spielid);
    items.append({GamePopupAction::StartGame,
                  globalOr(t.TxtPopupStartGame, "Spiel starten") + QLatin1Char(' ') + number});
    items.append({GamePopupAction::ManageGame,
                  globalOr(t.TxtPopupManageGame, "Spiel verwalten") + QLatin1Char(' ') + number});
    // Only game numbers up to lateEntryLast take late entries. Sheet 1 is left out when the round
    // has more than 16 entrants, unless the kind allows it in any round: with 40 entrants and
    // lateEntryLast at 8, game 3 on sheet 2 qualifies and game 3 on sheet 1 does not.
    const bool lateEntry = box.game.spielid <= kind.lateEntryLast
                           && (kind.lateEntryAnyRound || box.game.gruppe != 1 || settings.entrantCount <= 16);
    if (lateEntry) {
        const PlayerCopy* side[2] = {&box.game.player1, &box.game.player2};
        const QString names[2] = {box.name1, box.name2};
        for (int s = 0; s < 2; ++s) {
            const auto action = s == 0 ? GamePopupAction::ChangePlayer1 : GamePopupAction::ChangePlayer2;
            if (side[s]->isPlayer())
                items.append({action, globalOr(t.TxtPopupChangePlayer, "Spieler wechseln") + QLatin1Char(' ')
                                          + names[s]});
            // A bye the sweep has settled has sent its opponent on already:
            // filling it would put him into two games.
            else if (side[s]->isBye() && !box.game.ended())
                items.append({action, globalOr(t.TxtPopupBye, "Freilos besetzen")
                                          + QStringLiteral(" (%1)").arg(s + 1)});
        }
    }
    for (int s = 0; s < 2; ++s) {
        if (box.reason[s] != LockReason::FeeUnpaid)
            continue;
        // The name and the text as they stand: the text brings its separator.
        items.append({s == 0 ? GamePopupAction::MarkFeePaid1 : GamePopupAction::MarkFeePaid2,
                      (s == 0 ? box.name1 : box.name2) + globalOr(t.TxtPopupPaid, ": Startgeld bezahlt")});
    }
    return items;
}

bool popupStartsDirectly(const GameBox& box)
{
    // Looks at the shown results and not at the times, so a running game still at 0 : 0 qualifies
    // too.
    return box.result1.trimmed().isEmpty() && box.result2.trimmed().isEmpty();
}

// For updates that must hit an existing row. When none matches, the transaction is given up and
// the message says that the record is gone; when the statement itself fails, ok is false and no
// message is set here. The flag missing is needed because the lambda can only return success or
// failure.
ActionResult updateExisting(const QString& sql, const QVariantList& values)
{
    ActionResult res;
    bool missing = false;
    res.ok = Db::transaction([&] {
        if (!Db::exec(sql, values))
            return false;
        missing = Db::rowsAffected() == 0;
        return !missing;
    });
    if (missing)
        res.message = noRecordText();
    return res;
}

// Stamps Beginn with the current time and leaves result, machine and Ende alone. For a finished
// game a call without restartEnded writes nothing and returns ended with the stored end time, so
// that the caller can ask; a second call with restartEnded then sets the new start. Row test and
// update share one transaction.
StartResult startGame(const GameRef& game, bool restartEnded)
{
    StartResult res;
    bool missing = false;
    res.ok = Db::transaction([&] {
        const std::optional<GameRow> row = readGame(game);
        if (!row) {
            missing = true;
            return false;
        }
        if (row->ended() && !restartEnded) {
            res.ended = true;
            res.ende = row->ende;
            return false;
        }
        return Db::exec(QStringLiteral("update T_KOSchema set Beginn = ? where Pokalanid = ? and Rundenid = ? and "
                                       "Gruppe = ? and Spielid = ?"),
                        {Clock::timeText(), game.sheet.pokalanId, game.sheet.rundenId, game.sheet.gruppe,
                         game.spielid});
    });
    if (missing)
        res.message = noRecordText();
    return res;
}

ActionResult markFeePaid(const SheetRef& sheet, qint32 spielerid)
{
    // Marks only the row of this round, the same one that readSheetView tests for the fee lock.
    return updateExisting(
        QStringLiteral("update T_Spieler set sgbezahlt = ? where Pokalanid = ? and Rundenid = ? and Spielerid = ?"),
        {kdb::kTrue, sheet.pokalanId, sheet.rundenId, spielerid});
}

LateEntryRequest lateEntryRequest(const GameBox& box, const SheetRef& sheet, int slot)
{
    LateEntryRequest r;
    r.game = {sheet, box.game.spielid};
    r.slot = slot == 2 ? 2 : 1;
    const PlayerCopy& p = r.slot == 1 ? box.game.player1 : box.game.player2;
    r.playerId = p.spielerid;
    r.playerName = r.slot == 1 ? box.name1 : box.name2;
    return r;
}

// ---------------------------------------------------------------- game dialog

QString resultDigitsOf(const QString& maskedEntry)
{
    // An underscore after the first digit ends the number: 1__ gives 1 and 12_ gives 12. When it
    // stands in front, as in the __7 that pad writes, the text is kept whole and the marks become
    // zeros, giving 007. An untouched mask ___ becomes 000 and reads as 0.
    const int at = int(maskedEntry.indexOf(QLatin1Char('_')));
    QString digits = at <= 0 ? maskedEntry : maskedEntry.left(at);
    digits.replace(QLatin1Char('_'), QLatin1Char('0'));
    digits = digits.trimmed();
    return digits;
}

std::optional<int> readResult(const QString& maskedEntry)
{
    const QString digits = resultDigitsOf(maskedEntry);
    // No digits at all is a valid entry and counts as 0; only unreadable or too large input gives
    // nothing, which validateEntry turns into a message.
    if (digits.isEmpty())
        return 0;
    if (!ResultBox::holdsOnlyDigits(digits))
        return std::nullopt;  // a sign would pass as a number
    const auto v = parseWholeNumber(digits, 0, 999);
    if (!v)
        return std::nullopt;
    return int(*v);
}

// Unreadable text counts as 0 here, so saveGame uses it only after validateEntry has accepted both
// fields.
int resultValueOf(const QString& maskedEntry) { return readResult(maskedEntry).value_or(0); }

int leaderOf(const QString& masked1, const QString& masked2)
{
    const int a = resultValueOf(masked1), b = resultValueOf(masked2);
    return a > b ? 1 : b > a ? 2 : 0;
}

// A non-empty result brings one question mark, so the caller has to append the sheet's group to
// its values under the same condition, as readGameDialog does. column is inserted as it stands and
// may carry a table alias.
QString refereeGroupCondition(const SheetKind& kind, const QString& column)
{
    // An entrant of no group yet (a late entry) belongs to every sheet.
    return kind.refereesByGroup ? QStringLiteral(" and (%1 = ? or %1 = 0)").arg(column) : QString();
}

// Puts the players with the most lost games and, among equals, the latest loss first, then those
// who have refereed least; names and the id settle the rest. The query over the other rounds in
// readGameDialog spells this order out itself, so a change has to be made in both places.
QString refereeCandidateOrder(const QString& prefix)
{
    return QStringLiteral("%1lostgames desc, %1losttime desc, %1refgames, %1Nachname collate GERMAN, "
                          "%1Vorname collate GERMAN, %1id")
        .arg(prefix);
}

namespace {

DialogOpen readGameDialog(const GameRef& game, const RoundSettings& settings, int resultDigits, bool printSlip)
{
    DialogOpen out;
    const auto row = readGame(game);
    if (!row) {
        out.message = noRecordText();
        return out;
    }
    const int digits = std::clamp(resultDigits, 1, 3);
    const GameRow& g = *row;
    // A stored 12 does not fit a one-digit field and could not be shown whole or saved back
    // unchanged, so the dialog is not opened.
    if (QString::number(g.games1).size() > digits || QString::number(g.games2).size() > digits) {
        out.message = engineText(QStringLiteral("msgboxergebnisfeld"));
        return out;
    }
    GameDialogModel& m = out.model;
    m.game = game;
    m.caption = QLatin1Char(' ') + gameText() + QLatin1Char(' ') + QString::number(game.spielid) + QLatin1Char(' ');
    m.player1 = movingRecord(g.player1);
    m.player2 = movingRecord(g.player2);
    m.name1 = g.player1.isBye() ? byeText() : (g.player1.nachname + QLatin1Char(' ') + g.player1.vorname).trimmed();
    m.name2 = g.player2.isBye() ? byeText() : (g.player2.nachname + QLatin1Char(' ') + g.player2.vorname).trimmed();
    m.digits = digits;
    m.result1Text = pad(g.games1, digits);
    m.result2Text = pad(g.games2, digits);
    // The opened values and the two times are the state that saveGame compares with the stored
    // row; the opened machine and referee are also what it releases.
    m.openedGames1 = g.games1;
    m.openedGames2 = g.games2;
    m.openedBegun = g.begun();
    m.openedEnded = g.ended();
    m.beginn = g.beginn;
    m.ende = g.ende;
    m.openedMachineId = g.automatenid;
    m.openedMachine = g.automatenid ? g.automat : QString();
    m.openedRefereeId = g.refid;
    m.openedReferee = g.refid ? g.refname : QString();
    m.nocharge = g.nocharge;
    m.printSlip = printSlip;
    m.winnerLink = g.winnerLink;
    m.loserLink = g.loserLink;

    // Index 0 is the present choice in both cases: the machine the game holds, or the no-entry
    // item when it holds none. saveGame relies on this when it falls back to the first entry. The
    // held machine is added by hand because it is normally not marked free.
    if (m.openedMachineId)
        m.machines.append({m.openedMachine, m.openedMachineId});
    m.machines.append({noEntryText(), 0});
    {
        // With spielg the machines belong to the whole tournament, otherwise to the round. The
        // value list below and machinePart in saveGame make the same distinction.
        const QString sql = settings.spielg
                                ? QStringLiteral("select Automatenbezeichnung, Automatenid from T_Automaten where "
                                                 "Pokalanid = ? and frei <> 0 order by Automatenbezeichnung "
                                                 "collate GERMAN, id")
                                : QStringLiteral("select Automatenbezeichnung, Automatenid from T_Automaten where "
                                                 "Pokalanid = ? and Rundenid = ? and frei <> 0 order by "
                                                 "Automatenbezeichnung collate GERMAN, id");
        QVariantList v{game.sheet.pokalanId};
        if (!settings.spielg)
            v << game.sheet.rundenId;
        if (auto r = Db::query(sql, v))
            while (r->next())
                m.machines.append({r->value(0).toString(), r->value(1).toInt()});
    }

    m.refereesShown = settings.referee;
    if (settings.referee) {
        if (m.openedRefereeId)
            m.referees.append({m.openedReferee, m.openedRefereeId});
        m.referees.append({noEntryText(), 0});
        // The round's own free players, then those of every round that lends
        // its players; the two players of this game never referee it.
        const QVariantList own{game.sheet.pokalanId, game.sheet.rundenId, g.player1.spielerid, g.player2.spielerid};
        const SheetKind& kind = sheetKindFor(settings.modus, game.sheet.gruppe);
        QVariantList ownRound = own;
        if (kind.refereesByGroup)
            ownRound << game.sheet.gruppe;
        if (auto r = Db::query(QStringLiteral("select Nachname, Vorname, Spielerid from T_Spieler where Pokalanid = ? "
                                              "and Rundenid = ? and playing = 0 and refing = 0 and Spielerid <> ? "
                                              "and Spielerid <> ?")
                                   + refereeGroupCondition(kind, QStringLiteral("Gruppe"))
                                   + QStringLiteral(" order by ") + refereeCandidateOrder({}),
                               ownRound))
            while (r->next())
                m.referees.append({(r->value(0).toString() + QLatin1Char(' ') + r->value(1).toString()).trimmed(),
                                   r->value(2).toInt()});
        // The same four values serve here, but the second question mark now excludes the round
        // that the first query covered. The group plays no part for players lent by other rounds.
        if (auto r = Db::query(
                "select s.Nachname, s.Vorname, s.Spielerid from T_Spieler s join Pokalanrunden pr on "
                "pr.Pokalanid = s.Pokalanid and pr.Rundenid = s.Rundenid where s.Pokalanid = ? and pr.refall <> 0 "
                "and s.Rundenid <> ? and s.playing = 0 and s.refing = 0 and s.Spielerid <> ? and s.Spielerid <> ? "
                "order by s.Rundenid, s.lostgames desc, s.losttime desc, s.refgames, s.Nachname collate GERMAN, "
                "s.Vorname collate GERMAN, s.id",
                own))
            while (r->next())
                m.referees.append({(r->value(0).toString() + QLatin1Char(' ') + r->value(1).toString()).trimmed(),
                                   r->value(2).toInt()});
    }
    out.ok = true;
    return out;
}

}  // namespace

DialogOpen openGameDialog(const GameRef& game, const RoundSettings& settings, int resultDigits, bool printSlip)
{
    // What the dialog shows is read whole or not at all: a read that failed
    // (the user hears why, once) opens no dialog.
    DialogOpen out;
    if (!Db::reading([&] { out = readGameDialog(game, settings, resultDigits, printSlip); }))
        return {};
    return out;
}

GameEntry entryOf(const GameDialogModel& model)
{
    GameEntry e;
    e.result1 = model.result1Text;
    e.result2 = model.result2Text;
    e.beginn = model.beginn;
    e.ende = model.ende;
    e.nocharge = model.nocharge;
    e.printSlip = model.printSlip;
    return e;
}

// Checks the results first and then the times, and stops at the first one that fails, which field
// names for the dialog. Only the form is tested; whether the two times fit each other is not.
SaveResult validateEntry(const GameEntry& entry)
{
    SaveResult r;
    for (const auto& [text, field] : {std::pair{entry.result1, EntryField::Result1},
                                      std::pair{entry.result2, EntryField::Result2}}) {
        if (!readResult(text)) {
            r.field = field;
            QString shown = text;
            r.message = ResultBox::unreadableText(shown.remove(QLatin1Char('_')));
            return r;
        }
    }
    if (!validTime(entry.beginn)) {
        r.field = EntryField::Beginn;
    } else if (!validTime(entry.ende)) {
        r.field = EntryField::Ende;
    } else {
        r.ok = true;
        return r;
    }
    r.message = engineText(QStringLiteral("msgbox_ko_zeit"));
    return r;
}

// Turns a player id into the index that GameEntry::refereeIndex expects. Nothing is returned when
// no referee list is shown or when the player is not offered, for instance because he is playing.
std::optional<int> refereeEntryFor(const GameDialogModel& model, qint32 candidateId)
{
    if (!model.refereesShown)
        return std::nullopt;
    for (int i = 0; i < model.referees.size(); ++i)
        if (model.referees[i].id == candidateId)
            return i;
    return std::nullopt;
}

// Saves one game and all it touches in one transaction: the comparison with the opened state, the
// check of the following games, the game row, release and booking of machine, referee and players,
// the loss counts and last the moves into later games. Any step that returns false gives up the
// whole, so later steps can assume that earlier ones took hold.
SaveResult saveGame(const GameDialogModel& model, const GameEntry& entry, const RoundSettings& settings,
                    const SheetKind& kind)
{
    SaveResult res = validateEntry(entry);
    if (!res.ok)
        return res;
    res.ok = false;

    const SheetRef& sheet = model.game.sheet;
    const int r1 = resultValueOf(entry.result1);
    const int r2 = resultValueOf(entry.result2);
    QString ende = entry.ende, beginn = entry.beginn;
    const QString now = Clock::timeText();
    // A result other than 0 : 0 ends the game. Saved as 3 : 1 with both times at 00:00:00, it gets
    // the present time as start and end; 0 : 0 with a start and no end is left running.
    if (ende == kNoTime && (r1 != 0 || r2 != 0))
        ende = now;
    if (beginn == kNoTime && (r1 != 0 || r2 != 0))
        beginn = now;
    // Neither flag is set when both times are 00:00:00: that save puts the game back to not begun.
    const bool running = beginn != kNoTime && ende == kNoTime;
    const bool ended = ende != kNoTime;

    const ChoiceEntry machine = entry.machineIndex >= 0 && entry.machineIndex < model.machines.size()
                                    ? model.machines[entry.machineIndex]
                                    : (model.machines.isEmpty() ? ChoiceEntry{} : model.machines.first());
    ChoiceEntry referee;
    if (settings.referee && !model.referees.isEmpty())
        referee = entry.refereeIndex >= 0 && entry.refereeIndex < model.referees.size()
                      ? model.referees[entry.refereeIndex]
                      : model.referees.first();
    // "No machine" and "no referee" are stored as no name: the text of the
    // no-entry item belongs to the language of the moment, not to the data.
    const QString machineName = machine.id != 0 ? machine.text : QString();
    const QString refereeName = referee.id != 0 ? referee.text : QString();

    // With a level result both records name nobody, and the moves below still run with them. They
    // empty the slots the links point to, so a reset to 0 : 0 also takes back the player an
    // earlier result had sent on.
    PlayerCopy winner, loser;
    const PlayerCopy* winnerSide = nullptr;
    const PlayerCopy* loserSide = nullptr;
    if (r1 > r2) {
        winnerSide = &model.player1;
        loserSide = &model.player2;
    } else if (r2 > r1) {
        winnerSide = &model.player2;
        loserSide = &model.player1;
    }
    if (winnerSide) {
        winner = movingRecord(*winnerSide);
        loser = movingRecord(*loserSide);
    }

    struct Move {
        std::optional<LinkTarget> target;
        PlayerCopy record;
    };
    // The winner's link is followed in each kind, the loser's only where the kind asks for it. A
    // link that parseLink rejects leaves target empty and is skipped.
    QVector<Move> moves{{parseLink(model.winnerLink), winner}};
    if (kind.followsLoserLink)
        moves.append({parseLink(model.loserLink), loser});

    const QString machinePart = settings.spielg ? QString() : QStringLiteral(" and Rundenid = ?");
    // Gives the values in the order of the question marks in the machine updates: tournament, the
    // round only when machinePart names it, then the machine.
    auto machineValues = [&](qint32 id) {
        QVariantList v{sheet.pokalanId};
        if (!settings.spielg)
            v << sheet.rundenId;
        v << id;
        return v;
    };

    QString refusal;
    bool missing = false;
    QVector<SlotWrite> writes;
    const bool ok = Db::transaction([&] {
        // The game must still be the one the dialog was opened on: another
        // window or program may have saved, started or re-drawn it since.
        const std::optional<GameRow> stored = readGame(model.game);
        if (!stored) {
            missing = true;
            return false;
        }
        if (stored->player1.spielerid != model.player1.spielerid
            || stored->player2.spielerid != model.player2.spielerid || stored->games1 != model.openedGames1
            || stored->games2 != model.openedGames2 || stored->beginn != model.beginn || stored->ende != model.ende
            || stored->automatenid != model.openedMachineId || stored->refid != model.openedRefereeId) {
            refusal = engineText(QStringLiteral("msgbox_ko_geaendert")).arg(model.game.spielid);
            return false;
        }
        // A result that would take a player out of a game that has begun is
        // refused until that game is reset. A game that only the bye sweep
        // began (a bye, no result) does not count: the player it sent on is
        // replaced wherever the sweep took him, as far as nothing has begun.
        for (const Move& mv : moves) {
            if (!mv.target)
                continue;
            // Runs before any update, because it reads who sits in the later slots now. It only
            // collects writes; on a refusal the transaction ends with nothing changed.
            const std::optional<QString> blocked = followMove(sheet, *mv.target, mv.record, kind, &writes);
            if (blocked) {
                refusal = engineText(QStringLiteral("msgbox_ko_folgespiel")).arg(*blocked);
                return false;
            }
        }

        if (!Db::exec("update T_KOSchema set Games1 = ?, Games2 = ?, Beginn = ?, Ende = ?, Automatenid = ?, "
                      "Automat = ?, refid = ?, refname = ?, nocharge = ? where Pokalanid = ? and Rundenid = ? and "
                      "Gruppe = ? and Spielid = ?",
                      {r1, r2, beginn, ende, machine.id, machineName, referee.id, refereeName,
                       kdb::flag(entry.nocharge), sheet.pokalanId, sheet.rundenId, sheet.gruppe, model.game.spielid}))
            return false;
        if (Db::rowsAffected() == 0) {
            missing = true;  // the game is gone: nothing is written
            return false;
        }

        // What the game held when it was opened is released only when the
        // game had not ended then: an ended game's machine and referee may be
        // busy elsewhere by now.
        if (!model.openedEnded) {
            if (model.openedMachineId
                && !Db::exec(QStringLiteral("update T_Automaten set frei = -1 where Pokalanid = ?") + machinePart
                                 + QStringLiteral(" and Automatenid = ?"),
                             machineValues(model.openedMachineId)))
                return false;
            // No round in the condition: a referee may be lent by another round, and the booking
            // below sets the flag on his rows throughout the tournament.
            if (model.openedRefereeId
                && !Db::exec("update T_Spieler set refing = 0 where Pokalanid = ? and Spielerid = ?",
                             {sheet.pokalanId, model.openedRefereeId}))
                return false;
        }
        // Follows the release, so a referee who stays is first freed and then booked again. The
        // machine name noted here is what the lock line in readSheetView shows.
        if (running && referee.id
            && !Db::exec("update T_Spieler set refing = -1, refround = ?, refraster = ?, refgame = ?, refautomat = ? "
                         "where Pokalanid = ? and Spielerid = ?",
                         {settings.rundenbezeichnung, sheet.gruppe, model.game.spielid, machineName, sheet.pokalanId,
                          referee.id}))
            return false;
        // A running game marks its players busy. Otherwise they are freed only if the game had not
        // ended before: players of a game that was already over may be playing elsewhere.
        if ((running || !model.openedEnded) && (model.player1.isPlayer() || model.player2.isPlayer())
            && !Db::exec("update T_Spieler set playing = ? where Pokalanid = ? and Rundenid = ? and Spielerid in (?, ?)",
                         {kdb::flag(running), sheet.pokalanId, sheet.rundenId, model.player1.spielerid,
                          model.player2.spielerid}))
            return false;
        // A chosen machine is held for a game not yet begun as well as for a running one. This has
        // to come after the release above, or a machine that was kept would end up free.
        if (!ended && machine.id
            && !Db::exec(QStringLiteral("update T_Automaten set frei = 0 where Pokalanid = ?") + machinePart
                             + QStringLiteral(" and Automatenid = ?"),
                         machineValues(machine.id)))
            return false;

        // Loss counts feed the referee order and are kept only when the round uses referees.
        // Correcting 3 : 1 to 2 : 3 first takes the loss from player 2 and then books it for
        // player 1; saving 3 : 1 again takes one off and adds it back.
        if (settings.referee) {
            // Take back the loss the opened result booked, never below 0.
            const PlayerCopy* oldLoser = model.openedGames2 > model.openedGames1   ? &model.player1
                                         : model.openedGames1 > model.openedGames2 ? &model.player2
                                                                                   : nullptr;
            // The details of the last loss are cleared only when they name this game; if the
            // player has lost another game since, that entry stays and only the count goes down.
            if (oldLoser && oldLoser->isPlayer()
                && !Db::exec("update T_Spieler set lostgames = max(lostgames - 1, 0), "
                             "losttime = case when lostraster = ? and lostgame = ? then '00:00:00' else losttime end, "
                             "lostround = case when lostraster = ? and lostgame = ? then '' else lostround end, "
                             "lostautomat = case when lostraster = ? and lostgame = ? then '' else lostautomat end, "
                             "lostraster = case when lostraster = ? and lostgame = ? then 0 else lostraster end, "
                             "lostgame = case when lostraster = ? and lostgame = ? then 0 else lostgame end "
                             "where Pokalanid = ? and Rundenid = ? and Spielerid = ?",
                             {sheet.gruppe, model.game.spielid, sheet.gruppe, model.game.spielid, sheet.gruppe,
                              model.game.spielid, sheet.gruppe, model.game.spielid, sheet.gruppe, model.game.spielid,
                              sheet.pokalanId, sheet.rundenId, oldLoser->spielerid}))
                return false;
            // A loser exists only with unequal results, so ende is set by now and can serve as the
            // time of the loss.
            if (loserSide && loserSide->isPlayer()
                && !Db::exec("update T_Spieler set lostgames = lostgames + 1, losttime = ?, lostround = ?, "
                             "lostraster = ?, lostgame = ?, lostautomat = ? where Pokalanid = ? and Rundenid = ? and "
                             "Spielerid = ?",
                             {ende, settings.rundenbezeichnung, sheet.gruppe, model.game.spielid, machineName,
                              sheet.pokalanId, sheet.rundenId, loserSide->spielerid}))
                return false;
        }

        // The planned slots are written last, without touching the bye flag. A game that lost its
        // player has its stamps removed once the slot is written.
        for (const SlotWrite& w : writes) {
            if (!writeSlot(sheet, w.target, w.record, std::nullopt))
                return false;
            if (w.reopen && !reopenGame({{sheet.pokalanId, sheet.rundenId, w.target.gruppe}, w.target.spielid}))
                return false;
        }
        return true;
    });
    if (missing)
        res.message = noRecordText();
    else if (!refusal.isEmpty())
        res.message = refusal;
    res.ok = ok;
    return res;
}

// ---------------------------------------------------------------- game slip

QString bestOfText(int gewinnspiele, int gewinnsaetze)
{
    // A round whose number of legs nobody set says nothing about it.
    if (gewinnsaetze <= 0)
        return {};
    // With 3 and 5 the line reads Best of 3 Games of 5 of Legs; with 1 and 5 only Best of 5 Legs.
    if (gewinnspiele > 1)
        return QStringLiteral("( Best of %1 Games of %2 of Legs )").arg(gewinnspiele).arg(gewinnsaetze);
    return QStringLiteral("( Best of %1 Legs )").arg(gewinnsaetze);
}

// Composes the slip from the model and the entry in the dialog, not from the stored row, so it
// shows the choices as they stand there. The no-entry item prints with its text.
GameSlip gameSlip(const GameDialogModel& model, const GameEntry& entry, const RoundSettings& settings,
                  const SheetKind& kind)
{
    GameSlip s;
    s.header = settings.rundenbezeichnung;
    if (kind.slip.headerShowsSheet)
        s.header += QStringLiteral(" / Raster ") + QString::number(model.game.sheet.gruppe);
    s.header += QStringLiteral(" / Spiel ") + QString::number(model.game.spielid);
    if (entry.machineIndex >= 0 && entry.machineIndex < model.machines.size())
        s.machine = model.machines[entry.machineIndex].text;
    s.players = model.name1 + QStringLiteral("     :      ") + model.name2;
    if (settings.referee && entry.refereeIndex >= 0 && entry.refereeIndex < model.referees.size())
        s.referee = kind.slip.refereeLabel + model.referees[entry.refereeIndex].text;
    if (kind.slip.bestOfLine)
        s.bestOf = bestOfText(settings.gewinnspiele, settings.gewinnsaetze);
    return s;
}

// ---------------------------------------------------------------- bye sweep

SweepResult sweepByes(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind)
{
    // Settles the bye games of one sheet in one pass: each one with both sides filled is stamped
    // and its sides are sent along the links. A bye sent on makes the later game a bye game as
    // well, and the map lets the same pass settle that one.
    SweepResult res;
    // The round's planned start is used when it is set and readable, otherwise the clock. With a
    // planned start both stamps are equal, so the game lasts no time.
    const bool noStart = settings.timebeginn == kNoTime || !validTime(settings.timebeginn);
    const QString start = noStart ? Clock::timeText() : settings.timebeginn;
    const QString end = noStart ? Clock::timeText() : settings.timebeginn;

    int swept = 0;
    res.ok = Db::transaction([&] {
        // The sheet's games, kept up to date with this pass's own writes so
        // that a record moved to a later game of the sheet moves on again.
        QMap<qint32, GameRow> games;
        for (const GameRow& g : readSheetGames(sheet))
            games.insert(g.spielid, g);
        // The map runs by rising game number. A record sent to a higher number on this sheet is
        // met later in this loop; one sent back to a lower number or to another sheet waits for a
        // later sweep there.
        for (auto it = games.begin(); it != games.end(); ++it) {
            GameRow& g = it.value();
            if (g.spielid < kind.sweepFirst || g.spielid > kind.sweepLast)
                continue;
            if (!g.player1.isBye() && !g.player2.isBye())
                continue;
            // A bye beside a slot whose player is still to come: the game
            // waits for him and moves nobody on; the sweep after his arrival
            // settles it. One that a sweep stamped while it waited is open
            // again.
            if (g.player1.spielerid == 0 || g.player2.spielerid == 0) {
                if (stampedWhileWaiting(g)) {
                    if (!reopenGame({sheet, g.spielid}))
                        return false;
                    g.beginn = g.ende = kNoTime;
                }
                continue;
            }
            if (!setGameTimes({sheet, g.spielid}, start, end))
                return false;
            g.beginn = start;
            g.ende = end;
            ++swept;
            PlayerCopy winner, loser;
            // With a bye on both sides the second test overrides the first, and a bye moves on as
            // winner and as loser.
            if (g.player2.isBye()) {
                winner = movingRecord(g.player1);
                loser = movingRecord(g.player2);
            }
            if (g.player1.isBye()) {
                winner = movingRecord(g.player2);
                loser = movingRecord(g.player1);
            }
            // Whoever moves on without playing carries no seed.
            winner.setzung = kNoSeed;
            loser.setzung = kNoSeed;
            struct Move {
                std::optional<LinkTarget> target;
                PlayerCopy record;
                bool freilos;
            };
            // The last value is the bye flag written to the target game: set for the winner, who
            // arrives without having played, and cleared for the loser.
            QVector<Move> moves{{parseLink(g.winnerLink), winner, true}};
            if (kind.followsLoserLink)
                moves.append({parseLink(g.loserLink), loser, false});
            for (const Move& mv : moves) {
                if (!mv.target)
                    continue;
                // A player who already plays in the target is never replaced.
                const bool sameSheet = mv.target->gruppe == sheet.gruppe;
                if (sameSheet && games.contains(mv.target->spielid)) {
                    const GameRow& t = games[mv.target->spielid];
                    const PlayerCopy& there = mv.target->slot == 1 ? t.player1 : t.player2;
                    if (there.isPlayer() && there.spielerid != mv.record.spielerid && (t.begun() || t.ended()))
                        continue;
                }
                if (!writeSlot(sheet, *mv.target, mv.record, mv.freilos))
                    return false;
                // Repeats the write in the map. Without it the loop would find the slot as it was
                // before and could leave the next bye game waiting.
                if (sameSheet && games.contains(mv.target->spielid)) {
                    GameRow& t = games[mv.target->spielid];
                    (mv.target->slot == 1 ? t.player1 : t.player2) = mv.record;
                    t.freilos = mv.freilos;
                }
            }
        }
        return true;
    });
    // Games counted before a failed statement were undone with the transaction, so they do not
    // count.
    res.swept = res.ok ? swept : 0;
    return res;
}

// ---------------------------------------------------------------- links

std::optional<GameRow> feederOf(const GameRef& target, int slot, bool loserSide)
{
    // Finds the game whose winner or loser goes to the given slot, by searching for the link text
    // in the whole round, as the feeder may be on another sheet. If several games name the slot,
    // the one with the lowest id is returned.
    const QString link = linkText(target.sheet.gruppe, target.spielid, slot);
    const QVector<GameRow> rows =
        readGames(loserSide ? QStringLiteral("Pokalanid = ? and Rundenid = ? and Spielid_Verlierer = ?")
                            : QStringLiteral("Pokalanid = ? and Rundenid = ? and Spielid_Gewinner = ?"),
                  {target.sheet.pokalanId, target.sheet.rundenId, link}, QStringLiteral("id"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

}  // namespace kordavin::knockout
