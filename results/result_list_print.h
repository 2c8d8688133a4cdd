// The Tarvolin organisation's result list on paper: on every page a heading
// block (title, venue, place, the round's name on the date line), the logo on
// the first page, the grid's rows page by page within the margins and, for the
// list with fees, the footer block (recipients, fax, payment details) at
// 255 mm on the last page (higher on a shorter paper, so that it ends above
// the bottom margin), or on a page of its own when the rows reach it.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace kordavin {
class FlexGrid;
}

namespace kordavin::results {

// The organisation's fixed lines, from the shipped file.
struct Organisation {
    QString venue, place;                              // heading lines
    QString recipients, fax, payee, account, bank;      // footer lines 2 to 6
    QImage logo;
};
const Organisation& organisation();

struct ResultListPage {
    double leftMm = 20, topMm = 40, rightMm = 20, bottomMm = 5;
};

// Prints the grid as the result list through the printer seam. False when
// nothing was printed (a grid without visible columns, a cancelled dialog)
// or the printer failed (the user is told). `documentName` names the
// printout (its proposed file); empty: "Ergebnisliste".
bool printResultList(FlexGrid* grid, const ResultListPage& margins, const QString& dateText, bool withFooter,
                     QWidget* owner, const QString& documentName = {});

// Where the footer's first line goes on a page long enough for it: 255 mm.
constexpr double kFooterTopMm = 255;

}  // namespace kordavin::results
