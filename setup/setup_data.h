// Data work of the tournament administration: tournaments (Pokalane), their
// rounds (Pokalanrunden), the checks of the two data sheets, the delete
// cascade and the round start. The windows only move texts between their
// controls and these functions.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace kordavin {
class FlexGridRows;
}

namespace kordavin::setup {

// ---------------------------------------------------------------- rows

struct TournamentRow {
    qint32 Pokalanid = 0;
    QString Pokalanbezeichnung;
    bool aktiv = false;
    bool tarvolin = false;
    bool spielg = false;
    bool spielgr = false;
    bool spielgg = false;
    bool zeitmgm = false;
};

struct RoundRow {
    qint32 id = 0;
    qint32 Pokalanid = 0;
    qint32 Rundenid = 0;
    QString Rundenbezeichnung;
    qint32 Disziplin = 1;
    QString Modus;
    qint32 rlschemaid = 0;
    QString rlschemabez;
    qint32 Gewinnspiele = 0;
    qint32 Gewinnsaetze = 0;
    qint32 Gruppen = 0;
    qint32 Spieler = 0;
    qint32 weiter = 0;
    bool SetzVerein = false;
    bool SetzTeam = false;
    bool dvdifp = false;
    bool dvdifg = false;
    bool dvwong = false;
    bool referee = false;
    bool refall = false;
    double startgeld = 0;
    qint32 ewspiele = 0;
    double ewbetrag = 0;
    bool gestartet = false;
};

// Gives the tournaments whose name another program wrote (so that it has
// no sort key, see data/schema.sql) their keys; every save of a tournament
// does, in its transaction, beside the key of the name it saves. False when
// the statement failed.
bool keyTournamentNames();

// Tournaments by name (then id); one tournament; one round by its row key.
QVector<TournamentRow> loadTournaments();
std::optional<TournamentRow> loadTournament(qint32 pokalanId);
std::optional<RoundRow> loadRound(qint32 id);

// ---------------------------------------------------------------- the list

// Number of columns of the administration list and the visible ones.
constexpr int kListColumns = 30;
// Column 1 of a list row: "0" tournament, "1" round.
inline const QString kKindTournament = QStringLiteral("0");
inline const QString kKindRound = QStringLiteral("1");

// Name of a discipline code as the list shows it ("" for an unknown code).
QString disciplineName(int code);
// Yes/No as the list carries it in its hidden columns, and back.
QString flagText(bool b);
bool flagFromText(const QString& t);

// One row of the list: its tournament and, on a round's row, the round's
// row key (0 on the tournament's own row).
struct ListKey {
    qint32 Pokalanid = 0;
    qint32 roundId = 0;
    bool isTournament() const { return roundId == 0; }
    bool operator==(const ListKey&) const = default;
};

// The rows of the whole list in its order, as keys: every tournament by
// name (then id) followed by its rounds by number (then row key).
std::vector<ListKey> pokalaneListKeys();
// Writes the rows of `count` keys from `keys`, in order, each of
// kListColumns cells (row `row` of `into` per key); a row whose record is
// gone meanwhile stays empty. False when a read failed (the user was told).
bool writePokalaneListRows(const ListKey* keys, int count, FlexGridRows& into);
// The row (from 1) of the last tournament of the list named exactly `name`;
// 0 when there is none.
int pokalaneListRowOf(const std::vector<ListKey>& keys, const QString& name);
// The row (from 1) of that tournament or round; 0 when the list has none.
int pokalaneListRowOf(const std::vector<ListKey>& keys, const ListKey& key);
// The list's name column: a tournament's name, " - <number> <name>" of a
// round.
constexpr int kListNameColumn = 2;
// Typing in the list: the row (from 0, in the list's order) of the first
// key from `from` on, else from the list's start, whose cell in column
// `col` begins with `typed` as the list compares typed text
// (FlexGrid::beginsAsTyped); -1 when none does. Without reading the list
// page by page: in the name column the names that can match are found by
// the database; in another column every row's cell is written as the list
// writes it, from one read of each table.
int pokalaneListFind(const std::vector<ListKey>& keys, int col, const QString& typed, int from);
// The whole list as texts, every row written.
QVector<QStringList> pokalaneListRows();

// ---------------------------------------------------------------- sheets

// What a failed check tells the window: the control to mark and the message.
struct SheetCheck {
    bool ok = true;
    QString control;  // object name of the control to mark
    QString message;  // text shown (one of the shared messages)
    static SheetCheck passed() { return {}; }
    static SheetCheck failed(const QString& c, const QString& m) { return {false, c, m}; }
};

// The tournament sheet as the user filled it.
struct TournamentSheet {
    QString mode;        // "A" new, "U" change
    qint32 Pokalanid = 0;  // the tournament changed
    QString name;        // txtfld0(0)
    bool aktiv = true;
    int machines = 0;    // 0 none, 1 whole tournament (spielg), 2 each round (spielgr)
    bool zeitmgm = false;
};

// Checks and writes the tournament. A change keeps the stored flags that the
// sheet does not show (spielgg, tarvolin); a new tournament stores them false.
SheetCheck saveTournament(const TournamentSheet& s);

// The round sheet: the ten text fields txtfld1(0)..txtfld1(9) and the choices.
struct RoundSheet {
    enum Field { Name = 0, Groups = 1, Players = 2, Onward = 3, Legs = 4, Sets = 5,
                 Number = 6, CoinAmount = 7, CoinGames = 8, EntryFee = 9 };
    QString mode;            // "A" new round, "U" change
    qint32 id = 0;           // the round's row key when changing; a new round's once written
    qint32 Pokalanid = 0;    // the round's tournament
    QString fields[10];
    QString modeCode;        // "RR", "KO", "DKO"; "" or "0" = none chosen
    QString schemeId;        // the chosen points scheme ("0" none)
    QString schemeName;      // the text of the chosen scheme item
    int seeding = 0;         // 0 none, 1 club, 2 team
    bool referee = false, refall = false;
    bool dvdifp = false, dvdifg = false, dvwong = false;
    // Set once the checks have come as far as taking the chosen scheme,
    // which the next new round then proposes.
    bool schemeTaken = false;
};

// Object names of the controls the round checks mark.
QString roundFieldControl(int field);
inline const QString kModeCombo = QStringLiteral("vmodusstr");

// Checks the round sheet in its fixed order and writes the round. Numbers
// and amounts are read in the user's regional format (foundation/numbers.h).
// The field texts are normalised on the way (an empty field becomes "0",
// coin games "1" when only an amount is given) so the window can show them.
SheetCheck saveRound(RoundSheet& s);

// Whether working rows of the round exist in any T_ table.
bool roundHasWorkingRows(qint32 pokalanId, qint32 rundenId);

// ---------------------------------------------------------------- combos

struct ComboItem {
    QString text;
    QString code;
};

// The play modes as the round sheet offers them. A new round: the
// placeholder (code "0") and RR, KO, DKO; a changed round: its own mode
// first. A stored mode that is none of them gives the three modes with
// nothing to preselect (selected = -1).
struct ModeCombo {
    QVector<ComboItem> items;
    int selected = 0;
};
ModeCombo modeComboItems(const std::optional<QString>& storedMode);

// The points schemes: the shown scheme first (when it names one), the none
// item, then every other scheme by name.
QVector<ComboItem> schemeComboItems(const QString& shownId, const QString& shownName);

// ---------------------------------------------------------------- delete, start

// Deletes a tournament with its rounds and all its working rows, or one
// round with its working rows, in one transaction. False when nothing
// was changed because a statement failed.
bool deleteTournament(qint32 pokalanId);
bool deleteRound(qint32 pokalanId, qint32 rundenId);

// Whether the round was started or has groups, games or placings: its mode
// can no longer change.
bool roundHasBegun(qint32 pokalanId, qint32 rundenId);

// Marks the round started. Refused with a message (and false) when the round
// no longer exists or has no entrants.
bool startRound(qint32 pokalanId, qint32 rundenId);

}  // namespace kordavin::setup
