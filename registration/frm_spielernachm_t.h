// frmSpielernachm_T "Spieler laden": a master player or a bye into one slot
// of a drawn bracket. It keeps the slot, the round and the window to return
// to as the bracket window handed them over when it opened this one.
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

class frmSpielernachm_T : public PlayerListWindow {
    Q_OBJECT
public:
    explicit frmSpielernachm_T(QWidget* parent = nullptr);

    QPushButton* anmelden() const { return cmdAnmelden_; }
    QLabel* header(int i) const { return i == 0 ? header0_ : header1_; }
    const SlotTarget& target() const { return target_; }

    void FillGrid() override;
    void Register();  // cmd_anmelden
    void Finish();    // cmd_ende "Beenden": back to the bracket window
    void EnableListButtons() override;
    void DisableListButtons() override;

private:
    void TranslateForm();

    SlotTarget target_;
    QString oldName_;
    ReturnTarget return_;
    bool tarvolin_ = false;
    QLabel* header0_ = nullptr;
    QLabel* header1_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
