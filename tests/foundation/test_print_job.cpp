// Every printout goes to its printer one way, which checks the job: a failed
// job is said once, in the user's language, and never passes as printed.
#include "test_support.h"

#include "foundation/mod_language.h"
#include "foundation/printjob.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

using namespace kordavin;
using namespace kordavin::test;

class PrintJobs : public DbFixture {};

// Fault: a sheet whose printer failed closed its print view as printed, and
// the lists said so in two German texts.
TEST_F(PrintJobs, AFailedJobIsReportedOnceAsFailed)
{
    enum class Trouble { None, FileCannotBeWritten, PageRefused };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(int(c.trouble)));
        state().LanguageIndex = c.language;
        mod_language::clearCache();
        const QString pdf = dir_->filePath(c.trouble == Trouble::FileCannotBeWritten ? QStringLiteral("gone/job.pdf")
                                                                                       : QStringLiteral("job.pdf"));
        QFile::remove(pdf);
        PrinterSeam::setPdfOutput(pdf);
        prompts_->clear();
        const PrintOutcome outcome = printJob(nullptr, {QStringLiteral("Liste")}, [&](QPainter& p, QPrinter&) {
            p.drawText(100, 100, QStringLiteral("Kordavin"));
            return c.trouble != Trouble::PageRefused;
        });
        PrinterSeam::setPdfOutput({});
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
