// Names shown whole where there is room, and told apart where there is not:
// list columns as wide as the texts they hold, and names shortened to fit a
// field of fixed size.
#pragma once

#include "foundation/twips.h"

#include <QFontMetrics>
#include <QString>
#include <QVector>

class QFontMetrics;

namespace kordavin {
class FlexGrid;

// The room a list cell keeps beside its text (its margins on both sides), in
// pixels: a text fits its column where it is at most this much narrower.
constexpr int kCellPaddingPx = 8;

// Each listed column becomes as wide as its widest text (the header and every
// data row, each in its cell's font) with the cell's padding: at least as
// wide as it is, at most maxTwips (a name of 30 characters).
void FitColumnsToText(FlexGrid* grid, const QVector<int>& columns, int maxTwips = kNameColumnTwips);

// How far a name gave way to show in its field: whole; shortened to its
// surname with the first names shortened (the team that may follow it
// dropped); or cut (the first names gone, the surname then ending in "…").
enum class NameFit { Whole, Shortened, Cut };

// A text whose parts are not known ("surname first name" by the way the
// program writes names) for a field of `width` pixels: whole when it fits;
// else the first word whole and the others as initials ("Hoffmann S."), so
// that similar surnames stay apart; only when that is still too wide, cut
// with "…". `fit` (where given) says how far it gave way.
QString fitName(const QString& name, const QFontMetrics& fm, int width, NameFit* fit = nullptr);

// A person's name as a field shows it, by its parts: what stands before it
// and is never shortened (the draw position "(17) "), the surname, the first
// names and what may follow (" (NORD)", the team). The text is the parts as
// written: prefix, surname and first names joined by a blank, suffix.
struct ShownName {
    QString prefix;
    QString surname;
    QString given;
    QString suffix;
    // Letters the first of the first names keeps when it is shortened ("J."
    // with 1, "Jo." with 2): more where two players would otherwise look
    // the same.
    int givenLetters = 1;
    // The first names written before the surname ("Jan Roth", as the
    // Tarvolin lists write names): shortened, they stand before it too
    // ("J. Roth").
    bool givenFirst = false;

    QString text() const;
    bool isEmpty() const { return surname.trimmed().isEmpty(); }
};

// The name for a field of `width` pixels: whole when it fits; else the
// first names shorten first ("(1) Lorenz V.", further first names to their
// initials; the suffix goes before the first names do), then go, an "…"
// after the surname in their place ("(1) Lorenz…"); the surname stays whole,
// and only a surname that does not fit with that "…" is cut, its end elided.
// So a name shown shorter than it is ends in "…" unless it shows its
// surname with initials. The prefix is never shortened. `fit` (where given)
// says how far it gave way.
QString fitName(const ShownName& name, const QFontMetrics& fm, int width, NameFit* fit = nullptr);

// The narrowest the name rule shows a name before it cuts it: the prefix,
// the surname and the initial of the first of the first names ("Roth J."),
// nothing after them.
QString narrowestForm(const ShownName& name);

// One name of a column of name fields (the boxes of one round of a sheet):
// by its parts where it is a player's, else its text alone (a bye), and the
// width of its field in pixels.
struct ColumnName {
    const ShownName* name = nullptr;
    QString text;
    int width = 0;
};

// The rule every name of a sheet follows, on screen and on paper: whole;
// else its surname with the first names' initials; else a smaller type;
// only then cut. One column takes one type: the size of `font` where every
// name of it shows whole or shortened; else the largest size below it, in
// quarter points down to `smallest`, where each does; else `smallest`, at
// which the names that still do not fit are cut. Returns that size (points).
double columnPoints(const QVector<ColumnName>& names, const QFont& font, double smallest);

// The smallest type a name on the screen takes before it is cut, in points.
constexpr double kReadablePoints = 7.0;
// Type takes whole pixels of the resolution it is laid out at: the first
// size of at least kReadablePoints that it really takes at `dpi` (7.5 points
// at 96 dots an inch, where 7 would give 6.75).
double readablePointsAt(double dpi);
// The smallest type on paper, in points: no printed text is smaller.
constexpr double kLeastPrintedPoints = 7.5;
// The first size of at least kLeastPrintedPoints that type really takes in
// whole pixels of `dpi` (7.5 points at 96 and at 1200 dots an inch).
double printedPointsAt(double dpi);

// A width shared out among claims (in any unit): a claim no larger than an
// even share of what is left is met whole, and what it leaves goes to the
// others; the claims larger than that share the rest evenly.
QVector<int> evenShares(const QVector<int>& claims, int room);

// Several names in one field, joined by `separator` (the two players of the
// game that feeds a place: "Roth Jan / Roth Julia"): the width each name
// has in a field of `width` pixels. All whole where they fit; else a name
// that fits whole in an even share keeps its own width, and the others
// share the rest evenly. Names one under the other (a separator that breaks
// the line) each have the whole width.
QVector<int> nameShares(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width);
// Those names whole, joined by the separator: the field's text.
QString namesText(const QVector<ShownName>& names, const QString& separator);
// Those names as the field shows them: each shortened within its share as
// fitName says, joined by the separator. `fit` (where given) says how far
// the name that gave way most did.
QString fitNames(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width,
                 NameFit* fit = nullptr);

// Those names as a printed list's cell shows them, line by line, in a cell
// `width` pixels wide: a name alone, or each on a line of its own where the
// separator breaks the line; else all on one line as fitNames says. A name
// too long for its line takes a second one first: what stands before it and
// its surname on the first, its first names and what follows on the second
// (the first names first where they are written so), each whole. Only where
// that does not hold it either is it shortened by fitName. `fit` (where
// given) says how far the name that gave way most did.
QStringList fitNameLines(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm,
                         int width, NameFit* fit = nullptr);

// One field among the name fields of a sheet: its name and how it measures.
struct NameField {
    ShownName* name;
    QFontMetrics fm;
    int width;
};
// Where two fields would show one text for players whose names differ, the
// first names of those fields keep more letters, as far as their fields
// allow.
void tellNamesApart(const QVector<NameField>& fields);

}  // namespace kordavin
