#include "printjob.h"

#include "mod_language.h"
#include "printwindow.h"
#include "seams.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace kordavin {

void reportPrintFailed(QWidget* owner)
{
    Prompt::message(owner,
                    mod_language::text(QStringLiteral("msgboxprintfailed"),
                                       QStringLiteral("Der Druck ist fehlgeschlagen.")),
                    PromptIcon::Critical);
}

namespace {

// On each side the larger of the margins chosen and the least ones.
QMarginsF largerMargins(const QMarginsF& chosen, const QMarginsF& least)
{
    return QMarginsF(std::max(chosen.left(), least.left()), std::max(chosen.top(), least.top()),
                     std::max(chosen.right(), least.right()), std::max(chosen.bottom(), least.bottom()));
}

}  // namespace

PrintOutcome printJob(QWidget* owner, const PrintJob& job,
                      const std::function<bool(QPainter&, QPrinter&)>& paint)
{
    std::unique_ptr<QPrinter> printer =
        PrinterSeam::choose(owner, job.documentName, job.orientation, job.leastMarginsMm);
    if (!printer)
        return PrintOutcome::Cancelled;
    // What the user chose in the dialog holds, no nearer to the edges than
    // the printout's least margins.
    printer->setPageMargins(largerMargins(printer->pageLayout().margins(QPageLayout::Millimeter), job.leastMarginsMm),
                            QPageLayout::Millimeter);
    if (job.fullPage)
        printer->setFullPage(true);
    if (job.layoutOf)
        prepareWindowPrinter(*printer, job.layoutOf);
    QPainter painter;
    bool ok = painter.begin(printer.get());
    if (ok) {
        ok = paint(painter, *printer);
        // The document goes to the printer when the painter ends.
        ok = painter.end() && ok;
    }
    // A spooler or driver may fail the job after the last page was painted.
    const QPrinter::PrinterState state = printer->printerState();
    if (state == QPrinter::Error || state == QPrinter::Aborted)
        ok = false;
    if (!ok) {
        reportPrintFailed(owner);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

}  // namespace kordavin
