#include "sheet_guard.h"

#include "mod_language.h"
#include "seams.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace kordavin {

namespace {

bool drawnAsBlank(char16_t c)
{
    return c < 0x20 || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// oneLineText, keeping a position in the text (the cursor) on the same
// character.
QString oneLine(const QString& text, int* pos)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return drawnAsBlank(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    const int keep = pos ? *pos : -1;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // One line break, one blank: the LF goes with its CR.
            if (pos && i + 1 < keep)
                --*pos;
            ++i;
        }
        out += drawnAsBlank(c) ? QLatin1Char(' ') : QChar(c);
    }
    return out;
}

class OneLineValidator : public QValidator {
public:
    OneLineValidator(const QValidator* inner, QObject* parent) : QValidator(parent), inner_(inner) {}

    State validate(QString& input, int& pos) const override
    {
        input = oneLine(input, &pos);
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override
    {
        input = oneLine(input, nullptr);
        if (inner_)
            inner_->fixup(input);
    }

private:
    QPointer<const QValidator> inner_;
};

// What a control shows that the user can change; nothing for the others.
std::optional<QVariant> shownValue(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isCheckable() ? std::optional<QVariant>(b->isChecked()) : std::nullopt;
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return QStringList{QString::number(c->currentIndex()), c->currentText()};
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    return std::nullopt;
}

}  // namespace

QString oneLineText(const QString& text) { return oneLine(text, nullptr); }

void keepOneLine(QLineEdit* field)
{
    if (!field || dynamic_cast<const OneLineValidator*>(field->validator()))
        return;
    field->setValidator(new OneLineValidator(field->validator(), field));
    // A text that came before the field was watched shows as it will be kept.
    const QString shown = oneLineText(field->text());
    if (shown != field->text())
        field->setText(shown);
}

namespace {

// The buttons that exclude `r` (its group, or its radio siblings), itself
// among them; empty when nothing excludes it.
QList<QAbstractButton*> optionGroupOf(QRadioButton* r)
{
    QList<QAbstractButton*> out;
    if (r->group()) {
        if (r->group()->exclusive())
            out = r->group()->buttons();
    } else if (r->autoExclusive() && r->parentWidget()) {
        for (QRadioButton* b : r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (!b->group() && b->autoExclusive())
                out << b;
    }
    return out;
}

// A group of options is one Tab stop (the arrows move within it): the one
// chosen, as a person expects to land on it.
void tabStopOnChosenOptions(QWidget* sheet)
{
    for (QRadioButton* r : sheet->findChildren<QRadioButton*>()) {
        if (!r->isChecked())
            continue;
        for (QAbstractButton* b : optionGroupOf(r))
            b->setFocusPolicy(b == r ? Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus)
                                     : Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus));
    }
}

// The controls inside `sheet` that take the focus by Tab (and every option,
// which may become its group's stop), in reading order: rows from the top
// (a control whose middle lies within the height of a row's first control
// belongs to that row), left to right within a row. A control inside
// another one that takes the focus goes with it.
QVector<QWidget*> controlsByPlace(QWidget* sheet)
{
    struct Item {
        QWidget* w;
        QRect r;
    };
    QVector<Item> items;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (w->isWindow() || !((w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w)))
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != sheet; p = p->parentWidget())
            inner = inner || (p->focusPolicy() & Qt::TabFocus);
        if (!inner)
            items.append({w, QRect(w->mapTo(sheet, QPoint(0, 0)), w->size())});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
    });
    for (qsizetype i = 0; i < items.size();) {
        const int bottom = items[i].r.bottom();
        qsizetype j = i + 1;
        while (j < items.size() && items[j].r.center().y() <= bottom)
            ++j;
        std::stable_sort(items.begin() + i, items.begin() + j,
                         [](const Item& a, const Item& b) { return a.r.left() < b.r.left(); });
        i = j;
    }
    QVector<QWidget*> out;
    out.reserve(items.size());
    for (const Item& it : items)
        out << it.w;
    return out;
}

