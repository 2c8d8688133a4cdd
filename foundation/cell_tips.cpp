#include "cell_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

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

bool showCutLabelTip(QWidget* window, QHelpEvent* e)
{
    auto* l = qobject_cast<QLabel*>(window->childAt(e->pos()));
    if (!l || !l->toolTip().isEmpty() || l->text().trimmed().isEmpty() || !l->pixmap().isNull() ||
        l->textFormat() == Qt::RichText)
        return false;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    bool cut = false;
    if (l->wordWrap()) {
        cut = l->heightForWidth(l->width()) > l->height();
    } else {
        for (const QString& line : l->text().split(QLatin1Char('\n')))
            cut = cut || l->fontMetrics().horizontalAdvance(line) > room.width() - qMax(0, l->indent());
    }
    if (!cut)
        return false;
    QToolTip::showText(e->globalPos(), l->text(), l);
    return true;
}

void ElidingLabel::paintEvent(QPaintEvent* e)
{
    const QString whole = text();
    // The room a label gives its text: its contents less margin and indent
    // (a label with a frame and no indent of its own indents by half an x).
    const int in =
        indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + in);
    else if (align & Qt::AlignRight)
        room.setRight(room.right() - in);
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(whole));
    if (whole.isEmpty() || wordWrap() || rich || !pixmap().isNull() || whole.contains(QLatin1Char('\n'))) {
        QLabel::paintEvent(e);
        return;
    }
    // Whole where its ink, placed as the label places it, lies inside the
    // room: a glyph's last pixel column past the edge still reads whole.
    const QFontMetrics fm = fontMetrics();
    const int advance = fm.horizontalAdvance(whole);
    const int at = QStyle::alignedRect(layoutDirection(), align, QSize(advance, room.height()), room).left();
    const QRect ink = fm.tightBoundingRect(whole).translated(at, 0);
    if (advance <= room.width() || (ink.left() >= room.left() - 1 && ink.right() <= room.right() + 1)) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, room, int(align), palette(), isEnabled(),
                          fm.elidedText(whole, Qt::ElideRight, room.width()), foregroundRole());
}

}  // namespace kordavin

#include "moc_cell_tips.cpp"
