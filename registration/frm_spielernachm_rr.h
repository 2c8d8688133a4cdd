// frmSpielernachm_RR "Spieler laden": a master player into one group of a
// drawn round-robin round. It keeps the group, the round and the window to
// return to (the group overview) as they were when it opened.
#pragma once

#include "registration/frm_spielernachm_t.h"

namespace kordavin::registration {

class frmSpielernachm_RR : public PlayerListWindow {
    Q_OBJECT
public:
    explicit frmSpielernachm_RR(QWidget* parent = nullptr);

    QPushButton* anmelden() const { return cmdAnmelden_; }
    QLabel* header(int i) const { return i == 0 ? header0_ : header1_; }
    int group() const { return gruppe_; }

    void FillGrid() override;
    void Register();  // cmd_anmelden: into the group, then back to the overview
    void EnableListButtons() override;
    void DisableListButtons() override;

protected:
    int reselectAfterDelete(int row) const override { return row - 1; }

private:
    void TranslateForm();

    RoundKey round_;
    int gruppe_ = 0;
    ReturnTarget return_;
    QLabel* header0_ = nullptr;
    QLabel* header1_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
