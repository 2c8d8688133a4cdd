// The tables of the two sheets of a 32-place double knock-out round.
#include "doubleko/frm_dkoraster32.h"

#include <array>

namespace kordavin::doubleko {

using knockout::BoxPlace;

namespace {

constexpr int kNarrowBoxWidth = 1455;  // name and result
constexpr int kMiddle = 247;     // between the two names

// The narrow boxes of the 16-place sheet: the detail line holds machine (or
// referee) and time side by side.
knockout::BoxShape narrowBoxes()
{
    knockout::BoxShape shape = dkoSheet16().layout.shape;
    shape.captionWidth = 1575;
    return shape;
}

void fullScreen(DkoSheet& d)
{
    knockout::WindowPlaces& w = d.layout.window;
    w.size = QSize(d.designedWidth, d.designedHeight);
    w.fullScreen = true;
    w.nextGamesWidth = 2400;  // "Game 21 approx. 15:31"
    w.buttonWidth = 1815;     // "Referees anzeigen" beside its icon
}

// ---------------------------------------------------------------- sheet 21

// Game k + 1 pairs draw position P(k) with 33 - P(k), as the draw deals them.
constexpr std::array<int, 16> kDrawPairs{1, 9, 5, 13, 3, 11, 7, 15, 2, 10, 6, 14, 4, 12, 8, 16};

// Two columns of eight games; each pair of games sends its winners into one
// game of sheet 20 and its losers into another, which the two labels right
// of the pair name.
constexpr int kColumnLeft[2] = {6030, 10395};
constexpr int kFirstTop = 960;
constexpr int kRowStep = 1080;

DkoSheet makeSheet321()
{
    DkoSheet d;
    d.kind = knockout::SheetKindId::DoubleKO32First;
    d.window = QStringLiteral("frmDKORaster321_fs");
    d.printWindow = QStringLiteral("frmDKORaster321_print");
    d.captions = CaptionStyle::Plain;
    d.firstRoundLast = 16;
    d.finalGame = d.place7Game = d.place5Game = d.secondFinalGame = 0;
    d.finalNumbered = false;
    d.linesFromLinks = false;  // every link leads to sheet 20: the pairs' forks are drawn instead
    d.headerKey = QStringLiteral("txt_headerlabel_32_1");
    d.layout.shape = narrowBoxes();
    d.layout.shape.captionWidth = 1400;

    for (int k = 0; k < 16; ++k) {
        const int left = kColumnLeft[k / 8];
        const int top = kFirstTop + kRowStep * (k % 8);
        d.layout.boxes.append({left, top, -1, k + 1});
        // The draw positions left of the two names.
        d.seeds.append({QString::number(kDrawPairs[k]), left - 270, top});
        d.seeds.append({QString::number(33 - kDrawPairs[k]), left - 270, top + 240});
    }
    const QColor winners(0xC0, 0, 0), losers(0, 0, 0xC0);
    for (int p = 0; p < 8; ++p) {
        const int left = kColumnLeft[p / 4];
        const int top1 = kFirstTop + kRowStep * (2 * (p % 4));
        const int y1 = top1 + kMiddle, y2 = y1 + kRowStep, mid = (y1 + y2) / 2;
        const int right = left + kNarrowBoxWidth, fork = right + 240, labels = fork + 240;
        d.layout.lines.append(
            QPolygon({QPoint(right, y1), QPoint(fork, y1), QPoint(fork, y2), QPoint(right, y2)}));
        d.layout.lines.append(QPolygon({QPoint(fork, mid), QPoint(fork + 120, mid)}));
        d.layout.lines.append(QPolygon({QPoint(labels, mid - 135), QPoint(fork + 120, mid - 135),
                                        QPoint(fork + 120, mid + 135), QPoint(labels, mid + 135)}));
        SheetLabel winner{QStringLiteral("lblSieger(%1)").arg(p), QStringLiteral("txt_gewinnerspiel1"),
                          QStringLiteral("Gewinner in Spiel"), 17 + p, QRect(labels + 30, mid - 255, 1950, 240),
                          winners};
        SheetLabel loser{QStringLiteral("lblVerlierer(%1)").arg(p), QStringLiteral("txt_verliererspiel1"),
                         QStringLiteral("Verlierer in Spiel"), 25 + p, QRect(labels + 30, mid + 15, 1950, 240),
                         losers};
        d.labels << winner << loser;
    }

    fullScreen(d);
    knockout::WindowPlaces& w = d.layout.window;
    w.header = QRect(120, 120, 15000, 435);
    w.clock = QRect(240, 720, 975, 255);
    w.dialog = QPoint(8160, 1320);
    w.nextGamesRows = 10;
    w.freeMachineRows = 8;
    w.refereeRows = 8;
    w.refereeNameWidth = 1800;  // the list ends left of the draw positions
    // Clock, next games, free machines and referees one under the other at
    // the left edge.
    d.sideColumnAt = QPoint(240, 720);
    d.sideColumn = {{SidePart::Clock, 105}, {SidePart::NextGames, 100}, {SidePart::FreeMachines, 100},
                    {SidePart::Referees, 0}};
    d.switchTo = {QStringLiteral("frmDKORaster322_fs"), 20, QStringLiteral("cmd_switch_32_1"),
                  QStringLiteral("Sp.17 - Finale")};
    d.buttons = {{"but_switch", 300, 10080},   {"but_freilose", 2220, 10080}, {"but_print", 4140, 10080},
                 {"but_refresh", 6060, 10080}, {"but_ende", 300, 10560},      {"but_referee", 2220, 10560}};
    d.print.plain = true;
    return d;
}

// ---------------------------------------------------------------- sheet 20

// The winners' rounds run from the middle to the right, the losers' rounds
// from the middle to the left, the finals stand in one row at the bottom.
// The losers' side left of game 51 is set kLeftPart twips further right, so
// that the side lists keep clear of it, and the first losers' round 225
// twips, so that the loser-entry labels fit between it and the next round.
constexpr int kLeftPart = 330;

DkoSheet makeSheet322()
{
    DkoSheet d;
    d.kind = knockout::SheetKindId::DoubleKO32Second;
    d.window = QStringLiteral("frmDKORaster322_fs");
    d.printWindow = QStringLiteral("frmDKORaster322_print");
    d.captions = CaptionStyle::LoserTargets;
    d.firstRoundLast = 16;  // every game of the sheet names its loser's target
    d.finalGame = 62;
    d.place7Game = 63;
    d.place5Game = 64;
    d.secondFinalGame = 65;
    d.linesFromLinks = false;  // the sheet's own drawing below
    d.headerKey = QStringLiteral("txt_headerlabel_32_2");
    d.layout.shape = narrowBoxes();

    // Winners' games and the finals in red, the losers' side in blue.
    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF);
    QVector<BoxPlace>& b = d.layout.boxes;
    b.resize(49);
    const auto at = [&](qint32 game, int left, int top, const QColor& colour) {
        BoxPlace& p = b[game - 17];
        p = {left, top, -1, game};
        p.captionColor = colour;
    };
    for (int k = 0; k < 8; ++k) {
        at(17 + k, 10680, 480 + 1080 * k, red);
        at(25 + k, 9105, 480 + 1080 * k, blue);
        at(37 + k, 7200, 720 + 1080 * k, blue);
    }
    for (int k = 0; k < 4; ++k) {
        at(33 + k, 12360, 960 + 2160 * k, red);
        at(47 + k, 5400, 1200 + 2160 * k, blue);
        at(51 + k, 4200, 2160 + 2160 * k, blue);
    }
    at(45, 13080, 2040, red);
    at(46, 13080, 6360, red);
    at(55, 13560, 4200, red);
    at(56, 2760 + kLeftPart, 3240, blue);
    at(57, 2760 + kLeftPart, 7560, blue);
    at(58, 2040 + kLeftPart, 4440, blue);
    at(59, 2160 + kLeftPart, 8760, blue);
    at(60, 1200 + kLeftPart, 6360, blue);
    at(61, 240 + kLeftPart, 7560, blue);
    at(62, 10680, 9720, red);
    at(63, 8880, 9720, blue);
    at(64, 7080, 9720, blue);
    at(65, 12360, 9720, red);

