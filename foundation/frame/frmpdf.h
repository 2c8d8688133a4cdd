// The PDF manual, shown inside the program in a window of its own.
//
// Keys: Page Up / Page Down the page before / after, Home / End the first /
// last page, Ctrl + / Ctrl - (and Ctrl with the mouse wheel) larger /
// smaller, Ctrl 0 the page's width fills the window again; Esc and Ctrl W
// close the window.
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
    QPdfView* view() const { return view_; }
    QString path() const { return path_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool handleKey(QKeyEvent* e);
    void goToPage(int page);
    // Scales the pages by `step` from the size they are shown at now.
    void zoomBy(double step);

    QPdfDocument* doc_;
    QPdfView* view_;
    QString path_;
};

}  // namespace kordavin
