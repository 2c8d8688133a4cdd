// One way every printout of the program goes to its printer: the printer is
// chosen through PrinterSeam, its margins are those chosen in the print
// dialog or the printout's least ones where these are larger, the pages are
// painted, and the job is checked before it counts as printed. A job whose
// painter would not start or finish, whose printer could not start a new
// page, or whose printer ends in error or aborted is a failed job: the user
// is told so once, in the user's language, above the window that printed,
// and the caller does not take it as printed.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace kordavin {

enum class PrintOutcome {
    Printed,    // every page went to the printer
    Cancelled,  // the user closed the print dialog: nothing printed, nothing to say
    Failed,     // the job failed; the user has been told
};

// The least margin of a printout (mm): no printout puts ink nearer to the
// paper's edges.
inline constexpr double kLeastMarginMm = 10;
// The largest margin the print dialog takes (mm), on each side: within it
// every printout still prints every text whole in a readable type. A larger
// one is said and the dialog asked again.
inline constexpr double kLargestMarginMm = 30;

struct PrintJob {
    QString documentName;  // names the printout (see PrinterSeam::choose)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The nearest the printout comes to the paper's edges, in millimetres.
    // The print dialog starts on these margins; where the user chooses
    // larger ones there, those hold, side by side.
    QMarginsF leastMarginsMm{kLeastMarginMm, kLeastMarginMm, kLeastMarginMm, kLeastMarginMm};
    // The painter paints on the whole paper and the pages place their own
    // margins, within the printer's (printableRect on its page layout).
    bool fullPage = false;
    // Prints at the resolution this window was laid out in (its fonts keep
    // their size on paper); none: the printer's own resolution.
    const QWidget* layoutOf = nullptr;
};

// Paints the job's pages with `paint`, which gets the painter already begun on
// the printer and returns false where the job cannot go on (a new page the
// printer refused). The message of a failed job goes above `owner`.
PrintOutcome printJob(QWidget* owner, const PrintJob& job,
                      const std::function<bool(QPainter&, QPrinter&)>& paint);

// Tells the user once that a printout failed, above `owner`.
void reportPrintFailed(QWidget* owner);

}  // namespace kordavin