// A control that Tab may land on now: shown, usable and a Tab stop (an
// option only where it is its group's stop).
bool tabStopNow(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

void orderTabsByPlace(QWidget* sheet)
{
    if (!sheet)
        return;
    tabStopOnChosenOptions(sheet);
    const QVector<QWidget*> controls = controlsByPlace(sheet);
    for (qsizetype k = 1; k < controls.size(); ++k)
        QWidget::setTabOrder(controls[k - 1], controls[k]);
}

UnsavedAnswer askUnsavedChanges(QWidget* owner, const QString& text, bool canSave)
{
    const QString question =
        !text.isEmpty() ? text
                        : mod_language::text(QStringLiteral("msgboxdatenblattgeaendert"),
                                             QStringLiteral("Die Änderungen im Datenblatt sind nicht gespeichert."));
    QStringList choices{mod_language::text(QStringLiteral("txt_blatt_verwerfen"), QStringLiteral("Verwerfen")),
                        mod_language::text(QStringLiteral("txt_blatt_bleiben"), QStringLiteral("Weiter bearbeiten"))};
    if (canSave)
        choices.prepend(mod_language::text(QStringLiteral("txt_blatt_speichern"), QStringLiteral("Speichern")));
    const int answer = MessageBox::ShowWithCaptions(owner, question, QString(), choices.value(0), choices.value(1),
                                                    choices.value(2), PromptIcon::Question);
    switch (answer + (canSave ? 0 : 1)) {
    case 1: return UnsavedAnswer::Save;
    case 2: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Stay;
    }
}

SheetGuard::SheetGuard(QWidget* sheet) : QObject(sheet), sheet_(sheet)
{
    if (sheet)
        sheet->installEventFilter(this);
}

SheetGuard* SheetGuard::of(const QWidget* sheet)
{
    return sheet ? sheet->findChild<SheetGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SheetGuard::prepareControls()
{
    if (!sheet_)
        return;
    for (QLineEdit* e : sheet_->findChildren<QLineEdit*>())
        keepOneLine(e);
    orderTabsByPlace(sheet_);
    // Every control that can hold the focus passes its Tab keys here first.
    for (QWidget* w : sheet_->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

bool SheetGuard::tabWithinSheet(QWidget* from, bool forward)
{
    // A text box that takes Tab as text keeps it.
    if (auto* t = qobject_cast<QTextEdit*>(from); t && !t->tabChangesFocus())
        return false;
    if (auto* t = qobject_cast<QPlainTextEdit*>(from); t && !t->tabChangesFocus())
        return false;
    const QVector<QWidget*> controls = controlsByPlace(sheet_);
    qsizetype at = -1;
    for (qsizetype i = 0; i < controls.size() && at < 0; ++i)
        if (controls[i] == from || controls[i]->isAncestorOf(from))
            at = i;
    if (at < 0)
        return false;
    const qsizetype n = controls.size();
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* next = controls[((forward ? at + step : at - step) % n + n) % n];
        if (tabStopNow(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void SheetGuard::opened()
{
    prepareControls();
    shown_.clear();
    if (!sheet_)
        return;
    for (QWidget* w : sheet_->findChildren<QWidget*>())
        if (const std::optional<QVariant> v = shownValue(w))
            shown_.append({w, *v});
}

bool SheetGuard::changed() const
{
    if (!sheet_ || sheet_->isHidden())
        return false;
    for (const auto& [w, v] : shown_)
        if (w && shownValue(w) != v)
            return true;
    return false;
}

bool SheetGuard::mayLeave(QWidget* owner, const std::function<void()>& save) const
{
    if (!changed())
        return true;
    const QPointer<QWidget> sheet = sheet_;
    const auto saved = [&] {
        if (save)
            save();
        return !sheet || sheet->isHidden() || !changed();
    };
    if (!asks_)
        return saved();
    switch (askUnsavedChanges(owner, question_, bool(save))) {
    case UnsavedAnswer::Save: return saved();
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Stay: break;
    }
    return false;
}

void SheetGuard::escape(QWidget* owner, const std::function<void()>& save, const std::function<void()>& cancel) const
{
    if (mayLeave(owner, save) && sheet_ && !sheet_->isHidden())
        cancel();
}

bool SheetGuard::mayReplace(QWidget* owner, const std::function<void()>& save) const
{
    if (!sheet_ || sheet_->isHidden())
        return true;
    return mayLeave(owner, save) && !sheet_->isHidden();
}

bool SheetGuard::eventFilter(QObject* watched, QEvent* e)
{
    // Shown: the controls have their places now (a sheet laid out by a
    // layout gets them only then).
    if (watched == sheet_ && e->type() == QEvent::Show)
        prepareControls();
    // Tab runs round the sheet: from its last control to its first (and
    // back with Shift+Tab), never on to a control outside it, which the
    // user would not see take the focus.
    if (e->type() == QEvent::KeyPress && sheet_ && watched != sheet_) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const Qt::KeyboardModifiers others = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        auto* w = qobject_cast<QWidget*>(watched);
        if (tab && others == Qt::NoModifier && w && w->hasFocus() && sheet_->isAncestorOf(w) &&
            tabWithinSheet(w, k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier)))
            return true;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace kordavin

#include "moc_sheet_guard.cpp"
