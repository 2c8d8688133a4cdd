// The progress bar that the long actions (draws, schedules, the time scheme,
// ranking rebuilds, the reorganisation) draw while they run: a green bar over
// the share done, with the percentage written in the middle.
#pragma once

#include <QWidget>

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

}  // namespace kordavin
