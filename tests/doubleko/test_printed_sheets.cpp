// The bracket sheets on paper and on the screen, with a field of long
// hyphenated names. A print version lays its sheet out for the page: the
// same sheet gives the same page from every screen, on A4 and on Letter, in
// readable type, its drawing filling the page, and the print view on the
// screen looks as it did; on paper every name follows the name rule on the
// page's own area, one type per column, nothing off the page, the heading on
// one line, route labels on white. On a screen of 1366 x 768 the names
// follow the one rule (whole, then surname and initial, then a smaller type
// down to the readable minimum, only then cut) and a name shown shorter
// than it is shows whole as its tooltip. A finished game saved without a
// start shows no played time.
#include "database_copy.h"
#include "dko_window_fixture.h"
#include "own_files.h"

#include "doubleko/dko_window.h"
#include "foundation/fitcolumns.h"
#include "foundation/fonts.h"
#include "foundation/printwindow.h"
#include "knockout/bracket_window_print.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>

#include <memory>

namespace kordavin::kotest {
namespace {

using namespace knockout;

// ---------------------------------------------------------------- the paper

// The printable part of a landscape page of the size with the margins of a
// sheet's print, in whole pixels at the resolution the print takes (the
// window's): the room the print lays the sheet out on.
QSize printableArea(QPageSize::PageSizeId size)
{
    const QPageLayout page(QPageSize(size), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    return wholePixels(printableRect(page, 96).size());
}

// A print version's page of the size, recorded.
std::unique_ptr<RecordedPage> recordPage(PrintVersionWindow* print, QPageSize::PageSizeId size)
{
    auto paper = std::make_unique<RecordedPage>(printableArea(size), 96, 96);
    QPainter p(paper.get());
    print->paintPage(p, paper->size());
    return paper;
}

// What a page shows, text by text: the text, where it stands and its type.
QStringList pageText(const RecordedPage& paper)
{
    QStringList out;
    for (const RecordedPage::Text& t : paper.texts)
        out << QStringLiteral("%1 @ %2,%3 %4pt")
                   .arg(t.text)
                   .arg(t.at.x(), 0, 'f', 1)
                   .arg(t.at.y(), 0, 'f', 1)
                   .arg(t.points, 0, 'f', 2);
    return out;
}

// The page text of a PDF as its letters: the text as extracted breaks lines
// where the glyphs stand apart and marks a hyphen before such a break as
// one; what counts is the order of the letters.
QString letters(QString t)
{
    t.replace(QChar(0xFFFE), QLatin1Char('-')).replace(QChar(0x00AD), QLatin1Char('-'));
    return t.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// ---------------------------------------------------------------- the field

// Hyphenated surnames of 15 to 27 letters, with first names long and short,
// and the short names the report saw beside them.
constexpr const char* kLongSurnames[] = {
    "Montgomery-Smith",        "Schwarzenberger-Lindqvist", "Müller-Lüdenscheidt",   "Hartmannsberger-Olsen",
    "Oberhollenzer-Kastelruth", "Kowalczykowski-Nowak",     "Fitzgerald-Worthington", "Featherstonehaugh-Brown",
    "Winterbottom-Greenwood",  "Vandenberghe-Dupont",       "Ravensworth-Sinclair",   "Pennington-Ashby",
    "Hollingsworth-Baker",     "Rosenthal-Weingartner",     "Abercrombie-Fitch",      "Castellanos-Urquhart",
    "Lüdenscheidt-Obermeier",  "Grünewald-Hohenstein",      "Blumenthal-Schönberg",   "Kirchhoff-Zimmermann",
    "Wolkenstein-Trostburg",   "Thorvaldsen-Kristiansen",   "Papadopoulos-Stavridis", "Hohenzollern-Sigmaringen",
};
constexpr const char* kShortSurnames[] = {"Quinn", "Thompson", "Blackwood", "Cunningham", "Bäcker", "Roth", "Krause",
                                          "Yilmaz"};
constexpr const char* kFirstNames[] = {"Brian",    "Charlotte", "Nathaniel", "Friedrich-Wilhelm", "Heinrich", "Anna",
                                       "Konstantin", "Jo",      "Maximilian", "Eleanor",      "Piotr",  "Friederike",
                                       "Bartholomäus", "Ida",   "Sébastien", "Anna-Katharina"};
// A tournament name of 50 characters.
const QString kTournament = QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2025 Ost");

struct NameOnScreen {
    QString shown;     // what the field shows
    QString whole;     // its text
    QRect rect;        // in the window
    double points;     // its type
    qint32 game = 0;
    int slot = 0;
};

// The names a window's boxes show, by their left edge in the window (a
// column: names that stand one above the other).
QMap<int, QVector<NameOnScreen>> namesByColumn(QWidget* w)
{
    QVector<NameOnScreen> all;
    for (GameBoxWidget* b : w->findChildren<GameBoxWidget*>()) {
        if (!b->isVisibleTo(w))
            continue;
        for (int slot : {1, 2}) {
            BoxField* f = b->name(slot);
            if (f->text().isEmpty())
                continue;
            all.append({f->shownText(), f->text(), QRect(f->mapTo(w, QPoint()), f->size()), f->font().pointSizeF(),
                        b->game(), slot});
        }
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.rect.x() < b.rect.x(); });
    // Left edges a few pixels apart (the design's 15 twips) are one column.
    QMap<int, QVector<NameOnScreen>> columns;
    int column = 0;
    for (const NameOnScreen& n : all) {
        if (columns.isEmpty() || n.rect.x() - column > 6)
            column = n.rect.x();
        columns[column].append(n);
    }
    return columns;
}

// The surname with the first names' initials: what a name may be shortened
// to before its type gets smaller.
QString surnameAndInitials(const ShownName& n)
{
    QStringList given;
    for (const QString& g : n.given.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        given << (g.size() <= 1 ? g : g.left(1) + QLatin1Char('.'));
    return n.prefix + n.surname.simplified() + (given.isEmpty() ? QString() : QLatin1Char(' ') + given.join(' '));
}

class LongNames : public DkoWindowFixture {
protected:
    // A round of the sheet's size whose entrants bear the long names, under
    // the long tournament name, with games played.
    KoRound longNamedRound(const char* modus, int entrants, int games)
    {
        const KoRound r = makeRound({.modus = QString::fromLatin1(modus), .entrants = entrants});
        constexpr int kLong = int(std::size(kLongSurnames)), kShort = int(std::size(kShortSurnames));
        for (int i = 0; i < r.players.size(); ++i) {
            // Three long names to one short one.
            const QString surname = QString::fromUtf8(i % 4 == 3 ? kShortSurnames[(i / 4) % kShort]
                                                                 : kLongSurnames[(i - i / 4) % kLong]);
            const QString given = QString::fromUtf8(kFirstNames[(i * 5 + i / 16) % int(std::size(kFirstNames))]);
            renamePlayer(r, r.players[i], surname, given);
        }
        sql(QStringLiteral("update Pokalane set Pokalanbezeichnung = ? where Pokalanid = ?"),
            {kTournament, r.pokalanId});
        playGames(r, games, QString::fromLatin1(modus));
        return r;
    }
    // The long-named round of a sheet, one per mode and size: the two sheets
    // of a round share it.
    KoRound roundFor(const SheetCase& s)
    {
        const KoRound r = rounds_.value({QString::fromLatin1(s.modus), s.entrants});
        EXPECT_NE(r.pokalanId, 0) << "no round for " << s.window << " of " << s.entrants;
        return r;
    }
    // The long-named rounds of `sheets`, played once in this process: each
    // test opens a copy of the file they stand in.
    void openRounds(const QString& key, const QVector<SheetCase>& sheets)
    {
        ASSERT_NO_FATAL_FAILURE(test::openBuilt<Rounds>(key, &rounds_, [&](Rounds* rounds) {
            for (const SheetCase& s : sheets) {
                const QPair<QString, int> of(QString::fromLatin1(s.modus), s.entrants);
                if (!rounds->contains(of))
                    rounds->insert(of, longNamedRound(s.modus, s.entrants, s.games));
                if (HasFatalFailure())
                    return;
            }
        }));
    }
    // Opens the sheet's window and its print view on a screen of `screen`
    // (both fill it): the print view.
    PrintVersionWindow* openPrintView(const SheetCase& s, const QSize& screen)
    {
        ScreenSeam::setAvailable(QRect(QPoint(0, 0), screen));
        // Each window laid out at the screen's size before its first paint:
        // painted once, there.
        auto* w = openUnpainted<BracketWindow>(roundFor(s), s.gruppe, QString::fromLatin1(s.window));
        if (!w)
            return nullptr;
        w->resize(screen);
        w->OpenPrintVersion();
        auto* print = qobject_cast<PrintVersionWindow*>(WindowRegistry::find(QString::fromLatin1(s.printWindow)));
        if (print)
            print->resize(screen);
        flush();
        return print;
    }
    // Prints a print version by its button "drucken" through the printer
    // seam, as a user who chose a PDF file and the page size in the print
    // dialog does, and loads the file: one page. The file is this run's own;
    // a copy goes beside the screenshots, to be looked at.
    void printOnPaper(QWidget* print, QPageSize::PageSizeId size, const QString& name, QPdfDocument& doc)
    {
        const QString pdf = test::ownFile(name);
        PrinterSeam::setPdfOutput({});
        Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
            if (r.kind != PromptRequest::Kind::Print)
                return 1;
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(pdf);
            r.printer->setPageSize(QPageSize(size));
            return true;
        });
        QFile::remove(pdf);
        auto* button = print->findChild<QPushButton*>(QStringLiteral("cmd_print"));
        ASSERT_TRUE(button);
        button->click();
        flush();
        prompts_->setAnswering(true);
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), 1);
        test::keepToLookAt(pdf);
    }

