// The PDF manual, shown inside the program in a window of its own.
#pragma once

#include "foundation/window_registry.h"

class QPdfDocument;
class QPdfView;

namespace kordavin {

class frmPDF : public KWindow {
    Q_OBJECT
public:
    frmPDF();
    QPdfDocument* document() const { return doc_; }
    QString path() const { return path_; }

private:
    QPdfDocument* doc_;
    QPdfView* view_;
    QString path_;
};

}  // namespace kordavin
