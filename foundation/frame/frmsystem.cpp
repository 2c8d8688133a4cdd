/*
 * Builds the settings window and runs it from load to save or cancel. Form_Load puts the stored
 * values into the fields; choosing a language previews it at once by changing the program's shared
 * language, while the other values stay in the window until saved. Saving runs checkedValues, then
 * storeValues, then the reload of the main window. Because the preview touches shared state,
 * Cancel and an unsaved close go through undoPreview. The flag done_ tells the closing code that
 * the question of saving is settled, so it has to be set before the window closes itself.
 */
#include "foundation/chooser.h"
#include "foundation/db.h"
#include "foundation/module1.h"
#include "frmsystem.h"

#include "frame.h"
#include "system_settings.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace kordavin {

namespace {
// Works on a copy of the palette and changes just its Base role, so the field's text colour and
// the rest stay as they are. The colour is a number in BGR order, hence the conversion.
void setBack(QLineEdit* e, std::uint32_t bgr)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kordavin::colorFromBgr(bgr));
    e->setPalette(p);
}
QLabel* heading(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
// The fixed size keeps the row's layout from stretching the label beyond its picture.
QLabel* picture(const QString& name, const QPixmap& pm, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pm);
    l->setFixedSize(pm.size());
    return l;
}
}  // namespace

frmSystem::frmSystem() : KWindow(QStringLiteral("frmSystem"))
{
    setWindowTitle(QStringLiteral("Systemeinstellungen"));
    setWindowState(Qt::WindowMaximized);

    frame1_ = new QGroupBox(QStringLiteral("Datenblatt Systemeinstellungen"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setFixedWidth(470);
    // The title is placed inside the padding, so the 30px at the top are what keeps the first
    // heading clear of the title bar.
    frame1_->setStyleSheet(QStringLiteral(
        "QGroupBox#Frame1 { font-weight: bold; background: #f4f6f9; border: 1px solid #9aa7b5;"
        " border-radius: 4px; margin-top: 0px; padding: 30px 12px 10px 12px; }"
        "QGroupBox#Frame1::title { subcontrol-origin: padding; subcontrol-position: top left;"
        " left: 0px; top: 0px; padding: 5px 10px; color: #ffffff; background: #2c5378;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->addWidget(frame1_, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->addStretch(1);

    auto* g = new QGridLayout(frame1_);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    int row = 0;

    // language
    mlLabel_[0] = heading(QStringLiteral("ml_label(0)"), QStringLiteral("Sprachauswahl"), frame1_);
    g->addWidget(mlLabel_[0], row++, 0, 1, 3);
    auto* picture1 = new QWidget(frame1_);
    picture1->setObjectName(QStringLiteral("Picture1"));
    auto* ph = new QHBoxLayout(picture1);
    ph->setContentsMargins(0, 0, 0, 0);
    // The ids equal the array index, 0 and 1; the stored language number is one higher.
    auto* langGroup = new QButtonGroup(picture1);
    for (int i = 0; i < 2; ++i) {
        languageoption_[i] = new QRadioButton(picture1);
        languageoption_[i]->setObjectName(QStringLiteral("languageoption(%1)").arg(i));
        langGroup->addButton(languageoption_[i], i);
    }
    ph->addWidget(languageoption_[0]);
    ph->addWidget(picture(QStringLiteral("Image1"), frame::germanFlag(QSize(30, 18)), picture1));
    ph->addSpacing(24);
    ph->addWidget(languageoption_[1]);
    ph->addWidget(picture(QStringLiteral("Image2"), frame::britishFlag(QSize(30, 18)), picture1));
    ph->addWidget(picture(QStringLiteral("Image3"), frame::usFlag(QSize(30, 18)), picture1));
    ph->addStretch(1);
    g->addWidget(picture1, row++, 0, 1, 3);

    // currency
    mlLabel_[3] = heading(QStringLiteral("ml_label(3)"), QStringLiteral("Währungs-Kennzeichen"), frame1_);
    g->addWidget(mlLabel_[3], row++, 0, 1, 3);
    curr_ = new QLineEdit(frame1_);
    curr_->setObjectName(QStringLiteral("curr"));
    curr_->setMaxLength(3);
    curr_->setFixedWidth(60);
    g->addWidget(curr_, row++, 0, 1, 3, Qt::AlignLeft);

    // result digits
    mlLabel_[1] = heading(QStringLiteral("ml_label(1)"), QStringLiteral("Länge Ergebnisfelder"), frame1_);
    g->addWidget(mlLabel_[1], row++, 0, 1, 3);
    auto* digits = new QWidget(frame1_);
    auto* dh = new QHBoxLayout(digits);
    dh->setContentsMargins(0, 0, 0, 0);
    auto* digitGroup = new QButtonGroup(digits);
    const char* digitTexts[] = {"1 - stellig", "2 - stellig", "3 - stellig"};
    for (int i = 0; i < 3; ++i) {
        erglenoption_[i] = new QRadioButton(digits);
        erglenoption_[i]->setObjectName(QStringLiteral("erglenoption(%1)").arg(i));
        digitGroup->addButton(erglenoption_[i], i);
        // The text has a label of its own, since HighlightResultDigits colours it apart from the
        // radio button.
        erglentext_[i] = new QLabel(QString::fromUtf8(digitTexts[i]), digits);
        erglentext_[i]->setObjectName(QStringLiteral("erglentext(%1)").arg(i));
        dh->addWidget(erglenoption_[i]);
        dh->addWidget(erglentext_[i]);
        dh->addSpacing(14);
        // Emitted for a click, not for setChecked; Form_Load therefore calls erglenoption_Click
        // itself.
        connect(erglenoption_[i], &QRadioButton::clicked, this, [this, i] { erglenoption_Click(i); });
    }
    dh->addStretch(1);
    g->addWidget(digits, row++, 0, 1, 3);

    // round-robin points
    mlLabel_[2] = heading(QStringLiteral("ml_label(2)"), QStringLiteral("Punkte Gruppenspiele / Round Robin"),
                          frame1_);
    g->addWidget(mlLabel_[2], row++, 0, 1, 3);
    auto pointsField = [this](const QString& name) {
        auto* e = new QLineEdit(frame1_);
        e->setObjectName(name);
        // Limits the length only. Whether the character will do is decided by settings::validate
        // when the values are checked.
        e->setMaxLength(1);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(30);
        return e;
    };
    ptswin_ = pointsField(QStringLiteral("ptswin"));
    ptsdraw_ = pointsField(QStringLiteral("ptsdraw"));
    ptstxt_[0] = new QLabel(QStringLiteral("Punkte für Sieg"), frame1_);
    ptstxt_[0]->setObjectName(QStringLiteral("ptstxt(0)"));
    ptstxt_[1] = new QLabel(QStringLiteral("Punkte für Unentschieden"), frame1_);
    ptstxt_[1]->setObjectName(QStringLiteral("ptstxt(1)"));
    // The row number moves on only with the text beside the field, so that both land in the same
    // row.
    g->addWidget(ptswin_, row, 0);
    g->addWidget(ptstxt_[0], row++, 1, 1, 2);
    g->addWidget(ptsdraw_, row, 0);
    g->addWidget(ptstxt_[1], row++, 1, 1, 2);

    // the hidden holders
    languagex_ = new QLineEdit(QStringLiteral("1"), frame1_);
    languagex_->setObjectName(QStringLiteral("languagex"));
    languagex_->setMaxLength(1);
    languagex_->hide();
    erglenx_ = new QLineEdit(QStringLiteral("1"), frame1_);
    erglenx_->setObjectName(QStringLiteral("erglenx"));
    erglenx_->setMaxLength(1);
    erglenx_->hide();

    // buttons
    auto* buttons = new QWidget(frame1_);
    auto* bh = new QHBoxLayout(buttons);
    bh->setContentsMargins(0, 10, 0, 0);
    butSave_ = new QPushButton(QStringLiteral("Speichern <Enter>"), buttons);
    butSave_->setObjectName(QStringLiteral("but_save"));
    butCancel_ = new QPushButton(QStringLiteral("Abbrechen <Esc>"), buttons);
    butCancel_->setObjectName(QStringLiteral("but_cancel"));
    for (QPushButton* b : {butSave_, butCancel_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(150);
        // The filter makes the button under the mouse bold, see eventFilter.
        b->installEventFilter(this);
        bh->addWidget(b);
    }
    bh->addStretch(1);
    g->addWidget(buttons, row++, 0, 1, 3);
    g->setColumnStretch(2, 1);

    connect(butSave_, &QPushButton::clicked, this, [this] { but_save_Click(); });
    connect(butCancel_, &QPushButton::clicked, this, [this] { but_cancel_Click(); });
    // A language whose texts cannot be read leaves its button unchecked.
    readOnChoice(languageoption_[0]->group(), [this](int id) { return languageoption_Click(id); });

    // Enter saves and Esc cancels wherever the focus is.
    for (QKeySequence k : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* s = new QShortcut(k, this);
        // Restricted to this window and its children, so Enter pressed in another window does not
        // save here.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this] {
            // Saving and cancelling hide the frame; the test keeps a further Enter from saving a
            // sheet already dealt with.
            if (frame1_->isVisible())
                but_save_Click();
        });
    }
    // Esc cancels; changed values go only once the user said so.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (frame1_->isVisible())
            guard_->escape(this, [this] { but_save_Click(); }, [this] { but_cancel_Click(); });
    });

    // One-line fields, Tab in reading order, and what the user changed.
    guard_ = new SheetGuard(frame1_);
    // Without tracking, Qt reports mouse moves only while a button is held, and eventFilter would
    // miss the mouse moving across the frame.
    setMouseTracking(true);
    frame1_->setMouseTracking(true);
    frame1_->installEventFilter(this);

    // Has to be noted before Form_Load, which applies the stored language and thereby overwrites
    // LanguageIndex; undoPreview would otherwise return to the wrong one.
    languageShown_ = state().LanguageIndex;
    Form_Load();
}

// Fills the sheet while its frame is hidden, so the user does not see values and language change
// one by one. Where the load yields nothing, the fields keep what they hold.
void frmSystem::Form_Load()
{
    frame1_->hide();
    if (auto v = settings::load()) {
        languagex_->setText(v->languagex);
        erglenx_->setText(v->erglenx);
        ptswin_->setText(v->ptswin);
        ptsdraw_->setText(v->ptsdraw);
        curr_->setText(v->curr);
    }
    // the stored digit count and language, as if clicked
    const int d = std::clamp(erglenx_->text().toInt() - 1, 0, 2);
    erglenoption_[d]->setChecked(true);
    erglenoption_Click(d);
    const int l = std::clamp(languagex_->text().toInt() - 1, 0, 1);
    languageoption_[l]->setChecked(true);
    languageoption_Click(l);
    // Needed also where languageoption_Click returned early because the texts could not be read:
    // the window is then still translated once.
    TranslateForm();
    HighlightResultDigits();
    frame1_->show();
    // Comes after the filling, so that the loaded values are the ones the sheet opened with and
    // not changes by the user.
    guard_->opened();
    curr_->setFocus();
    // Typing replaces the currency mark: selected once the window has been
    // placed in the main window (placing it moves the focus about).
    QMetaObject::invokeMethod(curr_, &QLineEdit::selectAll, Qt::QueuedConnection);
}

// Runs at load and again at each preview that could be read. The labels of an array are translated
// one by one with their index, the buttons and the frame by calls of their own.
void frmSystem::TranslateForm()
{
    mod_language::TranslateForm(this);
    for (int i = 0; i < 3; ++i)
        mod_language::TranslateLabelItem(this, erglentext_[i], i);
    for (int i = 0; i < 2; ++i)
        mod_language::TranslateLabelItem(this, ptstxt_[i], i);
    mod_language::TranslateButton(butSave_);
    mod_language::TranslateButton(butCancel_);
    mod_language::TranslateFrame(frame1_);
}

// Sets all three labels each time, so the one chosen before goes back to black when another turns
// red. It reads the radio buttons, which must have changed before the call.
void frmSystem::HighlightResultDigits()
{
    for (int i = 0; i < 3; ++i) {
        QPalette p = erglentext_[i]->palette();
        p.setColor(QPalette::WindowText, erglenoption_[i]->isChecked() ? QColor(0xFF, 0, 0) : QColor(0, 0, 0));
        erglentext_[i]->setPalette(p);
    }
}

// The index is not needed, as the colours follow the checked button. The choice reaches erglenx_
// only in checkedValues.
void frmSystem::erglenoption_Click(int /*index*/) { HighlightResultDigits(); }

bool frmSystem::languageoption_Click(int /*index*/)
{
    // The button's state decides, not the index passed in: second button checked means language 2,
    // otherwise 1.
    const int n = languageoption_[1]->isChecked() ? 2 : 1;
    // A preview, nothing stored yet, in texts read whole: where they cannot
    // be read, the window stays in the language it shows.
    if (!kdb::Db::reading([n] { mod_language::loadLanguage(n); }))
        return false;
    languagex_->setText(QString::number(n));
    state().LanguageIndex = n;
    TranslateForm();
    return true;
}

// Called on the way out only, by Cancel and by an unsaved close, so the window itself is not
// translated back. The index is set before the global texts are loaded, in the same order as in
// storeValues.
void frmSystem::undoPreview()
{
    // The program's language as it was, also where the stored one cannot be
    // read again now.
    state().LanguageIndex = languageShown_;
    mod_language::LoadGlobalTexts();
}

// The field keeps the error colour while the message shows, then returns to normal with its
// content selected, ready to be typed over.
void frmSystem::refuse(QLineEdit* field)
{
    setBack(field, state().FieldColorError);
    Prompt::message(this, state().texts.MsgInputFalse, PromptIcon::Warning);
    setBack(field, state().FieldColorNormal);
    field->setCursorPosition(0);
    // Ten is more than these one-character fields hold; QLineEdit ends the selection at the end of
    // the text.
    field->setSelection(0, 10);
    field->setFocus();
}

// Collects the values from the window without storing anything. The first refused field ends it,
// points for a win before points for a draw, so the user gets one message at a time.
std::optional<settings::SystemValues> frmSystem::checkedValues()
{
    settings::SystemValues v;
    v.ptswin = ptswin_->text();
    v.ptsdraw = ptsdraw_->text();
    v.curr = curr_->text();
    const settings::BadField bad = settings::validate(v);
    // Puts the points back as they stand in the checked values, before a refusal, so the user sees
    // what was judged.
    ptswin_->setText(v.ptswin);
    ptsdraw_->setText(v.ptsdraw);
    if (bad == settings::BadField::PtsWin) {
        refuse(ptswin_);
        return std::nullopt;
    }
    if (bad == settings::BadField::PtsDraw) {
        refuse(ptsdraw_);
        return std::nullopt;
    }
    // Index plus one: the third option gives 3. With none checked it stays at 1.
    int digits = 1;
    for (int i = 0; i < 3; ++i)
        if (erglenoption_[i]->isChecked())
            digits = i + 1;
    erglenx_->setText(QString::number(digits));
    languagex_->setText(languageoption_[1]->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    v.erglenx = erglenx_->text();
    v.languagex = languagex_->text();
    return v;
}

bool frmSystem::storeValues(const settings::SystemValues& v)
{
    // The texts of the language chosen are read before anything is stored:
    // where they cannot be read, nothing changes.
    if (!kdb::Db::reading([&v] { mod_language::loadLanguage(v.languagex.toInt()); }))
        return false;
    if (!settings::store(v))
        return false;  // the user has been told; nothing changed
    // The running program takes over the values only after the store succeeded, so the two do not
    // drift apart when it fails.
    state().ResultDigits = v.erglenx.toInt();
    state().LanguageIndex = v.languagex.toInt();
    mod_language::LoadGlobalTexts();
    frame1_->hide();
    // From here closeEvent and mayClose let the window go without asking or undoing the language.
    done_ = true;
    return true;
}

// Checks, asks the other windows, stores, then reloads, in that order: a refusal at any step
// before the reload returns false with nothing stored and the window still open.
bool frmSystem::but_save_Click()
{
    const std::optional<settings::SystemValues> v = checkedValues();
    if (!v)
        return false;
    // The reload closes every window: those with typed input ask first
    // (this one is being saved).
    saving_ = true;
    // While saving_ is set, mayClose of this window agrees at once; otherwise the user could be
    // asked about the very values being saved. It is cleared straight after, so a later attempt to
    // close asks again.
    const bool others = frame::mayReloadMainWindow();
    saving_ = false;
    if (!others || !storeValues(*v))
        return false;
    // storeValues has set done_ by now, so this window does not hold up the reload.
    frame::ReloadMainWindow(this);
    return true;
}

void frmSystem::but_cancel_Click()
{
    undoPreview();
    frame1_->hide();
    // Set before close(), since closeEvent would otherwise ask about the changes just given up and
    // undo the preview a second time.
    done_ = true;
    close();
}

bool frmSystem::mayClose()
{
    if (done_ || saving_)
        return true;
    return guard_->mayLeave(this, [this] {
        // Calls storeValues directly instead of but_save_Click, which would start a reload of the
        // main window in the middle of its closing. A refused field stores nothing.
        if (const std::optional<settings::SystemValues> v = checkedValues())
            storeValues(*v);
    });
}

void frmSystem::closeEvent(QCloseEvent* e)
{
    // Closed by its close box: changed values are saved as the button saves
    // them, given up or kept, as the user says.
    if (!done_ && !guard_->mayLeave(this, [this] { but_save_Click(); })) {
        e->ignore();
        return;
    }
    // Given up: like Cancel, the stored language comes back.
    if (!done_) {
        // Reached also when nothing was changed. After a successful save done_ is already true, so
        // the newly stored language is not undone here.
        undoPreview();
        done_ = true;
    }
    KWindow::closeEvent(e);
}

bool frmSystem::eventFilter(QObject* watched, QEvent* e)
{
    auto setBold = [](QPushButton* b, bool on) {
        QFont f = b->font();
        // Mouse moves arrive in quick succession; the font is set only when it differs, which
        // spares a new layout for each of them.
        if (f.bold() != on) {
            f.setBold(on);
            b->setFont(f);
        }
    };
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
        if (watched == butSave_ || watched == butCancel_) {
            setBold(static_cast<QPushButton*>(watched), true);
        } else if (watched == frame1_) {
            // A move over the frame itself means the mouse is on neither button, so both go back
            // to normal.
            setBold(butSave_, false);
            setBold(butCancel_, false);
        }
    } else if (e->type() == QEvent::Leave && (watched == butSave_ || watched == butCancel_)) {
        setBold(static_cast<QPushButton*>(watched), false);
    }
    // The events are only watched: they go on to the base class, and the buttons still get their
    // hover and clicks.
    return KWindow::eventFilter(watched, e);
}

// Fills the whole window with the shared background, requested at the window's present size, so it
// follows a resize.
void frmSystem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), frame::SharedBackground(size(), false));
}

}  // namespace kordavin

#include "moc_frmsystem.cpp"
