/*
 * Runs the draw of one knock-out round from a window beside the desk and then has the desk
 * rebuilt. The constructor takes the round from the desk's selection, builds the controls and sets
 * drawn_ from the rows already stored in T_KOSchema; drawn_ decides whether the warnings show and
 * which of two arrangements layOut uses. A click asks first if results would be lost, then hands
 * over to knockout::drawRound, which reports back through the progress bar. A failed draw puts the
 * window back as it was; a finished one shows its closing text.
 */
#include "frm_koauslosung.h"

#include "draw.h"

#include "foundation/module1.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/control_desk.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace kordavin {

namespace {

// Sizes go through setPointSizeF because the window uses fractions such as 9.75, which the
// whole-number setPointSize cannot take.
QFont sansFont(qreal points, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

KnockoutDrawWindow::KnockoutDrawWindow(QWidget* parent) : KWindow(QStringLiteral("frmKOAuslosung"), parent)
{
    setWindowTitle(QStringLiteral("Gruppenauslosung"));
    resize(twipsToPx(11640), twipsToPx(6000));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(pal);

    // The round is the one the desk named when the window opened.
    const DeskSelection& sel = state().desk;
    pokalanId_ = sel.CurrentPokalanId.toInt();
    rundenId_ = sel.CurrentRundenId.toInt();

    header_ = new QLabel(sel.DeskCaption, this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setGeometry(twipsRect(960, 360, 9735, 435));
    QFont hf(QStringLiteral("Palatino Linotype"));
    hf.setPointSizeF(14.25);
    hf.setBold(true);
    hf.setItalic(true);
    header_->setFont(hf);
    header_->setStyleSheet(QStringLiteral("color: #404040;"));
    header_->setWordWrap(true);

    // Places and sizes in twips. They hold only until layOut runs, which centres each control and
    // carries its own copy of the widths, heights and tops, so a change of size must be made in
    // both.
    struct Designed {
        int left, top, width, height;
        qreal points;
        const char* colour;
        const char* text;
    };
    // Entry 0 stays empty so that the index matches both the number in ml_label(1) to ml_label(4)
    // and the place in labels_, whose element 0 remains null.
    static const Designed designed[5] = {
        {},
        {420, 1320, 10800, 375, 12, "#FF0000",
         "Achtung !!!   Es wurde bereits eine Auslosung für diese Runde durchgeführt"},
        {960, 1680, 9255, 855, 9.75, "#000000",
         "Wenn Sie die Auslosung starten, werden bestehende Spielpaarungen sowie ggf. eingegebene Ergebnisse  "
         "gelöscht und die Spieler neu zugeordnet."},
        {2640, 3840, 3615, 255, 9.75, "#008000", "Auslosung läuft"},
        {720, 3840, 7575, 255, 9.75, "#008000", "Auslosung abgeschlossen"},
    };
    for (int i = 1; i <= 4; ++i) {
        const Designed& d = designed[i];
        auto* l = new QLabel(QString::fromUtf8(d.text), this);
        l->setObjectName(QStringLiteral("ml_label(%1)").arg(i));
        l->setGeometry(twipsRect(d.left, d.top, d.width, d.height));
        l->setFont(sansFont(d.points, true));
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(d.colour)));
        l->setWordWrap(i <= 2);
        labels_[i] = l;
    }
    for (QLabel* l : {header_, labels_[1], labels_[2], labels_[3], labels_[4]})
        l->setAlignment(Qt::AlignCenter);

    button_ = new QPushButton(QStringLiteral("Auslosung starten"), this);
    button_->setObjectName(QStringLiteral("check_auslosung"));
    button_->setGeometry(twipsRect(3240, 2760, 2535, 855));
    button_->setFont(sansFont(9.75, false));
    button_->setStyleSheet(kordavin::redButtonStyle());
    button_->installEventFilter(this);
    connect(button_, &QPushButton::clicked, this, &KnockoutDrawWindow::drawClicked);

    progress_ = new ProgressBox(this);
    progress_->setObjectName(QStringLiteral("picProgress"));
    progress_->setGeometry(twipsRect(2160, 4200, 4935, 255));

    // Load: beside the desk; the warning only for a round that is drawn.
    applyDeskPlacement(this, /*frameless*/ true);
    labels_[3]->hide();
    labels_[4]->hide();
    progress_->hide();
    // Counted once, at opening: a later successful draw does not change drawn_, so the arrangement
    // stays the same while the window is open.
    drawn_ = kdb::Db::scalar(QStringLiteral("select count(*) from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ?"),
                             {pokalanId_, rundenId_}, 0)
                 .toInt() > 0;
    labels_[1]->setVisible(drawn_);
    labels_[2]->setVisible(drawn_);
    // Without a warning the button moves up under the header (layOut).
    mod_language::TranslateForm(this);
    mod_language::TranslateButton(button_);
    // Comes last because it needs drawn_, and because the wrapped height of a label depends on its
    // translated text.
    layOut();
}

void KnockoutDrawWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOut();
}

