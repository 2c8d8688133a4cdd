// What every data sheet of the program does with the input it holds, in one
// place:
//   - a one-line field holds what it shows: a line break or a tab that
//     reaches it (pasted, dropped, set from stored data) becomes one blank;
//   - Tab runs through the sheet's controls in reading order, row by row
//     from the top and from left to right within a row, whatever order the
//     controls were built in, and from the last control back to the first:
//     it never leaves the sheet;
//   - a sheet that the user changed and did not save is not left without
//     asking: save it, discard the changes, or stay in it.
//
// Use: give the sheet (the frame that holds its controls) a SheetGuard when
// it is built; call opened() each time the sheet has been filled for a
// record and is shown; before the sheet goes without its save (Esc, the
// window closing, the list replacing its record) ask mayLeave().
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QLineEdit;
class QWidget;

namespace kordavin {

// The text as a one-line field shows it: every line break (a CR LF pair
// counts as one; CR, LF, VT, FF, NEL, the line and the paragraph separator
// each as one) and every tab becomes one blank, and so does any other
// control character below U+0020, which the field draws as a blank.
// Nothing else changes: no blank is dropped or merged.
QString oneLineText(const QString& text);

// Makes `field` hold what it shows: whatever reaches it passes oneLineText
// before the field keeps it. A validator the field already has goes on
// judging the text after that.
void keepOneLine(QLineEdit* field);

// Orders Tab through the controls inside `sheet` that take the focus by Tab
// by their place: rows from the top (a control whose middle lies within the
// height of a row's first control belongs to that row), left to right
// within a row. A control inside another one that takes the focus (the
// text box of a spin box, say) goes with it.
void orderTabsByPlace(QWidget* sheet);

// The answer to the question about a changed sheet.
enum class UnsavedAnswer { Save, Discard, Stay };

// Asks the user what becomes of the changes of a data sheet: the message
// box with the three own captions "Speichern", "Verwerfen", "Weiter
// bearbeiten" (in the user's language). Closing the box stays. A sheet
// without a save of its own (a request that is sent, not saved) is asked
// only "Verwerfen" or "Weiter bearbeiten"; `text` replaces the data sheet's
// question where that does not fit.
UnsavedAnswer askUnsavedChanges(QWidget* owner, const QString& text = {}, bool canSave = true);

class SheetGuard : public QObject {
    Q_OBJECT
public:
    // Watches the controls inside `sheet`; it belongs to the sheet.
    explicit SheetGuard(QWidget* sheet);

    QWidget* sheet() const { return sheet_; }
    // The guard of `sheet`, or null.
    static SheetGuard* of(const QWidget* sheet);

    // The sheet has been filled and shows its record: what every control
    // shows now is what the user starts from. The one-line fields and the
    // Tab order are set up again for the controls it holds now.
    void opened();

    // The sheet is open and the user changed a control since opened():
    // a text, a check, an option or a choice differs from what it showed.
    // Typing and changing back is no change.
    bool changed() const;

    // Before the open sheet goes without being saved. Unchanged (or not
    // open): true. Changed: the user is asked; "save" runs `save`, which
    // closes the sheet when it went through, or leaves it open showing what
    // it stored (opened() again), and leaves it changed with its message
    // when not (true only in the first case); "discard" gives true and
    // writes nothing; "stay" gives false. Without a `save` the question
    // offers only "discard" and "stay".
    bool mayLeave(QWidget* owner, const std::function<void()>& save) const;
    // Esc on the open sheet: `cancel` closes it once the user has given up
    // its changes (or it has none); a save that went through has closed it
    // already, and "stay" keeps it.
    void escape(QWidget* owner, const std::function<void()>& save, const std::function<void()>& cancel) const;
    // Before the list puts another record into the sheet (the list stays
    // usable while the sheet is open): true where it may, the sheet being
    // closed, unchanged, or its changes given up; false where the user keeps
    // it, and where it was saved (the list was filled anew under the user's
    // click).
    bool mayReplace(QWidget* owner, const std::function<void()>& save) const;

    // What the question says, where the data sheet's text does not fit
    // (a request that is not sent yet).
    void setQuestion(const QString& text) { question_ = text; }
    // A sheet whose fields are stored as they are left (a time that is
    // written when its box loses the focus) is not asked about: what it
    // still shows unstored is stored by `save` as leaving the field would.
    void storeWithoutAsking() { asks_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void prepareControls();
    // Moves the focus from `from` to the next (or previous) control of the
    // sheet that takes Tab, round from the last to the first; false where
    // Tab is not the sheet's to move.
    bool tabWithinSheet(QWidget* from, bool forward);

    QPointer<QWidget> sheet_;
    QVector<QPair<QPointer<QWidget>, QVariant>> shown_;
    QString question_;
    bool asks_ = true;
};

}  // namespace kordavin