    // Where each game's winner goes on this sheet; the finalists and the
    // losers' labels below.
    const auto box = [](qint32 game) { return int(game - 17); };
    QVector<QPolygon>& lines = d.layout.lines;
    const auto join = [&](qint32 from, qint32 to) { lines.append(joinBoxes(b, box(from), box(to))); };
    for (int k = 0; k < 8; ++k) {
        join(17 + k, 33 + k / 2);
        join(25 + k, 37 + k);
        join(37 + k, 47 + k / 2);
    }
    for (int k = 0; k < 4; ++k) {
        join(33 + k, 45 + k / 2);
        join(47 + k, 51 + k);
        join(51 + k, 56 + k / 2);
    }
    join(45, 55);
    // Up the right of game 46's caption into the foot of game 55.
    const BoxPlace& from46 = b[box(46)];
    lines.append(QPolygon({QPoint(from46.left + kNarrowBoxWidth, from46.top + kMiddle),
                           QPoint(from46.left + kNarrowBoxWidth + 165, from46.top + kMiddle),
                           QPoint(from46.left + kNarrowBoxWidth + 165, b[box(55)].top + 735)}));
    join(56, 58);
    join(57, 59);
    join(58, 60);
    join(59, 60);
    join(60, 61);
    lines.append(intoFinal(b[box(55)], b[box(62)]));
    // The winner of the losers' side comes to the final below the games,
    // clear of the time stamp of the print version.
    const BoxPlace& last = b[box(61)];
    const BoxPlace& fin = b[box(62)];
    lines.append(QPolygon({QPoint(last.left, last.top + kMiddle), QPoint(300, last.top + kMiddle), QPoint(300, 10035),
                           QPoint(6900, 10035), QPoint(6900, 9420), QPoint(fin.left + 420, 9420),
                           QPoint(fin.left + 420, fin.top - 240)}));

