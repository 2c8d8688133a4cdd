#include "frmsplash.h"

#include "frame.h"
#include "foundation/fonts.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <cmath>

#ifndef KORDAVIN_VERSION_MAJOR
#define KORDAVIN_VERSION_MAJOR 1
#define KORDAVIN_VERSION_MINOR 0
#define KORDAVIN_VERSION_PATCH 0
#endif

namespace kordavin {

frmSplash::frmSplash() : KWindow(QStringLiteral("frmSplash"))
{
    setProperty("kordavinTopLevel", true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(twipsRect(120, 0, 8175, 4215));
    frame1_->setMouseTracking(true);
    frame1_->installEventFilter(this);

    // a picture of our own behind the texts
    auto* art = new QLabel(frame1_);
    art->setObjectName(QStringLiteral("Image1"));
    art->setGeometry(frame1_->rect());
    art->setPixmap(frame::SharedBackground(frame1_->size(), false));
    art->setAttribute(Qt::WA_TransparentForMouseEvents);

    aaa_ = new QLabel(QStringLiteral("Kordavin"), frame1_);
    aaa_->setObjectName(QStringLiteral("aaa"));
    aaa_->setFont(fonts::font(QStringLiteral("Verdana"), 18, true, true));
    aaa_->move(twipsToPx(240), twipsToPx(360));
    aaa_->adjustSize();

    lblVersion_ = new QLabel(frame1_);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setFont(fonts::font(QStringLiteral("Arial"), 12, true));
    lblVersion_->move(twipsToPx(840), twipsToPx(1200));

    lblIntro_ = new QLabel(QStringLiteral("Skip Intro"), frame1_);
    lblIntro_->setObjectName(QStringLiteral("lblIntro"));
    lblIntro_->setGeometry(twipsRect(6840, 3720, 975, 255));
    lblIntro_->setAlignment(Qt::AlignCenter);
    lblIntro_->setFrameShape(QFrame::Box);
    lblIntro_->setCursor(Qt::PointingHandCursor);
    lblIntro_->setMouseTracking(true);
    lblIntro_->installEventFilter(this);
    for (QLabel* l : {aaa_, lblVersion_, lblIntro_}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }

    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &frmSplash::checkWait);
}

QString frmSplash::versionText()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(KORDAVIN_VERSION_MAJOR)
        .arg(KORDAVIN_VERSION_MINOR)
        .arg(KORDAVIN_VERSION_PATCH);
}

int frmSplash::secondsOfDay()
{
    return int(std::lround(Clock::now().time().msecsSinceStartOfDay() / 1000.0));
}

bool frmSplash::waitOver(int startSeconds, int nowSeconds)
{
    int elapsed = nowSeconds - startSeconds;
    if (elapsed < 0)
        elapsed += 86400;  // the wait went past midnight
    return elapsed > 8;
}

bool frmSplash::Form_Load()
{
    // 1: the first connection
    if (!Module1::OpenDatabase())
        return false;
    // 2: height of the frame plus 100 twips, inner width 8400
    resize(twipsToPx(8400), twipsToPx(4215 + 100));
    // 3, 4
    state().FieldCapacity = 64;
    lblVersion_->setText(versionText());
    lblVersion_->adjustSize();
    // 5: centred on the screen
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    // 6: the wait runs while events flow
    start_ = secondsOfDay();
    timer_->start();
    return true;
}

void frmSplash::checkWait()
{
    if (finished_)
        return;
    if (waitOver(start_, secondsOfDay()))
        lblIntro_Click();
}

void frmSplash::lblIntro_Click()
{
    if (finished_)
        return;  // the main window is shown once
    finished_ = true;
    timer_->stop();
    // 7, 8
    frame::loadMainWindow();
    close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lblIntro_) {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
            QFont f = lblIntro_->font();
            f.setBold(true);
            lblIntro_->setFont(f);
            // A move over the label must not reach the frame beneath it,
            // which would make the label normal again.
            return e->type() == QEvent::MouseMove;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            lblIntro_Click();
            return true;
        }
    } else if (watched == frame1_ && e->type() == QEvent::MouseMove) {
        QFont f = lblIntro_->font();
        f.setBold(false);
        lblIntro_->setFont(f);
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin
