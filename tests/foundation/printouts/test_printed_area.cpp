// Every printout at every margin the print dialog takes, in German on A4 and
// in English on the Letter paper of a United States locale: every printout
// of an event under way (the knock-out and double knock-out sheets, the
// results page of a group stage, every list, the game slips), printed with
// the margins a print dialog set on the printer (10 mm as a printer that
// prints no nearer to the paper's edges gives them, 25 mm, 30 mm as the
// largest the dialog takes, sides each their own, and some nearer to the
// edges than the printouts' least margin of 10 mm, which hold then).
// With names of 32 characters no page puts ink within the margins, and each
// printout names its tournament, round or ranking list in its title on its
// first page. With the event's own names every text is whole in a readable
// type: no time cut, a name shortened as its surname with initials.
#include "every_printout.h"

#include "demo_event.h"
#include "foundation/mod_language.h"
#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/printgrid.h"
#include "foundation/printjob.h"
#include "foundation/shared_state.h"
#include "rankings/frm_rl_desk.h"
#include "setup/control_desk.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

using namespace kordavin;
using namespace kordavin::test;

namespace {

constexpr int kInkPxPerPt = 4;  // 288 dpi

// Margins chosen in the print dialog, on a paper, and the margins a
// printout keeps then.
struct DialogMargins {
    Paper paper;
    QMarginsF mm;    // left, top, right, bottom
    QMarginsF held;  // the same, as printed
    const char* name;
};

const DialogMargins kDialogMargins[] = {
    {kPapers[0], QMarginsF(10, 10, 10, 10), QMarginsF(10, 10, 10, 10), "GermanA4_10mm"},
    {kPapers[1], QMarginsF(10, 10, 10, 10), QMarginsF(10, 10, 10, 10), "EnglishLetter_10mm"},
    {kPapers[0], QMarginsF(25, 25, 25, 25), QMarginsF(25, 25, 25, 25), "GermanA4_25mm"},
    {kPapers[1], QMarginsF(25, 25, 25, 25), QMarginsF(25, 25, 25, 25), "EnglishLetter_25mm"},
    // The largest the dialog takes.
    {kPapers[0], QMarginsF(30, 30, 30, 30), QMarginsF(30, 30, 30, 30), "GermanA4_30mm"},
    {kPapers[1], QMarginsF(30, 30, 30, 30), QMarginsF(30, 30, 30, 30), "EnglishLetter_30mm"},
    // Each side its own: a side that takes another's margin shows.
    {kPapers[0], QMarginsF(28, 12, 16, 24), QMarginsF(28, 12, 16, 24), "GermanA4_28_12_16_24mm"},
    {kPapers[1], QMarginsF(30, 5, 12, 30), QMarginsF(30, 10, 12, 30), "EnglishLetter_30_5_12_30mm"},
    // Nearer to the edges than a printout comes, down to none: its own
    // least margins hold.
    {kPapers[1], QMarginsF(5, 0, 3, 8), QMarginsF(10, 10, 10, 10), "EnglishLetter_5_0_3_8mm"},
    {kPapers[0], QMarginsF(0, 0, 0, 0), QMarginsF(10, 10, 10, 10), "GermanA4_0mm"},
};

// A player's name as the master data holds it, and written whole either
// way round (each text on every page is held against every player's).
struct PlayerName {
    PlayerName(const QString& s, const QString& g)
        : surname(s), given(g), whole(s + QLatin1Char(' ') + g), givenFirst(g + QLatin1Char(' ') + s)
    {
    }
    QString surname, given;
    QString whole;       // surname first
    QString givenFirst;  // first names first
};
QVector<PlayerName> playerNames()
{
    QVector<PlayerName> out;
    if (auto r = kdb::Db::query(QStringLiteral("select m_nname, m_vname from Spieler ORDER BY m_id")))
        while (r->next())
            out.append(PlayerName(r->value(0).toString().simplified(), r->value(1).toString().simplified()));
    return out;
}

// A surname of several words torn apart in a text: where the text begins
// one beyond its first word ("von d", "de V", a double name's first word
// and the next's first letter), the surname of a player must continue the
// text there, or the text end in its start (`cut`); else the surname the
// text began, none where it is right.
QString tornSurname(const QString& stem, bool cut, const QVector<PlayerName>& players)
{
    for (const PlayerName& n : players) {
        const qsizetype blank = n.surname.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        const QStringView first = QStringView(n.surname).left(blank + 1);
        for (qsizetype at = stem.indexOf(first); at >= 0; at = stem.indexOf(first, at + 1)) {
            const QStringView rest = QStringView(stem).mid(at);
            if ((at > 0 && stem.at(at - 1).isLetter()) || !rest.startsWith(QStringView(n.surname).left(blank + 2)))
                continue;
            if (std::none_of(players.cbegin(), players.cend(), [&](const PlayerName& o) {
                    return rest.startsWith(o.surname) || (cut && o.surname.startsWith(rest));
                }))
                return n.surname;
        }
    }
    return {};
}

// What a text shows of the players' names: nothing wrong, or how a name in
// it gave way against the name rule. A name may stand whole (surname
// first, or first names first as the Tarvolin lists write them) or as its
// surname with initials ("Meier-Lüdenscheidt C. J."); a name cut
// ("Meier-Lüden…", "Meier-Lüdenscheidt…") is judged, with the texts it
// stands with (" - ", " / ", ": ") apart. Its surname whole and "…" is right
// only where the surname with the first initial does not fit the room its
// field gives it (`room`, page pixels; 0 where none is known) in the least
// printed type, and a cut surname only where the surname and "…" do not. A
// surname alone, or one of several words ("von der Heide") not whole where
// its first word stands ("von d. H. H."), is never right.
QString nameFault(const RecordedPage::Text& t, double room, const QVector<PlayerName>& players)
{
    static const QRegularExpression apart(QStringLiteral(" [-/] |: "));
    static const QRegularExpression initials(QStringLiteral("^( \\p{Lu}\\p{Ll}*\\.?)+$"));
    // A text's width in the least printed type, in page pixels.
    QFont least = t.font;
    least.setPointSizeF(t.font.pointSizeF() * kLeastPrintedPoints / std::max(t.points, 0.01));
    const double advance = QFontMetricsF(t.font).horizontalAdvance(t.text);
    const double perAdvance = advance > 0 ? t.box.width() / advance : 1;
    const auto wider = [&](const QString& s) {
        // Within two pixels: a text measured on another device than its
        // field's may take one or two more.
        return room > 0 && QFontMetricsF(least).horizontalAdvance(s) * perAdvance > room - 2;
    };
    for (QString part : t.text.split(apart)) {
        part = part.trimmed();
        const bool cut = part.endsWith(QChar(0x2026));
        const QString stem = cut ? part.chopped(1).trimmed() : part;
        bool shown = false;
        const PlayerName* broken = nullptr;
        for (const PlayerName& n : players) {
            if (part.contains(n.whole) || part.contains(n.givenFirst)) {
                shown = true;
                break;
            }
            const qsizetype at = stem.indexOf(n.surname);
            if (at >= 0 && (at == 0 || !stem.at(at - 1).isLetter())) {
                const QString after = stem.mid(at + n.surname.size());
                // Its first names' initials after it, or before it where
                // the first names come first ("J. Roth").
                const QString before = QLatin1Char(' ') + stem.left(at).trimmed();
                if (!cut && (initials.match(after).hasMatch() ||
                             (after.isEmpty() && at > 0 && initials.match(before).hasMatch()))) {
                    shown = true;
                    break;
                }
                if (cut || after.isEmpty())
                    broken = &n;
                continue;
            }
            // Cut inside the surname: the text ends in the surname's start.
            for (qsizetype from = 0; cut && !broken && from < stem.size(); ++from)
                if ((from == 0 || !stem.at(from - 1).isLetter()) && stem.size() - from >= 3 &&
                    n.surname.startsWith(QStringView(stem).mid(from)))
                    broken = &n;
        }
        if (!shown && !broken)
            if (const QString torn = tornSurname(stem, cut, players); !torn.isEmpty())
                return QStringLiteral("\"%1\": the surname \"%2\" not whole").arg(part, torn);
        if (shown || !broken)
            continue;
        // What stands before the surname, the surname, and the initial of
        // the first names: the narrowest the rule shows before it cuts.
        const qsizetype at = std::max<qsizetype>(0, stem.indexOf(broken->surname.left(3)));
        const QString surname = stem.left(at) + broken->surname;
        const QString narrowest = surname + QLatin1Char(' ') + broken->given.left(1) + QLatin1Char('.');
        const QString marked = surname + QChar(0x2026);
        if (cut && (stem == surname ? wider(narrowest) : wider(marked)))
            continue;
        return QStringLiteral("\"%1\" where the rule shows \"%2\"").arg(part, stem == surname ? narrowest : marked);
    }
    return {};
}

// The room a printed text had in its field (page pixels): its clip, or
// within the smallest frame around its start as much as it keeps free at
// its left; 0 where it stands in no field.
double roomOf(const RecordedPage::Text& t, const QVector<QRectF>& frames)
{
    double room = t.clip.isNull() ? 0 : t.clip.width();
    const QRectF* field = nullptr;
    const QPointF start(t.box.left() + 0.5, t.box.center().y());
    for (const QRectF& f : frames)
        if (f.contains(start) && (!field || f.width() < field->width()))
            field = &f;
    if (field) {
        const double inside = field->width() - 2 * (t.box.left() - field->left());
        room = room > 0 ? std::min(room, inside) : inside;
    }
    return room;
}

}  // namespace

