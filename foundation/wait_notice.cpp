#include "wait_notice.h"

#include "db.h"
#include "seams.h"
#include "shared_state.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWindow>

namespace kdb {

namespace {

QPointer<QLabel>& notice()
{
    static QPointer<QLabel> label;
    return label;
}

}  // namespace

void showWaitNotice(qint64 waited, qint64 /*limit*/)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QPointer<QLabel>& label = notice();
    if (waited < 0) {
        if (label && label->isVisible()) {
            label->setProperty("painted", false);
            label->hide();
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    if (!label || !label->isVisible()) {
        if (!label) {
            // A window of the tooltip kind: above every other, and the window
            // manager neither frames it nor gives it the keys.
            label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            label->setObjectName(QStringLiteral("waitNotice"));
            label->setAttribute(Qt::WA_ShowWithoutActivating);
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setMargin(12);
            label->setWordWrap(false);
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
        }
        label->setText(waitingText(kordavin::state().LanguageIndex));
        const QRect area = kordavin::Prompt::workingArea();
        // The text whole on one line, or in lines on a narrow window.
        label->ensurePolished();
        label->setWordWrap(false);
        label->setFixedSize(label->sizeHint());
        if (area.width() > 0 && label->width() > area.width()) {
            label->setWordWrap(true);
            label->setFixedWidth(area.width());
            label->setFixedHeight(label->heightForWidth(area.width()));
        }
        QRect r(QPoint(0, 0), label->size());
        r.moveCenter(area.center());
        label->move(r.topLeft());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        label->show();
    }
    // Put on the screen and painted while the statement waits, as soon as
    // the window system has it; then it stays as it is. No input and no
    // timer runs meanwhile (what they do could ask the database for more
    // while it is in the middle of a statement, which it refuses).
    if (label->property("painted").toBool())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (label->windowHandle() && label->windowHandle()->isExposed()) {
        label->repaint();
        label->setProperty("painted", true);
    }
}

QWidget* waitNotice()
{
    QLabel* label = notice();
    return label && label->isVisible() ? label : nullptr;
}

}  // namespace kdb