    // The loser-entry labels: beside the second slot of the game where the
    // loser of game n enters (17 - 24 right of games 37 - 44, 33 - 36 right of
    // games 51 - 54), 45 and 46 joined to games 58 and 59, 55 below game 61.
    const int intoLosers[8] = {23, 24, 21, 22, 19, 20, 17, 18};
    for (int k = 0; k < 8; ++k)
        d.loserLabels.append({intoLosers[k], 8670, 960 + 1080 * k, QStringLiteral("txt_lostidx1"), 420});
    const int intoLosers2[4] = {35, 36, 33, 34};
    for (int k = 0; k < 4; ++k)
        d.loserLabels.append({intoLosers2[k], 5910, 2400 + 2160 * k, QStringLiteral("txt_lostidx2"), 945});
    d.loserLabels.append({45, 3750 + kLeftPart, 5160, QStringLiteral("txt_lostidx2"), 945});
    d.loserLabels.append({46, 3870 + kLeftPart, 9465, QStringLiteral("txt_lostidx2"), 945});
    d.loserLabels.append({55, 285 + kLeftPart, 8445, QStringLiteral("txt_lostidx3"), 1395});
    for (const qint32 game : {58, 59}) {
        const BoxPlace& target = b[box(game)];
        const LoserEntryLabel& label = d.loserLabels[game == 58 ? 12 : 13];
        const int x = label.left - 130, y = label.top + 120, slot2 = target.top + 240 + 127;
        lines.append(QPolygon({QPoint(label.left, y), QPoint(x, y), QPoint(x, slot2),
                               QPoint(target.left + kNarrowBoxWidth, slot2)}));
    }

    fullScreen(d);
    knockout::WindowPlaces& w = d.layout.window;
    // The header reaches as far as the first losers' round, above the
    // captions of the games left of it.
    w.header = QRect(120, 45, 9000, 435);
    w.clock = QRect(120, 720, 975, 255);
    w.dialog = QPoint(8460, 1320);
    w.nextGamesRows = 6;
    w.freeMachineRows = 8;
    w.refereeRows = 8;
    // Under the clock: the coin list when it has players (then in place of
    // the next games), the next games, the free machines.
    d.sideColumnAt = QPoint(120, 720);
    d.sideColumn = {{SidePart::Clock, 0}, {SidePart::CoinList, 200}, {SidePart::NextGames, 200},
                    {SidePart::FreeMachines, 0}};
    d.coinPlace = CoinPlace::Column;
    d.coinListHidesNextGames = true;
    d.referees = RefereePlace::LeftOfDialog;
    d.refreshOnCancel = true;
    d.switchTo = {QStringLiteral("frmDKORaster321_fs"), 21, QStringLiteral("cmd_switch_32_2"),
                  QStringLiteral("Sp.1 - 16")};
    // Two rows under the games, left of the finals.
    d.buttons = {{"but_switch", 300, 10215}, {"but_freilose", 2220, 10215}, {"but_print", 4140, 10215},
                 {"but_ende", 300, 10605},   {"but_referee", 2220, 10605},  {"but_refresh", 4140, 10605}};

    // On paper: no planned starts; the two sides under their headings.
    d.print.plannedStarts = false;
    d.print.header = w.header;
    d.print.labels = {
        {QStringLiteral("LabelSRd"), QStringLiteral("frmDKORaster322_printLabelSRd"), QStringLiteral("Siegerrunde"), 0,
         QRect(12600, 240, 2700, 300), Qt::black, QColor(), true},
        {QStringLiteral("LabelVRd"), QStringLiteral("frmDKORaster322_printLabelVRd"),
         QStringLiteral("Verliererrunde"), 0, QRect(360, 1080, 3000, 300), Qt::black, QColor(), true},
    };
    return d;
}

}  // namespace

const DkoSheet& dkoSheet321()
{
    static const DkoSheet sheet = makeSheet321();
    return sheet;
}

const DkoSheet& dkoSheet322()
{
    static const DkoSheet sheet = makeSheet322();
    return sheet;
}

}  // namespace kordavin::doubleko
