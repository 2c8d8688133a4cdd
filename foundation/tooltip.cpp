/*
 * Shows a caption label under a registered control once the mouse has rested on it, and hides it
 * when the mouse leaves or the visible time runs out. Create must come before AddControl, which
 * ignores controls while there is no tip window. The event filter only notes the control and
 * starts the delay timer; timerEvent then builds the text, places the label and starts the hide
 * timer. Width, font and colours live in this object, so they outlast Destroy and apply to the
 * next label.
 */
#include "foundation/module1.h"
#include "tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QTimerEvent>
#include <algorithm>

namespace kordavin {

namespace {
// Out-of-range times are pulled to the nearer end: -5 becomes 0, 40000 becomes 32767.
int clampTime(int t) { return std::clamp(t, 0, clsToolTipDeluxe::kMaxTime); }
}  // namespace

clsToolTipDeluxe::clsToolTipDeluxe() = default;

clsToolTipDeluxe::~clsToolTipDeluxe() { Destroy(); }

void clsToolTipDeluxe::setMaxWidth(int lMaxWidth)
{
    maxWidth_ = lMaxWidth;
    applyLook();
}

void clsToolTipDeluxe::setVisibleTime(int lTime) { visibleTime_ = clampTime(lTime); }
void clsToolTipDeluxe::setDelayTime(int lTime) { delayTime_ = clampTime(lTime); }

void clsToolTipDeluxe::setToolTipTextColor(std::uint32_t lColor)
{
    text_ = kordavin::colorFromBgr(lColor);
    applyLook();
}

void clsToolTipDeluxe::setToolTipBackColor(std::uint32_t lColor)
{
    back_ = kordavin::colorFromBgr(lColor);
    applyLook();
}

void clsToolTipDeluxe::setFont(const std::optional<QFont>& objFont)
{
    if (!objFont)
        return;
    font_ = *objFont;
    applyLook();
}

void clsToolTipDeluxe::Create(QWidget* hwndParent, bool bAlwaysTip, bool bBalloonTip)
{
    // A second Create also drops the controls added so far; they have to be added again.
    Destroy();
    style_ = kStylePopupNoPrefix;
    if (bAlwaysTip)
        style_ |= kStyleAlwaysTip;
    if (bBalloonTip)
        style_ |= kStyleBalloon;
    parent_ = hwndParent;
    auto* tip = new QLabel(hwndParent, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(QStringLiteral("clsToolTipDeluxe"));
    tip->setTextFormat(Qt::RichText);
    tip->setWordWrap(true);
    tip->setMargin(6);
    tip->hide();
    tip_ = tip;
    applyLook();
}

void clsToolTipDeluxe::Destroy()
{
    // Only our own tip window is destroyed, and only once.
    if (delayTimer_)
        killTimer(delayTimer_);
    if (hideTimer_)
        killTimer(hideTimer_);
    delayTimer_ = hideTimer_ = 0;
    for (auto it = tools_.begin(); it != tools_.end(); ++it)
        if (it.key())
            it.key()->removeEventFilter(this);
    tools_.clear();
    // If the parent has already deleted the label, the QPointer is null and this delete does
    // nothing.
    delete tip_.data();
    tip_.clear();
}

void clsToolTipDeluxe::AddControl(QWidget* objControl, const QString& strCaption, bool bCenterToolTip)
{
    if (!objControl || !tip_)
        return;
    tools_.insert(objControl, Tool{strCaption, bCenterToolTip});
    objControl->installEventFilter(this);
    // The map is keyed by raw pointers, so a dying control must leave it before Destroy walks the
    // keys.
    connect(objControl, &QObject::destroyed, this,
            [this, objControl] { tools_.remove(objControl); });
}

void clsToolTipDeluxe::SetToolTipTitle(const QString& strTitle, int iTitleIcon)
{
    title_ = strTitle;
    titleIcon_ = iTitleIcon;
}

void clsToolTipDeluxe::applyLook()
{
    // Before Create the setters only store their values; Create calls this again to apply them.
    if (!tip_)
        return;
    tip_->setMaximumWidth(maxWidth_);
    tip_->setFont(font_);
    tip_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2;"
                                       " border: 1px solid %2; border-radius: 8px; }")
                            .arg(back_.name(), text_.name()));
}

bool clsToolTipDeluxe::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && tools_.contains(w)) {
        if (e->type() == QEvent::Enter) {
            pending_ = w;
            if (delayTimer_)
                killTimer(delayTimer_);
            delayTimer_ = startTimer(std::max(1, delayTime_));
        } else if (e->type() == QEvent::Leave) {
            // The delay timer runs on, but finds no pending control and shows nothing.
            pending_.clear();
            if (tip_)
                tip_->hide();
        }
    }
    return QObject::eventFilter(watched, e);
}

void clsToolTipDeluxe::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == delayTimer_) {
        // Qt timers repeat, so each is killed on its first tick.
        killTimer(delayTimer_);
        delayTimer_ = 0;
        if (!tip_ || !pending_ || !tools_.contains(pending_.data()))
            return;
        const Tool& t = tools_[pending_.data()];
        QString html;
        if (!title_.isEmpty())
            html = QStringLiteral("<b>%1</b><br>").arg(title_.toHtmlEscaped());
        // The label renders rich text; escaping makes a caption such as "a < b" appear literally.
        html += t.caption.toHtmlEscaped();
        tip_->setText(html);
        // The size must be settled before the centring below reads the width. A control 100 wide
        // has its centre at 49, so a tip 60 wide starts at 19.
        tip_->adjustSize();
        const QRect r = pending_->rect();
        QPoint at = pending_->mapToGlobal(t.center ? QPoint(r.center().x() - tip_->width() / 2, r.bottom())
                                                   : r.bottomLeft());
        tip_->move(at);
        tip_->show();
        // A countdown left from an earlier tip would hide this one too soon.
        if (hideTimer_)
            killTimer(hideTimer_);
        hideTimer_ = startTimer(std::max(1, visibleTime_));
    } else if (e->timerId() == hideTimer_) {
        killTimer(hideTimer_);
        hideTimer_ = 0;
        if (tip_)
            tip_->hide();
    }
}

}  // namespace kordavin

#include "moc_tooltip.cpp"
