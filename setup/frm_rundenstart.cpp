/*
 * Builds the window that starts one tournament round: a warning that the draw can't be redone
 * afterwards, and a single start button. The constructor copies the tournament and round ids out
 * of the shared desk state, and the click handler works only with these copies. Placing the
 * warning and the button is left to one layout routine, which runs once the texts are translated
 * and again on every resize. A successful start ends in a rebuild of the desk, which also closes
 * this window.
 */
#include "frm_rundenstart.h"

#include "control_desk.h"
#include "setup_data.h"

#include "foundation/heading.h"
#include "foundation/module1.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin {

RoundStartWindow::RoundStartWindow(QWidget* parent) : KWindow(QStringLiteral("frmRundenstart"), parent)
{
    setWindowTitle(desk::windowCaption(QStringLiteral("frmRundenstart")));
    resize(twipsToPx(15240), twipsToPx(10650));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(pal);

    header_ = new QLabel(QStringLiteral("Header"), this);
    header_->setObjectName(QStringLiteral("ml_label(0)"));
    header_->setGeometry(twipsRect(720, 360, 9255, 435));
    QFont hf(QStringLiteral("Palatino Linotype"));
    hf.setPointSizeF(14.25);
    hf.setBold(true);
    hf.setItalic(true);
    header_->setFont(hf);
    header_->setStyleSheet(QStringLiteral("color: #404040;"));
    keepHeadingWhole(header_);
    header_->setAlignment(Qt::AlignCenter);

    auto* warnTitle = warnTitle_ = new QLabel(QStringLiteral("Achtung !!!  "), this);
    warnTitle->setObjectName(QStringLiteral("ml_label(1)"));
    warnTitle->setGeometry(twipsRect(720, 1320, 1575, 375));
    QFont wf(QStringLiteral("MS Sans Serif"));
    wf.setPointSizeF(12);
    wf.setBold(true);
    warnTitle->setFont(wf);
    warnTitle->setStyleSheet(QStringLiteral("color: #FF0000;"));

    auto* warnText = warnText_ = new QLabel(QStringLiteral("Nach starten einer Pokalanrunde kann keine neue Auslosung mehr "
                                               "durchgeführt werden. Spieler können jedoch noch nachgemeldet werden."),
                                this);
    warnText->setObjectName(QStringLiteral("ml_label(2)"));
    warnText->setGeometry(twipsRect(2280, 1320, 7695, 855));
    // Wrapping is also what makes heightForWidth() give a usable height in layOutWarning();
    // without it a QLabel returns -1.
    warnText->setWordWrap(true);
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    warnText->setFont(tf);

    start_ = new QPushButton(QStringLiteral("Pokalanrunde starten"), this);
    start_->setObjectName(QStringLiteral("check_pokalan"));
    start_->setGeometry(twipsRect(3600, 2160, 2535, 855));
    QFont bf(QStringLiteral("MS Sans Serif"));
    bf.setPointSizeF(9.75);
    start_->setFont(bf);
    start_->setStyleSheet(kordavin::redButtonStyle());
    start_->installEventFilter(this);
    connect(start_, &QPushButton::clicked, this, &RoundStartWindow::startClicked);

    // Load: beside the desk, texts, then the desk's caption as header.
    applyDeskPlacement(this, /*frameless*/ true);
    // Translation comes before layOutWarning(), which measures the final texts, and before the
    // header is set, so that the desk's caption is what stays in it.
    mod_language::TranslateForm(this);
    mod_language::TranslateButton(start_);
    header_->setText(state().desk.DeskCaption);
    // The round this window was opened for, whatever the desk selects later.
    pokalanId_ = state().desk.CurrentPokalanId.trimmed().toInt();
    // toInt() yields 0 for empty or non-numeric text, so an id of 0 means that nothing usable was
    // selected.
    rundenId_ = state().desk.CurrentRundenId.trimmed().toInt();
    layOutWarning();
}

void RoundStartWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutWarning();
}

void RoundStartWindow::layOutWarning()
{
    // A resize can call this before the labels exist. The title is created before the text, so one
    // check covers both.
    if (!warnText_)
        return;
    const QRect title = twipsRect(720, 1320, 1575, 375);
    warnTitle_->setGeometry(title.x(), title.y(), qMax(title.width(), warnTitle_->sizeHint().width()), title.height());
    const QRect text = twipsRect(2280, 1320, 7695, 855);
    const int margin = twipsToPx(360);
    int left = qMax(text.x(), warnTitle_->x() + warnTitle_->sizeHint().width());
    // Example in twips: with left at 2280, the text stays beside the title from a width of 5640
    // (2280 + 3000 + 360). Below that it moves to left 720, top 1695.
    int top = text.y();
    // Too narrow beside the title: the text goes below it.
    if (width() - margin - left < twipsToPx(3000)) {
        left = title.x();
        top = title.y() + title.height();
    }
    // Never wider than designed nor narrower than 3000 twips, even if the window then cuts it off.
    const int wide = qMax(twipsToPx(3000), qMin(text.width(), width() - margin - left));
    warnText_->setGeometry(left, top, wide, qMax(text.height(), warnText_->heightForWidth(wide)));
    // At its place below the warning, or as far left as the window's width
    // asks (not past the warning's start), so that it stays in view.
    const QRect start = twipsRect(3600, 2160, 2535, 855);
    const int x = qMax(qMin(left, title.x()), qMin(start.x(), width() - margin - start.width()));
    // The text is at least 855 twips high, so beside the title it ends at 2175 or lower and the
    // button starts at about 2235, not 2160.
    start_->move(x, qMax(start.y(), warnText_->y() + warnText_->height() + twipsToPx(60)));
}

void RoundStartWindow::startClicked()
{
    // On failure the window stays open and the desk is not rebuilt, so the user can try again.
    if (!setup::startRound(pokalanId_, rundenId_))
        return;  // the user has been told why
    // Closes this window (deleted after this handler) and builds the tree anew.
    DeskRebuild();
}

bool RoundStartWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Bold while the mouse is over the button. The event is still passed on, so the button's own
    // hover handling goes on working.
    if (watched == start_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) {
        QFont f = start_->font();
        f.setBold(e->type() == QEvent::Enter);
        start_->setFont(f);
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin

#include "moc_frm_rundenstart.cpp"
