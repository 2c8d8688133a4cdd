#include "knockout/ko_layout.h"

#include "foundation/fonts.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <algorithm>

namespace kordavin::knockout {

namespace {
constexpr int kFieldHeight = 255;
constexpr int kResultWidth = 255;
constexpr int kLineStep = 240;   // second name line below the first
constexpr int kDetailTop = 480;  // detail line below the origin
}  // namespace

namespace {

// The number of a compact box: left or right of the first name line, or on
// the box's top edge (reaching 30 twips into it).
QRect numberRect(const BoxShape& s, const BoxPlace& place)
{
    // The number keeps its place whatever the result digits make of the box.
    const int width = place.numberWidth > 0 ? place.numberWidth : s.captionWidth;
    switch (place.number) {
    case NumberSide::Left: return QRect(place.numberShift - width, 0, width, kFieldHeight);
    case NumberSide::Right: return QRect(s.resultLeft + kResultWidth + place.numberShift, 0, width, kFieldHeight);
    case NumberSide::Above: return QRect(place.numberShift, 30 - kFieldHeight, width, kFieldHeight);
    }
    return {};
}

}  // namespace

LayoutScale LayoutScale::fitting(const QSize& designedTwips, const QSize& area)
{
    const int w = twipsToPx(designedTwips.width()), h = twipsToPx(designedTwips.height());
    if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0)
        return {};
    LayoutScale s;
    s.fx = double(area.width()) / w;
    s.fy = double(area.height()) / h;
    s.type = std::min({1.0, s.fx, s.fy});
    return s;
}

namespace {
// The icon a button shows where it has the room.
constexpr char kFaceIcon[] = "kordavinFaceIcon";
constexpr double kSmallestFacePoints = 5.0;
constexpr int kIconSpacing = 4;  // between icon and text, as the styles draw it

// Whether the text (and the icon) fit the room the style gives the face.
bool faceFits(const QPushButton* b, const QIcon& icon)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = icon;
    o.iconSize = b->iconSize();
    const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
    const int iconWidth = icon.isNull() ? 0 : b->iconSize().width() + kIconSpacing;
    return b->fontMetrics().horizontalAdvance(b->text()) + iconWidth <= room;
}

// The button's own icon, kept while the icon is taken away: an icon the
// button shows (set by setFace or by setIcon) is its face from then on.
QIcon designedIcon(QPushButton* b)
{
    if (!b->icon().isNull())
        b->setProperty(kFaceIcon, b->icon());
    return b->property(kFaceIcon).value<QIcon>();
}

// The text alone, in a smaller type where it needs it.
void showTextWhole(QPushButton* b)
{
    b->setIcon(QIcon());
    QFont f = b->font();
    while (!faceFits(b, QIcon()) && f.pointSizeF() > kSmallestFacePoints) {
        f.setPointSizeF(std::max(kSmallestFacePoints, f.pointSizeF() - 0.25));
        b->setFont(f);
    }
}
}  // namespace

void setFace(QPushButton* button, const QString& text, const QIcon& icon)
{
    button->setText(text);
    button->setProperty(kFaceIcon, icon);
    button->setIcon(icon);
}

void showFacesWhole(const QVector<QPushButton*>& row)
{
    bool room = true;
    for (QPushButton* b : row)
        room = room && faceFits(b, designedIcon(b));
    for (QPushButton* b : row) {
        if (room)
            b->setIcon(designedIcon(b));
        else
            showTextWhole(b);
    }
}

void keepTextWhole(QLabel* label, const QString& widest)
{
    const int need = label->fontMetrics().horizontalAdvance(widest) + 2 * label->margin() + 2 * label->frameWidth() + 4;
    if (label->width() >= need)
        return;
    QRect g = label->geometry();
    g.setWidth(need);
    if (const QWidget* parent = label->parentWidget(); parent && g.right() >= parent->width())
        g.moveRight(parent->width() - 1);
    g.moveLeft(std::max(0, g.left()));
    label->setGeometry(g);
}

QFont LayoutScale::font(const QString& designedName, double designedPoints, bool bold, bool italic) const
{
    return fonts::font(designedName, points(designedPoints), bold, italic);
}

qint32 SheetLayout::gameOf(int box) const
{
    if (box < 0 || box >= boxes.size())
        return 0;
    return boxes[box].game > 0 ? boxes[box].game : box + 1;
}

int SheetLayout::boxOf(qint32 game) const
{
    for (int i = 0; i < boxes.size(); ++i)
        if (gameOf(i) == game)
            return i;
    return -1;
}

