// The team window: the list of teams and the team data sheet.
#pragma once

#include "masterdata/master_data_form.h"
#include "masterdata/teams.h"

namespace kordavin {

class frmTeams : public NameListForm {
    Q_OBJECT
public:
    explicit frmTeams(QWidget* parent = nullptr);

    // The captain the sheet holds (the team row's captain; none for a new team).
    qint64 captainId() const { return captainId_; }
    QString captainName() const { return captainName_; }

protected:
    std::optional<QVector<QStringList>> listRows() override;
    void prepareAdd() override;
    bool prepareChange(int row) override;
    bool writeRecord() override;
    void prepareDelete(int row) override;
    bool deleteRecord(int row) override;

private:
    qint64 captainId_ = 0;
    QString captainName_;
};

}  // namespace kordavin
