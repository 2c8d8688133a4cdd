// A result box: the field in which the legs or games one player won are
// typed. However the box is reached (a click, a double click, Tab, or the
// way back from a message of the program), its whole entry is selected, so
// that the digits typed replace the placeholder and the old value instead of
// being dropped behind them. It takes only the digits 0 to 9 (and its
// placeholder "_"), whether typed, pasted or dropped: a sign that merely
// looks like a number ("½", "٣") is refused where it is typed.
#pragma once

#include <QLineEdit>
#include <optional>

namespace kordavin {

class ResultBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ResultBox(QWidget* parent = nullptr);

    // Selects the whole entry: typing replaces it.
    void selectEntry();

    // Whether `text` holds only what a result box takes: the digits 0 to 9
    // and the placeholder "_".
    static bool holdsOnlyDigits(const QString& text);
    // The message for an entry that cannot be read as a result.
    static QString unreadableText(const QString& entry);

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;  // a click selected the entry; a shaky hand does not undo that
    bool blocked_ = false;  // a message box of the program stood over the window since the last focus
};

}  // namespace kordavin
