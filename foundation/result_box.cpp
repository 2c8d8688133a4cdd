#include "result_box.h"

#include "mod_language.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QValidator>

namespace kordavin {

namespace {

// Refuses every edit that would put anything but 0-9 or the placeholder into
// the box. An input mask's digit places take any sign of the Unicode number
// category, and a plain box takes whatever is pasted; the box's own edit
// control undoes an edit this calls invalid, so typing, pasting and dropping
// all end here.
class DigitsOnly : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return ResultBox::holdsOnlyDigits(input) ? Acceptable : Invalid;
    }
};

}  // namespace

ResultBox::ResultBox(QWidget* parent) : QLineEdit(parent) { setValidator(new DigitsOnly(this)); }

bool ResultBox::holdsOnlyDigits(const QString& text)
{
    for (const QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('_'))
            return false;
    return true;
}

QString ResultBox::unreadableText(const QString& entry)
{
    return mod_language::text(QStringLiteral("msgboxergebnisziffern"),
                              QStringLiteral("Das Ergebnis \"%1\" ist keine Zahl. Bitte nur die Ziffern 0 bis 9 "
                                             "eingeben."))
        .arg(entry);
}

void ResultBox::selectEntry()
{
    // In a masked box this takes every place, the placeholders too.
    selectAll();
}

bool ResultBox::event(QEvent* e)
{
    if (e->type() == QEvent::WindowBlocked)
        blocked_ = true;
    return QLineEdit::event(e);
}

void ResultBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Back from a popup (the box's own menu) the entry stays as it was, and
    // so it does when the user comes back from another program. Back from a
    // message of this program the next entry replaces the old one.
    const bool fromMessage = blocked_;
    blocked_ = false;
    if (e->reason() == Qt::PopupFocusReason || (e->reason() == Qt::ActiveWindowFocusReason && !fromMessage))
        return;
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

#include "moc_result_box.cpp"