    using Rounds = QMap<QPair<QString, int>, KoRound>;
    Rounds rounds_;
};

// The knock-out rounds of 8, 32 and 64 beside the sheets, each printed from
// all its sheets.
QVector<SheetCase> koRounds()
{
    QVector<SheetCase> rounds;
    for (int entrants : {8, 16, 32, 64})
        rounds.append({"KO", "frmKORaster16", "frmKORaster16_print", 1, entrants, entrants / 2});
    return rounds;
}

class PrintedSheets : public LongNames {
protected:
    void SetUp() override
    {
        LongNames::SetUp();
        ASSERT_NO_FATAL_FAILURE(openRounds(QStringLiteral("printed sheets"),
                                           QVector<SheetCase>(std::begin(kSheets), std::end(kSheets)) + koRounds()));
    }
};
class SheetNames : public LongNames {};

// ---------------------------------------------------------------- on paper

// The smallest type on paper: type takes whole pixels (96 to the inch), and
// the first such size of at least 7 points is 7.5.
constexpr double kLeastOnPaper = 7.5;

// The screens a sheet is printed from, and the language and page size it is
// printed in.
constexpr ScreenSize kPrintScreens[] = {{"1024x768", 1024, 768}, {"1366x768", 1366, 768}, {"1920x1080", 1920, 1080}};
struct PaperCase {
    const char* name;
    int language;
    QPageSize::PageSizeId size;
};
constexpr PaperCase kPapers[] = {{"de_A4", 1, QPageSize::A4}, {"en_Letter", 2, QPageSize::Letter}};