class PrintedPages : public OnPaperFixture<DialogMargins> {
protected:
    // Every name on every page recorded, judged by nameFault (a name on two
    // lines, its surname over its first names, as one); the faults found.
    // `printouts` gets the first word of those that printed names,
    // `shortenedIn` (where given) those that shortened one.
    QStringList judgeEveryName(const QVector<PlayerName>& players, QSet<QString>* printouts,
                               QSet<QString>* shortenedIn = nullptr) const
    {
        QStringList faults;
        for (int i = 0; i < printed_.size(); ++i)
            for (int page = 0; page < recorded_[i]->pages.size(); ++page) {
                const QVector<RecordedPage::Text>& texts = recorded_[i]->pages[page];
                // A name on two lines, the one under the other: its surname
                // and its first names, broken where its surname ends (or,
                // its first names first, begins).
                const auto twoLines = [&](qsizetype over, qsizetype under) {
                    if (over < 0 || under >= texts.size())
                        return false;
                    const RecordedPage::Text& a = texts[over];
                    const double down = texts[under].box.top() - a.box.top();
                    RecordedPage::Text both = a;
                    both.text += QLatin1Char(' ') + texts[under].text;
                    const QString overText = a.text.trimmed(), underText = texts[under].text.trimmed();
                    const bool atSurname = std::any_of(players.cbegin(), players.cend(), [&](const PlayerName& p) {
                        return overText.endsWith(p.surname) || underText.startsWith(p.surname);
                    });
                    return std::abs(texts[under].box.left() - a.box.left()) < 1 && down > 0 &&
                           down < 2 * a.box.height() && atSurname && nameFault(both, 0, players).isEmpty();
                };
                for (qsizetype k = 0; k < texts.size(); ++k) {
                    const RecordedPage::Text& t = texts[k];
                    const QString name = nameFault(t, roomOf(t, recorded_[i]->outlines.value(page)), players);
                    if (!name.isEmpty() && !twoLines(k, k + 1) && !twoLines(k - 1, k))
                        faults << QStringLiteral("%1, page %2 (%3 pt): %4")
                                      .arg(printed_[i].name)
                                      .arg(page + 1)
                                      .arg(t.points, 0, 'f', 2)
                                      .arg(name);
                    const auto in = [&](const PlayerName& p) { return t.text.contains(QStringView(p.surname).left(12)); };
                    if (!std::any_of(players.cbegin(), players.cend(), in))
                        continue;
                    printouts->insert(printed_[i].name.section(QLatin1Char(' '), 0, 0));
                    static const QRegularExpression shortened(QStringLiteral("\\p{Lu}\\.|\u2026"));
                    if (shortenedIn && t.text.contains(shortened))
                        shortenedIn->insert(printed_[i].name);
                }
            }
        return faults;
    }

