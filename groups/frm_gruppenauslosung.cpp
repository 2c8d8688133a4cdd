/*
 * Builds two step windows for the round chosen on the desk: one sizes its groups and draws the
 * entrants into them, the other builds its schedule. Each constructor creates the parts, reads the
 * stored state of the round and then stacks the parts with layOutColumn, which runs again on a
 * resize. In the draw window CalculateGroupSizes turns the typed count into sizes and decides
 * whether the start button is enabled, and GroupDraw checks again with a fresh entrant count. Both
 * actions run in the same order: check, confirm, lock, work with a progress bar, then finishAction
 * on success or the controls unlocked on failure.
 */
#include "groups/frm_gruppenauslosung.h"

#include "foundation/module1.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "groups/group_window.h"
#include "masterdata/master_data_form.h"
#include "registration/list_support.h"
#include "setup/control_desk.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kordavin::groups {

namespace {

QLabel* plain(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 255)
{
    return registration::label(parent, name, text, left, top, width, height);
}

// The start control of a long action: red caption, bold under the mouse.
QPushButton* startControl(QWidget* parent, const QString& name, const QString& designed, HoverBold* hover)
{
    // Created at 0, 0: the place comes later from layOutColumn, so a window using this must put
    // the button in centred_ and stand it below something.
    auto* b = keyButton(parent, name, name, designed, 0, 0, 2535, 615);
    b->setStyleSheet(kordavin::redButtonStyle());
    hover->addButton(b);
    return b;
}

// Centred in the window, no wider than the window less a margin each side.
void centre(const QVector<QWidget*>& ws)
{
    // The first call stores the width a part was built with, and later calls start from that, not
    // from the current width; without it a part shrunk in a narrow window would stay small when
    // the window grows. At 15 twips to the pixel, a part of 617 pixels in a parent of 600 becomes
    // 568 wide at x 16, and in a parent of 800 it is 617 again at x 91. The vertical place is left
    // alone.
    for (QWidget* w : ws) {
        const QWidget* p = w->parentWidget();
        const int designed = w->property("designedWidth").isValid() ? w->property("designedWidth").toInt() : w->width();
        w->setProperty("designedWidth", designed);
        w->resize(qMin(designed, p->width() - twipsToPx(480)), w->height());
        w->move((p->width() - w->width()) / 2, w->y());
    }
}

// The labels ml_label(0..n-1) of a step window that runs a long action.
QVector<QLabel*> actionLabels(QWidget* w, const QStringList& designed)
{
    // The index in the returned list equals the number in the object name, and callers rely on
    // that when they address ml_[3] or ml_[4]. All labels start at top 0 and have to be moved by
    // the caller.
    QVector<QLabel*> ml;
    for (int i = 0; i < designed.size(); ++i) {
        auto* l = plain(w, QStringLiteral("ml_label(%1)").arg(i), designed[i], 720, 0, 9255, 300);
        l->setWordWrap(true);
        ml.append(l);
    }
    return ml;
}

// Hidden explicitly, so the label stays hidden when the window is first shown and appears only
// when an action calls show() on it.
void greenStatus(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(12);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #008000;"));
    l->setAlignment(Qt::AlignCenter);
    l->hide();
}

// Only the first label turns red; the second takes the same bold font but keeps its colour, and
// gets more height because its text wraps.
void warningPair(QLabel* a, QLabel* b)
{
    QFont f = a->font();
    f.setBold(true);
    a->setFont(f);
    a->setStyleSheet(QStringLiteral("color: #FF0000;"));
    b->setFont(f);
    a->setAlignment(Qt::AlignCenter);
    b->setAlignment(Qt::AlignCenter);
    b->resize(b->width(), twipsToPx(700));
}

// The heading, the warning and its text (where shown) and `next` (at
// `nextTop` twips or lower), each whole below the one above it: a heading or
// warning that breaks into more lines pushes the rest down.
void standBelowHeading(QLabel* heading, QLabel* warning, QLabel* text, QWidget* next, int nextTop)
{
    // At 15 twips to the pixel, a heading ending at 70 leaves the warning at its designed 80,
    // while one ending at 100 pushes it to 104. If the warning then ends at 122, the text starts
    // there instead of at 104.
    const int bottom = fitLines(heading);
    // isHidden() asks for the label's own state. isVisible() would be false for every label while
    // the window itself is not shown yet, and this layout already runs in the constructors. With
    // no warning, nextTop is not used: `next` moves up to 400 twips under the heading.
    if (warning->isHidden()) {
        next->move(next->x(), bottom + twipsToPx(400));
        return;
    }
    warning->move(warning->x(), qMax(twipsToPx(1200), bottom + twipsToPx(60)));
    text->move(text->x(), qMax(twipsToPx(1560), fitLines(warning)));
    next->move(next->x(), qMax(twipsToPx(nextTop), fitLines(text) + twipsToPx(60)));
}

// The progress bar and the running and finished labels below `above`.
void standProgressBelow(const QWidget* above, QWidget* progress, QLabel* running, QLabel* done)
{
    // The running and the finished label share one place, since finishAction hides the first as it
    // shows the second.
    progress->move(progress->x(), above->y() + above->height() + twipsToPx(300));
    running->move(running->x(), progress->y() + progress->height() + twipsToPx(200));
    done->move(done->x(), running->y());
}

// The end of a long action: finished label, the pause, the new desk.
void finishAction(QWidget* w, QLabel* running, QLabel* done)
{
    running->hide();
    done->show();
    // Paints the finished label at once; otherwise it might not be seen before the pause begins.
    // Both callers do nothing more with their window after the desk is rebuilt.
    w->repaint();
    wait::Pause(2000);
    DeskRebuild();
}

}  // namespace

