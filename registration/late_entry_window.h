// What the two late-entry windows have in common: the two header lines, the
// picture button "anmelden", the keys, and the window they return to.
#pragma once

#include "registration/entrants.h"
#include "registration/player_sheet.h"

#include <QPointer>

namespace kordavin::registration {

// What a late-entry window returns to: the window in ReturnForm when it
// opened, by its registry name.
struct ReturnTarget {
    QPointer<QWidget> window;
    QString name;
    static ReturnTarget fromState();
    // Closes the return window (when open) and `self`, waits 1000 ms and
    // opens the return window again, so that it loads afresh.
    void comeBack(QWidget* self) const;
};

class LateEntryWindow : public PlayerListWindow {
    Q_OBJECT
public:
    explicit LateEntryWindow(const QString& name);

    QPushButton* anmelden() const { return cmdAnmelden_; }
    QLabel* header(int i) const { return i == 0 ? header0_ : header1_; }

    virtual void Register() = 0;  // cmd_anmelden
    void EnableListButtons() override;
    void DisableListButtons() override;

protected:
    // The rest of the load, once the headers are written: texts, list,
    // sheet hidden, the place beside the desk.
    void finishLoad();
    // "anmelden" stays beside the list, in view: on a narrow window the
    // list's names give way, and it scrolls what they cannot give.
    void layOutAfterFill1() override;
    void resizeEvent(QResizeEvent* e) override;
    // The row the selection ends on; 0 after MsgNoRecord when none is.
    int chosenRow();
    // A refused entry gets its message and the window stays; a done one
    // returns to the sender.
    void conclude(const EntryResult& result);

    ReturnTarget return_;
    QLabel* header0_ = nullptr;
    QLabel* header1_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;

private:
    void layOutList();
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
