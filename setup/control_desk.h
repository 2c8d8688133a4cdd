// The Control Desk: the tree of the active tournaments and their rounds, the
// selection it hands to the step windows, the swap of the step window shown,
// the placement of step windows beside it and its rebuild.
//
// What other windows use:
//   DeskRebuild()               re-create the desk after a round changed state
//                               (the caller, if it is the step window shown,
//                               is closed; it is deleted only after its
//                               handler has returned)
//   applyDeskPlacement(window)  at a step window's load: fill the space right
//                               of the desk at the desk's height
//   applyFullScreenPlacement(window)  the double knock-out windows
//   state().desk                DeskSelection, filled by a click on a step
#pragma once

#include "desk_tree.h"
#include "foundation/window_registry.h"

#include <QHash>
#include <QPointer>
#include <QRect>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace kordavin {

inline const QString kControlDeskName = QStringLiteral("frmControlDesk");

class ControlDesk : public KWindow {
    Q_OBJECT
public:
    explicit ControlDesk(QWidget* parent = nullptr);
    ~ControlDesk() override;

    // The Control Desk on the screen (the last one shown), or null.
    static ControlDesk* instance();

    // Sizes the desk and builds its tree from the database.
    void BuildTree();

    // A mouse button pressed at `pos` (tree viewport coordinates).
    void DispatchNodeClick(Qt::MouseButton button, const QPoint& pos);
    // The same for the node with that key (what a press on it does).
    void clickNode(const QString& key, Qt::MouseButton button = Qt::LeftButton);

    // Shows the window of `slot` in the place of the step window shown last
    // (WindowRegistry::replace): the new one is read whole before the other
    // goes. False where it could not be read, or the step window shown keeps
    // what was typed into it: that one stays as it was.
    bool FlowFormSwap(int slot);

    const desk::DeskTree& tree() const { return tree_; }
    QTreeWidget* orgTree() const { return tree_widget_; }
    QTreeWidgetItem* item(const QString& key) const;
    // Slot 0: the step window shown last.
    QString shownWindow() const { return tree_.formTable.value(0); }
    // The desk goes with its step window: it may close when that may.
    bool mayClose() override;

    // The branches the user opened (true) or closed (false), by node key,
    // since the desk was opened from the menu, and taking them over after a
    // rebuild: the round of that tournament and round is opened and scrolled
    // into view, then every branch the user opened or closed is so again
    // (keys that no longer exist are passed over); the others, the new ones
    // among them, stay as the build made them.
    const QHash<QString, bool>& userBranches() const { return userBranches_; }
    void restoreView(const QHash<QString, bool>& branches, qint32 pokalanId, qint32 rundenId);

    // Re-creates the open desk of that name (or opens it where none is
    // open) with its tree read anew. The new desk reads its tree first, in
    // one reading, while the open desk still stands (WindowRegistry::replace):
    // where that read fails, the desk stays as it showed, whole and usable
    // (the user has heard why, once), and null is returned; so it is where
    // the desk's step window keeps the desk for its typed input.
    static ControlDesk* rebuild(const QString& name);

protected:
    // Another desk on the same machinery (the rankings desk): its own window
    // name and title. It is not the Control Desk that instance() names, and
    // it calls BuildTree() itself once it is constructed.
    ControlDesk(const QString& name, const QString& title, QWidget* parent);
    // The tree BuildTree() shows: the Control Desk's comes from the active
    // tournaments.
    virtual desk::DeskTree loadTree();
    // DeskCaption for a click on an action node.
    virtual QString nodeCaption(const desk::DeskNode& n) const;
    // A click on the title or the refresh picture: DeskRebuild().
    virtual void refreshDesk();

    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void dispatch(QTreeWidgetItem* hit, Qt::MouseButton button);
    // Its place in the window area: at the left, as high as the screen and
    // the area allow.
    void placeDesk();

    desk::DeskTree tree_;
    QHash<QString, bool> userBranches_;
    bool settingBranches_ = false;  // the desk itself opens or closes branches
    QTreeWidget* tree_widget_ = nullptr;
    QLabel* picture_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPointer<QWidget> area_;  // the window area it stands in, once shown
};

// Re-creates the desk so that its tree shows the current state. The new desk
// comes to the front with the branches open that were open, and the round of
// the desk's selection in view.
void DeskRebuild();

// Size of the desk in twips: 3500 wide, screen height - 1610 high (or the
// size of the open desk).
QSize deskSizeTwips();
// Where a step window beside the desk goes, in pixels of the window area.
QRect deskPlacementRect();
// `frameless`: the window was designed without a border.
void applyDeskPlacement(QWidget* stepWindow, bool frameless = false);
void applyFullScreenPlacement(QWidget* stepWindow);

// Opening and closing a step window by its name: the real window where one
// is registered, else its stand-in.
QWidget* openStepWindow(const QString& name);
// Opens it in the place of the step window `leaving` (WindowRegistry::replace):
// null where it could not be read, and `leaving` stays.
QWidget* replaceStepWindow(QWidget* leaving, const QString& name);
// False when the window stays open (its user keeps what he typed).
bool closeStepWindow(const QString& name);
// The registry name of a step window's stand-in, and whether one is open.
QString standInName(const QString& name);
// The step window of that name that is open (real or stand-in), or null.
QWidget* findStepWindow(const QString& name);

// The plain window that stands in for a step window not built yet: it shows
// DeskCaption and places itself as the real window will. The stand-ins of
// menu windows show no desk caption and carry the menu item's caption.
class StepStandIn : public KWindow {
    Q_OBJECT
public:
    explicit StepStandIn(const QString& name, QWidget* parent = nullptr, bool showDeskCaption = true,
                         const QString& caption = {});
};

}  // namespace kordavin