// ================================================================ group draw

frmGruppenauslosung::frmGruppenauslosung(QWidget* parent) : KWindow(QStringLiteral("frmGruppenauslosung"), parent)
{
    setWindowTitle(QStringLiteral("Gruppenauslosung"));
    stepLook(this, 11000, 8600);
    round_ = RoundKey::fromDesk();
    hover_ = new HoverBold(this);
    hover_->addResetArea(this);

    auto* header = flowHeader(this, QStringLiteral("header"), 0, 360, 9255);
    header->setAlignment(Qt::AlignCenter);
    header->setWordWrap(true);
    header->resize(header->width(), twipsToPx(700));
    // The empty first entry keeps the numbering: the heading of this window is a label of its own,
    // yet index 1 must stay ml_label(1).
    ml_ = actionLabels(this, {QString(), QStringLiteral("Achtung !!!   Es wurde bereits eine Auslosung für diese Runde "
                                                        "durchgeführt"),
                              QStringLiteral("Wenn Sie die Auslosung starten, werden bestehende Spielpaarungen sowie "
                                             "ggf. eingegebene Ergebnisse  gelöscht und die Spieler neu zugeordnet."),
                              QStringLiteral("Auslosung läuft"), QStringLiteral("Auslosung abgeschlossen")});
    ml_[0]->hide();  // the window has labels 1 to 7
    ml_[1]->move(ml_[1]->x(), twipsToPx(1200));
    ml_[2]->move(ml_[2]->x(), twipsToPx(1560));
    warningPair(ml_[1], ml_[2]);
    greenStatus(ml_[3]);
    greenStatus(ml_[4]);

    frame6_ = new QGroupBox(QStringLiteral("Gruppenermittlung"), this);
    frame6_->setObjectName(QStringLiteral("Frame6"));
    frame6_->setGeometry(twipsRect(0, 2300, 6600, 3000));
    // Grows the list from five to eight entries; the new ones are null until the next lines fill
    // them. These three labels are children of the frame, so their positions count from its corner
    // and they move with it.
    ml_.resize(8);
    ml_[5] = plain(frame6_, QStringLiteral("ml_label(5)"), QStringLiteral("Anzahl Spieler:"), 240, 420, 1800);
    ml_[6] = plain(frame6_, QStringLiteral("ml_label(6)"), QStringLiteral("Anzahl Gruppen:"), 240, 840, 1800);
    ml_[7] = plain(frame6_, QStringLiteral("ml_label(7)"), QStringLiteral("Ergebnis:"), 240, 1440, 1800);
    anzspl_ = plain(frame6_, QStringLiteral("anzspl"), QStringLiteral("00"), 2160, 420, 600);
    gruppen_ = new QLineEdit(QStringLiteral("00"), frame6_);
    gruppen_->setObjectName(QStringLiteral("gruppen"));
    gruppen_->setGeometry(twipsRect(2160, 800, 600, 315));
    gruppen_->setMaxLength(3);
    calc_ = registration::button(frame6_, QStringLiteral("cmd_calc"), QStringLiteral("Berechnen <Enter>"), 3000, 780,
                                 2200, 360);
    hover_->addButton(calc_);
    hover_->addResetArea(frame6_);
    // Two result rows, 330 twips apart at 1440 and 1770: the second is needed only when the groups
    // come out in two different sizes.
    for (int i = 0; i < 2; ++i) {
        const int top = 1440 + i * 330;
        anzgrp_[i] = plain(frame6_, QStringLiteral("anzgrp1(%1)").arg(i), QStringLiteral("00"), 2160, top, 400);
        txtgrp_[i] = plain(frame6_, QStringLiteral("txtgrp1(%1)").arg(i), QStringLiteral("Gruppen a"), 2600, top, 1500);
        anzspl1_[i] = plain(frame6_, QStringLiteral("anzspl1(%1)").arg(i), QStringLiteral("0"), 4140, top, 400);
        txtspl_[i] = plain(frame6_, QStringLiteral("txtspl1(%1)").arg(i), QStringLiteral("Spieler"), 4580, top, 1700);
    }
    errmsg_ = plain(frame6_, QStringLiteral("errmsg"),
                    QStringLiteral("Einstellung Gruppen und Anzahl Spieler ungültig ! Max 8 Spieler je Gruppe erlaubt !"),
                    240, 2180, 6120, 600);
    errmsg_->setWordWrap(true);
    errmsg_->setStyleSheet(QStringLiteral("color: #FF0000;"));
    errmsg_->hide();

    check_ = startControl(this, QStringLiteral("check_auslosung"), QStringLiteral("Auslosung starten"), hover_);
    progress_ = new ProgressBox(this);
    progress_->setObjectName(QStringLiteral("picProgress"));
    progress_->resize(twipsToPx(6000), twipsToPx(375));
    progress_->hide();

    // ---- load
    applyDeskPlacement(this, true);
    header->setText(state().desk.DeskCaption);
    header_ = header;
    // Only direct children of the window belong here, as each is centred in its parent; what lies
    // inside the frame keeps its designed place.
    centred_ = {header, ml_[1], ml_[2], ml_[3], ml_[4], progress_, check_, frame6_};
    ml_[1]->hide();
    ml_[2]->hide();
    if (hasDraw(round_)) {
        ml_[1]->show();
        ml_[2]->show();
    }

    const RoundSettings s = readRoundSettings(round_);
    // A stored count below 1 is shown as 1, the least the count message allows.
    gruppen_->setText(QString::number(qMax(1, s.gruppen)));
    mod_language::TranslateForm(this);
    QString t = txtgrp_[0]->text();
    mod_language::GetButtonText(t, QStringLiteral("frmGruppenauslosungtxtgrp1"));
    txtgrp_[0]->setText(t);
    txtgrp_[1]->setText(t);
    t = txtspl_[0]->text();
    mod_language::GetButtonText(t, QStringLiteral("frmGruppenauslosungtxtspl1"));
    txtspl_[0]->setText(t);
    txtspl_[1]->setText(t);
    // One label shows two different messages, so the designed text is kept here before the first
    // CalculateGroupSizes can overwrite it.
    errTooLarge_ = errmsg_->text();
    mod_language::GetButtonText(errTooLarge_, QStringLiteral("frmGruppenauslosungerrmsg"));
    // The %1 stays in the stored text and is filled with the current upper limit each time the
    // message is shown.
    errCount_ = mod_language::text(QStringLiteral("frmGruppenauslosungerrzahl"),
                                   QStringLiteral("Anzahl Gruppen ungültig ! Erlaubt ist eine ganze Zahl von 1 bis %1."));
    calc_->setText(mod_language::text(QStringLiteral("frmGruppenauslosungcmd_calc"), calc_->text()));
    frame6_->setTitle(mod_language::text(QStringLiteral("Frame6"), frame6_->title()));
    registration::boldFrameTitle(frame6_);

    // Has to be read before the first CalculateGroupSizes below, which checks the count against
    // it.
    entrants_ = registration::entrantCount(round_);
    anzspl_->setText(QString::number(entrants_));

    connect(calc_, &QPushButton::clicked, this, &frmGruppenauslosung::CalculateGroupSizes);
    connect(check_, &QPushButton::clicked, this, &frmGruppenauslosung::GroupDraw);
    // Enter (13) calculates the sizes, as the button's caption promises; it does not start the
    // draw. Any other key gives false.
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) {
        if (code != 13)
            return false;
        CalculateGroupSizes();
        return true;
    });
    gruppen_->installEventFilter(this);
    CalculateGroupSizes();
    layOutColumn();
}

