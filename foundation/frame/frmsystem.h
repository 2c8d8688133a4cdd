// The settings window: language, result digits, group points and currency.
#pragma once

#include "foundation/frame/system_settings.h"
#include "foundation/sheet_guard.h"
#include "foundation/window_registry.h"

#include <optional>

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
    // A language chosen: its texts previewed; false where they could not be read.
    bool languageoption_Click(int index);
    // False when a field was refused (the window stays open).
    bool but_save_Click();
    void but_cancel_Click();
    // Whether the window may go with the main window (the end of the
    // program, a reload): changed values are saved, given up or kept, as
    // the user says; they are saved without a reload, since the main
    // window goes anyway.
    bool mayClose() override;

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
    // The five values checked; nothing when a field was refused (the user
    // was told).
    std::optional<settings::SystemValues> checkedValues();
    // Stores them and makes them the program's settings.
    bool storeValues(const settings::SystemValues& v);
    // Cancelled or closed unsaved: the language the program showed before.
    void undoPreview();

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
    SheetGuard* guard_ = nullptr;
    bool done_ = false;    // saved or cancelled
    bool saving_ = false;  // the save asks the other windows to go
    int languageShown_ = 0;  // the program's language as the window opened
};

}  // namespace kordavin
