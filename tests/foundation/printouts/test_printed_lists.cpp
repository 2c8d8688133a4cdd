// Lists on paper with names of 60 characters, in German on A4 and in English
// on the Letter paper of a United States locale: every name on every list
// (final tables, the Tarvolin lists, coin money, game lists, score sheets,
// player lists, round-robin results, rankings) stands whole, on a second
// line or as its surname with initials, or ends in "…", never cut inside a
// letter; the final table's, the Tarvolin list's and the
// ranking list's name columns take the width the page has free; a list's
// heading stands on one line; the Tarvolin list's footer ends on the paper.
#include "every_printout.h"

#include "demo_event.h"
#include "foundation/mod_language.h"
#include "rankings/frm_rl_desk.h"
#include "results/result_list_print.h"
#include "setup/control_desk.h"

#include <QImage>
#include <QPageSize>
#include <QPdfDocument>
#include <QPdfSelection>
#include <algorithm>

using namespace kordavin;
using namespace kordavin::test;

namespace {

constexpr double kPxPerPt = 2;
const QChar kEllipsis(0x2026);

// How a name stands on a page where its start was found: the longest name
// of those that start so whose text the page repeats, and how far.
struct Shown {
    QString name;       // squeezed
    qsizetype matched;  // characters of it the page shows
};

// Every name on the page, judged: whole and printed to its last letter (on
// one line, or on two, which counts as shortened), or its start followed by
// "…" printed whole; on a page that follows the name rule (`byRule`, as every
// list and sheet does) also its surname with its first names shortened
// ("Schwarzenberger-Lindqvist F.") or on the next line. Counts the names
// found and those shortened.
void judgeNames(QPdfDocument& pdf, int page, const QImage& img, const QStringList& names, const QString& printout,
                QStringList* faults, int* found, int* shortened, bool byRule = false)
{
    const SqueezedText text = squeezedText(pdf, page);
    QHash<QString, QStringList> byStart;
    QHash<QString, QString> written;  // each name as written, by its squeezed text
    for (const QString& n : names) {
        byStart[squeeze(n).left(12)] << squeeze(n);
        written.insert(squeeze(n), n);
    }
    for (auto it = byStart.cbegin(); it != byStart.cend(); ++it) {
        for (qsizetype pos = text.text.indexOf(it.key()); pos >= 0; pos = text.text.indexOf(it.key(), pos + 1)) {
            Shown best{{}, 0};
            for (const QString& n : it.value()) {
                qsizetype j = 0;
                while (j < n.size() && pos + j < text.text.size() && text.text.at(pos + j) == n.at(j))
                    ++j;
                if (j > best.matched)
                    best = {n, j};
            }
            ++*found;
            const QString where = QStringLiteral("%1, page %2: \"%3\"").arg(printout).arg(page + 1);
            const qsizetype end = pos + best.matched;
            if (best.matched == best.name.size()) {
                if (!endInked(img, textBox(pdf, page, text, end - 1, end - 1), 1, kPxPerPt))
                    *faults << where.arg(best.name) + QStringLiteral(" not printed to its last letter");
                // Whole on two lines: its first letter's line and another
                // (each line of a selection is a box of its own, in order).
                const int first = text.at.at(pos), last = text.at.at(end - 1);
                const QPdfSelection whole = pdf.getSelectionAtIndex(page, first, last - first + 1);
                if (!whole.bounds().isEmpty() &&
                    whole.boundingRectangle().height() > 1.5 * whole.bounds().constFirst().boundingRect().height())
                    ++*shortened;
            } else if (byRule && end < text.text.size() && text.text.at(end) == QLatin1Char('.') &&
                       best.matched > squeeze(written.value(best.name).section(QLatin1Char(' '), 0, 0)).size()) {
                // The surname whole, the first names by their first letters.
                ++*shortened;
            } else if (byRule &&
                       best.matched == squeeze(written.value(best.name).section(QLatin1Char(' '), 0, 0)).size() &&
                       text.text.contains(squeeze(written.value(best.name).section(QLatin1Char(' '), 1)))) {
                // The surname on one line, the first names on the next.
                ++*shortened;
            } else if (end < text.text.size() && text.text.at(end) == kEllipsis) {
                ++*shortened;
                if (!endInked(img, textBox(pdf, page, text, end, end), 1, kPxPerPt))
                    *faults << where.arg(best.name.left(best.matched)) + QStringLiteral("…: the \"…\" is not printed");
            } else {
                *faults << where.arg(best.name.left(best.matched)) + QStringLiteral(" stops inside the name");
            }
        }
    }
}

// The rightmost ink of a band of the page (points from the left).
double rightmostInk(const QImage& img, double topPt, double bottomPt)
{
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = int(topPt * kPxPerPt); y < std::min(img.height(), int(bottomPt * kPxPerPt)); ++y)
            if (qAlpha(img.pixel(x, y)) > 60 && qGray(img.pixel(x, y)) < 200)
                return x / kPxPerPt;
    return 0;
}

}  // namespace

