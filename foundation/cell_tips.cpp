#include "cell_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace kordavin {

QString CellTipsDelegate::wholeText(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

bool CellTipsDelegate::textCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const QString whole = wholeText(index);
    if (whole.trimmed().isEmpty())
        return false;
    if (index.data(Qt::DisplayRole).toString() != whole)
        return true;
    return sizeHint(option, index).width() > option.rect.width();
}

bool CellTipsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (textCut(option, index)) {
        QToolTip::showText(event->globalPos(), wholeText(index), view->viewport(), option.rect);
        return true;
    }
    // A tooltip the model gives a cell of its own still shows.
    if (index.isValid() && index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::hideText();
    return true;
}

void keepCellTips(QAbstractItemView* view)
{
    if (view && !qobject_cast<CellTipsDelegate*>(view->itemDelegate()))
        view->setItemDelegate(new CellTipsDelegate(view));
}

namespace {

// The room a label gives a line of its text, as QLabel places it: its
// contents less its margin and, at the side it is aligned to, its indent (a
// framed label without an indent of its own indents by half an "x").
QRect textRoom(const QLabel& l, Qt::Alignment align)
{
    const int m = l.margin();
    int in = l.indent();
    if (in < 0 && l.frameWidth() > 0)
        in = l.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    QRect room = l.contentsRect().adjusted(m, m, -m, -m);
    if (in > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + in);
        else if (align & Qt::AlignRight)
            room.setRight(room.right() - in);
    }
    return room;
}

Qt::Alignment shownAlignment(const QLabel& l)
{
    return QStyle::visualAlignment(l.layoutDirection(), l.alignment());
}

// Whether a line placed in `room` is seen whole: it fits by its advance, or
// its ink lies inside the room but for a glyph's last pixel column.
bool lineCut(const QLabel& l, const QString& line, const QRect& room, Qt::Alignment align)
{
    const QFontMetrics fm = l.fontMetrics();
    const int advance = fm.horizontalAdvance(line);
    if (advance <= room.width())
        return false;
    const int at = QStyle::alignedRect(l.layoutDirection(), align, QSize(advance, room.height()), room).left();
    const QRect ink = fm.tightBoundingRect(line).translated(at, 0);
    return ink.left() < room.left() - 1 || ink.right() > room.right() + 1;
}

}  // namespace

bool labelTextCut(const QLabel& l)
{
    if (l.text().trimmed().isEmpty() || !l.pixmap().isNull() || l.textFormat() == Qt::RichText)
        return false;
    if (l.wordWrap())
        return l.heightForWidth(l.width()) > l.height();
    const Qt::Alignment align = shownAlignment(l);
    const QRect room = textRoom(l, align);
    const QStringList lines = l.text().split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return lineCut(l, line, room, align); });
}

bool showCutLabelTip(QWidget* window, QHelpEvent* e)
{
    auto* l = qobject_cast<QLabel*>(window->childAt(e->pos()));
    if (!l || !l->toolTip().isEmpty() || !labelTextCut(*l))
        return false;
    QToolTip::showText(e->globalPos(), l->text(), l);
    return true;
}

ElidingLabel::Key ElidingLabel::keyNow() const
{
    return {text(),     font(),        contentsRect(), margin(),   indent(),    frameWidth(),
            alignment(), textFormat(), layoutDirection(), wordWrap(), !pixmap().isNull()};
}

void ElidingLabel::workOut() const
{
    Key now = keyNow();
    if (known_ && now == key_)
        return;
    key_ = std::move(now);
    known_ = true;
    cut_ = false;
    elided_.clear();
    // Only a line of plain text is shortened; any other text is drawn as a
    // label draws it (and its tooltip still follows the rule).
    if (key_.wrap || key_.text.contains(QLatin1Char('\n')) ||
        (key_.format == Qt::AutoText && Qt::mightBeRichText(key_.text)) || !labelTextCut(*this))
        return;
    cut_ = true;
    align_ = shownAlignment(*this);
    room_ = textRoom(*this, align_);
    // Where not even "…" fits, nothing is drawn.
    elided_ = fontMetrics().elidedText(key_.text, Qt::ElideRight, room_.width());
}

void ElidingLabel::paintEvent(QPaintEvent* e)
{
    workOut();
    if (!cut_) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, room_, int(align_), palette(), isEnabled(), elided_, foregroundRole());
}

}  // namespace kordavin

#include "moc_cell_tips.cpp"
