// Everything inside the printable area: every printout of an event under way
// (the knock-out and double knock-out sheets, the results page of a group
// stage, every list, the game slips), with names of 32 characters, in German
// on A4 and in English on the Letter paper of a United States locale, printed
// on a printer that prints no nearer than 10 mm to the paper's edges (the
// margins the print dialog gives): no page puts ink within 10 mm of the
// paper's edges.
#include "every_printout.h"

#include "demo_event.h"
#include "foundation/mod_language.h"
#include "rankings/frm_rl_desk.h"
#include "setup/control_desk.h"

#include <QImage>
#include <QPageSize>
#include <QPdfDocument>
#include <algorithm>

using namespace kordavin;
using namespace kordavin::test;

namespace {

constexpr double kMarginMm = 10;
constexpr double kMarginPt = kMarginMm * 72 / 25.4;
constexpr int kPxPerPt = 4;  // 288 dpi

}  // namespace

class PrintedPages : public PaperPrintoutsFixture {};

// Fault: a list kept to its own margins only, whatever the printer prints:
// on Letter the result list's footer, above its bottom margin of 5 mm, stood
// 12 pt within the 10 mm the printer leaves blank. The sheets were laid out
// on the painter's page, which the printer puts at the margins rounded to
// whole pixels and lets reach past the opposite ones (on A4 at 96 dpi by 1.3
// pixels), kept inside only by the pixels they keep free at its edges.
TEST_P(PrintedPages, EveryPrintoutStandsInsideThePrintableArea)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    giveTheEventLongNames(event);
    giveEveryPlayerALongName(32);
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam().language});
    mod_language::LoadGlobalTexts();
    printerMarginsMm_ = QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm);

    printEveryStep(kControlDeskName, {}, {});
    printEveryStep(rankings::kRankingDeskName, {}, {});
    keepPrintouts(QStringLiteral("area_") + QString::fromLatin1(GetParam().name));
    ASSERT_GE(printed_.size(), 20);

    const QSizeF paper = QPageSize(GetParam().size).size(QPageSize::Point);
    QStringList faults;
    bool sheet = false;
    for (const Printout& p : printed_) {
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(p.file), QPdfDocument::Error::None) << p.name.toStdString();
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QSizeF size = pdf.pagePointSize(page);
            const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
            EXPECT_NEAR(portrait.width(), paper.width(), 1) << p.name.toStdString();
            EXPECT_NEAR(portrait.height(), paper.height(), 1) << p.name.toStdString();
            sheet = sheet || size.width() > size.height();
            const QRect ink = inkedPixels(pdf.render(page, (size * kPxPerPt).toSize()));
            if (ink.isNull())
                continue;
            // Ink in a render pixel that stands whole within a margin: how
            // far into it, in points.
            const double margin = kMarginPt * kPxPerPt;
            const double right = (size.width() - kMarginPt) * kPxPerPt, bottom = (size.height() - kMarginPt) * kPxPerPt;
            const struct {
                const char* edge;
                double into;
            } edges[] = {{"left", margin - (ink.left() + 1)},
                         {"top", margin - (ink.top() + 1)},
                         {"right", ink.right() - right},
                         {"bottom", ink.bottom() - bottom}};
            for (const auto& e : edges)
                if (e.into >= 0)
                    faults << QStringLiteral("%1, page %2: ink %3 pt into the %4 margin")
                                  .arg(p.name)
                                  .arg(page + 1)
                                  .arg((e.into + 1) / kPxPerPt, 0, 'f', 2)
                                  .arg(QLatin1String(e.edge));
        }
    }
    EXPECT_TRUE(sheet) << "no sheet printed";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintedPages, ::testing::ValuesIn(kPapers), paperName);