class PrintedLists : public PaperPrintoutsFixture {};

TEST_P(PrintedLists, NoNameIsCutMidLetter)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    const LongEventNames events = giveTheEventLongNames(event);
    const QStringList names = giveEveryPlayerALongName(60);
    // The Tarvolin lists name the first names first.
    QStringList firstNamesFirst;
    for (const QString& n : names) {
        const qsizetype blank = n.indexOf(QLatin1Char(' '));
        firstNamesFirst << n.mid(blank + 1) + QLatin1Char(' ') + n.left(blank);
    }
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam().language});
    mod_language::LoadGlobalTexts();

    printEveryStep(kControlDeskName, {}, {}, kListWindows);
    printEveryStep(rankings::kRankingDeskName, {}, {});
    keepPrintouts(QString::fromLatin1(GetParam().name));
    ASSERT_GE(printed_.size(), 10);

    const QSizeF paper = QPageSize(GetParam().size).size(QPageSize::Point);
    QStringList faults;
    int found = 0;
    QStringList wide;
    for (const Printout& p : printed_) {
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(p.file), QPdfDocument::Error::None) << p.name.toStdString();
        const bool tarvolin = p.name.contains(QLatin1String("Tarvolin"));
        const bool finalTable = p.name.startsWith(QLatin1String("Endtabelle")) || p.name.startsWith(QLatin1String("Final table"));
        const bool ranking = p.name.contains(events.rankingList);
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QSizeF size = pdf.pagePointSize(page);
            const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
            if (std::abs(portrait.width() - paper.width()) > 1 || std::abs(portrait.height() - paper.height()) > 1)
                faults << QStringLiteral("%1: a page of %2 x %3 pt").arg(p.name).arg(size.width()).arg(size.height());
            // The Tarvolin list's footer, its bank the last line, ends above
            // the bottom margin (5 mm), on Letter as well.
            if (p.name.startsWith(QLatin1String("Ergebnisliste Tarvolin")) && page == pdf.pageCount() - 1) {
                const SqueezedText text = squeezedText(pdf, page);
                const qsizetype end = text.text.size() - 1;
                if (!text.text.endsWith(squeeze(results::organisation().bank)) ||
                    textBox(pdf, page, text, end, end).bottom() > size.height() - 3 * kPtPerMm)
                    faults << QStringLiteral("%1: the footer runs off the paper").arg(p.name);
            }
            const QImage img = pdf.render(page, (size * kPxPerPt).toSize());
            int shortened = 0;
            // Every list shortens names by the name rule, as the sheets do.
            judgeNames(pdf, page, img, tarvolin ? firstNamesFirst : names, p.name, &faults, &found, &shortened, true);
            if (page > 0)
                continue;
            // The final table's and the ranking list's heading on one line.
            const QString firstLine = squeeze(pdf.getAllText(page).text().section(QLatin1Char('\n'), 0, 0));
            bool oneLine = !ranking || firstLine.endsWith(squeeze(events.rankingList));
            if (finalTable)
                oneLine = firstLine.contains(QStringLiteral("Zwischenrunde")) &&
                          std::any_of(events.tournaments.cbegin(), events.tournaments.cend(),
                                      [&](const QString& t) { return firstLine.contains(squeeze(t)); });
            if (!oneLine)
                faults << QStringLiteral("%1: the heading breaks: \"%2\"").arg(p.name, firstLine);
            // Names shortened for the page had its free width: the table
            // reaches the right margin (20 mm), and not beyond it.
            if ((finalTable || ranking || tarvolin) && shortened > 0) {
                const double top = (tarvolin ? 45 : 30) * kPtPerMm;
                const double ink = rightmostInk(img, top, top + 20 * kPtPerMm);
                const double margin = size.width() - 20 * kPtPerMm;
                if (ink < margin - 2 * kPtPerMm || ink > margin + 1)
                    faults << QStringLiteral("%1: names end in \"…\", yet the table ends %2 mm from the right edge")
                                  .arg(p.name)
                                  .arg((size.width() - ink) / kPtPerMm, 0, 'f', 1);
                else
                    wide << p.name;
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Every list printed its names, and a list that had to shorten some took
    // the page's width for them first.
    EXPECT_GE(found, 300);
    // The Tarvolin list with fees has not the room for them on either paper.
    EXPECT_FALSE(wide.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Papers, PrintedLists, ::testing::ValuesIn(kPapers), paperName);
