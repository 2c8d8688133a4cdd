// A window's content that does not fit the area the window really has
// scrolls inside the window, by its scroll bars, the wheel and the keys,
// instead of lying past the window's edge where only a larger window would
// show it.
//
// Every window (`KWindow`), in the main window's work area or of its own,
// keeps this rule by itself (its page, window_page_internal.h): as long as
// what it shows fits, its controls stand on the window as designed; once a
// control (a label by its text) reaches past the window's right or bottom
// edge, the window's controls move onto a page in a scroll area that fills
// the window, at the same places, and the page is as large as what they take;
// once they fit again, they move back. Windows go on laying their controls
// out on their own width as before (a bracket sheet on an area larger than
// the window where that is too small for its parts). A window that scrolls a
// page of its own (the group windows, through `pageScrollArea`) keeps its
// controls where they are. Controls a window keeps at its foot while its
// content scrolls (a bracket sheet's main buttons, `keepAtFoot`)
// stay on the window, in view, and the page takes the room above them.
#pragma once

#include <QList>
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

// The view through which `page` is seen, where it is the page of a window
// (its own or one it scrolls itself through pageScrollArea); else null.
QWidget* pageView(const QWidget* page);

// Controls `window` (a KWindow) keeps in view at its foot while what it
// shows scrolls on its page (a row of main buttons): they stay on the
// window, below the page, which takes the room above the highest of them.
// The window places them itself; an empty list puts them back among its
// other controls.
void keepAtFoot(QWidget* window, const QList<QWidget*>& controls);

// The wheel over `over` (a list that shows all its rows) scrolls `area`, in
// which it stands.
void passWheelTo(QAbstractScrollArea* area, QWidget* over);

}  // namespace kordavin
