#include "frmpdf.h"

#include "help.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace kordavin {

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
    v->addWidget(view_);
    path_ = frame::pdfHelpPath();
    doc_->load(path_);
}

}  // namespace kordavin
