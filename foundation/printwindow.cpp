#include "printwindow.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>

namespace kordavin {

void prepareWindowPrinter(QPrinter& printer, const QWidget* window)
{
    printer.setResolution(window->logicalDpiY());
}

void renderWindow(QWidget* window, QPainter& painter, const QRegion& region, bool withBackground)
{
    // Rendered straight onto a printer, a widget is painted into a pixmap
    // first. Recorded as a picture, its drawing commands reach the printer
    // as they are.
    QPicture picture;
    {
        QPainter recorder(&picture);
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (withBackground)
            flags |= QWidget::DrawWindowBackground;
        window->render(&recorder, QPoint(), region, flags);
    }
    painter.drawPicture(0, 0, picture);
}

}  // namespace kordavin
