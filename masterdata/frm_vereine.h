// The club window: the list of clubs and the club data sheet.
#pragma once

#include "masterdata/clubs.h"
#include "masterdata/master_data_form.h"

namespace kordavin {

class frmVereine : public NameListForm {
    Q_OBJECT
public:
    explicit frmVereine(QWidget* parent = nullptr);

protected:
    std::optional<QVector<QStringList>> listRows() override;
    bool writeRecord() override;
    bool deleteRecord(int row) override;
};

}  // namespace kordavin
