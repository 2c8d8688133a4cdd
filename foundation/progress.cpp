#include "progress.h"

#include "db.h"
#include "seams.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace kordavin {

ProgressBox::ProgressBox(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setMinimumHeight(16);
}

void ProgressBox::setProgress(int percent, bool showText)
{
    percent_ = std::clamp(percent, 0, 100);
    showText_ = showText;
    drawn_ = true;
    update();
}

void ProgressBox::clear()
{
    percent_ = 0;
    showText_ = false;
    drawn_ = false;
    update();
}

void ProgressBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect outer = rect();
    p.fillRect(outer, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    if (!drawn_)
        return;
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const int barWidth = int(std::lround(inner.width() * percent_ / 100.0));
    if (percent_ > 0)
        p.fillRect(QRect(inner.left(), inner.top(), barWidth, inner.height()), QColor(0x00, 0xC0, 0x00));
    if (showText_) {
        const QString text = QString::number(percent_) + QStringLiteral(" %");
        const QFontMetrics fm(font());
        const int textLeft = inner.left() + (inner.width() - fm.horizontalAdvance(text)) / 2;
        // White where the text starts on the bar, black beside it.
        p.setPen(textLeft <= inner.left() + barWidth && percent_ > 0 ? Qt::white : Qt::black);
        p.drawText(inner, Qt::AlignCenter, text);
    }
}

int progressPercent(qint64 value, qint64 start, qint64 total)
{
    if (total <= 0)
        return 100;
    const qint64 v = std::clamp(value, std::min(start, total), total);
    return int(std::floor(double(v) / double(total) * 100.0 + 0.5));
}

void ShowProgress(ProgressBox* box, qint64 value, qint64 start, qint64 total, bool showText)
{
    if (!box)
        return;
    box->setProgress(progressPercent(value, start, total), showText);
    if (box->isVisible())
        box->repaint();
}

namespace {

QPointer<QFrame>& shownNotice()
{
    static QPointer<QFrame> notice;
    return notice;
}

}  // namespace

ProgressNotice::ProgressNotice(const QString& text) : text_(text) {}

ProgressNotice::~ProgressNotice()
{
    if (window_) {
        window_->hide();
        delete window_.data();
    }
}

void ProgressNotice::show(qint64 value, qint64 start, qint64 total)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Work whose reading failed (its wait for the file gave up, say) has
    // given up: its notice goes, and never comes after that.
    if (kdb::Db::readingHasFailed()) {
        if (window_)
            window_->hide();
        return;
    }
    if (!window_) {
        // A window of the tooltip kind: above every other, and the window
        // manager neither frames it nor gives it the keys.
        window_ = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        window_->setObjectName(QStringLiteral("progressNotice"));
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->setFrameStyle(QFrame::Box | QFrame::Plain);
        window_->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
        auto* label = new QLabel(text_, window_);
        label->setObjectName(QStringLiteral("text"));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        box_ = new ProgressBox(window_);
        box_->setObjectName(QStringLiteral("bar"));
        box_->setFixedSize(twipsToPx(4935), twipsToPx(255));
        layout->addWidget(box_, 0, Qt::AlignHCenter);
    }
    box_->setProgress(progressPercent(value, start, total), true);
    if (!window_->isVisible()) {
        const QRect area = Prompt::workingArea();
        window_->adjustSize();
        QRect r(QPoint(0, 0), window_->size());
        r.moveCenter(area.center());
        // Above the middle, where the waiting text stands while the work
        // waits for the file (one line in its frame): both stay readable.
        r.moveBottom(area.center().y() - window_->fontMetrics().height() - 24);
        window_->move(r.topLeft());
        window_->show();
        shownNotice() = window_;
        // On the screen as soon as the window system has it, while the work
        // goes on; no input and no timer runs meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    }
    if (window_->windowHandle() && window_->windowHandle()->isExposed())
        window_->repaint();
}

QWidget* ProgressNotice::shown()
{
    QFrame* notice = shownNotice();
    return notice && notice->isVisible() ? notice : nullptr;
}

}  // namespace kordavin

#include "moc_progress.cpp"
