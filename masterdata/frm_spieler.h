// The player window: the list of players with the name search and the
// player data sheet.
#pragma once

#include "masterdata/master_data_form.h"
#include "masterdata/player_sheet.h"
#include "masterdata/players.h"

namespace kordavin {

class frmSpieler : public MasterDataForm {
    Q_OBJECT
public:
    explicit frmSpieler(QWidget* parent = nullptr);
    PlayerSheet* playerSheet() const;

protected:
    int addListRows(FlexGrid* grid) override;
    void prepareAdd() override;
    bool prepareChange(int row) override;
    bool checkRequired() override;
    bool writeRecord() override;
    void prepareDelete(int row) override;
    bool deleteRecord(int row) override;
};

}  // namespace kordavin
