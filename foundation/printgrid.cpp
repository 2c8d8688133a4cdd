#include "printgrid.h"

#include "db.h"
#include "fitcolumns.h"
#include "flexgrid.h"
#include "fonts.h"
#include "mod_language.h"
#include "printjob.h"
#include "printtitle.h"
#include "printwindow.h"
#include "seams.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace kordavin {

namespace {

// twips (1440 to the inch) at the printer's resolution
int twipsToDevice(int twips, int dpi) { return int(std::lround(double(twips) * dpi / 1440.0)); }
int mmToDevice(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }
// The room a cell keeps free on either side of its text: about half a millimetre.
int cellPadding(int dpi) { return std::max(1, dpi / 48); }

// Names, clubs and rounds stand left-aligned and may give way; numbers and
// marks stand centred or on the right and keep the room they need.
bool givesWay(Qt::Alignment a) { return !(a & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)); }

// The narrowest a text column is made to share the page: 15 mm.
constexpr double kLeastTextColumnMm = 15;

// A cell's type on paper: its own, never below the least printed type.
QFont printedFont(QFont f)
{
    if (f.pointSizeF() > 0 && f.pointSizeF() < kLeastPrintedPoints)
        f.setPointSizeF(kLeastPrintedPoints);
    return f;
}

}  // namespace

GridPagePainter::GridPagePainter(const FlexGrid* grid) : grid_(grid) {}

bool GridPagePainter::canPrint() const
{
    if (!grid_)
        return false;
    for (int c = 0; c < grid_->Cols(); ++c)
        if (grid_->ColWidth(c) > 0)
            return true;
    return false;
}

const QFontMetricsF& GridPagePainter::metrics(const QFont& font, const QPaintDevice* device)
{
    const QString key = font.key();
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.insert(key, QFontMetricsF(font, device));
    return *it;
}

const QVector<GridPagePainter::Column>& GridPagePainter::layOut(const QPaintDevice* device, int areaWidth, int dpi)
{
    if (!columns_.isEmpty() || !grid_)
        return columns_;
    // What each shown column has on the screen, and what its widest text
    // (of every row, in the cell's own type on this device) needs.
    struct Claim {
        int col, own, need;
        bool givesWay;
        int want() const { return std::max(own, need); }
    };
    QVector<Claim> claims;
    const int pad = cellPadding(dpi);
    for (int c = 0; c < grid_->Cols(); ++c) {
        const int w = grid_->ColWidth(c);
        if (w <= 0)
            continue;
        qreal widest = 0;
        for (int r = 0; r < grid_->Rows(); ++r) {
            const QString text = grid_->TextMatrix(r, c);
            if (text.isEmpty())
                continue;
            const QFont own = grid_->CellFont(r, c);
            const QFontMetricsF& fm = metrics(printedFont(own), device);
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(line));
            // A type raised to the least printed one keeps its line whole.
            if (own.pointSizeF() < kLeastPrintedPoints)
                leastRow_ = std::max(leastRow_, int(std::ceil(fm.height())) + 2);
        }
        claims.append({c, twipsToDevice(w, dpi), int(std::ceil(widest)) + 2 * pad + 1, givesWay(grid_->ColAlignment(c))});
    }
    QVector<int> widths;
    int total = 0;
    for (const Claim& c : claims) {
        widths << c.want();
        total += c.want();
    }
    if (total > areaWidth) {
        // Too wide for the page: the columns of numbers and marks keep their
        // room (a result column is there to write in), and the text columns
        // share what they leave.
        int room = areaWidth, least = 0;
        QVector<int> texts, wants;
        for (int i = 0; i < claims.size(); ++i) {
            if (claims[i].givesWay) {
                texts << i;
                wants << claims[i].want();
                least += std::min(claims[i].want(), mmToDevice(kLeastTextColumnMm, dpi));
            } else {
                room -= claims[i].want();
            }
        }
        if (!texts.isEmpty() && room >= least) {
            const QVector<int> shares = evenShares(wants, room);
            total = areaWidth - room;
            for (int k = 0; k < texts.size(); ++k) {
                widths[texts[k]] = shares[k];
                total += shares[k];
            }
        }
    }
    // A grid still wider than the area is printed smaller, whole: nothing of
    // it runs off the paper.
    scale_ = total > areaWidth ? double(areaWidth) / total : 1.0;
    int x = 0;
    for (int i = 0; i < claims.size(); ++i) {
        columns_.append({claims[i].col, x, widths[i]});
        x += widths[i];
    }
    for (const Column& c : std::as_const(columns_))
        fitNameType(c, device, dpi);
    return columns_;
}

