// The dart-machine window: the list of machines with their free mark, the
// machine data sheet and "alle freigeben".
#pragma once

#include "masterdata/machines.h"
#include "masterdata/master_data_form.h"

#include <QCheckBox>

namespace kordavin {

class frmAutomaten : public MasterDataForm {
    Q_OBJECT
public:
    explicit frmAutomaten(QWidget* parent = nullptr);

    QPushButton* releaseButton() const { return release_; }
    QCheckBox* availableBox() const { return available_; }
    // "alle freigeben": after the question MsgRelease, every machine free.
    void Release();

protected:
    std::optional<QVector<QStringList>> listRows() override;
    void prepareAdd() override;
    bool prepareChange(int row) override;
    QVector<QLineEdit*> requiredFields() const override;
    bool writeRecord() override;
    void prepareDelete(int row) override;
    bool deleteRecord(int row) override;

private:
    QPushButton* release_ = nullptr;
    QCheckBox* available_ = nullptr;
};

}  // namespace kordavin
