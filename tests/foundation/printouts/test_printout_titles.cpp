// Long names on paper: with a tournament of 50 and rounds of 30 characters,
// every printout of an event under way, in German and in English, shows the
// names in its title whole: every word on the paper and printed to its last
// letter, none cut off by the paper's edge or by the box the title stands in.
// And the titles say what is printed: a bracket is a bracket, a machine a
// machine, and a coin list names its tournament.
#include "windows_fixture.h"

#include "every_printout.h"

#include "app/register_windows.h"
#include "demo_event.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/window_registry.h"
#include "rankings/frm_rl_desk.h"
#include "setup/control_desk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

using namespace kordavin;
using namespace kordavin::test;

class PrintoutTitles : public PrintoutsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PrintoutTitles, TitlesShowLongNamesWholeAndSayWhatIsPrinted)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    const LongEventNames names = giveTheEventLongNames(event);
    const QStringList& rounds = names.rounds;
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam()});
    mod_language::LoadGlobalTexts();

    printEveryStep(kControlDeskName, {}, {});
    printEveryStep(rankings::kRankingDeskName, {}, {});
    ASSERT_FALSE(printed_.isEmpty());

    keepPrintouts(QString::number(GetParam()));
    QStringList faults;
    for (const Printout& p : printed_) {
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(p.file), QPdfDocument::Error::None) << p.name.toStdString();
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QSizeF size = pdf.pagePointSize(page);
            constexpr double kPxPerPt = 2;
            const QImage img = pdf.render(page, (size * kPxPerPt).toSize());
            const QRectF paper(QPointF(0, 0), size);
            const QVector<FoundName> found = titleNamesOnPage(pdf, page, names.tournaments + QStringList{names.rankingList}, rounds);
            // A bracket's print is headed as a bracket, not as the entry of
            // results its desk step is called; machines are machines.
            const QString text = pdf.getAllText(page).text();
            for (const QString& wrong : GetParam() == 1 ? QStringList{QStringLiteral("Ergebniseingabe")}
                                                        : QStringList{QStringLiteral("Result entry"), QStringLiteral("Board")})
                if (text.contains(wrong))
                    faults << QStringLiteral("%1, page %2: \"%3\"").arg(p.name).arg(page + 1).arg(wrong);
            // Every coin list names its tournament, as every other list of a round does.
            const bool coins = p.name.startsWith(QLatin1String("Einwurfgeld")) || p.name.startsWith(QLatin1String("Coin money"));
            if (coins && std::none_of(found.cbegin(), found.cend(), [&](const FoundName& f) { return names.tournaments.contains(f.name); }))
                faults << QStringLiteral("%1, page %2: no tournament in the title").arg(p.name).arg(page + 1);
            // Every printout names its tournament, round or ranking list in
            // its title, on every page.
            if (found.isEmpty())
                faults << QStringLiteral("%1, page %2: no name in the title").arg(p.name).arg(page + 1);
            for (const FoundName& f : found) {
                if (!f.whole) {
                    faults << QStringLiteral("%1, page %2: \"%3\" not whole").arg(p.name).arg(page + 1).arg(f.name);
                    continue;
                }
                const QStringList words = f.name.split(QLatin1Char(' '));
                QStringList off, blank;
                for (int k = 0; k < f.words.size(); ++k) {
                    if (!paper.contains(f.words[k]))
                        off << words.at(k);
                    else if (!endInked(img, f.words[k], int(words.at(k).size()), kPxPerPt))
                        blank << words.at(k);
                }
                if (!off.isEmpty())
                    faults << QStringLiteral("%1, page %2: \"%3\" off the paper: %4")
                                  .arg(p.name).arg(page + 1).arg(f.name, off.join(QLatin1Char(' ')));
                if (!blank.isEmpty())
                    faults << QStringLiteral("%1, page %2: \"%3\" not printed: %4")
                                  .arg(p.name).arg(page + 1).arg(f.name, blank.join(QLatin1Char(' ')));
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintoutTitles, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 1 ? "German" : "English");
                         });
