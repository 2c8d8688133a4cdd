// The settings window: language, result digits, group points and currency.
#pragma once

#include "foundation/window_registry.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kordavin {

class frmSystem : public KWindow {
    Q_OBJECT
public:
    frmSystem();

    void Form_Load();
    void TranslateForm();
    void HighlightResultDigits();
    void erglenoption_Click(int index);
    void languageoption_Click(int index);
    // False when a field was refused (the window stays open).
    bool but_save_Click();
    void but_cancel_Click();

    QLineEdit* curr() const { return curr_; }
    QLineEdit* ptswin() const { return ptswin_; }
    QLineEdit* ptsdraw() const { return ptsdraw_; }
    QRadioButton* languageoption(int i) const { return languageoption_[i]; }
    QRadioButton* erglenoption(int i) const { return erglenoption_[i]; }
    QLabel* erglentext(int i) const { return erglentext_[i]; }
    QLabel* mlLabel(int i) const { return mlLabel_[i]; }
    QGroupBox* frame1() const { return frame1_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void refuse(QLineEdit* field);

    QGroupBox* frame1_;
    QLabel* mlLabel_[4];
    QRadioButton* languageoption_[2];
    QRadioButton* erglenoption_[3];
    QLabel* erglentext_[3];
    QLabel* ptstxt_[2];
    QLineEdit* curr_;
    QLineEdit* ptswin_;
    QLineEdit* ptsdraw_;
    QLineEdit* languagex_;
    QLineEdit* erglenx_;
    QPushButton* butSave_;
    QPushButton* butCancel_;
    bool done_ = false;  // saved or cancelled
};

}  // namespace kordavin
