// Every printout goes to its printer one way, which checks the job: a failed
// job is said once, in the user's language, and never passes as printed.
#include "test_support.h"

#include "foundation/mod_language.h"
#include "foundation/printjob.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>

using namespace kordavin;
using namespace kordavin::test;

namespace {

// A printer that takes every page and then reports its job failed, as a
// spooler or a driver does after the last page.
class FailingEngine : public QPaintEngine, public QPrintEngine {
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }
    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override { return true; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override
    {
        switch (m) {
        case QPaintDevice::PdmWidth: return 2000;
        case QPaintDevice::PdmHeight: return 3000;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 300;
        default: return 1;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Error; }
};
// The engine lives as long as the printer that paints with it.
struct FailingEngineHolder {
    FailingEngine engine;
};
class FailingPrinter : private FailingEngineHolder, public QPrinter {
public:
    FailingPrinter() { setEngines(&engine, &engine); }
};

}  // namespace

class PrintJobs : public DbFixture {};

// Fault: a sheet whose printer failed closed its print view as printed, and
// the lists said so in two German texts.
TEST_F(PrintJobs, AFailedJobIsReportedOnceAsFailed)
{
    enum class Trouble { None, FileCannotBeWritten, PageRefused, PrinterFails };
    struct Case {
        int language;
        Trouble trouble;
        PrintOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {1, Trouble::None, PrintOutcome::Printed, nullptr},
        {1, Trouble::FileCannotBeWritten, PrintOutcome::Failed, "Der Druck ist fehlgeschlagen."},
        {2, Trouble::FileCannotBeWritten, PrintOutcome::Failed, "Printing failed."},
        {1, Trouble::PageRefused, PrintOutcome::Failed, "Der Druck ist fehlgeschlagen."},
        {2, Trouble::PrinterFails, PrintOutcome::Failed, "Printing failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(int(c.trouble)));
        state().LanguageIndex = c.language;
        mod_language::clearCache();
        const QString pdf = dir_->filePath(c.trouble == Trouble::FileCannotBeWritten ? QStringLiteral("gone/job.pdf")
                                                                                       : QStringLiteral("job.pdf"));
        QFile::remove(pdf);
        PrinterSeam::setPdfOutput(pdf);
        if (c.trouble == Trouble::PrinterFails)
            PrinterSeam::setTestPrinter([] { return std::make_unique<FailingPrinter>(); });
        prompts_->clear();
        PrintJob job;
        job.documentName = QStringLiteral("Liste");
        const PrintOutcome outcome = printJob(nullptr, job, [&](QPainter& p, QPrinter&) {
            p.drawText(100, 100, QStringLiteral("Kordavin"));
            return c.trouble != Trouble::PageRefused;
        });
        PrinterSeam::setPdfOutput({});
        PrinterSeam::setTestPrinter({});
        EXPECT_EQ(outcome, c.outcome);
        if (c.message) {
            ASSERT_EQ(prompts_->count(), 1);
            EXPECT_EQ(prompts_->lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            EXPECT_TRUE(QFile::exists(pdf));
        }
    }
    state().LanguageIndex = 1;
    mod_language::clearCache();
}

// Fault: the sheets set their own margins on the printer after the print
// dialog had closed, and printed as with 10 mm whatever the user chose there.
// The dialog starts on the printout's least margins; on each side the larger
// of those the user chose and the least ones hold.
TEST_F(PrintJobs, TheMarginsChosenInTheDialogHoldNoNearerThanTheLeast)
{
    struct Case {
        QMarginsF chosen, printed;  // left, top, right, bottom (mm)
    };
    const Case cases[] = {
        {QMarginsF(25, 25, 25, 25), QMarginsF(25, 25, 25, 25)},
        {QMarginsF(30, 12, 16, 24), QMarginsF(30, 12, 16, 24)},
        {QMarginsF(5, 0, 30, 9), QMarginsF(10, 10, 30, 10)},
    };
    const QMarginsF least(kLeastMarginMm, kLeastMarginMm, kLeastMarginMm, kLeastMarginMm);
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
        for (const bool fullPage : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1 %2 chosen %3 %4 %5 %6")
                                 .arg(int(orientation))
                                 .arg(fullPage)
                                 .arg(c.chosen.left())
                                 .arg(c.chosen.top())
                                 .arg(c.chosen.right())
                                 .arg(c.chosen.bottom())
                                 .toStdString());
                QMarginsF shown, printed;
                Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
                    if (r.kind != PromptRequest::Kind::Print)
                        return 1;
                    shown = r.printer->pageLayout().margins(QPageLayout::Millimeter);
                    // The user prints to a file with the margins typed in.
                    r.printer->setOutputFormat(QPrinter::PdfFormat);
                    r.printer->setOutputFileName(dir_->filePath(QStringLiteral("margins.pdf")));
                    r.printer->setPageMargins(c.chosen, QPageLayout::Millimeter);
                    return true;
                });
                PrintJob job;
                job.documentName = QStringLiteral("Liste");
                job.orientation = orientation;
                job.fullPage = fullPage;
                const PrintOutcome outcome = printJob(nullptr, job, [&](QPainter& p, QPrinter& printer) {
                    printed = printer.pageLayout().margins(QPageLayout::Millimeter);
                    p.drawText(100, 100, QStringLiteral("Kordavin"));
                    return true;
                });
                Prompt::setHandler({});
                EXPECT_EQ(outcome, PrintOutcome::Printed);
                EXPECT_EQ(shown, least);
                EXPECT_EQ(printed, c.printed);
            }
}

