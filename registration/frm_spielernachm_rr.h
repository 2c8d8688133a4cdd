// frmSpielernachm_RR "Spieler laden": a master player into one group of a
// drawn round-robin round. It keeps the group, the round and the window to
// return to (the group overview) as they were when it opened.
#pragma once

#include "registration/late_entry_window.h"

namespace kordavin::registration {

class frmSpielernachm_RR : public LateEntryWindow {
    Q_OBJECT
public:
    explicit frmSpielernachm_RR(QWidget* parent = nullptr);

    int group() const { return gruppe_; }

    void fillList1() override;
    void Register() override;  // cmd_anmelden: into the group, then back to the overview

protected:
    int reselectAfterDelete(int row) const override { return row - 1; }

private:
    RoundKey round_;
    int gruppe_ = 0;
};

}  // namespace kordavin::registration
