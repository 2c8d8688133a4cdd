// Every printout keeps the margins chosen in the print dialog: every
// printout of an event under way (the knock-out and double knock-out sheets,
// the results page of a group stage, every list, the game slips), with names
// of 32 characters, in German on A4 and in English on the Letter paper of a
// United States locale, printed with the margins a print dialog set on the
// printer (10 mm as a printer that prints no nearer to the paper's edges
// gives them, 25 and 30 mm, four different ones, and some nearer to the
// edges than the printouts' least margin of 10 mm, which hold then): no page
// puts ink within them, and each printout names its tournament, round or ranking
// list in its title on its first page.
#include "every_printout.h"

#include "demo_event.h"
#include "foundation/mod_language.h"
#include "foundation/printjob.h"
#include "rankings/frm_rl_desk.h"
#include "setup/control_desk.h"

#include <QImage>
#include <QPageSize>
#include <QPdfDocument>
#include <algorithm>

using namespace kordavin;
using namespace kordavin::test;

namespace {

constexpr int kPxPerPt = 4;  // 288 dpi
constexpr double kPtPerMm = 72 / 25.4;

// Margins chosen in the print dialog, on a paper.
struct DialogMargins {
    Paper paper;
    QMarginsF mm;  // left, top, right, bottom
    const char* name;
};

const DialogMargins kDialogMargins[] = {
    {kPapers[0], QMarginsF(10, 10, 10, 10), "GermanA4_10mm"},
    {kPapers[1], QMarginsF(10, 10, 10, 10), "EnglishLetter_10mm"},
    {kPapers[0], QMarginsF(25, 25, 25, 25), "GermanA4_25mm"},
    {kPapers[1], QMarginsF(25, 25, 25, 25), "EnglishLetter_25mm"},
    {kPapers[0], QMarginsF(30, 30, 30, 30), "GermanA4_30mm"},
    {kPapers[1], QMarginsF(30, 30, 30, 30), "EnglishLetter_30mm"},
    // Each side its own: a side that takes another's margin shows.
    {kPapers[0], QMarginsF(28, 12, 16, 24), "GermanA4_28_12_16_24mm"},
    // Nearer to the edges than a printout comes: its own least margins hold.
    {kPapers[1], QMarginsF(5, 0, 3, 8), "EnglishLetter_5_0_3_8mm"},
};

}  // namespace

class PrintedPages : public OnPaperFixture<DialogMargins> {};

// Faults: the sheets and the results page of a group stage set their own
// margins of 10 mm on the printer after the dialog had closed, and printed
// as with 10 mm whatever the user chose; the lists kept their own margins
// and put their title from 10 mm below the paper's top to just above the
// grid: with 25 mm chosen, that room lay above the margin and the title was
// left out. Earlier: a list kept to its own margins only, whatever the
// printer prints: on Letter the result list's footer, above its bottom
// margin of 5 mm, stood 12 pt within the 10 mm the printer leaves blank;
// the sheets were laid out on the painter's page, which the printer puts at
// the margins rounded to whole pixels and lets reach past the opposite ones
// (on A4 at 96 dpi by 1.3 pixels), kept inside only by the pixels they keep
// free at its edges.
TEST_P(PrintedPages, EveryPrintoutKeepsTheMarginsChosenInTheDialog)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    const LongEventNames names = giveTheEventLongNames(event);
    giveEveryPlayerALongName(32);
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam().paper.language});
    mod_language::LoadGlobalTexts();
    printerMarginsMm_ = GetParam().mm;

    printEveryStep(kControlDeskName, {}, {});
    printEveryStep(rankings::kRankingDeskName, {}, {});
    keepPrintouts(QStringLiteral("margins_") + QString::fromLatin1(GetParam().name));
    ASSERT_GE(printed_.size(), 20);

    const QSizeF paper = QPageSize(GetParam().paper.size).size(QPageSize::Point);
    // On each side the margin chosen, or the least one where that is larger.
    const QMarginsF& chosen = GetParam().mm;
    const QMarginsF margins = QMarginsF(std::max(chosen.left(), kLeastMarginMm), std::max(chosen.top(), kLeastMarginMm),
                                        std::max(chosen.right(), kLeastMarginMm),
                                        std::max(chosen.bottom(), kLeastMarginMm)) *
                              kPtPerMm;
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
            const QString where = QStringLiteral("%1, page %2").arg(p.name).arg(page + 1);
            if (page == 0) {
                const QVector<FoundName> found =
                    titleNamesOnPage(pdf, page, names.tournaments + QStringList{names.rankingList}, names.rounds);
                if (found.isEmpty())
                    faults << where + QStringLiteral(": no title");
                for (const FoundName& f : found)
                    if (f.words.isEmpty())
                        faults << where + QStringLiteral(": \"%1\" not whole in the title").arg(f.name);
            }
            const QRect ink = inkedPixels(pdf.render(page, (size * kPxPerPt).toSize()));
            if (ink.isNull())
                continue;
            // Ink in a render pixel that stands whole within a margin: how
            // far into it, in points. The margins are the page's as it lies.
            const double right = (size.width() - margins.right()) * kPxPerPt;
            const double bottom = (size.height() - margins.bottom()) * kPxPerPt;
            const struct {
                const char* edge;
                double into;
            } edges[] = {{"left", margins.left() * kPxPerPt - (ink.left() + 1)},
                         {"top", margins.top() * kPxPerPt - (ink.top() + 1)},
                         {"right", ink.right() - right},
                         {"bottom", ink.bottom() - bottom}};
            for (const auto& e : edges)
                if (e.into >= 0)
                    faults << where + QStringLiteral(": ink %1 pt into the %2 margin")
                                          .arg((e.into + 1) / kPxPerPt, 0, 'f', 2)
                                          .arg(QLatin1String(e.edge));
        }
    }
    EXPECT_TRUE(sheet) << "no sheet printed";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintedPages, ::testing::ValuesIn(kDialogMargins),
                         [](const ::testing::TestParamInfo<DialogMargins>& i) { return std::string(i.param.name); });