void frmGruppenauslosung::layOutColumn()
{
    // Widths come first: they decide where a heading or warning breaks, and so the heights the
    // stacking below works with.
    centre(centred_);
    standBelowHeading(header_, ml_[1], ml_[2], frame6_, 2300);
    check_->move(check_->x(), frame6_->y() + frame6_->height() + twipsToPx(200));
    standProgressBelow(check_, progress_, ml_[3], ml_[4]);
}

bool frmGruppenauslosung::eventFilter(QObject* watched, QEvent* e)
{
    // Entering the count selects its first two characters, so typing replaces them.
    if (watched == gruppen_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, gruppen_, [g = gruppen_] { g->setSelection(0, 2); });
    // The event still goes on to the field. The selection waits for the next turn of the event
    // loop, so the field's own focus handling cannot undo it.
    return KWindow::eventFilter(watched, e);
}

void frmGruppenauslosung::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutColumn();
}

QString frmGruppenauslosung::sizeRow(int i) const
{
    // Read from the labels as they stand. A hidden second row still holds the words of an earlier
    // calculation, so ask sizeRowVisible first.
    return anzgrp_[i]->text() + QLatin1Char(' ') + txtgrp_[i]->text() + QLatin1Char(' ') + anzspl1_[i]->text() +
           QLatin1Char(' ') + txtspl_[i]->text();
}

