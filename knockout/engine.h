// The bracket engine: everything a bracket window does to its games, without
// widgets. Each function takes the round, sheet and game it acts on; none
// reads the desk's selection. Each user action that writes runs in one
// transaction and checks inside it that its rows still exist; a refusal
// comes back as a message for the window to show once.
//
// The single knock-out window and every double knock-out window use the same
// functions; what differs between them is a SheetKind (sheet_kind.h).
#pragma once

#include "foundation/seed.h"
#include "knockout/sheet_kind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

namespace kordavin::knockout {

// ---------------------------------------------------------------- keys

struct SheetRef {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    qint32 gruppe = 0;  // the bracket sheet
};

struct GameRef {
    SheetRef sheet;
    qint32 spielid = 0;
};

// "<sheet>-<game>-<slot>" split into its parts.
struct LinkTarget {
    qint32 gruppe = 0;
    qint32 spielid = 0;
    int slot = 0;  // 1 or 2
};
// The canonical link text only; anything else (also empty) gives nothing.
std::optional<LinkTarget> parseLink(const QString& text);
QString linkText(qint32 gruppe, qint32 spielid, int slot);

// ---------------------------------------------------------------- rows

constexpr qint32 kBye = -1;
using kordavin::kNoSeed;

// The ten columns of one player side of a game.
struct PlayerCopy {
    qint32 spielerid = 0;  // > 0 a player, -1 a bye, 0 nobody yet
    QString nachname;
    QString vorname;
    qint32 vereinsid = 0;
    QString verein;
    QString vereink;
    qint32 teamid = 0;
    QString team;
    QString teamk;
    int setzung = kNoSeed;

    bool isPlayer() const { return spielerid > 0; }
    bool isBye() const { return spielerid == kBye; }
    // "<Nachname> <Vorname>", or the bye text, or empty for nobody.
    QString displayName() const;
    bool operator==(const PlayerCopy&) const = default;
};

// One row of T_KOSchema.
struct GameRow {
    qint64 id = 0;
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    qint32 gruppe = 0;
    qint32 spielid = 0;
    PlayerCopy player1;
    PlayerCopy player2;
    int games1 = 0;
    int games2 = 0;
    QString beginn = QStringLiteral("00:00:00");
    QString ende = QStringLiteral("00:00:00");
    qint32 automatenid = 0;
    QString automat;
    qint32 refid = 0;
    QString refname;
    bool nocharge = false;
    bool freilos = false;
    QString winnerLink;
    QString loserLink;
    int placeWinner = 0;
    int placeLoser = 0;
    int gameseq = 0;
    QString schedule = QStringLiteral("00:00:00");

    bool begun() const;   // Beginn is set
    bool ended() const;   // Ende is set
    bool running() const { return begun() && !ended(); }
    bool bothPlayers() const { return player1.isPlayer() && player2.isPlayer(); }
    GameRef ref() const { return {{pokalanId, rundenId, gruppe}, spielid}; }
};

std::optional<GameRow> readGame(const GameRef& game);
// The games of a sheet by game number.
QVector<GameRow> readSheetGames(const SheetRef& sheet);
// Every game of the round, in stored order (the order of the draw).
QVector<GameRow> readRoundGames(qint32 pokalanId, qint32 rundenId);
// The games of the round that are running now, in stored order.
QVector<GameRow> readRunningGames(qint32 pokalanId, qint32 rundenId);

// ---------------------------------------------------------------- settings

// What a bracket window reads once when it loads and keeps while open.
struct RoundSettings {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    bool found = false;  // the round exists
    // tournament
    bool spielg = false;   // machines of the whole tournament
    bool spielgr = false;  // machines per round
    bool spielgg = false;  // machines per group
    bool zeitmgm = false;  // time management
    // round
    QString modus;
    QString rundenbezeichnung;
    int gewinnspiele = 0;
    int gewinnsaetze = 0;
    int gruppen = 0;
    bool referee = false;
    bool refall = false;
    int ewspiele = 0;
    double ewbetrag = 0;
    double startgeld = 0;
    QString timebeginn = QStringLiteral("00:00:00");
    int entrantCount = 0;                 // T_Spieler rows of the round
    QHash<qint32, QString> roundNames;    // Rundenbezeichnung by Rundenid

