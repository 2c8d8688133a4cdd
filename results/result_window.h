// The frame the result windows share: a list grid with its hidden measuring
// label, picture buttons that show their word as a picture, the fitting of
// the list, and the buttons that stand to the right of it.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"

#include <QString>
#include <QVector>

class QLabel;
class QPushButton;

namespace kordavin::results {

class ResultWindow : public KWindow {
    Q_OBJECT
public:
    explicit ResultWindow(const QString& name, QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }

protected:
    // A button whose face shows `word`, black, 250/70 twips into the face.
    QPushButton* faceButton(const QString& name, const QString& word, int left, int top, int width = 1215);
    // The button text stored under `key` in the current language, else `designed`.
    static QString buttonText(const QString& key, const QString& designed);
    // A label at its designed place (twips).
    QLabel* designedLabel(const QString& name, const QFont& font, int left, int top, int width, int height);
    // The heading that shows DeskCaption.
    QLabel* captionHeader(int left, int top);

    // Empties the grid down to its header row and lays out the columns.
    void resetGrid(const QVector<int>& widths, const QVector<Qt::Alignment>& alignments, const QStringList& headers);
    // Row heights and colours (plain style), then the cut: a list taller than
    // its header and `lastVisibleRow` rows is cut there, made 300 twips wider
    // and gets a vertical scroll bar. `twice` measures again after the first
    // pass made the grid flat.
    void fitGrid(int lastVisibleRow, bool twice);
    // The buttons one above the other, 300 twips right of the grid, inside
    // the window now and whenever it changes size: where the room is short,
    // the grid's text columns (names, clubs, teams) give way.
    void buttonsRightOfGrid(const QVector<QPushButton*>& buttons);
    void resizeEvent(QResizeEvent* e) override;
    // A click on the list shows no highlight: the list is for reading.
    void readOnlyClicks();
    // Closes the window (with its frame when the main window hosts it).
    void closeSelf();

    FlexGrid* grid_ = nullptr;
    QLabel* label1_ = nullptr;  // measuring label of the fitting

private:
    void layOutBesideButtons();

    QList<QWidget*> besideButtons_;
};

}  // namespace kordavin::results