// The four labels of a row are shown and hidden together, so the first one speaks for the row.
bool frmGruppenauslosung::sizeRowVisible(int i) const { return !anzgrp_[i]->isHidden(); }

void frmGruppenauslosung::CalculateGroupSizes()
{
    // Starts from the unlocked state and locks again only on a bad result. This also releases what
    // GroupDraw disabled when a draw did not succeed.
    frame6_->setEnabled(true);
    check_->setEnabled(true);
    for (QLabel* l : {anzgrp_[1], txtgrp_[1], anzspl1_[1], txtspl_[1]})
        l->hide();
    errmsg_->hide();
    gruppen_->selectAll();
    const auto g = parseGroupCount(gruppen_->text(), entrants_);
    // An unusable count locks the start button, and the first row keeps the sizes calculated last.
    // With no entrants the message names 1 as the upper limit, not 0.
    if (!g) {
        errmsg_->setText(errCount_.arg(qMax(entrants_, 1)));
        errmsg_->show();
        check_->setEnabled(false);
        return;
    }
    const GroupSizes s = computeGroupSizes(entrants_, *g);
    // "1 Gruppe a 5 Spieler", "3 groups of 1 player": each word as its count asks.
    const auto row = [this](int i, int groups, int players) {
        anzgrp_[i]->setText(QString::number(groups));
        txtgrp_[i]->setText(mod_language::countText(QStringLiteral("frmGruppenauslosungtxtgrp1"), groups,
                                                    QStringLiteral("Gruppen a"), QStringLiteral("Gruppe a")));
        anzspl1_[i]->setText(QString::number(players));
        txtspl_[i]->setText(mod_language::countText(QStringLiteral("frmGruppenauslosungtxtspl1"), players,
                                                    QStringLiteral("Spieler"), QStringLiteral("Spieler")));
    };
    row(0, s.first.groups, s.first.players);
    if (s.second) {
        row(1, s.second->groups, s.second->players);
        for (QLabel* l : {anzgrp_[1], txtgrp_[1], anzspl1_[1], txtspl_[1]})
            l->show();
    }
    // The rows stay visible beside the message, so the user sees which size is over the limit and
    // can raise the number of groups.
    if (s.tooLarge) {
        errmsg_->setText(errTooLarge_);
        errmsg_->show();
        check_->setEnabled(false);
    }
}