    // Every printout of the event, in the paper's language with the margins
    // of the dialog, painted on a recording printer (recorded_).
    void recordEveryPrintout()
    {
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam().paper.language});
        mod_language::LoadGlobalTexts();
        printerMarginsMm_ = GetParam().mm;
        recordPrintouts();
        printEveryStep(kControlDeskName, {}, {});
        printEveryStep(rankings::kRankingDeskName, {}, {});
        ASSERT_EQ(recorded_.size(), printed_.size());
        ASSERT_GE(printed_.size(), 20);
    }
};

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
    const QMarginsF margins = GetParam().held * kPtPerMm;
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
                const QVector<FoundName> found = titleNamesOnPage(
                    pdf, page, names.tournaments + QStringList{names.rankingList}, names.rounds, WordBoxes::No);
                if (found.isEmpty())
                    faults << where + QStringLiteral(": no title");
                for (const FoundName& f : found)
                    if (!f.whole)
                        faults << where + QStringLiteral(": \"%1\" not whole in the title").arg(f.name);
            }
            const QRect ink = inkedPixels(pdf.render(page, (size * kInkPxPerPt).toSize()));
            if (ink.isNull())
                continue;
            // Ink in a render pixel that stands whole within a margin: how
            // far into it, in points. The margins are the page's as it lies.
            const double right = (size.width() - margins.right()) * kInkPxPerPt;
            const double bottom = (size.height() - margins.bottom()) * kInkPxPerPt;
            const struct {
                const char* edge;
                double into;
            } edges[] = {{"left", margins.left() * kInkPxPerPt - (ink.left() + 1)},
                         {"top", margins.top() * kInkPxPerPt - (ink.top() + 1)},
                         {"right", ink.right() - right},
                         {"bottom", ink.bottom() - bottom}};
            for (const auto& e : edges)
                if (e.into >= 0)
                    faults << where + QStringLiteral(": ink %1 pt into the %2 margin")
                                          .arg((e.into + 1) / kInkPxPerPt, 0, 'f', 2)
                                          .arg(QLatin1String(e.edge));
        }
    }
    EXPECT_TRUE(sheet) << "no sheet printed";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Faults: the double knock-out 16 sheet printed its planned starts ("ca.
// 20:15") in 6.75 pt, the type its narrow boxes are designed in, and in the
// narrow field of a played time, where on Letter they read "approx. …"; the
// coin lists printed in their grid's 7 pt; a sheet's heading too long for
// one line at 25 mm took a type below 7.5 pt.
TEST_P(PrintedPages, EveryTextIsWholeAndReadableAtEveryMargin)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    giveTheEventLongNames(event);
    const QVector<PlayerName> players = playerNames();
    ASSERT_NO_FATAL_FAILURE(recordEveryPrintout());

    // "ca. 20:15": the planned start, with its hours and minutes.
    const QString circa = state().texts.TxtCirca;
    const QRegularExpression time(QLatin1Char('^') + QRegularExpression::escape(circa) +
                                  QStringLiteral("\\d{1,2}:\\d{2}$"));
    const QString sheet = deskStepName(QStringLiteral("frmKORaster16"), QStringLiteral("Raster"));
    QStringList faults;
    int times = 0;
    for (int i = 0; i < printed_.size(); ++i) {
        const bool onSheet = printed_[i].name.startsWith(sheet);
        for (int page = 0; page < recorded_[i]->pages.size(); ++page)
            for (const RecordedPage::Text& t : recorded_[i]->pages[page]) {
                const QString where = QStringLiteral("%1, page %2: \"%3\"").arg(printed_[i].name).arg(page + 1).arg(t.text);
                if (t.points < kLeastPrintedPoints - 0.01)
                    faults << where + QStringLiteral(" in %1 pt").arg(t.points, 0, 'f', 2);
                if (t.cutAcross())
                    faults << where + QStringLiteral(" cut off by its field");
                if (t.text.startsWith(circa.trimmed().chopped(1))) {
                    ++times;
                    if (!time.match(t.text).hasMatch())
                        faults << where + QStringLiteral(": a time cut");
                }
                const QString name = nameFault(t, onSheet ? t.clip.width() : 0, players);
                if (!name.isEmpty())
                    faults << where + QStringLiteral(": ") + name;
            }
    }
    // The planned starts of the double knock-out sheet of 16.
    EXPECT_GE(times, 6);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Faults: the game list cut names of 28 to 32 characters where a second
// line, or their surname with initials, had room; the final table, the
// schedules, the player list and the Tarvolin lists cut longer ones with
// "…" where their surname with initials had room. Names of 28 to 32 and of
// 56 to 60 characters.
TEST_P(PrintedPages, EveryNameKeepsItsSurnameAndInitials)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    for (const auto& [shortest, longest] : {std::pair{28, 32}, std::pair{56, 60}}) {
        SCOPED_TRACE(::testing::Message() << "names of " << shortest << " to " << longest << " characters");
        giveEveryPlayerALongName(shortest, longest);
        const QVector<PlayerName> players = playerNames();
        printed_.clear();
        recorded_.clear();
        ASSERT_NO_FATAL_FAILURE(recordEveryPrintout());

        QSet<QString> printouts;  // those that printed names
        const QStringList faults = judgeEveryName(players, &printouts);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " names:\n" << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(printouts.size(), 5) << QStringList(printouts.values()).join(QLatin1Char(' ')).toStdString();
    }
}

