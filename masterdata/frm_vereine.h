// The club window: the list of clubs and the club data sheet.
#pragma once

#include "masterdata/clubs.h"
#include "masterdata/master_data_form.h"

namespace kordavin {

class frmVereine : public MasterDataForm {
    Q_OBJECT
public:
    explicit frmVereine(QWidget* parent = nullptr);

protected:
    std::optional<QVector<QStringList>> listRows() override;
    bool matchesSheet(int index, const QStringList& cells) const override;
    void prepareAdd() override;
    bool prepareChange(int row) override;
    QVector<QLineEdit*> requiredFields() const override;
    bool writeRecord() override;
    bool deleteRecord(int row) override;

private:
    QVector<clubs::ClubRow> rows_;
};

}  // namespace kordavin