void frmGruppenauslosung::GroupDraw()
{
    // Entrants may have been registered or withdrawn since the window opened.
    entrants_ = registration::entrantCount(round_);
    anzspl_->setText(QString::number(entrants_));
    const auto g = parseGroupCount(gruppen_->text(), entrants_);
    // The count has been parsed, but is judged only after the two checks that no other count could
    // satisfy: a missing settings record and too many entrants.
    if (!readRoundSettings(round_).found) {
        registration::warn(this, state().texts.MsgNoRecord);
        return;
    }
    // Exactly twice the capacity still passes: with a capacity of 64, 128 entrants are accepted
    // and 129 refused.
    if (registration::entrantCount(round_) > 2 * state().FieldCapacity) {
        registration::warn(this, state().texts.MsgPlayerCnt);
        return;
    }
    // CalculateGroupSizes reads the same field, so it shows the message that fits the refusal.
    // Past this point g holds a value, which the draw below dereferences.
    if (!g || computeGroupSizes(entrants_, *g).tooLarge) {
        CalculateGroupSizes();
        gruppen_->setFocus();
        gruppen_->selectAll();
        return;
    }
    // Asked last, so the user never agrees to discard results for a draw that the checks above
    // would refuse.
    if (!confirmDiscardingResults(this, round_))
        return;
    // Stays locked after a successful draw too; only the failure path below unlocks it, through
    // CalculateGroupSizes.
    frame6_->setEnabled(false);
    check_->setEnabled(false);
    ml_[3]->show();
    progress_->show();
    repaint();  // the running label shows before the work starts
    const DrawResult r = groupDraw(round_, *g, [this](qint64 done, qint64 total) {
        ShowProgress(progress_, done, 1, total, true);
    });
    // Only too many entrants is reported here; any other failure just puts the window back so that
    // the draw can be started again.
    if (r.outcome != DrawOutcome::Done) {
        if (r.outcome == DrawOutcome::TooManyEntrants)
            registration::warn(this, state().texts.MsgPlayerCnt);
        ml_[3]->hide();
        progress_->hide();
        CalculateGroupSizes();
        return;
    }
    // One of one fills the bar, whatever step the draw reported last.
    ShowProgress(progress_, 1, 1, 1, true);
    finishAction(this, ml_[3], ml_[4]);
}

// ================================================================ schedule

