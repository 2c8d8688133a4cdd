/*
 * Holds the layout table of the double knock-out sheet with 33 games and derives from such a table
 * what a sheet draws and says. The table is built once; sheetLines and applySheetCaptions then
 * read it beside the games' rows, so game numbers, box places and seed order in it must agree. A
 * game's stored winner and loser links decide both its connectors and its caption. The panel
 * functions take no table: they read the game afresh through the knockout engine and return plain
 * structs. Texts go through dkoText, which pairs a stored text with a German default.
 */
#include "doubleko/dko_sheet.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "results/placings.h"

#include <QHash>
#include <QSet>

namespace kordavin::doubleko {

using knockout::BoxPlace;
using knockout::GameBox;

namespace {

// All four are twips counted from a box's origin. The caption lies above that origin, so
// kCaptionAbove is subtracted from top while the two other heights are added.
constexpr int kBoxWidth = 1455;   // name and result of a narrow box
constexpr int kBoxMiddle = 247;   // between the two name lines
constexpr int kCaptionAbove = 240;
constexpr int kBoxBottom = 735;   // end of the detail line

}  // namespace

// Leaves the source box at name height on the side facing the target. Side by side, the line turns
// halfway across the gap: from a box at (9480, 720) to one at (11160, 1080) it runs from x 10935
// to 11047 at y 967, then down to y 1327 and on to x 11160.
QPolygon joinBoxes(const QVector<BoxPlace>& b, int from, int to)
{
    const BoxPlace& s = b.at(from);
    const BoxPlace& t = b.at(to);
    const int ys = s.top + kBoxMiddle;
    const int yt = t.top + kBoxMiddle;
    const bool rightwards = t.left > s.left;
    const int x1 = rightwards ? s.left + kBoxWidth : s.left;
    const int x2 = rightwards ? t.left : t.left + kBoxWidth;
    // Less than 120 twips between the facing edges, or overlapping boxes, leaves no room for the
    // upright in the gap, so the line enters from above or below instead.
    if (rightwards ? x2 - x1 >= 120 : x1 - x2 >= 120) {
        const int mid = (x1 + x2) / 2;
        return QPolygon({QPoint(x1, ys), QPoint(mid, ys), QPoint(mid, yt), QPoint(x2, yt)});
    }
    // From a box at (4440, 3000) to one at (3600, 4320) the edges overlap. The line goes left to x
    // 4327, the middle of the target, and down to y 4080, where the target's caption begins.
    const int xm = t.left + kBoxWidth / 2;
    const int ye = s.top < t.top ? t.top - kCaptionAbove : t.top + kBoxBottom;
    return QPolygon({QPoint(x1, ys), QPoint(xm, ys), QPoint(xm, ye)});
}

namespace {

DkoSheet makeSheet16()
{
    DkoSheet d;
    d.kind = knockout::SheetKindId::DoubleKO16;
    d.window = QStringLiteral("frmDKORaster16_fs");
    d.printWindow = QStringLiteral("frmDKORaster16_print");
    QVector<BoxPlace>& b = d.layout.boxes;
    b.resize(33);
    // Game numbers start at 1 and the vector at 0, so game 33 fills the last of the 33 places. The
    // resize must come first, because places are assigned by index.
    auto at = [&](int game, int left, int top) { b[game - 1] = {left, top, -1}; };
    for (int g = 1; g <= 8; ++g)
        at(g, 9480, 720 + 1080 * (g - 1));
    const int second[] = {1080, 3240, 5400, 7560};
    // Three columns of four games each, one row per turn: k = 1 places game 10 at 3240, game 14 at
    // 3480 and game 18 at 4080.
    for (int k = 0; k < 4; ++k) {
        at(9 + k, 11160, second[k]);
        at(13 + k, 7800, 1320 + 2160 * k);
        at(17 + k, 6120, 1920 + 2160 * k);
    }
    at(21, 12360, 2160);
    at(22, 12360, 6480);
    at(23, 4440, 3000);
    at(24, 4440, 7320);
    at(25, 3600, 4320);
    at(26, 3600, 8640);
    at(27, 13560, 4320);
    at(28, 1920, 5520);
    at(29, 240, 6600);
    at(30, 9480, 9960);
    at(31, 7800, 9960);
    at(32, 6120, 9960);
    at(33, 11160, 9960);
    // Narrow boxes: the detail line holds machine (or referee) and time side
    // by side; a planned start takes the whole line.
    knockout::BoxShape& shape = d.layout.shape;
    shape.nameWidth = 1215;
    shape.resultLeft = 1200;
    shape.captionWidth = 1575;
    shape.refereeWidth = 735;
    shape.machineWidth = 735;
    shape.timeLeft = 720;
    shape.timeWidth = 735;
    shape.plannedLeft = 0;
    shape.detailPoints = 7;  // a machine's name and the time fit beside each other
    knockout::WindowPlaces& w = d.layout.window;
    // This table leaves the designed size at the defaults of DkoSheet, so the window becomes 15360
    // by 10995 twips.
    w.size = QSize(d.designedWidth, d.designedHeight);
    w.header = QRect(120, 120, 9255, 435);
    w.clock = QRect(120, 2280, 975, 255);
    w.referees = QPoint(120, 600);
    w.nextGames = QPoint(120, 2520);
    w.freeMachines = QPoint(120, 3240);
    w.dialog = QPoint(8160, 1740);
    w.nextGamesWidth = 2400;
    w.buttonWidth = 1755;
    w.fullScreen = true;
    // Six rows in each list; the machine names and the referees' names no
    // wider than keeps the lists clear of games 17 and 28 beside them.
    w.nextGamesRows = 6;
    w.freeMachineRows = 6;
    w.freeMachinesWidth = 1455;
    w.refereeNameWidth = 2300;

    // Listed in pairs, slot 1 then slot 2 of games 1 to 8. applySheetCaptions finds a game's seeds
    // by position alone, so the order must hold: game 3 has entries 4 and 5, the draw positions 5
    // and 12, at tops 2865 and 3135.
    const char* seeds[] = {"1", "16", "8", "9", "5", "12", "4", "13", "2", "15", "7", "10", "6", "11", "3", "14"};
    for (int k = 0; k < 8; ++k) {
        // Right of the results, beside the first and the second name.
        d.seeds.append({QString::fromLatin1(seeds[2 * k]), 10950, 720 + 1080 * k - 15});
        d.seeds.append({QString::fromLatin1(seeds[2 * k + 1]), 10950, 960 + 1080 * k + 15});
    }
    // Losers cross to the other half: game 11 stands low on the sheet at 5400 but its label is at
    // 2640, while game 9 stands at 1080 and is labelled at 6990. Moving a losers' box means moving
    // its label by hand.
    d.loserLabels = {{11, 7785, 2640}, {12, 7785, 4815}, {9, 7785, 6990},  {10, 7800, 9135},
                     {21, 4425, 5280}, {22, 4440, 9615}, {27, 1905, 7575}};
    d.buttons = {{"but_freilose", 720, 9720}, {"but_referee", 2520, 9720}, {"but_ende", 720, 10320},
                 {"but_refresh", 2520, 10320}, {"but_print", 4320, 10320}};
    // The coin list ends left of and above the way of game 27's winner to
    // the final, clear of the second final's caption.
    d.coinNameWidth = 1850;
    // Equals the height of the cross line in intoFinal, 420 above the final's top of 9960. If the
    // final moves, this value has to follow.
    d.coinListBottom = 9540;
    return d;
}

// Makes a result of blanks alone count as no result in secondFinalShown.
QString valueText(const QString& s) { return s.trimmed(); }

}  // namespace

// The finalist right of the final leaves by its right edge and arrives at 1020 from the final's
// left; the other leaves by its bottom and arrives at 420, so the two lines stay apart. For the
// boxes of games 27 and 30 the way is x 15015 to 15180 at y 4567, down to 9540, left to 10500 and
// down to 9720.
QPolygon intoFinal(const BoxPlace& s, const BoxPlace& f)
{
    const int y = f.top - 420;
    if (s.left > f.left) {
        const int x = s.left + kBoxWidth + 165;
        return QPolygon({QPoint(s.left + kBoxWidth, s.top + kBoxMiddle), QPoint(x, s.top + kBoxMiddle),
                         QPoint(x, y), QPoint(f.left + 1020, y), QPoint(f.left + 1020, f.top - kCaptionAbove)});
    }
    const int x = s.left + kBoxWidth / 2;
    return QPolygon({QPoint(x, s.top + kBoxBottom), QPoint(x, y), QPoint(f.left + 420, y),
                     QPoint(f.left + 420, f.top - kCaptionAbove)});
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const DkoSheet& dkoSheet16()
{
    static const DkoSheet sheet = makeSheet16();
    return sheet;
}

QVector<QPolygon> sheetLines(const QVector<GameRow>& games, const DkoSheet& sheet)
{
    const knockout::SheetLayout& layout = sheet.layout;
    const QVector<BoxPlace>& b = layout.boxes;
    // The games actually passed in. A link to a game outside this set draws nothing, even if the
    // layout has a box for it.
    QSet<qint32> held;
    for (const GameRow& g : games)
        held.insert(g.spielid);
    // Both ends need a box as well, since the results of boxOf are used below as indexes without
    // another check. An unreadable link arrives here as an empty optional and fails the first
    // test.
    auto onSheet = [&](const GameRow& g, const std::optional<knockout::LinkTarget>& t) {
        return t && t->gruppe == g.gruppe && held.contains(t->spielid) && layout.boxOf(t->spielid) >= 0
               && layout.boxOf(g.spielid) >= 0;
    };
    QVector<QPolygon> lines;
    if (!sheet.linesFromLinks)
        return lines;
    for (const GameRow& g : games) {
        const std::optional<knockout::LinkTarget> w = knockout::parseLink(g.winnerLink);
        // A link into the second final gets no line, as that box is hidden until it is needed.
        if (onSheet(g, w) && w->spielid != sheet.secondFinalGame) {
            const int from = layout.boxOf(g.spielid), to = layout.boxOf(w->spielid);
            lines.append(w->spielid == sheet.finalGame ? intoFinal(b[from], b[to]) : joinBoxes(b, from, to));
        }
        // The first round's losers go into the losers' side next to it.
        const std::optional<knockout::LinkTarget> l = knockout::parseLink(g.loserLink);
        // Later losers get no connector, only the labels in loserLabels; in the 16 sheet the limit
        // is game 8.
        if (g.spielid <= sheet.firstRoundLast && onSheet(g, l))
            lines.append(joinBoxes(b, layout.boxOf(g.spielid), layout.boxOf(l->spielid)));
    }
    return lines;
}

// The designed text is put into the buffer before the lookup and serves as the fallback; an
// unknown key starts from an empty text. Some designed texts carry their own leading blank because
// callers append them directly.
QString dkoText(const QString& key)
{
    static const QHash<QString, const char*> designed{
        {QStringLiteral("txt_spiel1"), "Spiel"},
        {QStringLiteral("txt_finale"), "Finale"},
        {QStringLiteral("txt_platz7"), "Spiel um Platz 7"},
        {QStringLiteral("txt_platz5"), "Spiel um Platz 5"},
        {QStringLiteral("txt_V-"), " (V-"},
        {QStringLiteral("txt_V-P7"), " (V-P7)"},
        {QStringLiteral("txt_V-P5"), " (V-P5)"},
        {QStringLiteral("txt_verliererspiel"), " Verlierer Spiel"},
        {QStringLiteral("txt_einwurf"), "Einwurf"},
        {QStringLiteral("txt_frame3"), "Infos Spiel"},
        {QStringLiteral("txt_Ref.:"), "Ref.:"},
        {QStringLiteral("txt_Spielzeit:"), "Spielzeit:"},
        {QStringLiteral("txt_Spieldauer:"), "Spieldauer:"},
        {QStringLiteral("txt_referees"), "Referees"},
    };
    QString buffer = QString::fromUtf8(designed.value(key, ""));
    mod_language::GetText(buffer, key);
    return buffer;
}

// The named games are tested before the style, so a sheet with bare numbers still shows their
// names. The rest depends on the loser link: game 9 with a loser going to 19 reads "Spiel 9
// (V-19)" in the designed texts.
QString gameCaption(const GameRow& game, const DkoSheet& sheet)
{
    if (game.spielid == sheet.finalGame)
        return dkoText(QStringLiteral("txt_finale"));
    if (game.spielid == sheet.place7Game)
        return dkoText(QStringLiteral("txt_platz7"));
    if (game.spielid == sheet.place5Game)
        return dkoText(QStringLiteral("txt_platz5"));
    if (game.spielid == sheet.secondFinalGame)
        return dkoText(QStringLiteral("txt_finale")) + QStringLiteral(" 2");
    if (sheet.captions == CaptionStyle::Number)
        return QString::number(game.spielid);
    const QString number = dkoText(QStringLiteral("txt_spiel1")) + QLatin1Char(' ') + QString::number(game.spielid);
    if (sheet.captions == CaptionStyle::Plain || game.spielid <= sheet.firstRoundLast)
        return number;
    // Only a well-formed link names a target; anything else keeps the plain caption.
    const std::optional<knockout::LinkTarget> target = knockout::parseLink(game.loserLink);
    if (!target)
        return number;
    // The place games need their own texts here, which already contain the closing bracket; the
    // general form below adds it after the number.
    if (target->spielid == sheet.place7Game)
        return number + dkoText(QStringLiteral("txt_V-P7"));
    if (target->spielid == sheet.place5Game)
        return number + dkoText(QStringLiteral("txt_V-P5"));
    return number + dkoText(QStringLiteral("txt_V-")) + QString::number(target->spielid) + QLatin1Char(')');
}

bool secondFinalShown(const QString& finalResult1, const QString& finalResult2)
{
    const QString r1 = valueText(finalResult1), r2 = valueText(finalResult2);
    if (r1.isEmpty() && r2.isEmpty())
        return false;
    // Equal legs also call for the second final: 3 to 2 hides it, 2 to 2 and 2 to 3 show it. A
    // side that is empty or not a number counts as 0, and 10 beats 9 because numbers are compared,
    // not texts.
    return !(r1.toLongLong() > r2.toLongLong());
}

// Expects freshly filled boxes and one call per filling, because the draw positions are put in
// front of the names in place and a second call would add them again.
void applySheetCaptions(SheetView& view, const DkoSheet& sheet)
{
    // Settled before the loop, as the final and the second final both depend on it wherever they
    // stand among the boxes. A view without the final's box never shows the second final.
    const GameBox* finalBox = view.box(sheet.finalGame);
    const bool second = finalBox && secondFinalShown(finalBox->result1, finalBox->result2);
    view.secondFinalNeeded = second;
    for (GameBox& b : view.boxes) {
        b.caption = gameCaption(b.game, sheet);
        if (b.game.spielid == sheet.secondFinalGame)
            b.hidden = !second;
        else if (b.game.spielid == sheet.finalGame && second && sheet.finalNumbered)
            b.caption = dkoText(QStringLiteral("txt_finale")) + QStringLiteral(" 1");
        // "(17) Becker Jonas": the draw position before a first-round name.
        if (sheet.seedsInNames) {
            // Index of the game's slot 1 in the seed list. With 16 seeds game 8 gives 14 and 15,
            // while game 9 gives 16 and falls outside, so later rounds get no draw position.
            const int first = 2 * (b.game.spielid - 1);
            if (b.game.player1.isPlayer() && first >= 0 && first < sheet.seeds.size())
                b.name1 = QStringLiteral("(%1) ").arg(sheet.seeds[first].caption) + b.name1;
            if (b.game.player2.isPlayer() && first >= 0 && first + 1 < sheet.seeds.size())
                b.name2 = QStringLiteral("(%1) ").arg(sheet.seeds[first + 1].caption) + b.name2;
        }
    }
}

QString loserEntryCaption(qint32 game)
{
    return dkoText(QStringLiteral("txt_verliererspiel")) + QLatin1Char(' ') + QString::number(game);
}

QString loserEntryCaption(const LoserEntryLabel& label)
{
    if (label.key.isEmpty())
        return QString::number(label.game);
    return dkoText(label.key) + QLatin1Char(' ') + QString::number(label.game);
}

// The default comes from the label itself, so its key needs no entry in the table of dkoText.
QString sheetLabelText(const SheetLabel& label)
{
    QString text = label.designed;
    if (!label.key.isEmpty())
        mod_language::GetText(text, label.key);
    if (label.number > 0)
        text += QLatin1Char(' ') + QString::number(label.number);
    return text;
}

// Works in two stages: find the game's row, then fill each side from the row or, where the surname
// is empty, from the game feeding that place. When no row is found, the result goes back with
// found still false.
LoserSource loserSource(const SheetRef& sheet, qint32 game)
{
    LoserSource src;
    std::optional<GameRow> row = knockout::readGame({sheet, game});
    if (!row) {
        // A game of the round's other sheet (the winners' sheet's games enter
        // the losers' sheet): game numbers are unique within such a round.
        if (auto r = kdb::Db::query("select Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? and "
                                    "Spielid = ? order by Gruppe desc, id",
                                    {sheet.pokalanId, sheet.rundenId, game});
            r && r->next())
            row = knockout::readGame({{sheet.pokalanId, sheet.rundenId, r->value(0).toInt()}, game});
    }
    if (!row)
        return src;
    src.found = true;
    // The row may have come from another sheet, so the feeder is sought with the row's own group
    // and not with the caller's.
    const SheetRef home{sheet.pokalanId, sheet.rundenId, row->gruppe};
    // Legs of 0 to 0 count as not played: both texts stay empty and there is no leader. A level
    // score other than that shows its legs but still has leader 0.
    const bool played = row->games1 != 0 || row->games2 != 0;
    if (played)
        src.leader = row->games1 > row->games2 ? 1 : row->games2 > row->games1 ? 2 : 0;
    const auto shown = [](const knockout::PlayerCopy& p) { return ShownName{{}, p.nachname, p.vorname, {}}; };
    const knockout::PlayerCopy* side[2] = {&row->player1, &row->player2};
    for (int s = 0; s < 2; ++s) {
        src.players[s] = {shown(*side[s])};
        if (played)
            src.legs[s] = QString::number(s == 0 ? row->games1 : row->games2);
        // A place not filled yet: who plays for it.
        if (side[s]->nachname.isEmpty()) {
            // Places are counted from 1 in this call, hence s + 1. Without a feeder the side keeps
            // its one entry from the row and pair stays false.
            if (const std::optional<GameRow> feeder = knockout::feederOf({home, game}, s + 1, false)) {
                // Only the players the feeding game has: a place of its own
                // not filled yet shows nothing, and no separator.
                src.players[s].clear();
                for (const knockout::PlayerCopy* p : {&feeder->player1, &feeder->player2})
                    if (!p->nachname.isEmpty() || !p->vorname.isEmpty())
                        src.players[s] << shown(*p);
                src.pair[s] = true;
            }
        }
        src.name[s] = namesText(src.players[s], kPairSeparator);
    }
    return src;
}

// Looks on the given sheet alone, unlike loserSource. The caption is set before the lookup, so the
// panel has its title even when found is false.
GameInfo gameInfo(const SheetRef& sheet, qint32 game, const QString& now)
{
    GameInfo info;
    info.caption = dkoText(QStringLiteral("txt_frame3")) + QLatin1Char(' ') + QString::number(game);
    const std::optional<GameRow> row = knockout::readGame({sheet, game});
    if (!row)
        return info;
    info.found = true;
    const knockout::PlayerCopy* side[2] = {&row->player1, &row->player2};
    for (int s = 0; s < 2; ++s) {
        // Trimming removes the joining blank when the surname or first name is missing.
        info.name[s] = side[s]->isBye() ? side[s]->displayName()
                                        : (side[s]->nachname + QLatin1Char(' ') + side[s]->vorname).trimmed();
        info.legs[s] = QString::number(s == 0 ? row->games1 : row->games2);
    }
    if (row->automatenid != 0)
        info.lines << row->automat;
    if (row->refid != 0)
        info.lines << dkoText(QStringLiteral("txt_Ref.:")) + QLatin1Char(' ') + row->refname;
    // A running game is timed up to the caller's now, a finished one up to its stored end; a game
    // not yet begun adds no time line.
    if (row->running())
        info.lines << dkoText(QStringLiteral("txt_Spielzeit:")) + QLatin1Char(' ')
                          + knockout::elapsedText(row->beginn, now);
    else if (row->begun() && row->ended())
        info.lines << dkoText(QStringLiteral("txt_Spieldauer:")) + QLatin1Char(' ')
                          + knockout::elapsedText(row->beginn, row->ende);
    return info;
}

CoinState refreshCoinMoney(const SheetRef& sheet, const RoundSettings& settings, const knockout::SheetKind& kind)
{
    CoinState st;
    // Set first so that a round without coin money, or a sheet kind that keeps no placings,
    // reports success.
    st.placings.ok = true;
    if (!(settings.ewbetrag > 0))
        return st;
    // From the first refresh on, the round keeps its placings: they follow
    // every later save by themselves.
    if (kind.placingsOnRefresh)
        st.placings.ok = results::keepPlacings(sheet.pokalanId, sheet.rundenId);
    // Read after the placings step and even when that step failed; the caller learns of the
    // failure from placings.
    if (kind.showsCoinList)
        st.rows = knockout::coinList(sheet.pokalanId, sheet.rundenId, settings);
    return st;
}

// Leaves the separator to the default of roundTitle, whereas sheetHeader asks for four blanks.
QString coinListTitle(const SheetRef& sheet)
{
    return roundTitle(dkoText(QStringLiteral("txt_einwurf")), sheet.pokalanId, sheet.rundenId);
}

QString sheetHeader(const SheetRef& sheet, const QString& key)
{
    return roundTitle(dkoText(key), sheet.pokalanId, sheet.rundenId, QStringLiteral("    "));
}

}  // namespace kordavin::doubleko