// The margins of 10 and 30 mm all round, on either paper: the tests that
// judge at some margins only, instantiated with those alone, so that no
// process starts (and builds the event) for cases that would only skip.
class PrintedPagesAt10And30mm : public PrintedPages {};

namespace {
std::vector<DialogMargins> marginsAllRound10And30()
{
    std::vector<DialogMargins> out;
    for (const DialogMargins& m : kDialogMargins)
        if (m.mm == QMarginsF(10, 10, 10, 10) || m.mm == QMarginsF(30, 30, 30, 30))
            out.push_back(m);
    return out;
}
}  // namespace

// Faults: the single rankings printed a name too long for its column by its
// words, the first taken for its surname ("von d. H. H. A." for "von der
// Heide Hans-Peter Alexander"); the double knock-out sheets showed a surname
// alone where its initial had no room, nothing saying that its first names
// were left out. Names with particles and double names written with a
// blank, at 10 and 30 mm.
TEST_P(PrintedPagesAt10And30mm, NamesWithParticlesKeepTheirWholeSurname)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    // Long names of the event narrow the ranking's name column.
    giveTheEventLongNames(event);
    giveEveryPlayerANameWithParticles();
    const QVector<PlayerName> players = playerNames();
    ASSERT_NO_FATAL_FAILURE(recordEveryPrintout());

    QSet<QString> printouts, shortenedIn;
    const QStringList faults = judgeEveryName(players, &printouts, &shortenedIn);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " names:\n" << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(printouts.size(), 5) << QStringList(printouts.values()).join(QLatin1Char(' ')).toStdString();
    // The rankings and the sheets had to shorten some of the names.
    const QString ranking = mod_language::text(QStringLiteral("txt_print_einzelrangliste"), QStringLiteral("Einzelrangliste"));
    const QString sheet = deskStepName(QStringLiteral("frmKORaster16"), QStringLiteral("Raster"));
    for (const QString& printout : {ranking.trimmed(), sheet})
        EXPECT_TRUE(std::any_of(shortenedIn.cbegin(), shortenedIn.cend(),
                                [&](const QString& p) { return p.startsWith(printout); }))
            << printout.toStdString() << " shortened none: " << QStringList(shortenedIn.values()).join(QLatin1Char('\n')).toStdString();
}

