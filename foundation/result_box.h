// A result box: the field in which the legs or games one player won are
// typed. However the box is reached (a click, a double click or Tab), its
// whole entry is selected, so that the digits typed replace the placeholder
// and the old value instead of being dropped behind them.
#pragma once

#include <QLineEdit>

namespace kordavin {

class ResultBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ResultBox(QWidget* parent = nullptr);

    // Selects the whole entry: typing replaces it.
    void selectEntry();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;  // a click selected the entry; a shaky hand does not undo that
};

}  // namespace kordavin