void GridPagePainter::fitNameType(const Column& c, const QPaintDevice* device, int dpi)
{
    QVector<int> rows;
    for (int r = 1; r < grid_->Rows(); ++r)
        if (namesOf(r, c.col))
            rows << r;
    if (rows.isEmpty())
        return;
    // Where a name of the column would be cut, the column's names take a
    // smaller type: quarter point by quarter point (text widths do not follow
    // the size exactly), the largest at which none is, down to the least
    // printed type, at which the names that still do not fit are cut.
    const double least = printedPointsAt(dpi);
    const int room = c.width - 2 * cellPadding(dpi);
    double points = printedFont(grid_->font()).pointSizeF();
    for (;;) {
        namePoints_[c.col] = points;
        const bool cut = std::any_of(rows.cbegin(), rows.cend(), [&](int r) {
            const std::optional<FlexGrid::CellNames> names = namesOf(r, c.col);
            NameFit fit = NameFit::Whole;
            fitNameLines(names->names, names->separator, QFontMetrics(cellFont(r, c.col), device), room, &fit);
            return fit == NameFit::Cut;
        });
        if (!cut || points <= least)
            return;
        points = std::max(least, points - 0.25);
    }
}

std::optional<FlexGrid::CellNames> GridPagePainter::namesOf(int row, int col) const
{
    if (row <= 0)
        return std::nullopt;
    return grid_->cellNames(row, col);
}

QFont GridPagePainter::cellFont(int row, int col) const
{
    QFont f = printedFont(grid_->CellFont(row, col));
    const auto names = namePoints_.constFind(col);
    if (row > 0 && names != namePoints_.cend() && *names < f.pointSizeF() && namesOf(row, col))
        f.setPointSizeF(*names);
    return f;
}

QStringList GridPagePainter::cellLines(int row, const Column& c, const QFont& font, const QPaintDevice* device,
                                       int dpi)
{
    const int room = c.width - 2 * cellPadding(dpi);
    // Names by the name rule, a second line before they are shortened.
    if (const std::optional<FlexGrid::CellNames> names = namesOf(row, c.col))
        return fitNameLines(names->names, names->separator, QFontMetrics(font, device), room);
    // Any other text line by line as the grid shows it, ending in "…" where
    // it is too long for the cell.
    const QFontMetricsF& fm = metrics(font, device);
    QStringList texts = grid_->TextMatrix(row, c.col).split(QLatin1Char('\n'));
    for (QString& t : texts)
        t = fm.elidedText(t, Qt::ElideRight, room);
    return texts;
}

int GridPagePainter::rowHeight(int row, const QVector<Column>& cols, const QPaintDevice* device, int dpi)
{
    const int designed = std::max({1, leastRow_, twipsToDevice(grid_->RowHeight(row), dpi)});
    // A row is as high as its lines need where a name took more lines than
    // the grid gives its text.
    int extra = 0;
    for (const Column& c : cols) {
        if (!namesOf(row, c.col))
            continue;
        const QFont font = cellFont(row, c.col);
        const qsizetype own = grid_->TextMatrix(row, c.col).count(QLatin1Char('\n')) + 1;
        const qsizetype more = cellLines(row, c, font, device, dpi).size() - own;
        extra = std::max(extra, int(more * std::ceil(metrics(font, device).lineSpacing())));
    }
    return designed + extra;
}