// Faults: a row kept its designed height where a name took a second line
// in it, the name's lines over the row below. Every list with names of 40
// to 60 characters, on A4 at 10 mm and on Letter at 30 mm: no text of a
// cell reaches out of its cell, and some names stand on two lines.
TEST_P(PrintedPagesAt10And30mm, ARowIsAsHighAsTheLinesOfItsNames)
{
    const std::string margins = GetParam().name;
    if (margins != "GermanA4_10mm" && margins != "EnglishLetter_30mm")
        GTEST_SKIP() << "judged on A4 at 10 mm and on Letter at 30 mm";
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    giveEveryPlayerALongName(40, 60);
    sql(QStringLiteral("update a_system set sy_lgidx = ?"), {GetParam().paper.language});
    mod_language::LoadGlobalTexts();
    printerMarginsMm_ = GetParam().mm;
    recordPrintouts();
    printEveryStep(kControlDeskName, {}, {}, kListWindows);
    printEveryStep(rankings::kRankingDeskName, {}, {});
    ASSERT_EQ(recorded_.size(), printed_.size());
    ASSERT_GE(printed_.size(), 10);

    QStringList faults;
    int twoLines = 0;
    for (int i = 0; i < printed_.size(); ++i)
        for (int page = 0; page < recorded_[i]->pages.size(); ++page) {
            const QVector<RecordedPage::Text>& texts = recorded_[i]->pages[page];
            const QVector<QRectF>& cells = recorded_[i]->outlines.value(page);
            // The cell a text starts in: the smallest frame around its
            // first letter's middle; none for a title.
            const auto cellOf = [&](const RecordedPage::Text& t) -> const QRectF* {
                const QPointF start(t.box.left() + 0.5, t.box.center().y());
                const QRectF* cell = nullptr;
                for (const QRectF& c : cells)
                    if (c.contains(start) && (!cell || c.width() * c.height() < cell->width() * cell->height()))
                        cell = &c;
                return cell;
            };
            for (qsizetype k = 0; k < texts.size(); ++k) {
                const RecordedPage::Text& t = texts[k];
                const QRectF* cell = cellOf(t);
                if (!cell)
                    continue;
                // A pixel of rounding either way.
                if (t.box.top() < cell->top() - 1 || t.box.bottom() > cell->bottom() + 1)
                    faults << QStringLiteral("%1, page %2: \"%3\" from %4 to %5, its row from %6 to %7")
                                  .arg(printed_[i].name)
                                  .arg(page + 1)
                                  .arg(t.text)
                                  .arg(t.box.top())
                                  .arg(t.box.bottom())
                                  .arg(cell->top())
                                  .arg(cell->bottom());
                else if (k > 0 && cellOf(texts[k - 1]) == cell && texts[k - 1].box.bottom() <= t.box.top() + 1)
                    ++twoLines;
            }
        }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " lines out of their rows:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(twoLines, 0) << "no cell with a name on two lines";
}

namespace {
std::string marginsName(const ::testing::TestParamInfo<DialogMargins>& i) { return i.param.name; }
}  // namespace

INSTANTIATE_TEST_SUITE_P(Papers, PrintedPages, ::testing::ValuesIn(kDialogMargins), marginsName);
INSTANTIATE_TEST_SUITE_P(Papers, PrintedPagesAt10And30mm, ::testing::ValuesIn(marginsAllRound10And30()), marginsName);
