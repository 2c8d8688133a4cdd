// A window's content that does not fit the area the window really has
// scrolls inside the window, by its scroll bars, the wheel and the keys,
// instead of lying past the window's edge where only a larger window would
// show it.
//
// Every window (`KWindow`), in the main window's work area or of its own,
// keeps this rule by itself (`WindowPage`): as long as what it shows fits,
// its controls stand on the window as designed; once a control (a label by
// its text) reaches past the window's right or bottom edge, the window's
// controls move onto a page in a scroll area that fills the window, at the
// same places, and the page is as large as what they take; once they fit
// again, they move back. Windows go on laying their controls out on their own
// width as before (a bracket sheet on an area larger than the window where
// that is too small for its parts). A window that scrolls a page of its own
// (the group windows, through `pageScrollArea`) keeps its controls where
// they are.
#pragma once

#include <QPointer>
#include <QScrollArea>

class QAbstractScrollArea;
class QWidget;

namespace kordavin {

// The scroll area a window's page stands in: no frame, the window's
// background behind it; the wheel scrolls across where there is nothing to
// scroll down.
class PageScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PageScrollArea(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;
};

// A scroll area in `window` with an empty page in it (`*page`), which the
// window places, fills and sizes itself. `takeFocus`: the area takes the
// keys for the window (its arrow and page keys scroll); a window whose
// fields take the focus passes false, and the page keys the fields leave
// reach the area from them.
PageScrollArea* pageScrollArea(QWidget* window, QWidget** page, bool takeFocus = true);

// The wheel over `over` (a list that shows all its rows) scrolls `area`, in
// which it stands.
void passWheelTo(QAbstractScrollArea* area, QWidget* over);

// The rule above for one window.
class WindowPage : public QObject {
public:
    explicit WindowPage(QWidget* window);

    // The window has handled `e`: a resize or its showing lays the page out
    // on the size it has now.
    void handled(QEvent* e);

    // The page, or null while the controls stand on the window itself.
    QWidget* page() const { return page_; }
    QScrollArea* area() const { return area_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watch(QObject* child);
    void fitLater();
    void fit();
    // Puts the window's controls onto a page in a scroll area, and back.
    void openPage();
    void closePage();
    // Whether controls taking `c` fit the window.
    bool fits(const QRect& c) const;
    // Controls made on the window after its page opened go onto the page.
    void takeOnto();
    // Scrolls the page so that `control`, which has the keys now, is seen.
    void bringIntoView(QWidget* control);
    // What the controls on `holder` take, in its coordinates.
    QRect content(const QWidget* holder) const;

    QPointer<QWidget> window_;
    QPointer<PageScrollArea> area_;
    QPointer<QWidget> page_;
    bool off_ = false;
    bool fitting_ = false;
    bool queued_ = false;
};

// The page of a window whose content scrolls by the rule above, or null.
QWidget* scrolledPage(const QWidget* window);

}  // namespace kordavin
