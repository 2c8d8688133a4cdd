// The names of the bracket sheets as a field of long hyphenated names puts
// them: on paper every print version shows each name as its print view on
// the screen does, one type per column, nothing off the page, route labels
// on white; on a screen of 1366 x 768 the names follow the one rule (whole,
// then surname and initial, then a smaller type down to the readable
// minimum, only then cut) and a name shown shorter than it is shows whole as
// its tooltip. A finished game saved without a start shows no played time.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/fitcolumns.h"
#include "foundation/fonts.h"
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
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>

#include <climits>

namespace kordavin::kotest {
namespace {

using namespace knockout;

// ---------------------------------------------------------------- the paper

// A page that keeps what is drawn on it: each text with its place and type,
// and the bounds of everything else, in the page's own pixels.
class RecordedPage : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at;     // the start of its baseline
        QRectF box;     // where it stands
        double points;  // its type as it lands on the page
    };
    explicit RecordedPage(const QSize& size) : size_(size), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

    QSize size_;
    QVector<Text> texts;
    QVector<QRectF> lines;  // the bounds of every line drawn (connectors, frames)

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return int(size_.width() * 25.4 / 96);
        case PdmHeightMM: return int(size_.height() * 25.4 / 96);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordedPage* page) : QPaintEngine(QPaintEngine::AllFeatures), page_(page) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & QPaintEngine::DirtyTransform)
                t_ = s.transform();
        }
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            const QRectF box(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
            const QFont f = ti.font();
            const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96;
            page_->texts.append({ti.text(), t_.map(p), t_.mapRect(box), points * t_.m22()});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
        {
            if (mode == PolylineMode)
                mark(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
        }
        void drawLines(const QLineF* lines, int count) override
        {
            for (int i = 0; i < count; ++i)
                mark(QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }

    private:
        void mark(const QRectF& r) { page_->lines.append(t_.mapRect(r)); }
        RecordedPage* page_;
        QTransform t_;
    };
    mutable Engine engine_;
};

// The printable part of a landscape A4 page with the margins of a sheet's
// print, in pixels at the resolution the print takes (the window's).
QSize landscapePage()
{
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    return page.paintRectPixels(96).size();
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
    "Wolkenstein-Trostburg",   "Thorvaldsen-Kristiansen",   "Papadopoulos-Stavridis", "Mackenzie-Cunningham",
};
constexpr const char* kShortSurnames[] = {"Quinn", "Thompson", "Blackwood", "Cunningham", "Bäcker", "Roth", "Krause",
                                          "Yilmaz"};
constexpr const char* kFirstNames[] = {"Brian",    "Charlotte", "Nathaniel", "Rebecca",      "Heinrich", "Anna",
                                       "Konstantin", "Jo",      "Maximilian", "Eleanor",     "Piotr",    "Friederike",
                                       "Bartholomäus", "Ida",   "Sébastien", "Wilhelmina"};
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
};

class PrintedSheets : public LongNames {};
class SheetNames : public LongNames {};

// ---------------------------------------------------------------- on paper

