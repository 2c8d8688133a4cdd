/*
 * Draws the shared background over the whole page and sets two flag labels on it. The labels'
 * mouse releases come in through the event filter, which passes them to the click handlers, and
 * these start the language switch with this page as the caller. A switch that goes through closes
 * the page along with the main window it belongs to.
 */
#include "frmlanguage.h"

#include "frame.h"
#include "foundation/twips.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace kordavin {

frmLanguage::frmLanguage() : KWindow(QStringLiteral("frmLanguage"))
{
    setWindowTitle(QString());
    setGeometry(twipsRect(60, 345, 8805, 9405));
    setWindowState(Qt::WindowMaximized);

    auto flag = [this](const QString& name, const QPixmap& pm, const QRect& r, const QString& tip) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setPixmap(pm);
        l->setScaledContents(true);
        l->setToolTip(tip);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QLabel { border: 1px solid rgba(255,255,255,140); }"));
        // A QLabel has no click signal, so the page watches the label's events instead.
        l->installEventFilter(this);
        return l;
    };
    // The flags are painted at twice the label's size, and the scaled contents fit them to the
    // label.
    const QRect r1 = twipsRect(360, 120, 435, 270);
    const QRect r2 = twipsRect(960, 120, 435, 255);
    image1_ = flag(QStringLiteral("Image1"), frame::germanFlag(r1.size() * 2), r1,
                   QStringLiteral("Deutsche Version"));
    image2_ = flag(QStringLiteral("Image2"), frame::britishFlag(r2.size() * 2), r2,
                   QStringLiteral("English Version"));
    // The pointer shown over the flags; the picture itself stays hidden.
    iconImage0_ = new QLabel(this);
    iconImage0_->setObjectName(QStringLiteral("IconImage(0)"));
    iconImage0_->setGeometry(twipsRect(1920, 120, 480, 480));
    iconImage0_->hide();
}

// Where the switch is refused, nothing is closed and the page stays as it is.
void frmLanguage::Image1_Click() { frame::SwitchLanguage(1, this); }
void frmLanguage::Image2_Click() { frame::SwitchLanguage(2, this); }

void frmLanguage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), frame::SharedBackground(size()));
}

bool frmLanguage::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // The reload closes this page while the handler still runs, so nothing of the page is used
        // after the call.
        if (watched == image1_) {
            Image1_Click();
            return true;
        }
        if (watched == image2_) {
            Image2_Click();
            return true;
        }
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin

#include "moc_frmlanguage.cpp"
