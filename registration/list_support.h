// What the five registration windows share beyond the list-window pattern of
// the master data: the picture buttons, the height rule of their lists, the
// place beside the Control Desk, and small builders of designed controls.
#pragma once

#include "foundation/flexgrid.h"
#include "registration/entrants.h"

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kordavin {
class DataSheet;
class SortState;
}  // namespace kordavin

namespace kordavin::registration {

// A transfer button ("anmelden", "zuordnen", ...) that shows its word as a
// picture: the text stored under `key` (the designed word when none is
// stored) drawn in bold red; the button's own caption stays empty.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& key, const QString& designed,
                           int left, int top, int width = 1335, int height = 375);
// The word the picture of a picture button shows.
QString pictureText(const QPushButton* b);

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width = 2100, int height = 300);
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
              int height = 255);
// The window heading: bold italic, large.
QLabel* headerLabel(QWidget* parent, const QString& name, int left, int top, int width);

// A frame's title bold, its controls in the normal weight.
void boldFrameTitle(QWidget* frame);

// Sum of the column widths (twips).
int columnSum(const FlexGrid* g);

// Row heights and colours for a refilled list; a list that shows more than
// `lastVisibleRow` data rows is cut to that height, made 300 twips wider and
// gets a vertical scroll bar; a shorter one shows all rows without one.
void fitList(FlexGrid* g, int lastVisibleRow = 11);

// Two lists side by side with the transfer buttons ("anmelden", "abmelden",
// ...) and what stands below them between: the buttons `gapTwips` beside the
// left list, the right list as far beside the first of them. Where the right list would
// pass the window's right edge, the name columns of both lists give way
// evenly (as far as each can), so that both lists, their scroll bars
// and the buttons stay inside the window; a name cut so shows its whole as a
// tooltip. Each list keeps the widths its last fill (fitList) gave it where
// the window has room for them.
struct ListRow {
    FlexGrid* left = nullptr;
    int leftNames = 1;  // the left list's name column
    QVector<QWidget*> middle;
    FlexGrid* right = nullptr;
    int rightNames = 4;
    int gapTwips = 200;
};
void layListRow(QWidget* window, const ListRow& row);

// The end of every list fill: the sort marker, no row selected, the caption
// above the list as wide as the list, the list shown, and the remembered row
// selected again (a row beyond the refilled list: its last row).
void finishFill(FlexGrid* g, const SortState& sort, QLabel* title, int& reselect, int topRow);

// The Control Desk's placement of a step window (top 0, left of it the
// desk, the width beside the desk less 100 twips, the desk's height), the
// same as setup's: applied at the first call so that it also holds when the
// main window puts the window into its frame, then at each call again.
// Nothing while no desk is open.
void placeBesideDesk(QWidget* window);

// The row numbers from the grid's current row to the end of its selection,
// increasing, data rows only (an upward selection gives them as well).
QVector<int> selectedRange(const FlexGrid* g);

// Closes a window, with its frame when the main window hosts it.
void closeWindow(QWidget* window);

// Shows a message without a title of its own, exclamation icon.
void warn(QWidget* owner, const QString& text);

// The message of every refused player, in order; the last player entered,
// if any.
std::optional<EntryResult> showRefusals(QWidget* owner, const QVector<EntryResult>& results);

// The first nine cells of an entrants list row (number n): id, Nr, seed
// (empty for none), player id, name, club id, club, team id, team.
QStringList entrantCells(const EntrantRow& e, int n);

// The seed typed into an entrant sheet's seed field; when it is none
// (parseSeed), the field is marked, MsgInputFalse shown and nothing returned.
std::optional<int> readSeedField(QWidget* owner, QLineEdit* field);

// Adds one row per entrant to an entrants list: entrantCells and then the
// cells `extra` gives. Returns the row of the entrant named `nachname`
// `vorname` (the one to select again), 0 when none is.
int addEntrantRows(FlexGrid* grid, const QVector<EntrantRow>& rows,
                   const std::function<QStringList(const EntrantRow&)>& extra, const QString& nachname,
                   const QString& vorname);

// The entrants list of the registration and of the take-over window, and
// what its window keeps of it.
struct EntrantList {
    QWidget* window = nullptr;
    FlexGrid* grid = nullptr;
    QLabel* title = nullptr;
    const SortState* sort = nullptr;
    QVector<EntrantRow>* shown = nullptr;  // the entrants the list shows
    int* reselect = nullptr;               // the row to select again
    std::function<void()> layOut;          // the window laid out around it
};

// Its 15 columns: entrantCells and the cells `extra` adds to each entrant,
// their widths (twips), alignments and designed header, which `translate`
// puts into the user's language.
struct EntrantColumns {
    std::array<int, 15> widths{};
    std::array<Qt::Alignment, 15> align{};
    QStringList header;
    std::function<void(FlexGrid*)> translate;
    std::function<QStringList(const EntrantRow&)> extra;
};

// Refills the list with the round's entrants in its sort order
// (FlexGrid::refill), fitted (fitList), `more` adding what the window shows
// beyond the cells; the entrant named `nachname` `vorname` is the row to
// select again (none where `nachname` is null). Then the window goes beside
// the desk and is laid out, and the list is finished (finishFill) with the
// rows in view from where they were (from the first where the list got
// shorter than that). False where a read failed: the list shows what it
// showed, and the window keeps what it kept.
bool refillEntrantList(const EntrantList& list, const EntrantColumns& columns, const RoundKey& round,
                       const QString& nachname, const QString& vorname, const std::function<void()>& more = {});

// Deregisters the entrants selected in an entrants list whose rows are
// `shown`, in one go. Nothing selected: MsgNoRecord and false. Otherwise
// `reselect` becomes the row above the first one and `last` the last one
// removed.
bool deregisterSelected(QWidget* owner, const FlexGrid* g, const QVector<EntrantRow>& shown, int& reselect,
                        PlayerCopy& last);

// The keys of a list with a data sheet: Ctrl-N add, Enter change, Ctrl-D
// delete, Ctrl-X close (each while its button is enabled); with the sheet
// shown Enter saves and Esc cancels. True when the key was used.
bool sheetListKeys(int code, QPushButton* add, QPushButton* upd, QPushButton* del, QPushButton* ende,
                   const DataSheet* sheet);

}  // namespace kordavin::registration