// Every print version, printed with its window on each screen: the pages it
// gives hold the same text at the same places (the PDFs the printer seam
// writes look alike, and so do the pages recorded), whatever the window's
// size; no type on them is smaller than 7 points; the drawing spans at
// least 90 % of the printable width or height; and the print view on the
// screen looks as it did before.
TEST_F(PrintedSheets, APageIsTheSameFromEveryScreen)
{
    for (const PaperCase& paper : kPapers) {
        useLanguage(paper.language);
        const QSize area = printableArea(paper.size);
        for (const SheetCase& s : kSheets) {
            QStringList firstText;
            QImage firstPdf;
            QString firstPdfText;
            for (const ScreenSize& screen : kPrintScreens) {
                SCOPED_TRACE(std::string(paper.name) + " " + s.printWindow + " from " + screen.name);
                PrintVersionWindow* print = openPrintView(s, screen.size());
                ASSERT_TRUE(print);
                ASSERT_EQ(print->size(), screen.size());
                const QImage before = print->grab().toImage();
                const std::unique_ptr<RecordedPage> page = recordPage(print, paper.size);
                EXPECT_TRUE(print->grab().toImage() == before) << "the print view changed on the screen";
                test::grabToPng(print, QStringLiteral("printview_%1_%2_%3")
                                           .arg(QString::fromLatin1(s.printWindow), QString::fromLatin1(paper.name),
                                                QString::fromLatin1(screen.name)));

                ASSERT_FALSE(page->texts.isEmpty());
                for (const RecordedPage::Text& t : page->texts) {
                    EXPECT_GE(t.points, 7.0 - 1e-9) << t.text.toStdString();
                    EXPECT_TRUE(QRectF(QPointF(), area).contains(t.box.adjusted(1, 1, -1, -1)))
                        << t.text.toStdString() << " leaves the page";
                }
                const QRectF ink = page->ink;
                EXPECT_TRUE(ink.width() >= 0.9 * area.width() || ink.height() >= 0.9 * area.height())
                    << "the drawing spans " << ink.width() << " x " << ink.height() << " of " << area.width()
                    << " x " << area.height();

                QPdfDocument doc;
                const QString pdf = QStringLiteral("paper_%1_%2_%3.pdf")
                                        .arg(QString::fromLatin1(s.printWindow), QString::fromLatin1(paper.name),
                                             QString::fromLatin1(screen.name));
                ASSERT_NO_FATAL_FAILURE(printOnPaper(print, paper.size, pdf, doc));
                const QSize points = doc.pagePointSize(0).toSize();
                EXPECT_EQ(points, QPageSize(paper.size).sizePoints().transposed());
                const QImage pdfPage = doc.render(0, points);
                const QString pdfText = letters(doc.getAllText(0).text());
                if (firstText.isEmpty()) {
                    firstText = pageText(*page);
                    firstPdf = pdfPage;
                    firstPdfText = pdfText;
                } else {
                    EXPECT_EQ(pageText(*page).join(QLatin1Char('\n')).toStdString(),
                              firstText.join(QLatin1Char('\n')).toStdString());
                    EXPECT_EQ(pdfText.toStdString(), firstPdfText.toStdString());
                    EXPECT_TRUE(pdfPage == firstPdf) << "the PDF page differs from the one printed at 1024 x 768";
                }
                WindowRegistry::closeAll();
                flush();
            }
        }
    }
}