// Every print version of the field at 1920 x 1080: the page it prints holds
// each name as its print view shows it, at the place of its field, in one
// type per column, all within the page; the heading on one line as on the
// screen; the PDF of the printer seam holds the names.
TEST_F(PrintedSheets, EveryNameOnPaperIsTheNameOnScreen)
{
    ScreenSeam::setAvailable(QRect(0, 0, 1920, 1080));
    const QSize pageSize = landscapePage();
    const QRectF page(QPointF(0, 0), pageSize);
    int shortenedOnAnySheet = 0;
    QMap<QPair<QString, int>, KoRound> rounds;  // the two sheets of a round share it
    for (const SheetCase& s : kSheets) {
        SCOPED_TRACE(s.window);
        const QPair<QString, int> key(QString::fromLatin1(s.modus), s.entrants);
        if (!rounds.contains(key))
            rounds.insert(key, longNamedRound(s.modus, s.entrants, s.games));
        const KoRound r = rounds.value(key);
        auto* w = openOn<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window));
        ASSERT_TRUE(w);
        w->resize(1920, 1080);
        w->OpenPrintVersion();
        flush();
        auto* print = qobject_cast<PrintVersionWindow*>(WindowRegistry::find(QString::fromLatin1(s.printWindow)));
        ASSERT_TRUE(print);
        print->resize(1920, 1080);
        flush();
        const QMap<int, QVector<NameOnScreen>> columns = namesByColumn(print);
        ASSERT_GE(columns.size(), 2);

        RecordedPage paper(pageSize);
        QTransform onPage;
        {
            QPainter p(&paper);
            onPage = print->paintPage(p, pageSize);
        }
        ASSERT_FALSE(paper.texts.isEmpty());
        // Nothing off the page.
        for (const RecordedPage::Text& t : paper.texts)
            EXPECT_TRUE(page.contains(t.box.adjusted(1, 1, -1, -1))) << t.text.toStdString() << " leaves the page";
        const QRectF withEdge = page.adjusted(-1, -1, 1, 1);
        for (const QRectF& l : paper.lines)
            EXPECT_TRUE(withEdge.contains(l.topLeft()) && withEdge.contains(l.bottomRight()))
                << "a line leaves the page";

        // Each name where its field stands on the page, as the screen shows
        // it; one type in each column.
        int names = 0, shortened = 0;
        for (const QVector<NameOnScreen>& column : columns) {
            QSet<double> types;
            for (const NameOnScreen& n : column) {
                ++names;
                shortened += n.shown != n.whole;
                const QRectF field = onPage.mapRect(QRectF(n.rect));
                QStringList there;
                for (const RecordedPage::Text& t : paper.texts)
                    if (field.contains(t.at))
                        there << t.text;
                EXPECT_EQ(there.join(QLatin1Char('|')).toStdString(), n.shown.toStdString())
                    << "game " << n.game << " slot " << n.slot << ": " << n.whole.toStdString();
                for (const RecordedPage::Text& t : paper.texts)
                    if (field.contains(t.at) && t.text == n.shown)
                        types.insert(std::round(t.points * 100) / 100);
            }
            EXPECT_EQ(types.size(), 1) << "column at " << column.first().rect.x() << " of game "
                                       << column.first().game;
        }
        EXPECT_GT(names, s.entrants / 2);
        shortenedOnAnySheet += shortened;

        // The heading on as many lines as on the screen: one, where it fits.
        QLabel* heading = print->findChild<QLabel*>(QStringLiteral("headerlabel"));
        ASSERT_TRUE(heading);
        const QRectF headingOnPage = onPage.mapRect(QRectF(heading->geometry()));
        QStringList headingLines;
        for (const RecordedPage::Text& t : paper.texts)
            if (headingOnPage.contains(t.at))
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

        // The printer seam's PDF holds the same names.
        {
            QPdfDocument doc;
            ASSERT_NO_FATAL_FAILURE(printByButton(print, QString::fromLatin1(s.printWindow), doc));
            // The text as extracted breaks lines where the glyphs stand apart
            // and marks a hyphen before such a break as one: what counts is
            // the order of the letters.
            const auto letters = [](QString t) {
                t.replace(QChar(0xFFFE), QLatin1Char('-')).replace(QChar(0x00AD), QLatin1Char('-'));
                return t.remove(QRegularExpression(QStringLiteral("\\s+")));
            };
            const QString text = letters(doc.getAllText(0).text());
            for (const QVector<NameOnScreen>& column : columns)
                for (const NameOnScreen& n : column)
                    EXPECT_TRUE(text.contains(letters(n.shown))) << n.shown.toStdString() << " is not in the PDF";
        }
        WindowRegistry::closeAll();
        flush();
    }
    EXPECT_GT(shortenedOnAnySheet, 0) << "the field holds names too long for the boxes";
}

// ---------------------------------------------------------------- on screen

// The surname with the first names' initials: what a name may be shortened
// to before its type gets smaller.
QString surnameAndInitials(const ShownName& n)
{
    QStringList given;
    for (const QString& g : n.given.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        given << (g.size() <= 1 ? g : g.left(1) + QLatin1Char('.'));
    return n.prefix + n.surname.simplified() + (given.isEmpty() ? QString() : QLatin1Char(' ') + given.join(' '));
}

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
