// One game of a bracket sheet on screen: its caption, the two players with
// their results, and the detail line (machine or referee, running or played
// time). Every bracket window of the program is built from these boxes; the
// window places them from its layout table and fills them at each refresh.
#pragma once

#include "foundation/fitcolumns.h"
#include "knockout/engine.h"

#include "knockout/ko_layout.h"

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QVector>
#include <QWidget>

class QPainter;

namespace kordavin::knockout {

// The back colour of a box's fields in each state.
QColor boxStateColor(GameBoxState s);

// A field of a game box: a text on a coloured, framed ground.
class BoxField : public QLabel {
    Q_OBJECT
public:
    explicit BoxField(const QString& name, QWidget* parent);
    // The ground the field is painted on; an invalid colour paints none.
    void setBack(const QColor& c);
    QColor back() const { return back_; }
    void setFramed(bool framed);
    // A player's name by its parts (the text is the parts as written): a
    // name too long for the field is shortened by them.
    void setPlayerName(const ShownName& name);
    ShownName& playerName() { return name_; }
    // The width the text has in the field (pixels).
    int textWidth() const;
    // What the field shows: its text, or the shortened text where the field
    // is too narrow for it.
    QString shownText() const;
    // The field's name as one of its column's names.
    ColumnName columnName() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    // Resting the mouse on a field that shows less than its text shows the
    // whole text as a tooltip, decided then, not at every fill.
    bool event(QEvent* e) override;

private:
    QColor back_;
    bool framed_ = true;
    ShownName name_;
};

class GameBoxWidget : public QWidget {
    Q_OBJECT
public:
    // Operating: the bracket window's box with state colours and detail
    // line. Print: black on white, names and results only.
    enum class Style { Operating, Print };

    GameBoxWidget(int index, Style style, int resultDigits, const BoxShape& shape, const BoxPlace& place,
                  QWidget* parent, const LayoutScale& scale = {});

    // Lays the box out from its design at the window's scale and puts it at
    // its place: fields, type and the box's own place. Wider than designed,
    // the results keep their designed width and the names take the rest.
    void layOut(const LayoutScale& scale);
    // The box stands this far (twips) from its place in the layout.
    void setShift(const QPoint& twips) { shift_ = twips; }
    QPoint shift() const { return shift_; }
    // The left edge of its names in the design (twips, with the shift):
    // boxes whose names stand one above the other form a column.
    int designLeft() const { return place_.left + shift_.x(); }

    int index() const { return index_; }
    qint32 game() const { return game_; }
    Style style() const { return style_; }
    // A compact box: no detail line, the caption is the game number.
    bool compact() const { return shape_.compact; }

    const BoxShape& shape() const { return shape_; }

    QLabel* caption() const { return caption_; }
    BoxField* name(int slot) const { return slot == 2 ? name2_ : name1_; }
    BoxField* result(int slot) const { return slot == 2 ? result2_ : result1_; }
    BoxField* machine() const { return machine_; }
    BoxField* refname() const { return refname_; }
    BoxField* runningTime() const { return runningTime_; }  // spieldauer
    BoxField* playedTime() const { return playedTime_; }    // spielzeit

    // The player ids the box was filled with (0 nobody, -1 a bye).
    qint32 playerId(int slot) const { return slot == 2 ? id2_ : id1_; }
    bool bothNamesShown() const { return !name1_->text().isEmpty() && !name2_->text().isEmpty(); }

    // Empties every field and gives all eight fields the state's colour.
    void clearFields();
    void setState(GameBoxState s);
    // One player's name and result take the Locked colour.
    void setPlayerLocked(int slot);
    // A box that can be opened shows the hand pointer over its caption,
    // names and results.
    void setOpenable(bool openable);
    bool openable() const { return openable_; }
    // The player with more legs is shown red (1 or 2; 0 none).
    void colourLeader(int leader);