// Every print version of the field, printed from a screen of 1920 x 1080 on
// A4: each name on the page follows the name rule in its field on the page
// (whole where it fits; else its surname with shortened first names; cut
// only where even that does not fit in the smallest type), in one type per
// column of at least 7 points, all within the page; the page's type is at
// least the design's, and larger for the names where the boxes are wide;
// the heading stands on one line; the PDF of the printer seam holds the
// names; the labels stand on white.
TEST_F(PrintedSheets, EveryNameOnPaperFollowsTheNameRuleOnThePage)
{
    const QSize area = printableArea(QPageSize::A4);
    const QRectF page(QPointF(0, 0), area);
    int shortenedOnAnySheet = 0;
    for (const SheetCase& s : kSheets) {
        SCOPED_TRACE(s.printWindow);
        PrintVersionWindow* print = openPrintView(s, QSize(1920, 1080));
        ASSERT_TRUE(print);
        // The names the sheet holds, whole and by their parts.
        QVector<ShownName> parts;
        QStringList wholeNames;
        for (GameBoxWidget* b : print->findChildren<GameBoxWidget*>())
            if (b->isVisibleTo(print))
                for (int slot : {1, 2})
                    if (!b->name(slot)->text().isEmpty()) {
                        wholeNames << b->name(slot)->text();
                        parts << b->name(slot)->playerName();
                    }
        ASSERT_GT(wholeNames.size(), s.entrants / 2);

        const std::unique_ptr<RecordedPage> paper = recordPage(print, QPageSize::A4);
        for (const RecordedPage::Text& t : paper->texts)
            EXPECT_TRUE(page.contains(t.box.adjusted(1, 1, -1, -1))) << t.text.toStdString() << " leaves the page";
        const QRectF withEdge = page.adjusted(-1, -1, 1, 1);
        for (const QRectF& l : paper->lines + paper->outlines)
            EXPECT_TRUE(withEdge.contains(l.topLeft()) && withEdge.contains(l.bottomRight())) << "a line leaves the page";

        // The names on the page: the texts in the frames of the name fields
        // (the result fields are narrow), by the left edge of their field.
        struct NameOnPaper {
            QString text;
            double points;
            QRectF field;
        };
        QVector<NameOnPaper> onPaper;
        for (const RecordedPage::Text& t : paper->texts) {
            QRectF field;
            for (const QRectF& f : paper->outlines)
                if (f.contains(t.at) && f.width() > 40 && (field.isNull() || f.width() < field.width()))
                    field = f;
            if (!field.isNull())
                onPaper.append({t.text, t.points, field});
        }
        std::sort(onPaper.begin(), onPaper.end(),
                  [](const NameOnPaper& a, const NameOnPaper& b) { return a.field.left() < b.field.left(); });
        // Left edges a few pixels apart (the design's 15 twips) are one column.
        QMap<double, QVector<NameOnPaper>> columns;
        double column = 0;
        for (const NameOnPaper& n : std::as_const(onPaper)) {
            if (columns.isEmpty() || n.field.left() - column > 4)
                column = n.field.left();
            columns[column].append(n);
        }
        int names = 0, shortened = 0;
        double smallest = 1000;
        for (const QVector<NameOnPaper>& column : std::as_const(columns)) {
            QSet<double> types;
            for (const NameOnPaper& n : column) {
                ++names;
                types.insert(std::round(n.points * 100) / 100);
                smallest = std::min(smallest, n.points);
                const QFont font = fonts::font(QStringLiteral("MS Sans Serif"), n.points);
                const QFontMetrics fm(font);
                // The field's frame is drawn a pixel inside its right edge;
                // its text keeps two pixels free on either side.
                const int width = int(std::round(n.field.width())) + 1 - 4;
                // The name it is: its whole text, where that fits the field,
                // or that name as the rule shortens it for this field.
                bool byTheRule = wholeNames.contains(n.text);
                if (byTheRule) {
                    EXPECT_LE(fm.horizontalAdvance(n.text), width) << n.text.toStdString() << " is cut by its field";
                }
                for (int i = 0; i < parts.size() && !byTheRule; ++i) {
                    ShownName name = parts[i];
                    if (name.isEmpty() || fm.horizontalAdvance(name.text()) <= width)
                        continue;
                    for (name.givenLetters = 1; name.givenLetters <= 3 && !byTheRule; ++name.givenLetters)
                        if (fitName(name, fm, width) == n.text) {
                            byTheRule = true;
                            ++shortened;
                            // Cut only where the surname with initials does
                            // not fit even in the smallest type.
                            if (n.text.contains(QChar(0x2026))) {
                                const QFontMetrics least(fonts::font(QStringLiteral("MS Sans Serif"), kLeastOnPaper));
                                EXPECT_GT(least.horizontalAdvance(surnameAndInitials(name)), width)
                                    << n.text.toStdString() << " is cut";
                            }
                        }
                }
                EXPECT_TRUE(byTheRule) << "\"" << n.text.toStdString() << "\" in a field of " << width
                                       << " pixels at " << n.points << " points";
            }
            EXPECT_EQ(types.size(), 1) << "column at " << column.first().field.left();
        }
        EXPECT_EQ(names, wholeNames.size()) << "names on the page";
        EXPECT_GE(smallest, 7.0);
        // A4 holds every sheet in at least the design's type (8.25 points:
        // the time line's); where a sheet's boxes are wide, its names take a
        // larger type and none is cut.
        QLabel* timeLine = print->findChild<QLabel*>(QStringLiteral("Uhr"));
        ASSERT_TRUE(timeLine);
        bool timeLineOnPaper = false;
        for (const RecordedPage::Text& t : paper->texts)
            if (t.text == timeLine->text()) {
                timeLineOnPaper = true;
                EXPECT_GE(t.points, 8.25) << "the page's type";
            }
        EXPECT_TRUE(timeLineOnPaper) << timeLine->text().toStdString();
        const QString window = QString::fromLatin1(s.printWindow);
        if (window == QLatin1String("frmKORaster16_print") || window == QLatin1String("frmDKORaster321_print")) {
            EXPECT_GT(smallest, 8.25) << "the names on a page with room";
            for (const NameOnPaper& n : std::as_const(onPaper))
                EXPECT_FALSE(n.text.contains(QChar(0x2026))) << n.text.toStdString() << " is cut on a page with room";
        }
        shortenedOnAnySheet += shortened;

        // The heading on one line.
        QLabel* heading = print->findChild<QLabel*>(QStringLiteral("headerlabel"));
        ASSERT_TRUE(heading);
        QStringList headingLines;
        for (const RecordedPage::Text& t : paper->texts)
            if (heading->text().contains(t.text.trimmed()) && t.text.trimmed().size() > 10)
                headingLines << t.text;
        EXPECT_EQ(headingLines.join(QLatin1Char('|')).toStdString(), heading->text().toStdString());

        // Every label stands on white; the route labels (the numbers of the
        // games of the other sheet) keep their blue digits.
        const QImage shown = print->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QLabel* l : print->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!l->isVisibleTo(print) || l == heading)
                continue;
            const QImage img = shown.copy(l->geometry());
            QMap<QRgb, int> colours;
            bool blue = false;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb c = img.pixel(x, y);
                    ++colours[c];
                    blue = blue || (qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100);
                }
            QRgb ground = 0;
            for (auto it = colours.cbegin(); it != colours.cend(); ++it)
                if (it.value() > colours.value(ground))
                    ground = it.key();
            EXPECT_EQ(QColor(ground).name().toStdString(), "#ffffff") << l->objectName().toStdString();
            const int number = l->text().trimmed().toInt();
            if ((number >= 33 && number <= 48) || (number >= 65 && number <= 80)) {
                EXPECT_TRUE(blue) << l->objectName().toStdString() << " " << number;
            }
        }

        // The printer seam's PDF holds the names of the page.
        {
            QPdfDocument doc;
            ASSERT_NO_FATAL_FAILURE(printByButton(print, QString::fromLatin1(s.printWindow), doc));
            const QString text = letters(doc.getAllText(0).text());
            for (const QVector<NameOnPaper>& column : std::as_const(columns))
                for (const NameOnPaper& n : column)
                    EXPECT_TRUE(text.contains(letters(n.text))) << n.text.toStdString() << " is not in the PDF";
        }
        WindowRegistry::closeAll();
        flush();
    }
    EXPECT_GT(shortenedOnAnySheet, 0) << "the field holds names too long for the boxes";
}

