#include "printtitle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kordavin {

namespace {

constexpr double kStep = 0.5;
// Text measured on one device is drawn a little wider on another (a window
// recorded onto a printer): the lines keep this share of the room free.
constexpr double kSlack = 0.03;

// The words of a text with the blanks that stand before each (kept inside a
// line, dropped at a break).
struct Word {
    QString before;
    QString text;
};

QVector<Word> wordsOf(const QString& text)
{
    QVector<Word> out;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    qsizetype end = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({text.mid(end, m.capturedStart() - end), m.captured()});
        end = m.capturedEnd();
    }
    return out;
}

QString joined(const QVector<Word>& words, qsizetype from, qsizetype to)
{
    QString line;
    for (qsizetype i = from; i < to; ++i)
        line += (i == from ? QString() : words[i].before) + words[i].text;
    return line;
}

// Lines of at most `width`, filled word by word; a word wider than the room
// stands on a line of its own.
QStringList wrap(const QVector<Word>& words, const QFontMetricsF& fm, qreal width)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < words.size()) {
        qsizetype to = from + 1;
        while (to < words.size() && fm.horizontalAdvance(joined(words, from, to + 1)) <= width)
            ++to;
        lines << joined(words, from, to);
        from = to;
    }
    return lines;
}

// Two lines broken after the last " / " where both fit: the tournament on the
// first, its round on the second.
QStringList atLastSlash(const QVector<Word>& words, const QFontMetricsF& fm, qreal width)
{
    for (qsizetype i = words.size() - 2; i > 0; --i) {
        if (words[i].text != QLatin1String("/"))
            continue;
        const QStringList two{joined(words, 0, i + 1), joined(words, i + 1, words.size())};
        if (fm.horizontalAdvance(two[0]) <= width && fm.horizontalAdvance(two[1]) <= width)
            return two;
        break;
    }
    return {};
}

qreal linesHeight(const QFontMetricsF& fm, qsizetype lines)
{
    return lines <= 0 ? 0 : fm.height() + qreal(lines - 1) * fm.lineSpacing();
}

}  // namespace

TitleLines fitTitle(const QString& text, const QFont& font, const QSizeF& room, const QPaintDevice* device,
                    double oneLineDownTo, double smallest)
{
    const QVector<Word> words = wordsOf(text);
    const qreal width = room.width() * (1.0 - kSlack);
    TitleLines out{font, {}};
    auto metrics = [&](double points) {
        out.font.setPointSizeF(std::max(points, smallest));
        return device ? QFontMetricsF(out.font, device) : QFontMetricsF(out.font);
    };
    double start = std::max(font.pointSizeF() > 0 ? font.pointSizeF() : 12.0, smallest);
    if (oneLineDownTo > 0 && !words.isEmpty()) {
        oneLineDownTo = std::max(oneLineDownTo, smallest);
        const QString line = joined(words, 0, words.size());
        for (double points = start;; points = std::max(points - kStep, oneLineDownTo)) {
            if (metrics(points).horizontalAdvance(line) <= width) {
                out.lines = QStringList{line};
                return out;
            }
            if (points <= oneLineDownTo)
                break;
        }
        start = std::min(start, oneLineDownTo);
    }
    for (double points = start;; points = std::max(points - kStep, smallest)) {
        const QFontMetricsF fm = metrics(points);
        out.lines = wrap(words, fm, width);
        if (out.lines.size() == 2)
            if (const QStringList two = atLastSlash(words, fm, width); !two.isEmpty())
                out.lines = two;
        // A room lower than one line still takes the title on one line.
        bool fits = out.lines.size() <= 1 || linesHeight(fm, out.lines.size()) <= room.height();
        for (const QString& line : out.lines)
            fits = fits && fm.horizontalAdvance(line) <= width;
        if (fits || points <= smallest)
            return out;
    }
}

void drawTitle(QPainter& painter, const QRectF& room, const QString& text, const QFont& font, Qt::Alignment align,
               double oneLineDownTo, double smallest)
{
    const TitleLines t = fitTitle(text, font, room.size(), painter.device(), oneLineDownTo, smallest);
    painter.save();
    painter.setFont(t.font);
    painter.setClipRect(room, Qt::IntersectClip);
    const QFontMetricsF fm(t.font, painter.device());
    qreal y = room.top() + fm.ascent();
    // A title made smaller on one line keeps the line its own font stands on.
    if (t.lines.size() == 1)
        y = std::max(y, std::min(room.top() + QFontMetricsF(font, painter.device()).ascent(),
                                 room.bottom() - fm.descent()));
    for (const QString& line : t.lines) {
        const qreal w = fm.horizontalAdvance(line);
        qreal x = room.left();
        if (align & Qt::AlignHCenter)
            x += (room.width() - w) / 2;
        else if (align & Qt::AlignRight)
            x = room.right() - w;
        painter.drawText(QPointF(x, y), line);
        y += fm.lineSpacing();
    }
    painter.restore();
}

PaperTitle::PaperTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void PaperTitle::setPlace(const QRect& place)
{
    designed_ = place;
    setGeometry(place);
}

void PaperTitle::takeRoom(const QRect& limit)
{
    if (designed_.isNull())
        designed_ = geometry();
    constexpr int kGap = 4;
    QVector<QRect> others;
    if (QWidget* parent = parentWidget())
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != this && !w->isWindow() && !w->isHidden())
                others << w->geometry();
    // The rooms to choose from: each as high as the next widget below allows,
    // and as wide as the widgets beside it at that height allow.
    const int left = designed_.left(), top = designed_.top();
    const int highest = std::min(limit.bottom(), top + 2 * designed_.height() - 1);
    QVector<int> bottoms{designed_.bottom(), highest};
    for (const QRect& g : others)
        if (g.top() - kGap > designed_.bottom() && g.top() - kGap < highest)
            bottoms << g.top() - kGap;
    std::sort(bottoms.begin(), bottoms.end());
    QRect best = designed_;
    double bestPoints = -1;
    for (int bottom : bottoms) {
        int right = limit.right();
        bool blocked = false;
        for (const QRect& g : others) {
            if (g.top() > bottom || g.bottom() < top || g.right() < left)
                continue;
            if (g.left() > left)
                right = std::min(right, g.left() - kGap);
            else
                blocked = bottom > designed_.bottom();  // something below its left edge
        }
        if (blocked)
            break;  // higher rooms meet it too
        const QRect room(QPoint(left, top), QPoint(std::max(right, left + 1), bottom));
        const double points =
            fitTitle(text(), font(), contentsRect().size() + room.size() - size(), this, 0, smallest_).font.pointSizeF();
        if (points > bestPoints + 0.01) {
            best = room;
            bestPoints = points;
        }
    }
    setGeometry(best);
    update();
}

void PaperTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    drawTitle(p, contentsRect(), text(), font(), alignment(), 0, smallest_);
}

}  // namespace kordavin