int GridPrintRange::below(double mm) const { return mmToDevice(mm, dpi_) + down; }

GridPrintRange GridPrintRange::onPage(const QPrinter& printer, double leftMm, double topMm, double rightMm,
                                      double bottomMm)
{
    const int dpi = printer.resolution();
    const QRect page = printer.pageLayout().fullRectPixels(dpi);
    GridPrintRange range;
    range.page = QRect(0, 0, page.width(), page.height());
    // On the whole page the painter's pixels are the paper's.
    range.printable = printableRect(printer.pageLayout(), dpi);
    const QRectF& p = range.printable;
    range.dpi_ = dpi;
    range.down = std::max(0, int(std::ceil(p.top())) - mmToDevice(kLeastMarginMm, dpi));
    range.printArea =
        QRect(QPoint(std::max(mmToDevice(leftMm, dpi), int(std::ceil(p.left()))),
                     std::max(range.below(topMm), int(std::ceil(p.top())))),
              QPoint(std::min(page.width() - mmToDevice(rightMm, dpi), int(std::floor(p.right()))) - 1,
                     std::min(page.height() - mmToDevice(bottomMm, dpi), int(std::floor(p.bottom()))) - 1));
    return range;
}

int GridPagePainter::printNextPage(QPainter& painter, const GridPrintRange& range, int dpi)
{
    if (!canPrint())
        return -1;
    const int rows = grid_->Rows();
    const QRect printArea = range.printArea;
    const QVector<Column>& cols = layOut(painter.device(), printArea.width(), dpi);
    const double scale = scale_;
    // The area measured at the grid's scale.
    const QRect area(0, 0, int(std::floor(printArea.width() / scale)), int(std::floor(printArea.height() / scale)));
    const int right = std::min(cols.last().x + cols.last().width, area.right() + 1);

    const QColor lines(0x80, 0x80, 0x80);
    const int pad = cellPadding(dpi);
    auto paintRow = [&](int r, int y, int h) {
        for (const Column& c : cols) {
            if (c.x >= area.right())
                break;
            const QRect cell(c.x, y, std::min(c.width, area.right() + 1 - c.x), h);
            const QColor back = r == 0 ? grid_->BackColorFixed() : grid_->CellBackColor(r, c.col);
            const QColor own = grid_->CellForeColor(r, c.col);
            const QColor fore = own.isValid() ? own : QColor(Qt::black);
            Qt::Alignment align = r > 0 ? grid_->CellAlignment(r, c.col) : Qt::AlignLeft | Qt::AlignVCenter;
            if (!(align & Qt::AlignVertical_Mask))
                align |= Qt::AlignVCenter;
            painter.fillRect(cell, back);
            painter.setPen(QPen(lines, 0));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(fore);
            const QFont font = cellFont(r, c.col);
            painter.setFont(font);
            const QRect room = cell.adjusted(pad, 0, -pad, 0);
            const QStringList texts = cellLines(r, c, font, painter.device(), dpi);
            const int single = texts.size() > 1 ? 0 : int(Qt::TextSingleLine);
            painter.drawText(room, int(align) | single, texts.join(QLatin1Char('\n')));
        }
    };

    painter.save();
    painter.translate(printArea.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRect(0, 0, right, area.height()));
    int y = 0;
    // The header row heads every page.
    const int headerH = std::max({1, leastRow_, twipsToDevice(grid_->RowHeight(0), dpi)});
    paintRow(0, y, headerH);
    y += headerH;
    int printed = 0;
    while (nextRow_ < rows) {
        const int h = rowHeight(nextRow_, cols, painter.device(), dpi);
        if (y + h > area.bottom() + 1 && printed > 0)
            break;
        paintRow(nextRow_, y, h);
        y += h;
        ++nextRow_;
        ++printed;
    }
    pageBottom_ = printArea.top() + int(std::ceil(y * scale));
    painter.restore();
    return nextRow_ < rows ? 0 : -1;
}

}  // namespace kordavin

