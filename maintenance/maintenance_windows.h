// The maintenance windows: the database reorganisation (frmDBReorg), the
// null-field initialisation (frmDBNull), the support request (frmSupport),
// the clock (Uhr) and the setup-list converter (frmISSFiles).
#pragma once

#include "foundation/window_registry.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kordavin {
class ProgressBox;
class HoverBold;
class SheetGuard;
}

namespace kordavin::maintenance {

class SupportSender;
class DaytimeClient;

// A window that fills the main window's client area from its top left corner.
class ClientAreaWindow : public KWindow {
    Q_OBJECT
public:
    using KWindow::KWindow;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class ReorgWindow : public ClientAreaWindow {
    Q_OBJECT
public:
    explicit ReorgWindow(QWidget* parent = nullptr);
    // What a click on "Reorg starten" does: one reorganisation.
    void startClicked();

    QPushButton* startButton() const { return start_; }
    QLabel* doneLabel() const { return done_; }
    ProgressBox* progressBox() const { return progress_; }

private:
    QPushButton* start_ = nullptr;
    QLabel* done_ = nullptr;
    ProgressBox* progress_ = nullptr;
    bool running_ = false;
};

class NullFieldWindow : public ClientAreaWindow {
    Q_OBJECT
public:
    explicit NullFieldWindow(QWidget* parent = nullptr);
    void startClicked();

    QLabel* runningLabel() const { return running_; }
    QLabel* doneLabel() const { return done_; }
    QPushButton* startButton() const { return start_; }

private:
    QPushButton* start_ = nullptr;
    QLabel* running_ = nullptr;
    QLabel* done_ = nullptr;
};

class SupportWindow : public KWindow {
    Q_OBJECT
public:
    explicit SupportWindow(QWidget* parent = nullptr);
    ~SupportWindow() override;
    // What a click on "Absenden" does: store the address, send the request.
    void submitClicked();

    QLineEdit* fromField() const { return from_; }
    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* messageField() const { return message_; }
    QPushButton* submitButton() const { return submit_; }

    // A request typed and not sent is dropped only once the user said so.
    bool mayClose() override;

signals:
    void requestFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void answered(bool ok, const QString& reason);
    // The message field on the height the window has (resizeEvent).
    void layOutMessage();

    SheetGuard* guard_ = nullptr;

    QGroupBox* frame_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QLineEdit* to_ = nullptr;
    QPushButton* submit_ = nullptr;
    SupportSender* sender_ = nullptr;
};

// The analog clock with the time synchronisation.
class ClockWindow : public KWindow {
    Q_OBJECT
public:
    explicit ClockWindow(QWidget* parent = nullptr);
    // What a click on "Uhrzeit aktualisieren" does.
    void updateClicked();
    // One tick: hands and labels follow the clock.
    void tick();

    QLabel* doneLabel() const { return done_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* dateLabel() const { return date_; }
    QLabel* timeLabel() const { return time_; }
    QWidget* dial() const { return dial_; }

signals:
    void synchronised(bool ok);

private:
    void answered(const QString& line, const QString& networkError);

    QWidget* dial_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* done_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* update_ = nullptr;
    QTimer* ticker_ = nullptr;
    DaytimeClient* client_ = nullptr;
};

class IssFilesWindow : public KWindow {
    Q_OBJECT
public:
    explicit IssFilesWindow(QWidget* parent = nullptr);
    void openClicked();
    void createClicked();

    QLineEdit* setupFileField() const { return file_; }
    QPlainTextEdit* filesField() const { return files_; }
    QPushButton* createButton() const { return create_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLineEdit* file_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* create_ = nullptr;
    QPlainTextEdit* files_ = nullptr;
};

// The angles of the three hands (hour, minute, second) in radians for a
// time of day, as the clock draws them: 0 points right, -pi/2 up, clockwise.
struct HandAngles {
    double hour, minute, second;
};
HandAngles handAngles(int h, int m, int s);

}  // namespace kordavin::maintenance
