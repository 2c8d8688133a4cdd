#include "doubleko/dko_sheet64.h"

#include "foundation/module1.h"
#include "knockout/templates/bracket_simulation.h"

namespace kordavin::doubleko {

using knockout::BoxPlace;
using knockout::NumberSide;
using knockout::SheetLayout;

namespace {

constexpr int kResultWidth = 255;
const QColor kBlue(0, 0, 0xFF);
const QColor kRed(0xFF, 0, 0);

// The edges of a box of the layout (twips): its origin, the right end of
// its results, the line between its two rows and its foot.
struct Edges {
    int left = 0, right = 0, top = 0, split = 0, bottom = 0;
    int slotMiddle(int slot) const { return top + (slot == 2 ? split - top : 0) + (bottom - split) / 2; }
};

Edges edgesOf(const SheetLayout& l, qint32 game)
{
    const BoxPlace& p = l.boxes.at(l.boxOf(game));
    const int split = p.top + l.shape.rowStep;
    return {p.left, p.left + l.shape.resultLeft + kResultWidth, p.top, split, split + l.shape.fieldHeight};
}

QPolygon line(std::initializer_list<QPoint> points) { return QPolygon(QVector<QPoint>(points)); }

void addBox(DkoSheet& d, qint32 game, int resultLeft, int top, NumberSide side, int shift, int width,
            const QColor& colour)
{
    BoxPlace p{resultLeft - d.layout.shape.resultLeft, top, -1, game, side, shift, width};
    p.captionColor = colour;
    d.layout.boxes.append(p);
}

// The parts every 64-place sheet shares: the screen of 1024 x 768 it was
// designed for, compact boxes with the number beside or above them, the
// lists and the coin list of the round, the buttons 1575 twips wide.
DkoSheet compactSheet(knockout::SheetKindId kind, const char* window, const char* printWindow)
{
    DkoSheet d;
    d.kind = kind;
    d.window = QString::fromLatin1(window);
    d.printWindow = QString::fromLatin1(printWindow);
    d.designedWidth = 15360;
    d.designedHeight = 11520;
    d.captions = CaptionStyle::Number;
    d.finalNumbered = false;
    d.linesFromLinks = false;
    d.finalGame = d.secondFinalGame = d.place7Game = d.place5Game = 0;
    d.firstRoundLast = 0;
    d.refereeButton = false;
    knockout::BoxShape& shape = d.layout.shape;
    shape.compact = true;
    shape.nameWidth = 1215;
    shape.captionWidth = 375;
    knockout::WindowPlaces& w = d.layout.window;
    w.size = QSize(d.designedWidth, d.designedHeight);
    w.buttonWidth = 1575;
    w.nextGamesWidth = 2400;  // "WS: Game 124 approx. 15:30"
    w.freeMachineRows = 6;
    w.refereeRows = 8;
    w.fullScreen = true;
    d.print.buttonWidth = 1215;
    return d;
}

// ---------------------------------------------------------------- the winners' sheet

// The rows of the first round: game 2r+1 stands at row r, game 2r+2 315
// twips lower, with the game 33+r of the first losers' round and the game
// 49+r of the second winners' round level with game 2r+1.
constexpr int kRows[16] = {600, 1245, 1875, 2520, 3165, 3810, 4440, 5085, 5760, 6405, 7035, 7680, 8325, 8970, 9600, 10245};
// The even games of the first round stand 165 twips right of their
// designed place, so that their numbers clear the results of the odd games.
constexpr int kEvenShift = 165;
// Where the losers' round games of the first losers' round lead on the
// losers' sheet, from game 33 down to game 48.
constexpr int kRouteTargets[16] = {72, 71, 70, 69, 68, 67, 66, 65, 80, 79, 78, 77, 76, 75, 74, 73};

DkoSheet makeSheet641()
{
    DkoSheet d = compactSheet(knockout::SheetKindId::DoubleKO64Winners, "frmDKORaster641_fs", "frmDKORaster641_print");
    d.layout.shape.resultLeft = 1205;  // the name field ends 10 twips inside the result
    d.layout.shape.rowStep = 240;
    d.layout.shape.fieldHeight = 255;
    d.finalGame = 126;
    d.secondFinalGame = 127;
    d.headerKey = QStringLiteral("txt_headerlabel_64_1");

    for (int r = 0; r < 16; ++r) {
        addBox(d, 2 * r + 1, 2 * r + 1 == 11 ? 3945 : 3960, kRows[r], NumberSide::Left, 0, 0, Qt::black);
        addBox(d, 2 * r + 2, 5640 + kEvenShift, kRows[r] + 315, NumberSide::Left, 0, 0, Qt::black);
    }
    // The first losers' round, numbers right of the results (narrow enough
    // to leave the numbers of the first round their room).
    for (int r = 0; r < 16; ++r)
        addBox(d, 33 + r, 1800, kRows[r], NumberSide::Right, 0, 300, kBlue);
    for (int r = 0; r < 16; ++r) {
        const qint32 game = 49 + r;
        const bool inLine = game == 49 || game == 52 || game == 58 || game >= 60;
        addBox(d, game, inLine && game != 61 ? 7680 : 7695, kRows[r], NumberSide::Left, 0, 0, kRed);
    }
    // From the third winners' round on the numbers stand on the boxes' top edge.
    for (int k = 0; k < 8; ++k)
        addBox(d, 89 + k, k == 0 || k == 7 ? 9360 : 9375, kRows[2 * k] + 240, NumberSide::Above, -100, 0, kRed);
    const int fourth[] = {1560, 4080, 6720, 9240};
    for (int k = 0; k < 4; ++k)
        addBox(d, 109 + k, 11040, fourth[k], NumberSide::Above, -50, 0, kRed);
    addBox(d, 119, 11895, 2760, NumberSide::Above, -50, 0, kRed);
    addBox(d, 120, 11895, 7920, NumberSide::Above, -50, 0, kRed);
    addBox(d, 124, 12975, 4920, NumberSide::Above, -50, 0, kRed);
    addBox(d, 126, 14655, 5400, NumberSide::Above, 0, 1125, kRed);
    addBox(d, 127, 14655, 6240, NumberSide::Above, 0, 1125, kRed);

    // "(pos) Name" in the first round, by the draw's pair table.
    const QVector<brackets::PositionPair> pairs = brackets::drawPairTable(brackets::Mode::DoubleKnockOut, 64);
    for (int k = 1; k <= 32 && k < pairs.size(); ++k) {
        d.seeds.append({QString::number(pairs[k].first)});
        d.seeds.append({QString::number(pairs[k].second)});
    }
    d.seedsInNames = true;

    // Left of each game of the first losers' round: the game of the losers'
    // sheet it leads to.
    QVector<QPolygon>& lines = d.layout.lines;
    for (int r = 0; r < 16; ++r) {
        const int left = r < 2 ? 180 : 165;
        const int top = kRows[r] + (r == 5 || r == 13 ? 105 : 120);
        SheetLabel l{r == 0 ? QStringLiteral("Label1(48)") : QStringLiteral("Label1(%1)").arg(64 + r), QString(),
                     QString::number(kRouteTargets[r]), 0, QRect(left, top, 300, 240), kBlue,
                     colorFromBgr(0x80FFFF), true, true, Qt::AlignRight | Qt::AlignVCenter};
        d.labels.append(l);
    }
    const QRect label2(11520, 5880, 1770, 255);
    d.labels.append({QStringLiteral("Label2"), QStringLiteral("txt_siegervrunde"), QStringLiteral("Sieger Verliererrunde"),
                     0, label2, Qt::black, QColor(Qt::white), false, true, Qt::AlignCenter});

    // The lines. Each first-round pair in a frame whose upper edge leads on
    // to the losers' round (left) and to the second round (right).
    const SheetLayout& l = d.layout;
    for (int r = 0; r < 16; ++r) {
        const Edges odd = edgesOf(l, 2 * r + 1), even = edgesOf(l, 2 * r + 2);
        const Edges loser = edgesOf(l, 33 + r), next = edgesOf(l, 49 + r);
        const int west = 2400, east = even.right + 120;
        lines << line({{loser.right, odd.split}, {next.left, odd.split}})
              << line({{west, odd.split}, {west, even.split}, {east, even.split}, {east, odd.split}});
        const SheetLabel& route = d.labels[r];
        lines << line({{route.place.right() + 1, odd.split}, {loser.left, odd.split}});
    }
    // Two feeders and the box between them to the right.
    const auto bracket = [&](qint32 a, qint32 b, qint32 to, int gap) {
        const Edges fa = edgesOf(l, a), fb = edgesOf(l, b), t = edgesOf(l, to);
        const int x = t.left - gap;
        lines << line({{fa.right, fa.split}, {x, fa.split}, {x, fb.split}, {fb.right, fb.split}})
              << line({{x, t.split}, {t.left, t.split}});
    };
    for (int k = 0; k < 8; ++k)
        bracket(49 + 2 * k, 50 + 2 * k, 89 + k, 120);
    for (int k = 0; k < 4; ++k)
        bracket(89 + 2 * k, 90 + 2 * k, 109 + k, 115);
    // From the fourth round on the next box stands between its feeders: a
    // stroke from each feeder to its edge.
    const auto drop = [&](qint32 from, qint32 to, int x) {
        const Edges f = edgesOf(l, from), t = edgesOf(l, to);
        lines << (f.top < t.top ? line({{x, f.bottom}, {x, t.top}}) : line({{x, f.top}, {x, t.bottom}}));
    };
    for (const auto& [from, to] : {std::pair{109, 119}, {110, 119}, {111, 120}, {112, 120}})
        drop(from, to, 11200);
    // The two feeders of the winners' final joined left of it, past the
    // numbers of the fifth round and the label of the losers' side.
    const Edges upper = edgesOf(l, 119), lower = edgesOf(l, 120), wf = edgesOf(l, 124);
    const int join = 11350;
    lines << line({{join, upper.bottom}, {join, lower.top}}) << line({{join, wf.split}, {wf.left, wf.split}});
    // The winners' final and the winner of the losers' side meet before the final.
    const Edges fin = edgesOf(l, 126);
    const int meet = fin.left - 70;
    const int labelMiddle = label2.top() + label2.height() / 2;
    lines << line({{wf.right, wf.split}, {meet, wf.split}, {meet, labelMiddle}, {label2.right() + 1, labelMiddle}})
          << line({{meet, fin.split}, {fin.left, fin.split}});

    QVector<SideSlot> column{{SidePart::Clock, 0}, {SidePart::FreeMachines, 100}, {SidePart::NextGames, 0}};
    d.sideColumn = column;
    d.sideColumnAt = QPoint(12600, 240);
    knockout::WindowPlaces& w = d.layout.window;
    w.header = QRect(120, 120, 9255, 435);
    w.clock = QRect(12600, 240, 975, 255);
    w.dialog = QPoint(4560, 2520);
    w.nextGamesRows = 7;
    d.referees = RefereePlace::RightOfDialog;
    // Dialog and referee frame fit together left of the games of the fourth
    // round, where the dialog has no room right of them.
    w.refereeNameWidth = 1700;
    d.coinPlace = CoinPlace::Fixed;
    d.coinList = QPoint(11300, 8640);  // whole on a screen of 1024 pixels, right of game 112
    d.coinListBottom = 10800;
    d.coinListRows = 6;
    d.coinPrintGap = 50;
    d.switchTo = {QStringLiteral("frmDKORaster642_fs"), 60, QStringLiteral("cmd_switch_64_2"),
                  QStringLiteral("Verliererrunde")};
    d.buttons = {{"but_switch", 360, 10920}, {"but_freilose", 7800, 10920}, {"but_refresh", 9600, 10920},
                 {"but_print", 11400, 10920}, {"but_ende", 13200, 10920}};
    d.print.header = QRect(120, 120, 9255, 435);
    d.print.time = QRect(12360, 10320, 2535, 255);
    d.print.timeAlign = Qt::AlignRight | Qt::AlignVCenter;
    d.print.buttons = QPoint(12240, 10800);
    return d;
}

// ---------------------------------------------------------------- the losers' sheet

// A column of the losers' sheet: its games from top to bottom, the left
// edge of their name fields and their tops.
struct Column {
    QVector<qint32> games;
    int left;
    QVector<int> tops;
};

// Where each game of the sheet sends its winner on the sheet (game, slot).
constexpr int kLinks642[][3] = {
    {65, 81, 2},   {66, 81, 1},   {67, 82, 2},   {68, 82, 1},   {69, 83, 2},   {70, 83, 1},   {71, 84, 2},
    {72, 84, 1},   {73, 85, 2},   {74, 85, 1},   {75, 86, 2},   {76, 86, 1},   {77, 87, 2},   {78, 87, 1},
    {79, 88, 2},   {80, 88, 1},   {81, 101, 1},  {82, 102, 1},  {83, 103, 1},  {84, 104, 1},  {85, 97, 1},
    {86, 98, 1},   {87, 99, 1},   {88, 100, 1},  {97, 105, 2},  {98, 105, 1},  {99, 106, 2},  {100, 106, 1},
    {101, 107, 2}, {102, 107, 1}, {103, 108, 2}, {104, 108, 1}, {105, 113, 1}, {106, 114, 1}, {107, 115, 1},
    {108, 116, 1}, {113, 117, 2}, {114, 117, 1}, {115, 118, 2}, {116, 118, 1}, {117, 122, 1}, {118, 121, 1},
    {121, 123, 1}, {122, 123, 2}, {123, 125, 1},
};

DkoSheet makeSheet642()
{
    DkoSheet d = compactSheet(knockout::SheetKindId::DoubleKO64Losers, "frmDKORaster642_fs", "frmDKORaster642_print");
    d.layout.shape.resultLeft = 1200;
    d.layout.shape.rowStep = 270;
    d.layout.shape.fieldHeight = 285;
    d.place7Game = 126;
    d.place5Game = 127;
    d.headerKey = QStringLiteral("txt_headerlabel_64_2");

    // The bracket runs from right to left.
    QVector<int> first, second, third;
    for (int k = 0; k < 16; ++k)
        first << 405 + 630 * k;
    for (int k = 0; k < 8; ++k)
        third << 1035 + 1260 * k;
    second = {720, 1995, 3255, 4500, 5760, 7020, 8280, 9540};
    const QVector<Column> columns{
        {{72, 71, 70, 69, 68, 67, 66, 65, 80, 79, 78, 77, 76, 75, 74, 73}, 13230, first},
        {{84, 83, 82, 81, 88, 87, 86, 85}, 11325, second},
        {{104, 103, 102, 101, 100, 99, 98, 97}, 9675, third},
        {{108, 107, 106, 105}, 8010, {1665, 4185, 6705, 9225}},
        {{116, 115, 114, 113}, 6300, {1980, 4500, 7020, 9540}},
        {{118, 117}, 5160, {2925, 7965}},
        {{121, 122}, 3480, {3360, 8400}},
        {{123}, 2640, {5490}},
        {{125}, 960, {5880}},
    };
    const int resultLeft = d.layout.shape.resultLeft;
    for (int c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        for (int k = 0; k < col.games.size(); ++k) {
            const int left = col.games[k] == 85 ? 11340 : col.left;
            // The first column has its numbers left of the names, the others above them.
            addBox(d, col.games[k], left + resultLeft, col.tops[k], c == 0 ? NumberSide::Left : NumberSide::Above, 0,
                   0, kBlue);
        }
    }
    // The games for places 7 and 5, their captions above them.
    addBox(d, 126, 2745 + resultLeft, 9720, NumberSide::Above, 15, 1455, kBlue);
    addBox(d, 127, 945 + resultLeft, 9720, NumberSide::Above, 15, 1455, kBlue);

    // Beside the slot each game of the winners' sheet sends a player into:
    // 33 to 48 (their winners) and 49 to 64 (their losers) at the first
    // column, the later winners' games at the slot 2 of their losers' game.
    const SheetLayout& l = d.layout;
    const int entryLeft = 14760;
    for (int k = 0; k < 16; ++k) {
        const Edges e = edgesOf(l, columns[0].games[k]);
        LoserEntryLabel winner{33 + k, entryLeft, e.top, QString(), 300, kBlue, colorFromBgr(0x80FFFF), true, true, true};
        const qint32 loser = k < 8 ? 56 - k : 64 - (k - 8);
        LoserEntryLabel beaten{loser, entryLeft, e.split, QString(), 300, Qt::black, Qt::white, false, false, true};
        d.loserLabels << winner << beaten;
    }
    const auto loserOf = [&](qint32 game, qint32 into, int left) {
        const Edges e = edgesOf(l, into);
        d.loserLabels << LoserEntryLabel{game, left, e.split, QStringLiteral("txt_verliererspiel"), 1500};
    };
    for (int k = 0; k < 8; ++k)
        loserOf(89 + k, 97 + k, 11160);
    for (const auto& [game, into] : {std::pair{109, 114}, {110, 113}, {111, 116}, {112, 115}})
        loserOf(game, into, 7935);
    loserOf(119, 121, 5085);
    loserOf(120, 122, 5085);
    loserOf(124, 125, 2460);
    d.loserPanelMarksEntrant = true;
    const QRect finale(120, 6000, 660, 240);
    d.labels.append({QStringLiteral("Label1(67)"), QStringLiteral("txt_finale"), QStringLiteral("Finale"), 0, finale,
                     Qt::black, QColor(), false, true, Qt::AlignCenter});

    // The lines: from each game to the slot of the game its winner goes to.
    QVector<QPolygon>& lines = d.layout.lines;
    for (const auto& link : kLinks642) {
        const Edges f = edgesOf(l, link[0]), t = edgesOf(l, link[1]);
        const int into = t.slotMiddle(link[2]);
        if (link[0] >= 113 && link[0] <= 116) {
            // The next box stands left below its feeder: round its right end.
            const int x = f.right + 45;
            lines << line({{f.right, f.split}, {x, f.split}, {x, into}, {t.right, into}});
        } else if (link[0] == 121 || link[0] == 122) {
            // Game 123 stands between its two feeders.
            const int x = t.right - 75;
            lines << (f.top < t.top ? line({{x, f.bottom}, {x, t.top}}) : line({{x, f.top}, {x, t.bottom}}));
        } else {
            // The first column's numbers stand left of its boxes.
            const int start = link[0] <= 80 ? f.left - 375 : f.left;
            const int x = (start + t.right) / 2;
            lines << line({{f.left, f.split}, {x, f.split}, {x, into}, {t.right, into}});
        }
    }
    const Edges last = edgesOf(l, 125);
    const int finaleMiddle = finale.top() + finale.height() / 2;
    lines << line({{last.left, finaleMiddle}, {finale.right() + 1, finaleMiddle}});

    d.sideColumn = {{SidePart::Clock, 0}, {SidePart::FreeMachines, 100}, {SidePart::NextGames, 0}};
    d.sideColumnAt = QPoint(240, 525);
    knockout::WindowPlaces& w = d.layout.window;
    w.header = QRect(240, 60, 9255, 435);
    w.clock = QRect(240, 525, 975, 255);
    w.dialog = QPoint(8100, 2340);
    w.nextGamesRows = 8;
    // The machines as narrow as designed, so that the coin list right of
    // them shows five entrants and ends before the number of game 116.
    w.freeMachinesWidth = 1600;
    d.referees = RefereePlace::LeftOfDialog;
    d.refreshOnCancel = true;
    d.coinPlace = CoinPlace::BesideFreeMachines;
    // Without machines and times the list stands where it stands with them,
    // right of the column's place for the machines, between the header and
    // the games of the top left.
    d.coinList = QPoint(2340, 525);
    // Wide enough for a long name whole.
    d.coinListRows = 5;
    d.coinNameWidth = 1700;
    d.switchTo = {QStringLiteral("frmDKORaster641_fs"), 61, QStringLiteral("cmd_switch_64_1"),
                  QStringLiteral("Siegerrunde")};
    d.buttons = {{"but_switch", 480, 10920}, {"but_refresh", 2280, 10920}, {"but_freilose", 4080, 10920},
                 {"but_print", 5880, 10920}, {"but_ende", 7680, 10920}};
    d.print.header = QRect(240, 120, 9255, 435);
    d.print.time = QRect(240, 720, 2535, 255);
    d.print.buttons = QPoint(240, 10680);
    return d;
}

}  // namespace

const DkoSheet& dkoSheet641()
{
    static const DkoSheet sheet = makeSheet641();
    return sheet;
}

const DkoSheet& dkoSheet642()
{
    static const DkoSheet sheet = makeSheet642();
    return sheet;
}

}  // namespace kordavin::doubleko
