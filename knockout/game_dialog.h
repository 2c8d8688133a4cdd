// The game dialog of a bracket window: a frame inside the window in which one
// game is handled (legs won, start and end, machine, referee, no coin charge,
// game slip). It holds the entries only; opening and saving a game is the
// window's work through the bracket engine.
#pragma once

#include <QGroupBox>
#include <QPointer>
#include <QWindow>
#include <QVector>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordavin {
class HoverBold;
}

namespace kordavin::knockout {

class BoxField;
struct PlayerCopy;

class GameDialog : public QGroupBox {
    Q_OBJECT
public:
    explicit GameDialog(QWidget* parent);

    // Lays the dialog out: result fields for `resultDigits` digits; without
    // coin games the no-charge row goes, without referees the referee rows
    // go, and the frame closes up around what is left. `left`/`top` are the
    // frame's designed place in the window (twips).
    // `machines` false: a tournament without machine management loses the machine row.
    void configure(int resultDigits, bool coinGames, bool referees, int left = 2880, int top = 1680,
                   bool machines = true);

    // Where the room the dialog has is lower than its design (a sheet in a
    // small main window), its rows close up, so that its title, the
    // players, the result fields and Speichern/Abbrechen stand in view
    // together: down to `pixels` high, or to the least height in which its
    // rows still stand apart (leastHeight()). As designed where there is
    // room for that.
    void fitHeight(int pixels);
    int leastHeight() const;
    // The height designed for the rows the round uses (twips).
    int designedHeight() const { return designedHeight_; }

    // Texts of the controls keyed by their names.
    void translate();

    // The players' names: the label's text is the whole name (or the bye's
    // text); a name too long for its place shows shortened by its parts.
    void setPlayers(const QString& name1, const PlayerCopy& p1, const QString& name2, const PlayerCopy& p2);
    BoxField* player(int slot) const { return slot == 2 ? spielerx2_ : spielerx1_; }
    QLineEdit* result(int slot) const { return slot == 2 ? ergebnisx2_ : ergebnisx1_; }
    QLineEdit* beginn() const { return beginn_; }
    QLineEdit* ende() const { return ende_; }
    QComboBox* machines() const { return automatenstr_; }
    QComboBox* referees() const { return refstr_; }
    QCheckBox* nocharge() const { return nocharge_; }
    QCheckBox* slip() const { return spdruck_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* startNowButton() const { return command1_; }
    QPushButton* endNowButton() const { return command2_; }
    QPushButton* roundStartButton() const { return command3_; }

    // The legs as shown with their prompt characters ("3_", "_3").
    QString resultText(int slot) const;
    // Puts a masked entry ("_3") into the result field as shown.
    void setResultText(int slot, const QString& masked);

    // The lists: entry i carries its id.
    void clearMachines();
    void addMachine(const QString& text, qint32 id);
    qint32 chosenMachineId() const;
    QString chosenMachineText() const;
    void clearReferees();
    void addReferee(const QString& text, qint32 id);
    qint32 chosenRefereeId() const;

    // Both players blue, the one with more legs red.
    void colourLeader();

    // A mouse click at `openingClick` (the event's own timestamp) opened the
    // dialog: a mouse button event on the dialog whose timestamp lies within
    // the double-click interval after it is the second half of a double
    // click and never presses a button, opens a list or moves the focus.
    // Nothing is held when the dialog was opened otherwise (no timestamp).
    void holdClicks(std::optional<ulong> openingClick);
    // Whether the dialog holds back this mouse event.
    bool holdsClick(const QEvent* e) const;

    // A field that holds no valid entry: error colour, focus.
    void markError(QLineEdit* field);
    void clearErrors();

signals:
    void saveRequested();
    void cancelRequested();
    void startNowRequested();     // Command1
    void roundStartRequested();   // Command3

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* label(const QString& name, const QString& caption);
    QPushButton* button(const QString& name, const QString& caption);
    QLineEdit* timeField(const QString& name);
    // Places a control at its designed place (twips) and keeps that place
    // for fitHeight().
    void put(QWidget* w, int left, int top, int width, int height);
    // The height (pixels) the gaps between the rows shown give up at most.
    int squeezableHeight() const;
    // The rows shown from top to bottom: each control's designed top and
    // bottom (twips).
    QVector<QPair<int, int>> shownBands() const;

    struct Row {
        QWidget* control;
        int left, top, width, height;  // twips, as designed
    };
    QVector<Row> rows_;
    int designedHeight_ = 0;  // twips, without the rows the round does not use

    int digits_ = 1;
    bool referees_ = true;
    BoxField *spielerx1_ = nullptr, *spielerx2_ = nullptr;
    QLineEdit *ergebnisx1_ = nullptr, *ergebnisx2_ = nullptr, *beginn_ = nullptr, *ende_ = nullptr;
    QLabel *label3_ = nullptr, *label4_ = nullptr, *label5_ = nullptr, *labelRef_ = nullptr;
    QComboBox *automatenstr_ = nullptr, *refstr_ = nullptr;
    QCheckBox *nocharge_ = nullptr, *spdruck_ = nullptr;
    QPushButton *command1_ = nullptr, *command2_ = nullptr, *command3_ = nullptr, *command5_ = nullptr,
                *command6_ = nullptr, *save_ = nullptr, *cancel_ = nullptr;
    HoverBold* hover_ = nullptr;
    std::optional<ulong> openingClick_;
    QPointer<QWindow> watchedWindow_;  // the window whose clicks are held back
};

}  // namespace kordavin::knockout
