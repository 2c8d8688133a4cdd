/*
 * Shows the PDF manual in a maximised window, all pages in one scrolling view that starts fitted
 * to the width. Keys and Ctrl with the wheel are caught by an event filter before the view sees
 * them, and handleKey turns them into page jumps, zoom steps or a close. Zooming also ends in
 * goToPage, so the page being read stays in front.
 */
#include "frmpdf.h"

#include "help.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kordavin {

namespace {

// Larger multiplies by 1.25 and smaller by 0.8, so one step each way returns to the same size.
constexpr double kZoomStep = 1.25;
constexpr double kSmallest = 0.25, kLargest = 8.0;

}  // namespace

frmPDF::frmPDF() : KWindow(QStringLiteral("frmPDF"))
{
    setProperty("kordavinTopLevel", true);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("Hilfe PDF-Format"));
    setWindowState(Qt::WindowMaximized);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    doc_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setObjectName(QStringLiteral("WebBrowser1"));
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view_->setDocument(doc_);
    // The view scrolls by its own keys and wheel; the window's keys come first.
    view_->installEventFilter(this);
    // Wheel events arrive at the viewport, not at the view itself.
    view_->viewport()->installEventFilter(this);
    v->addWidget(view_);
    setFocusProxy(view_);
    path_ = frame::pdfHelpPath();
    doc_->load(path_);
}

bool frmPDF::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::Wheel && watched == view_->viewport()) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            if (w->angleDelta().y() != 0)
                zoomBy(w->angleDelta().y() > 0 ? kZoomStep : 1 / kZoomStep);
            // Taken even when the wheel moved only sideways, so that Ctrl with the wheel does not
            // scroll.
            return true;
        }
    }
    return KWindow::eventFilter(watched, e);
}

void frmPDF::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        KWindow::keyPressEvent(e);
}

bool frmPDF::handleKey(QKeyEvent* e)
{
    // Shift and the keypad flag are dropped, since a plus sign may need Shift or come from the
    // keypad.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int page = view_->pageNavigator()->currentPage();
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_PageDown: goToPage(page + 1); return true;
        case Qt::Key_PageUp: goToPage(page - 1); return true;
        case Qt::Key_Home: goToPage(0); return true;
        case Qt::Key_End: goToPage(doc_->pageCount() - 1); return true;
        case Qt::Key_Escape: close(); return true;
        default: return false;
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: zoomBy(kZoomStep); return true;
        case Qt::Key_Minus: zoomBy(1 / kZoomStep); return true;
        case Qt::Key_0:
            view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
            goToPage(page);
            return true;
        case Qt::Key_W: close(); return true;
        default: return false;
        }
    }
    return false;
}

void frmPDF::goToPage(int page)
{
    if (doc_->pageCount() <= 0)
        return;
    // Callers may pass a page outside the document: Page Down on the last of 10 pages asks for 10
    // and gets 9.
    page = qBound(0, page, doc_->pageCount() - 1);
    view_->pageNavigator()->jump(page, {}, view_->zoomFactor());
    // The first and the last page show the document's start and end (the
    // last pages cannot scroll to the top).
    QScrollBar* bar = view_->verticalScrollBar();
    // A document of one page is first and last at once; it shows its start.
    if (page == 0)
        bar->setValue(bar->minimum());
    else if (page == doc_->pageCount() - 1)
        bar->setValue(bar->maximum());
}

void frmPDF::zoomBy(double step)
{
    // Read before the scale changes, because rescaling can shift which page counts as current.
    const int page = view_->pageNavigator()->currentPage();
    double shown = view_->zoomFactor();
    if (view_->zoomMode() == QPdfView::ZoomMode::FitToWidth && doc_->pageCount() > 0) {
        // Fitted, the page is as wide as the view: that is the size to start from.
        const double dotsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
        const QMargins m = view_->documentMargins();
        // A page 595 points wide at 96 dots per inch takes about 793 pixels; fitted into 1190 it
        // is shown at 1.5, and a step larger gives 1.875.
        const double pageWidth = doc_->pagePointSize(page).width() * dotsPerPoint;
        if (pageWidth > 0)
            shown = (view_->viewport()->width() - m.left() - m.right()) / pageWidth;
    }
    // The factor counts only in Custom mode; fitted, the view takes its scale from its width.
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(qBound(kSmallest, shown * step, kLargest));
    goToPage(page);
}

}  // namespace kordavin

#include "moc_frmpdf.cpp"
