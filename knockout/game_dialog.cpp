#include "knockout/game_dialog.h"

#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/result_box.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "knockout/gamebox.h"
#include "knockout/ko_layout.h"
#include "masterdata/master_data_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QInputEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kordavin::knockout {

namespace {

constexpr int kFrameWidth = 4095;
constexpr int kFrameHeight = 6495;
constexpr int kCoinRow = 480;      // height of the no-charge row
constexpr int kRefereeRows = 840;  // height of the two referee rows
constexpr int kMachineRows = 720;  // height of the machine label and list

// The room between the frame's top and its first row that its title needs.
constexpr int kTitleRoom = 300;

}  // namespace

GameDialog::GameDialog(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame1"));
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xE9, 0xD8));
    setPalette(pal);
    hover_ = new HoverBold(this);
    hover_->addResetArea(this);

    // The players' names on the dialog's ground, shortened by their parts
    // where a name is longer than the room left of its result field; the
    // label's text stays the whole name.
    spielerx1_ = new BoxField(QStringLiteral("spielerx1"), this);
    spielerx2_ = new BoxField(QStringLiteral("spielerx2"), this);
    for (BoxField* l : {spielerx1_, spielerx2_}) {
        l->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75, true));
        l->setBack(QColor());
        l->setFramed(false);
        l->setIndent(0);
    }
    auto resultField = [this](const QString& name) {
        auto* e = new ResultBox(this);
        e->setObjectName(name);
        e->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 9.75, true));
        e->setAlignment(Qt::AlignRight);
        InputColourReset(e);
        return e;
    };
    ergebnisx1_ = resultField(QStringLiteral("ergebnisx1"));
    ergebnisx2_ = resultField(QStringLiteral("ergebnisx2"));

    label5_ = label(QStringLiteral("Label5"), QStringLiteral("keine Einwurfsberechnung"));
    nocharge_ = new QCheckBox(this);
    nocharge_->setObjectName(QStringLiteral("nocharge"));
    label3_ = label(QStringLiteral("Label3"), QStringLiteral("Spielgerät"));
    automatenstr_ = new QComboBox(this);
    automatenstr_->setObjectName(QStringLiteral("automatenstr"));
    labelRef_ = label(QStringLiteral("LabelRef"), QStringLiteral("Referee / Chalker"));
    refstr_ = new QComboBox(this);
    refstr_->setObjectName(QStringLiteral("refstr"));
    for (QComboBox* c : {automatenstr_, refstr_}) {
        c->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
        c->setMaxVisibleItems(20);
    }
    label4_ = label(QStringLiteral("Label4"), QStringLiteral("Spielzettel drucken"));
    spdruck_ = new QCheckBox(this);
    spdruck_->setObjectName(QStringLiteral("spdruck"));

    command1_ = button(QStringLiteral("Command1"), QStringLiteral("Beginn"));
    command3_ = button(QStringLiteral("Command3"), QStringLiteral("Rundenbeg"));
    command2_ = button(QStringLiteral("Command2"), QStringLiteral("Ende"));
    command5_ = button(QStringLiteral("Command5"), QStringLiteral("reset"));
    command6_ = button(QStringLiteral("Command6"), QStringLiteral("reset"));
    beginn_ = timeField(QStringLiteral("Beginn"));
    ende_ = timeField(QStringLiteral("Ende"));
    save_ = button(QStringLiteral("but_save"), QStringLiteral("Speichern <enter>"));
    cancel_ = button(QStringLiteral("but_cancel"), QStringLiteral("Abbrechen <Esc>"));
    hover_->addButton(save_);
    hover_->addButton(cancel_);
    for (QPushButton* b : {command1_, command2_, command5_, command6_})
        hover_->addButton(b);

    connect(command1_, &QPushButton::clicked, this, &GameDialog::startNowRequested);
    connect(command3_, &QPushButton::clicked, this, &GameDialog::roundStartRequested);
    connect(command2_, &QPushButton::clicked, this, [this] { ende_->setText(Clock::timeText()); });
    connect(command5_, &QPushButton::clicked, this, [this] { beginn_->setText(QStringLiteral("00:00:00")); });
    connect(command6_, &QPushButton::clicked, this, [this] { ende_->setText(QStringLiteral("00:00:00")); });
    connect(save_, &QPushButton::clicked, this, &GameDialog::saveRequested);
    connect(cancel_, &QPushButton::clicked, this, &GameDialog::cancelRequested);
    configure(1, true, true);
    ergebnisx2_->installEventFilter(this);
    hide();
}

void GameDialog::holdClicks(std::optional<ulong> openingClick)
{
    openingClick_ = openingClick;
    // The clicks are taken from the window before any widget sees them: a
    // widget would otherwise take the focus on the press, before anything
    // could refuse it.
    QWindow* w = window()->windowHandle();
    if (openingClick && w && w != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        w->installEventFilter(this);
        watchedWindow_ = w;
    }
}

