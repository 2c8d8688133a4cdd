#include "results/result_list_print.h"

#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printjob.h"
#include "foundation/printtitle.h"
#include "foundation/seams.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace kordavin::results {

namespace {

int mm(double v, int dpi) { return int(std::lround(v * dpi / 25.4)); }

Organisation loadOrganisation()
{
    Organisation o;
    QFile f(QStringLiteral(":/results/result_list_organisation.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            QString* field = key == QLatin1String("venue")        ? &o.venue
                             : key == QLatin1String("place")      ? &o.place
                             : key == QLatin1String("recipients") ? &o.recipients
                             : key == QLatin1String("fax")        ? &o.fax
                             : key == QLatin1String("payee")      ? &o.payee
                             : key == QLatin1String("account")    ? &o.account
                             : key == QLatin1String("bank")       ? &o.bank
                                                                  : nullptr;
            if (field)
                *field = value;
        }
    }
    o.logo.load(QStringLiteral(":/results/result_list_logo.png"));
    return o;
}

QFont printFont(double points, bool bold, bool underline = false)
{
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// Text with its top at y (device pixels); returns the next line's top.
int textAt(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
    return y + p.fontMetrics().lineSpacing();
}

// The heading at its places on the page `range` (moved down where the top
// margin is larger than the least), from the print area's left edge.
// `valuesRight`: where the values of the lines must end (device pixels), left
// of the logo.
void headingBlock(QPainter& p, int dpi, const GridPrintRange& range, int valuesRight, const QString& dateText)
{
    const Organisation& o = organisation();
    const int x = range.printArea.left();
    const int x2 = x + mm(17, dpi);
    p.setPen(Qt::black);
    p.setFont(printFont(16, true, true));
    textAt(p, x, range.below(10), QStringLiteral("Ergebnisliste"));
    p.setFont(printFont(12, true));
    const struct {
        double y;
        QString label, value;
    } lines[] = {{20, QStringLiteral("Lokal:"), o.venue}, {26, QStringLiteral("Ort:"), o.place},
                 {32, QStringLiteral("Datum:"), dateText}};
    for (const auto& l : lines) {
        textAt(p, x, range.below(l.y), l.label);
        // A label wider than its place keeps a blank before the value; a
        // value too long for its line (a round's long name) gets smaller.
        const int after = x + p.fontMetrics().horizontalAdvance(l.label + QLatin1Char(' '));
        drawTitle(p, QRectF(QPointF(qMax(x2, after), range.below(l.y)), QPointF(valuesRight, range.below(l.y + 6))),
                  l.value, p.font());
    }
}

struct FooterLine {
    double points;
    bool bold, underline;
    QString text;
};

QVector<FooterLine> footerLines()
{
    const Organisation& o = organisation();
    return {{10, false, false, QStringLiteral("Ergebnisliste an")},
            {10, false, false, o.recipients},
            {12, true, true, o.fax},
            {10, false, false, o.payee},
            {12, true, false, o.account},
            {10, false, false, o.bank}};
}

// The footer's height on the page (device pixels).
int footerHeight(QPainter& p)
{
    int h = 0;
    for (const FooterLine& l : footerLines())
        h += QFontMetrics(printFont(l.points, l.bold, l.underline), p.device()).lineSpacing();
    return h;
}

// The footer from `top` (device pixels) down, from `left` on.
void footerBlock(QPainter& p, int left, int top)
{
    int y = top;
    for (const FooterLine& l : footerLines()) {
        p.setFont(printFont(l.points, l.bold, l.underline));
        y = textAt(p, left, y, l.text);
    }
}

}  // namespace

const Organisation& organisation()
{
    static const Organisation o = loadOrganisation();
    return o;
}

bool printResultList(FlexGrid* grid, const ResultListPage& margins, const QString& dateText, bool withFooter,
                     QWidget* owner, const QString& documentName)
{
    GridPagePainter pages(grid);
    if (!grid || !pages.canPrint())
        return false;
    PrintJob job;
    job.documentName = documentName.isEmpty() ? QStringLiteral("Ergebnisliste") : documentName;
    job.fullPage = true;
    return printJob(owner, job, [&](QPainter& painter, QPrinter& printer) {
               const int dpi = printer.resolution();
               const GridPrintRange range =
                   GridPrintRange::onPage(printer, margins.leftMm, margins.topMm, margins.rightMm, margins.bottomMm);
               // The logo in its natural size (its pixels at 96 per inch), first
               // page only, 100 mm from the paper's left edge: further right by as
               // much as the left margin is larger, as the heading beside it
               // moves, within the right margin.
               const QImage& logo = organisation().logo;
               const QSize logoSize(logo.width() * dpi / 96, logo.height() * dpi / 96);
               const int logoLeft = std::min(mm(100, dpi) + range.printArea.left() - mm(margins.leftMm, dpi),
                                             range.printArea.right() + 1 - logoSize.width());
               const QRect logoPlace(QPoint(logoLeft, range.below(10)), logoSize);
               if (!logo.isNull())
                   painter.drawImage(logoPlace, logo);
               const int valuesRight = logo.isNull() ? range.printArea.right() : logoPlace.left() - mm(2, dpi);
               for (;;) {
                   headingBlock(painter, dpi, range, valuesRight, dateText);
                   if (pages.printNextPage(painter, range, dpi) < 0)
                       break;
                   if (!printer.newPage())
                       return false;
               }
               if (withFooter) {
                   // At 255 mm, or higher on a shorter paper (Letter): the footer
                   // ends above the bottom margin.
                   const int footerTop =
                       std::min(mm(kFooterTopMm, dpi), range.printArea.bottom() + 1 - footerHeight(painter));
                   // Rows that reach the footer's place push it onto a page of its own.
                   if (pages.pageBottom() > footerTop - mm(2, dpi)) {
                       if (!printer.newPage())
                           return false;
                       headingBlock(painter, dpi, range, valuesRight, dateText);
                   }
                   footerBlock(painter, range.printArea.left(), footerTop);
               }
               return true;
           }) == PrintOutcome::Printed;
}

}  // namespace kordavin::results
