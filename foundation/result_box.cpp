#include "result_box.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace kordavin {

ResultBox::ResultBox(QWidget* parent) : QLineEdit(parent) {}

void ResultBox::selectEntry()
{
    // In a masked box this takes every place, the placeholders too.
    selectAll();
}

void ResultBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Coming back to the window (after a message, say) leaves the entry as
    // the user left it.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        selectEntry();
}

void ResultBox::mousePressEvent(QMouseEvent* e)
{
    // The line edit puts the cursor where the mouse went down, which in a
    // full box is behind the last place: select everything afterwards.
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) {
        selectEntry();
        pressed_ = true;
    }
}

void ResultBox::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_) {
        e->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void ResultBox::mouseReleaseEvent(QMouseEvent* e)
{
    pressed_ = false;
    QLineEdit::mouseReleaseEvent(e);
}

void ResultBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    selectEntry();
}

}  // namespace kordavin
