// The progress bar that the long actions (draws, schedules, the time scheme,
// ranking rebuilds, the reorganisation) draw while they run: a green bar over
// the share done, with the percentage written in the middle.
#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;

namespace kordavin {

// The box a progress bar is drawn into (a picture box of the window).
class ProgressBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBox(QWidget* parent = nullptr);

    int percent() const { return percent_; }
    bool showsText() const { return showText_; }
    void setProgress(int percent, bool showText);
    // Back to an empty box without text.
    void clear();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int percent_ = 0;
    bool showText_ = false;
    bool drawn_ = false;
};

// The percentage that a value stands for: the value is clamped to
// [start, total]; floor(value / total * 100 + 0.5), and 100 when total <= 0.
int progressPercent(qint64 value, qint64 start, qint64 total);

// Redraws `box` for the value. Repaints the box at once, so that callers that
// do not return to the event loop between steps still show the bar moving;
// it never processes other events (no input reaches the window meanwhile).
void ShowProgress(ProgressBox* box, qint64 value, qint64 start, qint64 total, bool showText);

// The progress of work that runs while a window opens, before it is on the
// screen (a ranking built as its window opens), inside the reading of that
// window: what it does and the bar, in a small window above the window the
// user works in, which takes no keys. It comes with the first show(), placed
// before it shows, and goes with this object, or as soon as a show() finds
// that the reading failed (the work gave up): it never shows after that.
class ProgressNotice {
public:
    explicit ProgressNotice(const QString& text);
    ~ProgressNotice();
    ProgressNotice(const ProgressNotice&) = delete;
    ProgressNotice& operator=(const ProgressNotice&) = delete;

    // Draws the bar for the value, with its percentage (ShowProgress), and
    // puts the notice on the screen where it is not yet. Does nothing
    // without a screen.
    void show(qint64 value, qint64 start, qint64 total);

    // The notice's window while one is shown, else null.
    static QWidget* shown();

private:
    QString text_;
    QPointer<QFrame> window_;
    ProgressBox* box_ = nullptr;
};

}  // namespace kordavin
