// The page on which a child window's controls scroll where they do not fit
// the window (window_page.h): only the window base (window_registry.cpp)
// holds one.
#pragma once

#include "window_page.h"

#include <QPointer>

namespace kordavin {

// The rule of window_page.h for one window; the window base (`KWindow`)
// holds one for every window.
class WindowPage : public QObject {
public:
    explicit WindowPage(QWidget* window);

    // Lays the page out on the size the window has now, after a resize or
    // its showing (`e`), which the window has handled.
    void refitAfter(QEvent* e);
    // The controls the window keeps at its foot (keepAtFoot, window_page.h).
    void keepAtFoot(const QList<QWidget*>& controls);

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
    // While the window opens: scrolls the page so that its headings and the
    // control that has the keys are seen, and its buttons with them where
    // the view holds them all.
    void showOpening();
    // Where `control` stands on the page, and the part of the page its
    // view shows now: what both scroll rules above keep in view.
    QRect onPage(const QWidget* control) const;
    QRect seenPart() const;
    // What the controls on `holder` take, in its coordinates.
    QRect content(const QWidget* holder) const;
    bool atFoot(const QObject* control) const;
    // The room the page has: the window's, above the controls at its foot.
    QRect room() const;

    QPointer<QWidget> window_;
    QPointer<PageScrollArea> area_;
    QPointer<QWidget> page_;
    QList<QPointer<QWidget>> foot_;
    bool off_ = false;
    bool fitting_ = false;
    bool queued_ = false;
    // From the window's showing until its opening was shown or the user
    // scrolled its page.
    bool opening_ = false;
};

}  // namespace kordavin
