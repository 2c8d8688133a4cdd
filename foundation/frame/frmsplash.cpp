#include "frmsplash.h"

#include "frame.h"
#include "foundation/fonts.h"
#include "foundation/module1.h"
#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cmath>

#ifndef KORDAVIN_VERSION_MAJOR
#define KORDAVIN_VERSION_MAJOR 1
#define KORDAVIN_VERSION_MINOR 0
#define KORDAVIN_VERSION_PATCH 0
#endif

namespace kordavin {

namespace {

std::function<bool()>& opener()
{
    static std::function<bool()> f;
    return f;
}

// How often the open lets the window repaint while its bar moves (a new
// stage shows at once), and while nothing it shows changes.
constexpr qint64 kRepaintMs = 40;
constexpr qint64 kIdleMs = 100;

}  // namespace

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
    // What the open does where it takes a while, and how far it has come:
    // below the version, beside the board of the picture, on the line of
    // "Skip Intro", which comes once the file is open.
    lblStatus_ = new QLabel(frame1_);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setGeometry(twipsRect(240, 1650, 4050, 1950));
    lblStatus_->setWordWrap(true);
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblStatus_->hide();
    progress_ = new ProgressBox(frame1_);
    progress_->setObjectName(QStringLiteral("prgOpen"));
    progress_->setGeometry(twipsRect(240, 3720, 4050, 255));
    progress_->hide();
    for (QLabel* l : {aaa_, lblVersion_, lblIntro_, lblStatus_}) {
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

frmSplash* frmSplash::start(bool* closed)
{
    auto* w = new frmSplash();
    w->setAttribute(Qt::WA_DeleteOnClose);
    const bool loaded = w->Form_Load();
    if (closed)
        *closed = w->closedWhileOpening();
    if (!loaded) {
        delete w;
        return nullptr;
    }
    return w;
}

void frmSplash::setOpener(std::function<bool()> f) { opener() = std::move(f); }

QString frmSplash::stageText(kdb::OpenStage stage, int language)
{
    // The file's texts cannot be read before it is open: the program's own,
    // in the language of the file's settings where they could be read.
    QString german, english;
    switch (stage) {
    case kdb::OpenStage::Waiting:
        german = kdb::waitingText(1);
        english = kdb::waitingText(2);
        break;
    case kdb::OpenStage::Upgrading:
        german = QStringLiteral("Die Datenbank wird auf den Stand dieser Version gebracht …");
        english = QStringLiteral("The database is being brought up to date for this version …");
        break;
    case kdb::OpenStage::BringingInStep:
        german = QStringLiteral("Platzierungen und Punkte werden an die Spiele angeglichen …");
        english = QStringLiteral("Placings and points are being brought in line with the games …");
        break;
    }
    if (language == 1)
        return german;
    if (language == 2)
        return english;
    return german + QLatin1Char('\n') + english;
}

void frmSplash::paintNow()
{
    show();
    // The window system puts the window on the screen in a moment (on a
    // desktop the window manager frames it first); a second at the most.
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!windowHandle() || !windowHandle()->isExposed())
            QThread::msleep(5);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    idle_.start();
}

void frmSplash::showOpenProgress(kdb::OpenStage stage, qint64 done, qint64 total)
{
    // The open may tell thousands of steps: what shows is set only when it
    // changes, and the clock looked at only then.
    const bool newStage = shownStage_ != int(stage);
    if (newStage) {
        shownStage_ = int(stage);
        lblStatus_->setText(stageText(stage, language_));
        lblStatus_->show();
        progress_->show();
    }
    const int percent = total > 0 ? progressPercent(done, 0, total) : -1;
    const bool moved = percent != shownPercent_;
    if (newStage || moved) {
        shownPercent_ = percent;
        if (percent < 0)
            progress_->clear();  // how far cannot be said
        else
            progress_->setProgress(percent, true);
    }
    // The window repaints (and follows the window system) while the open
    // goes on: a new stage at once, a bar that moved every 40 ms at the
    // most, and now and then while nothing changes. No user input runs
    // meanwhile, nor anything that could touch the database, which is in
    // the middle of its work.
    if (!newStage && !moved && idle_.isValid() && idle_.elapsed() < kIdleMs)
        return;
    if (!newStage && moved) {
        const QDateTime now = Clock::now();
        if (flowed_.isValid() && flowed_ <= now && flowed_.msecsTo(now) < kRepaintMs)
            return;
        flowed_ = now;
    } else if (newStage) {
        flowed_ = Clock::now();
    }
    idle_.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool frmSplash::Form_Load()
{
    // 2: height of the frame plus 100 twips, inner width 8400
    resize(twipsToPx(8400), twipsToPx(4215 + 100));
    // 3, 4
    state().FieldCapacity = 64;
    lblVersion_->setText(versionText());
    lblVersion_->adjustSize();
    // 5: centred on the screen, and painted before the database opens, so
    // that the program is seen to start whatever the open has to do.
    // "Skip Intro" comes once the file is open.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    lblIntro_->hide();
    paintNow();
    // 1: the first connection; the open tells what it does where it takes a
    // while (an older file brought up to date, another program that holds
    // the file).
    language_ = Module1::StoredLanguage();
    kdb::Db::setOpenProgress([this](kdb::OpenStage stage, qint64 done, qint64 total) {
        showOpenProgress(stage, done, total);
    });
    const auto quiet = qScopeGuard([] { kdb::Db::setOpenProgress({}); });
    // What the open says (why it failed, that the file is read-only) waits
    // until it is known whether the user still waits for the program.
    HeldMessages said;
    const bool opened = opener() ? opener()() : Module1::OpenDatabase();
    lblStatus_->hide();
    progress_->hide();
    // A click or key given while the file opened was held back; it goes
    // nowhere now, before "Skip Intro" is there to take it. A close of the
    // window held back with them (the window system counts it as input)
    // arrives now.
    QCoreApplication::processEvents();
    if (closeAsked_) {
        // The user has left: the program ends without a word more, whether
        // the file opened or not.
        closedWhileOpening_ = true;
        return false;
    }
    said.tell();
    if (!opened)
        return false;
    lblIntro_->show();
    // 6: the wait runs while events flow
    start_ = secondsOfDay();
    waiting_ = true;
    timer_->start();
    return true;
}

void frmSplash::checkWait()
{
    if (finished_ || !waiting_)
        return;
    if (waitOver(start_, secondsOfDay()))
        lblIntro_Click();
}

void frmSplash::lblIntro_Click()
{
    if (finished_ || !waiting_)
        return;  // the main window is shown once, and only once the file is open
    finished_ = true;
    timer_->stop();
    // 7, 8
    frame::loadMainWindow();
    close();
}

void frmSplash::closeEvent(QCloseEvent* e)
{
    // Its own close once the main window is shown.
    if (finished_) {
        KWindow::closeEvent(e);
        return;
    }
    if (!waiting_) {
        // Closed while the file opens: the open is not cut off halfway (it
        // may be bringing the file up to date). The window stays, saying
        // what the open does, and the start ends once the open is over.
        closeAsked_ = true;
        e->ignore();
        return;
    }
    // Closed while it waits (its close box, Alt+F4, the taskbar): no main
    // window follows. The window goes, the program's last, and the program
    // ends with it (runProgram), leaving no process behind that holds the
    // file.
    KWindow::closeEvent(e);
    if (!e->isAccepted())
        return;
    finished_ = true;
    timer_->stop();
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

#include "moc_frmsplash.cpp"