bool GameDialog::holdsClick(const QEvent* e) const
{
    if (!openingClick_)
        return false;
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease
        && e->type() != QEvent::MouseButtonDblClick)
        return false;
    // Unsigned: an event older than the opening click counts as long after
    // it and is not held.
    const ulong since = static_cast<const QInputEvent*>(e)->timestamp() - *openingClick_;
    return since < ulong(std::max(0, QApplication::doubleClickInterval()));
}

QLabel* GameDialog::label(const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    l->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    return l;
}

QPushButton* GameDialog::button(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* GameDialog::timeField(const QString& name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    e->setInputMask(QStringLiteral("99:99:99;_"));
    e->setText(QStringLiteral("00:00:00"));
    InputColourReset(e);
    return e;
}

void GameDialog::configure(int resultDigits, bool coinGames, bool referees, int left, int top, bool machines)
{
    digits_ = std::clamp(resultDigits, 1, 3);
    referees_ = referees;
    const QString mask = QString(digits_, QLatin1Char('9')) + QStringLiteral(";_");
    const int rw = dialogResultWidth(digits_);
    for (QLineEdit* e : {ergebnisx1_, ergebnisx2_}) {
        e->setInputMask(mask);
        e->setMaxLength(digits_);
    }
    rows_.clear();
    put(spielerx1_, 240, 420, 3240 - 240 - 60, 255);
    put(spielerx2_, 240, 840, 3240 - 240 - 60, 255);
    put(ergebnisx1_, 3240, 390, rw, 315);
    put(ergebnisx2_, 3240, 810, rw, 315);
    if (3240 + rw > kFrameWidth - 60) {  // three digits: the names give way
        put(ergebnisx1_, kFrameWidth - 120 - rw, 390, rw, 315);
        put(ergebnisx2_, kFrameWidth - 120 - rw, 810, rw, 315);
        put(spielerx1_, 240, 420, kFrameWidth - 120 - rw - 300, 255);
        put(spielerx2_, 240, 840, kFrameWidth - 120 - rw - 300, 255);
    }

    label5_->setVisible(coinGames);
    nocharge_->setVisible(coinGames);
    put(label5_, 240, 1380, 2895, 255);
    put(nocharge_, 3360, 1380, 300, 255);

    int y = coinGames ? 0 : -kCoinRow;  // everything below the no-charge row moves up
    put(label3_, 240, 1860 + y, 3615, 255);
    put(automatenstr_, 240, 2100 + y, 3615, 315);
    label3_->setVisible(machines);
    automatenstr_->setVisible(machines);
    if (!machines)
        y -= kMachineRows;
    labelRef_->setVisible(referees);
    refstr_->setVisible(referees);
    put(labelRef_, 240, 2580 + y, 3615, 255);
    put(refstr_, 240, 2820 + y, 3615, 315);
    if (!referees)
        y -= kRefereeRows;
    put(label4_, 240, 3420 + y, 2895, 255);
    put(spdruck_, 3360, 3420 + y, 300, 255);
    put(command1_, 240, 3900 + y, 1335, 375);
    put(beginn_, 1680, 3930 + y, 1095, 315);
    put(command5_, 2880, 3900 + y, 975, 375);
    put(command3_, 240, 4380 + y, 1335, 375);
    put(command2_, 240, 4860 + y, 1335, 375);
    put(ende_, 1680, 4890 + y, 1095, 315);
    put(command6_, 2880, 4860 + y, 975, 375);
    put(save_, 240, 5700 + y, 1755, 495);
    put(cancel_, 2100, 5700 + y, 1755, 495);

    // The frame loses the rows it does not show and moves down by half of that.
    const int lost = (coinGames ? 0 : kCoinRow) + (machines ? 0 : kMachineRows) + (referees ? 0 : kRefereeRows);
    designedHeight_ = kFrameHeight - lost;
    setGeometry(twipsRect(left, top + lost / 2, kFrameWidth, designedHeight_));
    fitHeight(height());
}

void GameDialog::put(QWidget* w, int left, int top, int width, int height)
{
    // A control placed again takes its new place only.
    rows_.removeIf([w](const Row& r) { return r.control == w; });
    rows_.append({w, left, top, width, height});
    w->setGeometry(twipsRect(left, top, width, height));
}

int GameDialog::leastHeight() const
{
    return twipsToPx(designedHeight_) - squeezableHeight();
}

QVector<QPair<int, int>> GameDialog::shownBands() const
{
    QVector<QPair<int, int>> bands;
    for (const Row& r : rows_)
        if (!r.control->isHidden())
            bands.append({r.top, r.top + r.height});
    std::sort(bands.begin(), bands.end());
    return bands;
}

int GameDialog::squeezableHeight() const
{
    // The room between the rows shown (and below the last one) that can
    // close up; the room the title needs above the first row stays.
    const QVector<QPair<int, int>> bands = shownBands();
    int gaps = 0, reached = kTitleRoom;
    for (const auto& [from, to] : std::as_const(bands)) {
        gaps += std::max(0, from - reached);
        reached = std::max(reached, to);
    }
    gaps += std::max(0, designedHeight_ - reached - 60);
    return twipsToPx(gaps);
}

void GameDialog::fitHeight(int pixels)
{
    // Each gap between the rows (and below the last) closes up by the same
    // share, as far as the frame must shrink to `pixels`: the controls keep
    // their size and order, only the room between them gets less.
    const int designed = twipsToPx(designedHeight_);
    const int squeezable = squeezableHeight();
    const int take = std::clamp(designed - pixels, 0, squeezable);
    const double keep = squeezable > 0 ? 1.0 - double(take) / squeezable : 1.0;
    const QVector<QPair<int, int>> bands = shownBands();
    // Designed top (twips) to its place in the closed-up frame (twips).
    const auto closedUp = [&](int y) {
        int lost = 0, reached = kTitleRoom;
        for (const auto& [from, to] : std::as_const(bands)) {
            if (from >= y)
                break;
            lost += int(std::lround(std::max(0, from - reached) * (1.0 - keep)));
            reached = std::max(reached, to);
        }
        if (y > reached)
            lost += int(std::lround((y - reached) * (1.0 - keep)));
        return y - lost;
    };
    for (const Row& r : rows_)
        r.control->setGeometry(twipsRect(r.left, closedUp(r.top), r.width, r.height));
    resize(width(), designed - take);
}

void GameDialog::setPlayers(const QString& name1, const PlayerCopy& p1, const QString& name2, const PlayerCopy& p2)
{
    fillName(spielerx1_, name1, p1);
    fillName(spielerx2_, name2, p2);
    tellFieldNamesApart({spielerx1_, spielerx2_});
}

void GameDialog::translate()
{
    for (QPushButton* b : {save_, cancel_, command1_, command2_, command3_})
        mod_language::TranslateButton(b);
    for (QLabel* l : {label3_, label4_, label5_, labelRef_})
        mod_language::TranslateLabel(l);
}

QString GameDialog::resultText(int slot) const { return result(slot)->displayText(); }

void GameDialog::setResultText(int slot, const QString& masked)
{
    // Each digit goes to its own place; a "_" stays a gap, so that a stored
    // number stands right-aligned behind the prompt characters.
    QLineEdit* e = result(slot);
    e->setText(QString());
    for (int i = 0; i < std::min<int>(int(masked.size()), digits_); ++i) {
        if (!masked.at(i).isDigit())
            continue;
        e->setCursorPosition(i);
        e->insert(QString(masked.at(i)));
    }
    e->setCursorPosition(0);
}

void GameDialog::clearMachines() { automatenstr_->clear(); }
void GameDialog::addMachine(const QString& text, qint32 id) { automatenstr_->addItem(text, id); }
qint32 GameDialog::chosenMachineId() const
{
    return automatenstr_->currentIndex() < 0 ? 0 : automatenstr_->currentData().toInt();
}
QString GameDialog::chosenMachineText() const { return automatenstr_->currentText(); }
void GameDialog::clearReferees() { refstr_->clear(); }
void GameDialog::addReferee(const QString& text, qint32 id) { refstr_->addItem(text, id); }
qint32 GameDialog::chosenRefereeId() const
{
    return !referees_ || refstr_->currentIndex() < 0 ? 0 : refstr_->currentData().toInt();
}

void GameDialog::colourLeader()
{
    // The legs left of the first gap count; a gap in front reads as 0.
    auto legs = [](const QString& shown) {
        const int gap = int(shown.indexOf(QLatin1Char('_')));
        QString t = gap <= 0 ? shown : shown.left(gap);
        t.replace(QLatin1Char('_'), QLatin1Char('0'));
        return t.toInt();
    };
    const int a = legs(resultText(1)), b = legs(resultText(2));
    for (int slot : {1, 2}) {
        const bool leads = slot == 1 ? a > b : b > a;
        QPalette p = player(slot)->palette();
        p.setColor(QPalette::WindowText, leads ? QColor(0xFF, 0, 0) : QColor(0, 0, 0xFF));
        player(slot)->setPalette(p);
    }
}

void GameDialog::markError(QLineEdit* field)
{
    setFieldColor(field, state().FieldColorError);
    field->setFocus();
}

void GameDialog::clearErrors()
{
    for (QLineEdit* e : {ergebnisx1_, ergebnisx2_, beginn_, ende_})
        setFieldColor(e, state().FieldColorNormal);
}

bool GameDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && watched == ergebnisx2_)
        colourLeader();
    // A held click on the dialog reaches neither a control nor the window
    // behind, which would take the focus from the result field.
    if (watched == watchedWindow_ && isVisible() && holdsClick(e)) {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (QRect(mapTo(window(), QPoint(0, 0)), size()).contains(at))
            return true;
    }
    return QGroupBox::eventFilter(watched, e);
}

}  // namespace kordavin::knockout

#include "moc_game_dialog.cpp"