namespace mod_printgrid {

using namespace kordavin;

bool PrintGrid(FlexGrid* grid, double leftMm, double topMm, double rightMm, double bottomMm,
               const QString& title, const QString& /*subtitle*/, int hideFromCol, QWidget* owner,
               const QString& documentName)
{
    if (!grid)
        return false;
    if (!owner)
        owner = grid->window();

    // 1: columns left out of the print get width 0 until the end.
    QVector<int> saved;
    const bool hide = hideFromCol > 0 && hideFromCol < grid->Cols();
    if (hide) {
        grid->setUpdatesEnabled(false);
        for (int c = hideFromCol; c < grid->Cols(); ++c) {
            saved << grid->ColWidth(c);
            grid->setColWidth(c, 0);
        }
    }
    auto restore = qScopeGuard([&] {
        if (hide) {
            for (int i = 0; i < saved.size(); ++i)
                grid->setColWidth(hideFromCol + i, saved[i]);
            grid->setUpdatesEnabled(true);
        }
    });

    // 2: a grid with nothing to show prints nothing.
    GridPagePainter pages(grid);
    if (!pages.canPrint())
        return false;

    PrintJob job;
    job.documentName = !documentName.isEmpty() ? documentName : title.isEmpty() ? QStringLiteral("Kordavin") : title;
    job.fullPage = true;
    return printJob(owner, job, [&](QPainter& painter, QPrinter& printer) {
               // 3: the print area within the margins, in printer pixels.
               const int dpi = printer.resolution();
               const GridPrintRange range = GridPrintRange::onPage(printer, leftMm, topMm, rightMm, bottomMm);

               const QFont titleFont = fonts::font(QStringLiteral("Palatino Linotype"), 14, true, true);
               // The title's room: from the least margin below the page's top to
               // just above the grid, both moved down where the top margin is
               // larger, between the side margins, within what the printer prints.
               const QRectF titleRoom =
                   QRectF(QPointF(range.printArea.left(), range.below(kLeastMarginMm)),
                          QPointF(range.printArea.right() + 1, range.below(std::max(topMm - 2, 17.0)))) &
                   range.printable;
               // 5: page by page, the title first.
               for (;;) {
                   if (!title.isEmpty()) {
                       painter.setPen(Qt::black);
                       drawTitle(painter, titleRoom, title, titleFont, Qt::AlignLeft, kHeadingOneLineDownTo);
                   }
                   if (pages.printNextPage(painter, range, dpi) < 0)
                       return true;
                   if (!printer.newPage())
                       return false;
               }
           }) == PrintOutcome::Printed;
}

}  // namespace mod_printgrid

namespace kordavin {

QStringList roundPrintParts(qint32 pokalanId, qint32 rundenId)
{
    QString tournament, round;
    if (auto r = kdb::Db::query(QStringLiteral("select k.Pokalanbezeichnung, r.Rundenbezeichnung from Pokalanrunden r "
                                               "left join Pokalane k on k.Pokalanid = r.Pokalanid "
                                               "WHERE r.Pokalanid = ? AND r.Rundenid = ? ORDER BY r.id"),
                                {pokalanId, rundenId})) {
        while (r->next()) {
            tournament = r->value(0).toString();
            round = r->value(1).toString();
        }
    }
    return {tournament, round};
}

QString roundTitle(const QString& what, qint32 pokalanId, qint32 rundenId, const QString& separator)
{
    const QStringList names = roundPrintParts(pokalanId, rundenId);
    return what + separator + names.value(0) + QStringLiteral(" / ") + names.value(1);
}

QString deskStepName(const QString& window, const QString& designed)
{
    return mod_language::text(QStringLiteral("frmControlDesk") + window, designed);
}

QString groupPrintName(int gruppe)
{
    if (gruppe <= 0)
        return {};
    return deskStepName(QStringLiteral("Gruppen"), QStringLiteral("Gruppe")) + QLatin1Char(' ') + QString::number(gruppe);
}

}  // namespace kordavin
