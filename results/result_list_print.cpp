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

// `valuesRight`: where the values of the lines must end (device pixels), left
// of the logo.
void headingBlock(QPainter& p, int dpi, double leftMm, int valuesRight, const QString& dateText)
{
    const Organisation& o = organisation();
    const int x = mm(leftMm, dpi);
    const int x2 = mm(leftMm + 17, dpi);
    p.setPen(Qt::black);
    p.setFont(printFont(16, true, true));
    textAt(p, x, mm(10, dpi), QStringLiteral("Ergebnisliste"));
    p.setFont(printFont(12, true));
    const struct {
        double y;
        QString label, value;
    } lines[] = {{20, QStringLiteral("Lokal:"), o.venue}, {26, QStringLiteral("Ort:"), o.place},
                 {32, QStringLiteral("Datum:"), dateText}};
    for (const auto& l : lines) {
        textAt(p, x, mm(l.y, dpi), l.label);
        // A label wider than its place keeps a blank before the value; a
        // value too long for its line (a round's long name) gets smaller.
        const int after = x + p.fontMetrics().horizontalAdvance(l.label + QLatin1Char(' '));
        drawTitle(p, QRectF(QPointF(qMax(x2, after), mm(l.y, dpi)), QPointF(valuesRight, mm(l.y + 6, dpi))), l.value,
                  p.font());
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

// The footer from `top` (device pixels) down.
void footerBlock(QPainter& p, int dpi, double leftMm, int top)
{
    const int x = mm(leftMm, dpi);
    int y = top;
    for (const FooterLine& l : footerLines()) {
        p.setFont(printFont(l.points, l.bold, l.underline));
        y = textAt(p, x, y, l.text);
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
               // The logo in its natural size (its pixels at 96 per inch), first page only.
               const QImage& logo = organisation().logo;
               const QRect logoPlace(mm(100, dpi), mm(10, dpi), logo.width() * dpi / 96,
                                     logo.height() * dpi / 96);
               if (!logo.isNull())
                   painter.drawImage(logoPlace, logo);
               const int valuesRight = logo.isNull() ? range.printArea.right() : logoPlace.left() - mm(2, dpi);
               for (;;) {
                   headingBlock(painter, dpi, margins.leftMm, valuesRight, dateText);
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
                       headingBlock(painter, dpi, margins.leftMm, valuesRight, dateText);
                   }
                   footerBlock(painter, dpi, margins.leftMm, footerTop);
               }
               return true;
           }) == PrintOutcome::Printed;
}

}  // namespace kordavin::results
