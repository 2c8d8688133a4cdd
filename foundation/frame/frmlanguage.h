// The start page: fills the main window while no work window covers it; its
// two flags switch the user interface between German and English.
#pragma once

#include "foundation/window_registry.h"

class QLabel;

namespace kordavin {

class frmLanguage : public KWindow {
    Q_OBJECT
public:
    frmLanguage();

    void Image1_Click();  // German
    void Image2_Click();  // English

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* image1_;
    QLabel* image2_;
    QLabel* iconImage0_;
};

}  // namespace kordavin