GameBoxGeometry gameBoxGeometry(int resultDigits, const BoxShape& s, const BoxPlace& place)
{
    const int n = std::clamp(resultDigits, 1, 3);
    const int right = s.resultLeft + kResultWidth;
    const int field = s.fieldHeight;
    GameBoxGeometry g;
    g.caption = QRect(120, -240, s.captionWidth, kFieldHeight);
    g.name1 = QRect(0, 0, s.nameWidth, field);
    g.name2 = QRect(0, s.rowStep, s.nameWidth, field);
    g.result1 = QRect(s.resultLeft, 0, kResultWidth, field);
    g.result2 = QRect(s.resultLeft, s.rowStep, kResultWidth, field);
    g.refname = QRect(0, kDetailTop, s.refereeWidth, kFieldHeight);
    g.machine = QRect(0, kDetailTop, s.machineWidth, kFieldHeight);
    g.time = QRect(s.timeLeft, kDetailTop, s.timeWidth, kFieldHeight);
    g.planned = QRect(s.plannedLeft, kDetailTop, right - s.plannedLeft, kFieldHeight);
    if (n > 2) {
        // Three digits: wider results, the names give way; the two lines
        // overlap by 10 so that the borders meet.
        const int resultWidth = n * 110 + 10;
        const int nameWidth = s.nameWidth - (n - 2) * 110 + 20;
        g.name1.setWidth(nameWidth);
        g.name1.setHeight(kFieldHeight);
        g.result1 = QRect(g.name1.left() + nameWidth - 10, 0, resultWidth, kFieldHeight);
        // A compact box keeps its second line where it was designed.
        const int second = s.compact ? s.rowStep : g.name1.top() + kFieldHeight - 10;
        g.name2 = QRect(0, second, nameWidth, kFieldHeight);
        g.result2 = QRect(g.name2.left() + nameWidth - 10, second, resultWidth, kFieldHeight);
        const int detailTop = g.name2.top() + kFieldHeight - 20;
        g.refname.moveTop(detailTop);
        g.machine.moveTop(detailTop);
        g.time.moveTop(detailTop);
        g.planned.moveTop(detailTop);
    }
    if (s.compact)
        g.caption = numberRect(s, place);
    return g;
}

QRect gameBoxArea(const BoxShape& s, const BoxPlace& place)
{
    if (s.compact) {
        const GameBoxGeometry g = gameBoxGeometry(3, s, place);
        const GameBoxGeometry one = gameBoxGeometry(1, s, place);
        return g.caption | g.name1 | g.name2 | g.result1 | g.result2 | one.result1 | one.result2;
    }
    return QRect(0, -240, s.resultLeft + kResultWidth + 15, 240 + kDetailTop + kFieldHeight);
}


int dialogResultWidth(int resultDigits)
{
    const int n = std::clamp(resultDigits, 1, 3);
    return n > 1 ? n * 110 + 145 : 255;
}

const SheetLayout& koSheetLayout()
{
    static const SheetLayout layout = [] {
        SheetLayout l;
        for (int i = 0; i < 8; ++i)
            l.boxes.append({360, 840 + 1080 * i, 8 + i / 2});
        for (int i = 8; i < 12; ++i)
            l.boxes.append({2880, 1440 + 2160 * (i - 8), 12 + (i - 8) / 2});
        l.boxes.append({5400, 2400, 14});
        l.boxes.append({5400, 6840, 14});
        l.boxes.append({7920, 4680, -1});
        l.firstNoteBox = 8;
        l.lastNoteBox = 14;
        // The next games directly under the clock; a long referee name no
        // wider than keeps the referee list inside the window.
        l.window.nextGames = QPoint(8280, 375);
        l.window.refereeNameWidth = 1700;
        return l;
    }();
    return layout;
}

Connector connector(const SheetLayout& layout, int box)
{
    const BoxPlace& b = layout.boxes.at(box);
    if (b.next < 0)
        return {};
    const BoxPlace& t = layout.boxes.at(b.next);
    const int y = b.top + kLineStep;
    const int y2 = t.top + kLineStep;
    const int from = b.left + layout.shape.resultLeft + kResultWidth - 15;
    const int x = from + 240;
    return {QLine(from, y, x, y), QLine(x, y, x, y2), QLine(x, y2, t.left, y2)};
}

QRect noteRect(const SheetLayout& layout, int box)
{
    const BoxPlace& b = layout.boxes.at(box);
    return QRect(b.left, b.top + 120, 975, kFieldHeight);  // room for "  Bracket 1"
}

bool noteShown(const SheetLayout& layout, int box, const QVector<bool>& held, int lastGame)
{
    if (box < layout.firstNoteBox || box > layout.lastNoteBox || held.value(box))
        return false;
    // A sheet ending with game 8 sends its survivors on from the places of
    // games 9 to 12, one ending with game 12 from those of 13 and 14.
    if (lastGame == 8 && box > 11)
        return false;
    if (lastGame == 12 && box > 13)
        return false;
    return true;
}

}  // namespace kordavin::knockout