frmRRErstellung::frmRRErstellung(QWidget* parent) : KWindow(QStringLiteral("frmRRErstellung"), parent)
{
    setWindowTitle(desk::windowCaption(QStringLiteral("frmRRErstellung")));
    stepLook(this, 11000, 6000);
    round_ = RoundKey::fromDesk();
    hover_ = new HoverBold(this);
    hover_->addResetArea(this);
    ml_ = actionLabels(this, {QStringLiteral("Header"),
                              QStringLiteral("Achtung !!!   Es wurde bereits eine Auslosung für diese Runde "
                                             "durchgeführt"),
                              QStringLiteral("Wenn Sie die Auslosung starten, werden bestehende Spielpaarungen sowie "
                                             "ggf. eingegebene Ergebnisse  gelöscht und die Spieler neu zugeordnet."),
                              QStringLiteral("Auslosung läuft"), QStringLiteral("Auslosung abgeschlossen")});
    // The plain label is replaced by a heading made with flowHeader under the same name and index,
    // so label(0) and the layout find the heading there.
    delete ml_[0];
    ml_[0] = flowHeader(this, QStringLiteral("ml_label(0)"), 720, 360, 9255, 700);
    ml_[0]->setAlignment(Qt::AlignCenter);
    ml_[0]->setWordWrap(true);
    ml_[1]->move(ml_[1]->x(), twipsToPx(1200));
    ml_[2]->move(ml_[2]->x(), twipsToPx(1560));
    warningPair(ml_[1], ml_[2]);
    greenStatus(ml_[3]);
    greenStatus(ml_[4]);
    check_ = startControl(this, QStringLiteral("check_erstellung"), QStringLiteral("Erstellung starten"), hover_);
    check_->move(0, twipsToPx(2400));
    progress_ = new ProgressBox(this);
    progress_->setObjectName(QStringLiteral("picProgress"));
    progress_->resize(twipsToPx(6000), twipsToPx(375));
    progress_->hide();

    // ---- load
    applyDeskPlacement(this, true);
    centred_ = {ml_[0], ml_[4], ml_[3], progress_, check_, ml_[1], ml_[2]};
    ml_[1]->hide();
    ml_[2]->hide();
    // Asks for an existing schedule, not for a draw: a round that is drawn but has no schedule yet
    // opens without the warning.
    if (hasSchedule(round_)) {
        ml_[1]->show();
        ml_[2]->show();
    }
    mod_language::TranslateForm(this);
    // Set after TranslateForm, so the translation cannot replace the desk's caption, and before
    // the layout, which measures the lines it takes.
    ml_[0]->setText(state().desk.DeskCaption);
    connect(check_, &QPushButton::clicked, this, &frmRRErstellung::RoundRobinSchedule);
    layOutColumn();
}

void frmRRErstellung::layOutColumn()
{
    centre(centred_);
    // With no frame in this window, the start button itself follows the warning, at 2400 twips or
    // lower.
    standBelowHeading(ml_[0], ml_[1], ml_[2], check_, 2400);
    standProgressBelow(check_, progress_, ml_[3], ml_[4]);
}

void frmRRErstellung::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutColumn();
}

void frmRRErstellung::RoundRobinSchedule()
{
    if (!readRoundSettings(round_).found) {
        registration::warn(this, state().texts.MsgNoRecord);
        return;
    }
    if (!confirmDiscardingResults(this, round_))
        return;
    // Prevents a second start while the schedule is being built. It is enabled again only if the
    // build fails.
    check_->setEnabled(false);
    ml_[3]->show();
    progress_->show();
    repaint();
    const ScheduleResult r = buildSchedule(round_, [this](qint64 done, qint64 total) {
        ShowProgress(progress_, done, 1, total, true);
    });
    // No message is given here; the window returns to its state before the start.
    if (!r.ok) {
        ml_[3]->hide();
        progress_->hide();
        check_->setEnabled(true);
        return;
    }
    ShowProgress(progress_, 1, 1, 1, true);
    // A schedule can succeed and still carry a warning. It is shown before finishAction, while
    // this window is still the one in use; an empty text means there is nothing to tell.
    const QString warning = scheduleWarning(r);
    if (!warning.isEmpty())
        registration::warn(this, warning);
    finishAction(this, ml_[3], ml_[4]);
}

}  // namespace kordavin::groups

#include "moc_frm_gruppenauslosung.cpp"