// Fault: the print dialog took any margin up to the paper's own size, and a
// printout laid out on what such margins leave printed its texts in a type
// no one reads, or cut them. A margin above the largest is said once, in the
// user's language, and the dialog comes again with what the user chose; the
// printout prints with the margins taken at last, or not at all where the
// user cancels.
TEST_F(PrintJobs, TheDialogTakesNoMarginAboveTheLargest)
{
    struct Case {
        int language;
        QVector<QMarginsF> answers;  // the margins of each answer of the dialog (mm); none: cancelled
        int dialogs;                 // how often the dialog comes
        PrintOutcome outcome;
        const char* message;         // said between the dialogs
    };
    const Case cases[] = {
        {1, {QMarginsF(30, 30, 30, 30)}, 1, PrintOutcome::Printed, nullptr},
        {1, {QMarginsF(10, 31, 10, 10), QMarginsF(10, 30, 10, 10)}, 2, PrintOutcome::Printed,
         "Ein Seitenrand darf höchstens 30 mm breit sein, damit alles lesbar gedruckt werden kann. Bitte kleinere "
         "Ränder wählen."},
        {2, {QMarginsF(10, 10, 105, 10)}, 2, PrintOutcome::Cancelled,
         "A margin may be at most 30 mm wide, so that everything prints readably. Please choose smaller margins."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogs);
        state().LanguageIndex = c.language;
        mod_language::clearCache();
        int dialogs = 0;
        QStringList said;
        Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
            if (r.kind != PromptRequest::Kind::Print) {
                said << r.text;
                return 1;
            }
            const int answer = dialogs++;
            if (answer >= c.answers.size())
                return false;
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(dir_->filePath(QStringLiteral("largest.pdf")));
            r.printer->setPageMargins(c.answers[answer], QPageLayout::Millimeter);
            return true;
        });
        QMarginsF printed;
        PrintJob job;
        job.documentName = QStringLiteral("Liste");
        const PrintOutcome outcome = printJob(nullptr, job, [&](QPainter& p, QPrinter& printer) {
            printed = printer.pageLayout().margins(QPageLayout::Millimeter);
            p.drawText(100, 100, QStringLiteral("Kordavin"));
            return true;
        });
        Prompt::setHandler({});
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(said, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << said.join(QLatin1Char('\n')).toStdString();
        if (outcome == PrintOutcome::Printed) {
            EXPECT_EQ(printed, c.answers.back());
        }
    }
    state().LanguageIndex = 1;
    mod_language::clearCache();
}