    // Fills the box from the refresh's data. The detail line shows the
    // machine or (with `showReferees`) the referee of a started game, the
    // running time of a running game, the played time of a finished one and,
    // under time management, the planned start of a game not begun.
    void apply(const GameBox& box, bool showReferees, bool timeManagement, const QString& now);
    // The planned start of a game not begun ("ca. 15:30"), shown across the
    // free width of the detail line as apply() shows it under time
    // management: the print of a sheet, which fills its boxes itself.
    void showPlannedStart(const QString& text);
    // Rewrites the running time from the start the last fill read.
    void tick(const QString& now);
    const QString& startTime() const { return beginn_; }
    const GameBox& data() const { return data_; }
    void setNamesEnabled(bool on);

signals:
    // A mouse button went down on the caption, a name or a result, at the
    // event's own timestamp.
    void pressed(int index, Qt::MouseButton button, ulong timestamp);
    // The left button went down on the number of a compact box.
    void numberPressed(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    BoxField* field(const QString& name, bool centred = false);
    // Only the fields take the mouse: where boxes stand close, a click
    // between the fields of one reaches the box (or window) below it.
    void maskToFields();
    // Puts the caption at its place for its text.
    void placeCaption();
    static GameBoxState baseState(const GameBox& box);
    // The played time's field shows a planned start (across the detail
    // line) or a time (at its own place).
    void setPlanned(bool planned);
    void showLocksAndLeader(const GameBox& box);

    int index_;
    qint32 game_;
    Style style_;
    int digits_ = 1;
    BoxShape shape_;
    BoxPlace place_;
    LayoutScale scale_;
    QLabel* caption_ = nullptr;
    BoxField *name1_ = nullptr, *name2_ = nullptr, *result1_ = nullptr, *result2_ = nullptr;
    BoxField *machine_ = nullptr, *refname_ = nullptr, *runningTime_ = nullptr, *playedTime_ = nullptr;
    qint32 id1_ = 0, id2_ = 0;
    QString beginn_ = QStringLiteral("00:00:00");
    QPoint shift_;
    QRect timeRect_, plannedRect_;  // pixels in the box
    QRect captionRect_;             // the caption's designed place in the box (pixels)
    bool planned_ = false;          // the played time's field shows a planned start
    GameBox data_;
    bool openable_ = false;
};

// The boxes of a sheet and the notes that stand in for games of sheet 1,
// placed from the layout `shift` twips lower at the window's scale; all
// hidden until filled.
struct SheetBoxes {
    QVector<GameBoxWidget*> boxes;  // by box index
    QVector<QLabel*> notes;         // by box index; null where the layout has none
    QHash<qint32, int> byGame;      // box index by game number
    GameBoxWidget* forGame(qint32 game) const { return boxes.value(byGame.value(game, -1)); }
};
SheetBoxes buildSheetBoxes(QWidget* parent, const SheetLayout& layout, GameBoxWidget::Style style, int resultDigits,
                           int shift = 0, const LayoutScale& scale = {});
// Lays the boxes and notes out anew at a scale (the window's area changed).
void layOutSheetBoxes(const SheetLayout& layout, const SheetBoxes& s, const LayoutScale& scale);
// The names of a sheet's shown boxes by the name rule, as the window and its
// print version show them at `scale`: per column of boxes one type, the
// largest from the designed size down to the readable minimum at which every
// name of the column shows whole or as its surname with initials (only where
// even the minimum does not do that is a name cut); then, where two players
// would read the same, their first names keep more letters (as far as the
// fields allow).
void fitSheetNames(const QVector<GameBoxWidget*>& boxes, const LayoutScale& scale);
// The same among name fields (those holding a player's name by its parts).
void tellFieldNamesApart(QVector<BoxField*> fields);
// A slot's name field: the surname and first names as the game row stores
// them, and what the sheet put before them (the draw position); a bye or
// an empty slot as its text alone.
void fillName(BoxField* f, const QString& text, const PlayerCopy& p);
// Shows the notes after a fill (`held`: which boxes the sheet holds).
void showNotes(const SheetLayout& layout, const SheetBoxes& s, const QVector<bool>& held, int lastGame);
// Draws the connectors of the visible boxes, moved by `shift` (twips) as
// the boxes are.
void paintConnectors(QPainter& p, const SheetLayout& layout, const SheetBoxes& s, const QPoint& shift = {},
                     const LayoutScale& scale = {});

}  // namespace kordavin::knockout