void KnockoutDrawWindow::layOut()
{
    // Centred; in a window narrower than the design the warnings wrap and
    // push what follows down, so that nothing overlaps or is cut off.
    const int room = qMax(50, width() - twipsToPx(240));
    // Takes its top in pixels but the designed sizes in twips, and returns the bottom edge in
    // pixels, from which the next row is placed.
    auto place = [&](QWidget* w, int designedWidth, int top, int designedHeight) {
        const int wide = qMin(twipsToPx(designedWidth), room);
        int high = twipsToPx(designedHeight);
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap())
            high = qMax(high, l->heightForWidth(wide));
        w->setGeometry((width() - wide) / 2, top, wide, high);
        return top + high;
    };
    int below = place(header_, 9735, twipsToPx(360), 435);
    // Each row keeps its designed top unless the one above reaches further down. If no text
    // outgrows its designed height, the first warning runs from 1320 to 1695 twips, so the second
    // starts at 1695 instead of 1680 and ends at 2550; the button stays at 2760.
    if (drawn_) {
        below = place(labels_[1], 10800, qMax(twipsToPx(1320), below), 375);
        below = place(labels_[2], 9255, qMax(twipsToPx(1680), below), 855);
        below = place(button_, 2535, qMax(twipsToPx(2760), below + twipsToPx(150)), 855);
        below = qMax(twipsToPx(3840), below + twipsToPx(225));
    } else {
        below = place(button_, 2535, below + twipsToPx(400), 855) + twipsToPx(400);
    }
    // Both status texts get the same top, since drawClicked hides the first before it shows the
    // second.
    place(labels_[3], 3615, below, 255);
    below = place(labels_[4], 7575, below, 255);
    place(progress_, 4935, below + twipsToPx(drawn_ ? 105 : 300), 255);
}

void KnockoutDrawWindow::drawClicked()
{
    if (running_)
        return;
    // Games played or begun are lost by a new draw: only a Yes draws again.
    const int played = knockout::playedGameCount(pokalanId_, rundenId_);
    if (played < 0)
        return;  // the database layer has shown why
    if (played > 0) {
        PromptRequest ask;
        ask.kind = PromptRequest::Kind::Question;
        ask.owner = this;
        ask.icon = PromptIcon::Warning;
        ask.text = mod_language::countText(QStringLiteral("msgboxauslosungergebnisse"), played,
                                           QStringLiteral("Für diese Runde sind bereits %1 Spiele gespielt oder "
                                                          "begonnen. Eine neue Auslosung löscht ihre Ergebnisse. "
                                                          "Trotzdem neu auslosen?"),
                                           QStringLiteral("Für diese Runde ist bereits %1 Spiel gespielt oder "
                                                          "begonnen. Eine neue Auslosung löscht sein Ergebnis. "
                                                          "Trotzdem neu auslosen?"))
                       .arg(played);
        // Only answer 1 goes on; with 2 preset, confirming without choosing keeps the existing
        // draw.
        ask.defaultAnswer = 2;
        if (Prompt::ask(ask).toInt() != 1)
            return;
    }
    // Set before the draw starts, so that a click handled while it runs returns at the top.
    running_ = true;
    button_->setEnabled(false);
    labels_[3]->show();
    progress_->clear();
    progress_->show();
    // The last argument is the count the user has just agreed to lose, or 0 when there was nothing
    // to ask.
    const knockout::DrawResult r = knockout::drawRound(
        pokalanId_, rundenId_,
        [this](qint64 value, qint64 start, qint64 total) { ShowProgress(progress_, value, start, total, true); },
        played);
    if (!r.ok) {
        // Nothing has changed: the round can be drawn again.
        labels_[3]->hide();
        progress_->hide();
        button_->setEnabled(true);
        running_ = false;
        if (!r.reported)
            Prompt::message(this, r.message, PromptIcon::Warning);
        return;
    }
    // From here running_ stays true and the button disabled, so a window that has drawn
    // successfully cannot draw again.
    labels_[3]->hide();
    labels_[4]->show();
    // Paints at once instead of waiting for the event loop, so that the closing text is visible
    // before the pause and the rebuild.
    repaint();
    // A round with its own group count keeps the window open.
    if (r.explicitGroups)
        return;
    wait::Pause(2000);
    // Closes this window (deleted after this handler) and builds the tree anew.
    DeskRebuild();
}

// Shows the button in bold while the mouse is over it. The event is still passed on to the base
// class, so the button's own handling is not cut off.
bool KnockoutDrawWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == button_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
        QFont f = button_->font();
        f.setBold(e->type() == QEvent::Enter);
        button_->setFont(f);
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin

#include "moc_frm_koauslosung.cpp"