    bool usesMachines() const { return spielg || spielgr || spielgg; }
    QString roundName(qint32 rundenId) const { return roundNames.value(rundenId); }
};
RoundSettings loadRoundSettings(qint32 pokalanId, qint32 rundenId);

// ---------------------------------------------------------------- boxes and locks

enum class GameBoxState { Waiting, Ready, Locked, Running, Finished };

enum class LockReason { None = 0, Refereeing = 1, FeeUnpaid = 2 };

// One game box as the refresh shows it.
struct GameBox {
    GameRow game;
    int ordinal = 0;              // 1.. in game order on the sheet
    QString caption;              // "Spiel  3" by the sheet kind's rule
    GameBoxState state = GameBoxState::Waiting;  // of the box as a whole (Locked: see slotLocked)
    bool slotLocked[2] = {false, false};         // that player's fields show Locked
    LockReason reason[2] = {LockReason::None, LockReason::None};
    bool locked = false;
    QString lockText;             // what the lock prompt shows
    QString name1, name2;         // the texts of the name fields
    QString result1, result2;     // empty while the game has no result
    int leader = 0;               // 1 or 2: that name is shown red; 0 none
    bool openable = false;        // both name fields hold text
    bool hidden = false;          // a second final that is not (yet) needed
};

struct SheetView {
    SheetRef sheet;
    QVector<GameBox> boxes;       // by game number
    int lastSpielid = 0;
    double startgeld = 0;         // read afresh
    bool secondFinalNeeded = false;
    const GameBox* box(qint32 spielid) const;
};

// The refresh's data: every box of the sheet with its state and locks.
// `now` is the time of day "hh:mm:ss" for the running times.
SheetView readSheetView(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind);

// "hh:mm:ss" from `from` to `to`, across midnight modulo 24 hours.
QString elapsedText(const QString& from, const QString& to);

// Whether the second final of a sheet has to be played: its final is over and
// slot 2 (the losers' side) won it, comparing the results as numbers.
bool secondFinalNeeded(const GameRow& finalGame);

// ---------------------------------------------------------------- popup and start

enum class GamePopupAction {
    None = 0,
    StartGame = 1,
    ManageGame = 2,
    ChangePlayer1 = 3,
    ChangePlayer2 = 4,
    MarkFeePaid1 = 5,
    MarkFeePaid2 = 6,
};

struct PopupItem {
    GamePopupAction action = GamePopupAction::None;
    QString caption;
};

// The items of a box's popup; empty when a name of the box is missing (then
// no menu is shown).
QVector<PopupItem> popupItems(const GameBox& box, const RoundSettings& settings, const SheetKind& kind);

// Item 1 starts a game at once only while it shows no result; otherwise the
// dialog opens.
bool popupStartsDirectly(const GameBox& box);

struct ActionResult {
    bool ok = false;
    QString message;  // shown once when not ok (empty: nothing to show)
};

// Runs one update in a transaction; MsgNoRecord when it changed no row.
ActionResult updateExisting(const QString& sql, const QVariantList& values);

// Beginn := now. Nothing else is written. A game that has ended keeps its
// times: unless `restartEnded`, nothing is written and `ended` says why, so
// that the window can ask first.
struct StartResult : ActionResult {
    bool ended = false;
    QString ende;  // the end of the game that has ended
};
StartResult startGame(const GameRef& game, bool restartEnded = false);

// Marks a player's entry fee of the sheet's round as paid.
ActionResult markFeePaid(const SheetRef& sheet, qint32 spielerid);

// What the late-entry window needs to exchange a player or fill a bye.
struct LateEntryRequest {
    GameRef game;
    int slot = 1;
    qint32 playerId = 0;     // the player in the slot, -1 for a bye
    QString playerName;      // as the box shows it
};
LateEntryRequest lateEntryRequest(const GameBox& box, const SheetRef& sheet, int slot);

// ---------------------------------------------------------------- game dialog

struct ChoiceEntry {
    QString text;
    qint32 id = 0;  // 0 = the no-entry item
};

// A game loaded into the dialog. The dialog keeps this model: a later click
// on another box or a start from the popup never changes the game it saves.
struct GameDialogModel {
    GameRef game;
    QString caption;            // " Spiel 9 "
    PlayerCopy player1;
    PlayerCopy player2;
    QString name1, name2;       // the labels (bye text for a bye)
    int digits = 1;             // ResultDigits
    QString result1Text;        // the masked entries as loaded ("_3")
    QString result2Text;
    int openedGames1 = 0;
    int openedGames2 = 0;
    bool openedBegun = false;
    bool openedEnded = false;
    QString beginn;             // "hh:mm:ss"
    QString ende;
    qint32 openedMachineId = 0;
    QString openedMachine;
    qint32 openedRefereeId = 0;
    QString openedReferee;
    bool nocharge = false;
    bool printSlip = false;
    QString winnerLink;
    QString loserLink;
    QVector<ChoiceEntry> machines;   // entry 0 selected at opening
    QVector<ChoiceEntry> referees;   // empty in rounds without referees
    bool refereesShown = false;
};

struct DialogOpen {
    bool ok = false;
    QString message;  // why it did not open (stored result too long, game gone)
    GameDialogModel model;
};
DialogOpen openGameDialog(const GameRef& game, const RoundSettings& settings, int resultDigits,
                          bool printSlip);

// The condition that narrows referee candidates (T_Spieler rows, `column`
// their Gruppe) to the sheet where the kind says so, with one bound value (the
// sheet) then; empty otherwise. The side list and the dialog use the same
// rule, so that both offer the same players.
QString refereeGroupCondition(const SheetKind& kind, const QString& column);

// The order of referee candidates, best first (most lost games, latest loss,
// fewest games refereed, then by name): T_Spieler's columns, each behind
// `prefix` (a table alias with its dot, or nothing).
QString refereeCandidateOrder(const QString& prefix);

// The result entry rule: the digits left of the first "_" (the whole text
// when it starts with "_"), each remaining "_" read as 0.
QString resultDigitsOf(const QString& maskedEntry);
// The value of an entry read by that rule: an empty entry is 0 (no result);
// nothing when the entry holds anything but 0-9 and "_" or is out of range.
std::optional<int> readResult(const QString& maskedEntry);
// The same with what cannot be read taken as 0: for showing and comparing
// only; a save refuses such an entry (validateEntry).
int resultValueOf(const QString& maskedEntry);
// 1 or 2 for the side with the greater result, 0 when equal.
int leaderOf(const QString& masked1, const QString& masked2);

// The dialog's fields when saved.
struct GameEntry {
    QString result1;            // masked entry text
    QString result2;
    QString beginn;             // "hh:mm:ss" (may hold "_" while incomplete)
    QString ende;
    int machineIndex = 0;       // into GameDialogModel::machines
    int refereeIndex = 0;       // into GameDialogModel::referees
    bool nocharge = false;
    bool printSlip = false;
};
// The entry as the dialog holds it right after opening.
GameEntry entryOf(const GameDialogModel& model);

enum class EntryField { None, Result1, Result2, Beginn, Ende };

struct SaveResult {
    bool ok = false;
    QString message;                 // shown once when not ok
    EntryField field = EntryField::None;  // the field to mark and focus
};

// Checks the entry before anything is written (results readable, times
// complete and valid).
SaveResult validateEntry(const GameEntry& entry);

// Saves the game of the model: the row, machines, referee and player state,
// loss bookkeeping and forwarding along the winner link (and the loser link
// where the sheet kind follows it). One transaction, whose commit brings the
// round's stored placings and their points in step with the games. A game
// that no longer holds the players, result, times, machine and referee the
// dialog opened with (changed by another window or program meanwhile) is
// refused.
SaveResult saveGame(const GameDialogModel& model, const GameEntry& entry, const RoundSettings& settings,
                    const SheetKind& kind);

// The dialog's referee entry for a double-clicked candidate of the side list,
// or nothing (a separator row, or a candidate the dialog does not list).
std::optional<int> refereeEntryFor(const GameDialogModel& model, qint32 candidateId);

// ---------------------------------------------------------------- game slip

// "( Best of 3 Games of 5 of Legs )" or "( Best of 5 Legs )"; empty when the
// number of legs is not set (0).
QString bestOfText(int gewinnspiele, int gewinnsaetze);
// The lines of a game slip in the sheet kind's form (SlipForm).
struct GameSlip {
    QString header;    // "<round> / Raster <sheet> / Spiel <game>" or "<round> / Spiel <game>"
    QString machine;
    QString players;   // "<name1>     :      <name2>"
    QString referee;   // "Schreiber: <referee>" or "Referee: <referee>"; empty in rounds without referees
    QString bestOf;    // empty where the kind prints no such line
};
GameSlip gameSlip(const GameDialogModel& model, const GameEntry& entry, const RoundSettings& settings,
                  const SheetKind& kind);

// ---------------------------------------------------------------- bye sweep

struct SweepResult {
    bool ok = false;
    QString message;
    int swept = 0;  // games stamped
};
// Settles every game of the sheet kind's sweep range that holds a bye, in
// ascending game order: stamps it with the sweep time and moves the other
// side along the winner link (and the bye along the loser link where the
// kind follows it). One transaction; the round's stored placings and points
// follow in it.
SweepResult sweepByes(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind);

// ---------------------------------------------------------------- links

// The game and slot that feed a slot: the game whose winner (or, with
// `loserSide`, loser) link names exactly this game and slot.
std::optional<GameRow> feederOf(const GameRef& target, int slot, bool loserSide);

// The engine's text of a key (German fallback when the table has none).
QString engineText(const QString& key);

}  // namespace kordavin::knockout