// The boxes of every print version use the page they print on: from the
// left of the page's drawing to its right, wherever the sheet's rounds
// start. A knock-out round of 8 fills the first columns of its sheet of 16
// with nothing: on paper they are left out, and the boxes take their width
// (with an empty quarter, three of four first names went to initials). So
// also every sheet of the rounds of 16, 32 and 64, and the double knock-out
// sheets. Printed from a screen of 1366 x 768 on A4 with the long names.
TEST_F(PrintedSheets, TheBoxesUseThePageTheyPrintOn)
{
    const QSize area = printableArea(QPageSize::A4);
    QVector<SheetCase> sheets(std::begin(kSheets), std::end(kSheets));
    for (const SheetCase& ko : koRounds()) {
        for (qint32 gruppe : roundFor(ko).sheets)
            if (ko.entrants != 16 || gruppe != 1)  // the sheet of 16 is among the sheets already
                sheets.append({ko.modus, ko.window, ko.printWindow, gruppe, ko.entrants, ko.games});
    }
    for (const SheetCase& s : sheets) {
        SCOPED_TRACE(::testing::Message() << s.printWindow << " of " << s.entrants << ", sheet " << s.gruppe);
        PrintVersionWindow* print = openPrintView(s, QSize(1366, 768));
        ASSERT_TRUE(print);
        const std::unique_ptr<RecordedPage> page = recordPage(print, QPageSize::A4);
        // The sheet's boxes, connectors and notes' texts: what the page
        // draws but its heading and time line.
        const QLabel* heading = print->findChild<QLabel*>(QStringLiteral("headerlabel"));
        const QLabel* timeLine = print->findChild<QLabel*>(QStringLiteral("Uhr"));
        ASSERT_TRUE(heading && timeLine);
        QRectF boxes;
        for (const QRectF& r : page->outlines + page->lines)
            boxes |= r;
        for (const RecordedPage::Text& t : page->texts)
            if (t.text != timeLine->text() && !heading->text().contains(t.text.trimmed()))
                boxes |= t.box;
        ASSERT_FALSE(boxes.isEmpty());
        // The share of the page's width from the first box to the drawing's
        // right edge (the notes' frames count there).
        const double share = (page->ink.right() - boxes.left()) / area.width();
        EXPECT_GE(share, 0.9) << "the boxes start at " << boxes.left() << " of " << area.width() << " pixels";
        // The page on paper, to look at.
        QPdfDocument doc;
        ASSERT_NO_FATAL_FAILURE(printOnPaper(print, QPageSize::A4,
                                             QStringLiteral("boxes_%1_%2_%3.pdf")
                                                 .arg(QString::fromLatin1(s.printWindow))
                                                 .arg(s.entrants)
                                                 .arg(s.gruppe),
                                             doc));
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- on screen

TEST_F(SheetNames, LongNamesAt1366FollowTheRuleAndShowWholeAsTooltip)
{
    const struct {
        const char* window;
        qint32 gruppe;
        int entrants;
        int games;
    } cases[] = {{"frmDKORaster641_fs", 61, 64, 64}, {"frmDKORaster16_fs", 1, 16, 16}};
    ScreenSeam::setAvailable(QRect(0, 0, 1366, 768));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const KoRound r = longNamedRound("DKO", c.entrants, c.games);
        auto* w = openOn<BracketWindow>(r, c.gruppe, QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        // The sheet fills the screen.
        w->resize(1366, 768);
        flush();
        const double designed = w->scale().points(8.25);
        const double smallest = std::min(designed, LayoutScale::kReadablePoints);
        const QMap<int, QVector<NameOnScreen>> columns = namesByColumn(w);
        // Resting the mouse on a field: a name shown shorter than it is shows
        // whole, a whole name shows nothing.
        const auto tooltip = [](BoxField* f) {
            const QPoint middle = f->rect().center();
            QHelpEvent help(QEvent::ToolTip, middle, f->mapToGlobal(middle));
            QApplication::sendEvent(f, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        for (const QVector<NameOnScreen>& column : columns)
            for (const NameOnScreen& n : column)
                if (n.shown == n.whole && !QToolTip::isVisible()) {
                    EXPECT_EQ(tooltip(w->boxForGame(n.game)->name(n.slot)).toStdString(), "") << n.whole.toStdString();
                }
        int names = 0, cut = 0, shorter = 0, smaller = 0;
        for (const QVector<NameOnScreen>& column : columns) {
            QSet<double> types;
            bool needsSmaller = false;  // a name does not fit as surname and initials in the designed type
            for (const NameOnScreen& n : column) {
                ++names;
                types.insert(n.points);
                BoxField* f = w->boxForGame(n.game)->name(n.slot);
                const QString shortest = f->playerName().isEmpty() ? n.whole : surnameAndInitials(f->playerName());
                const auto fitsIn = [&](double points) {
                    return QFontMetrics(fonts::font(QStringLiteral("MS Sans Serif"), points))
                               .horizontalAdvance(shortest) <= f->textWidth();
                };
                needsSmaller = needsSmaller || !fitsIn(designed);
                // Whole, or the surname with (at least) the initials; cut only
                // where that does not fit even in the smallest type.
                const bool byTheRule = n.shown == n.whole
                                       || (!f->playerName().isEmpty() && n.shown.startsWith(shortest.chopped(1)));
                if (!byTheRule) {
                    ++cut;
                    EXPECT_FALSE(fitsIn(smallest)) << "game " << n.game << ": " << n.shown.toStdString() << " for "
                                                   << n.whole.toStdString();
                }
                if (n.shown != n.whole) {
                    ++shorter;
                    EXPECT_EQ(tooltip(f).toStdString(), n.whole.toStdString()) << n.shown.toStdString();
                }
            }
            // One type per column, smaller than designed only where a name needs it.
            ASSERT_EQ(types.size(), 1) << "column of game " << column.first().game;
            const double type = *types.begin();
            EXPECT_GE(type, smallest - 0.01);
            if (type < designed - 0.01) {
                ++smaller;
                EXPECT_TRUE(needsSmaller) << "column of game " << column.first().game << " in " << type << " points";
            }
        }
        EXPECT_GT(names, c.entrants);
        EXPECT_GT(shorter, 0);
        EXPECT_GT(smaller, 0) << "the long names take a smaller type somewhere";
        test::grabToPng(w, QStringLiteral("names1366_%1").arg(QString::fromLatin1(c.window)));
        QToolTip::hideText();
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- played time

// A result saved without a start stamps start and end alike: the box shows
// no played time of 00:00:00; a game played for 20 minutes shows its time.
TEST_F(SheetNames, AGameSavedWithoutAStartShowsNoPlayedTime)
{
    const struct {
        const char* window;
        int entrants;
        qint32 gruppe;
    } cases[] = {{"frmDKORaster16_fs", 16, 1}, {"frmDKORaster321_fs", 32, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const KoRound r = makeRound({.modus = QStringLiteral("DKO"), .entrants = c.entrants});
        auto* w = openOn<BracketWindow>(r, c.gruppe, QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        QVector<qint32> games;
        for (const GameBox& b : w->view().boxes)
            if (b.game.bothPlayers() && games.size() < 2)
                games << b.game.spielid;
        ASSERT_EQ(games.size(), 2);
        for (int k = 0; k < 2; ++k) {
            w->OpenGame(games[k]);
            ASSERT_TRUE(w->dialogGame());
            w->dialog()->result(1)->setText(QStringLiteral("3"));
            w->dialog()->result(2)->setText(QStringLiteral("1"));
            if (k == 1) {
                w->dialog()->beginn()->setText(QStringLiteral("14:00:00"));
                w->dialog()->ende()->setText(QStringLiteral("14:20:00"));
            }
            w->SaveGame();
            ASSERT_FALSE(w->dialogGame());
        }
        flush();
        GameBoxWidget* unstarted = w->boxForGame(games[0]);
        EXPECT_EQ(unstarted->data().game.beginn, unstarted->data().game.ende);
        EXPECT_FALSE(unstarted->playedTime()->isVisibleTo(w)) << unstarted->playedTime()->text().toStdString();
        GameBoxWidget* played = w->boxForGame(games[1]);
        EXPECT_TRUE(played->playedTime()->isVisibleTo(w));
        EXPECT_EQ(played->playedTime()->text().toStdString(), "00:20:00");
        WindowRegistry::closeAll();
        flush();
    }
}

}  // namespace
}  // namespace kordavin::kotest
