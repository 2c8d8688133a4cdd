// frmSpielernachm_T "Spieler laden": a master player or a bye into one slot
// of a drawn bracket. It keeps the slot, the round and the window to return
// to as the bracket window handed them over when it opened this one.
#pragma once

#include "registration/late_entry_window.h"

namespace kordavin::registration {

class frmSpielernachm_T : public LateEntryWindow {
    Q_OBJECT
public:
    explicit frmSpielernachm_T(QWidget* parent = nullptr);

    const SlotTarget& target() const { return target_; }

    void fillList1() override;
    void Register() override;  // cmd_anmelden
    void Finish();             // cmd_ende "Beenden": back to the bracket window

private:
    SlotTarget target_;
    bool tarvolin_ = false;
};

}  // namespace kordavin::registration
