#include "progress.h"

#include <QPainter>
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

}  // namespace kordavin
