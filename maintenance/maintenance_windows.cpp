/*
 * Each window here builds its controls from twips coordinates and hands the real work to a
 * function or helper object. The reorganisation and the null-field run work synchronously inside
 * their click handler, so they report through a callback or a forced repaint. The support request
 * and the clock comparison start a helper and return; an answered slot later undoes the waiting
 * state and emits the outcome. These four refuse a second start while one is running, by a flag, a
 * disabled button or the helper's busy state. The setup-list window passes a chosen path to a
 * converter and shows the returned text.
 */
#include "maintenance_windows.h"

#include "daytime.h"
#include "iss_files.h"
#include "null_fields.h"
#include "reorg.h"
#include "support_request.h"

#include "foundation/module1.h"
#include "foundation/frame/frame.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/sheet_guard.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

namespace kordavin::maintenance {

namespace {

QFont sansFont(double points, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The parent owns the label. An empty colour sets no style sheet, so the text keeps the palette's
// colour; callers that want a box or a field around the text set a style sheet of their own
// afterwards, which replaces the one set here.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& r, const QFont& font,
              const QString& colour = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setFont(font);
    l->setAlignment(align);
    if (!colour.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& r, const QFont& font)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setFont(font);
    return b;
}

void greyBackground(QWidget* w)
{
    // Without auto-fill a child widget lets its parent show through, and the palette colour set
    // below would not be painted.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    w->setPalette(pal);
}

// The pointer shows the hourglass while a piece of work runs.
struct BusyPointer {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope keeps it balanced on every way out of the function.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------- client area

void ClientAreaWindow::showEvent(QShowEvent* e)
{
    KWindow::showEvent(e);
    // Without border or title bar, maximised: the window fills the work area
    // whatever size that takes, and the main window's title names it, not
    // the window it covers.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Both tests make a repeated show harmless: flags and state are touched only when they
        // differ, since changing either can itself hide or show the subwindow again.
        if (!(sub->windowFlags() & Qt::FramelessWindowHint))
            sub->setWindowFlags(Qt::FramelessWindowHint);
        if (!sub->isMaximized())
            sub->showMaximized();
    }
}

void ClientAreaWindow::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // The background is drawn before the base class paints, so whatever KWindow draws lies on top
    // of it.
    p.drawPixmap(rect(), frame::SharedBackground(size(), false));
    KWindow::paintEvent(e);
}

// ---------------------------------------------------------------- reorganisation

ReorgWindow::ReorgWindow(QWidget* parent) : ClientAreaWindow(QStringLiteral("frmDBReorg"), parent)
{
    setWindowTitle(QStringLiteral("Reorg Datenbank"));
    resize(twipsToPx(10215), twipsToPx(4200));
    label(this, QStringLiteral("ml_label(0)"), QStringLiteral("Reorganisation Datenbank"),
          twipsRect(2400, 720, 5415, 375), sansFont(13.5, true), QStringLiteral("#FF0000"), Qt::AlignCenter);
    start_ = button(this, QStringLiteral("check_dbreorg"), QStringLiteral("Reorg starten"),
                    twipsRect(3780, 1560, 2535, 375), sansFont(9.75, true));
    start_->setStyleSheet(kordavin::redButtonStyle());
    // Progress box and closing label start hidden; startClicked shows them when there is something
    // to report.
    progress_ = new ProgressBox(this);
    progress_->setObjectName(QStringLiteral("picProgress"));
    progress_->setGeometry(twipsRect(3120, 2040, 3915, 255));
    progress_->hide();
    done_ = label(this, QStringLiteral("ml_label(1)"), QStringLiteral("Reorg abgeschlossen"),
                  twipsRect(3120, 2400, 3915, 300), sansFont(9.75, true), {}, Qt::AlignCenter);
    // Dark green on a light field: readable on the dark background.
    done_->setStyleSheet(QStringLiteral("color: #006400; background: #eefbea; border: 1px solid #2e8b57;"
                                        " border-radius: 3px;"));
    done_->hide();
    auto* close = button(this, QStringLiteral("cmd_close"), QStringLiteral("Fenster schliessen"),
                         twipsRect(4080, 3000, 2055, 375), sansFont(8.25));
    auto* hover = new HoverBold(this);
    hover->addButton(close);
    hover->addResetArea(this);
    connect(start_, &QPushButton::clicked, this, &ReorgWindow::startClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Translation comes last because it works on the finished form: the controls must exist and
    // carry their object names and German texts by then.
    mod_language::TranslateForm(this);
    mod_language::TranslateButton(close);
    mod_language::TranslateButton(start_);
}

void ReorgWindow::startClicked()
{
    // The method is public, so the disabled button alone would not keep a second call out. The
    // flag is set only once the questions below are settled, and cleared at the end.
    if (running_)
        return;
    // A window that keeps row keys of these tables would save to the wrong
    // row after the renumbering. This window covers the work area, so such
    // a window cannot be seen from here: the reorganisation names them and,
    // when the user agrees, closes them itself (each by its own rules).
    auto titlesOf = [](const QStringList& names) {
        // Turns registry names into one title per line. A name whose window is no longer
        // registered is left out, and a window without a title is listed under its registry name.
        QStringList titles;
        for (const QString& name : names)
            if (QWidget* w = WindowRegistry::find(name))
                titles << (w->windowTitle().isEmpty() ? name : w->windowTitle());
        return titles.join(QLatin1Char('\n'));
    };
    QStringList holders = windowsHoldingRowKeys();
    if (!holders.isEmpty()) {
        // A refusal returns before any window is closed or any row renumbered.
        if (!Prompt::question(this, mod_language::text(QStringLiteral("msgreorgclosewindows"),
                                                       QStringLiteral("Für die Reorganisation werden diese Fenster "
                                                                      "geschlossen:")) +
                                        QLatin1Char('\n') + titlesOf(holders) + QStringLiteral("\n\n") +
                                        mod_language::text(QStringLiteral("msgreorgfortfahren"),
                                                           QStringLiteral("Reorganisation starten?"))))
            return;
        for (const QString& name : holders)
            WindowRegistry::close(name);
        // The list is taken again instead of assumed empty, because a window may refuse to close
        // under its own rules. With two holders of which one stays open, the warning below names
        // just that one.
        holders = windowsHoldingRowKeys();
    }
    if (!holders.isEmpty()) {
        Prompt::message(this,
                        mod_language::text(QStringLiteral("msgreorgopenwindows"),
                                           QStringLiteral("Bitte schließen Sie zuerst diese Fenster:"))
                            + QLatin1Char('\n') + titlesOf(holders),
                        PromptIcon::Warning);
        // Nothing has been started at this point: the flag is still false and the button enabled,
        // so the user can close the windows and click again.
        return;
    }
    running_ = true;
    // Created after the questions above, so that they are answered with the normal pointer. The
    // destructor restores it when the function returns.
    BusyPointer busy;
    start_->setEnabled(false);
    progress_->show();
    // Puts the bar at 0 in a range of 0 to 1 before the first callback; the real total is known
    // only once reorganise reports it.
    ShowProgress(progress_, 0, 0, 1, true);
    // reorganise runs to its end inside this call, and the lambda moves the bar from within it.
    // Capturing this is enough, as the callback is needed only during the call.
    const ReorgResult r = reorganise([this](int done, int total) { ShowProgress(progress_, done, 0, total, true); });
    // There are three outcomes: success shows the label, a failure already reported to the user
    // adds nothing, and any other failure is shown here with its message. Without the reported
    // test the user would get the same failure twice.
    if (r.ok)
        done_->show();
    else if (!r.reported)
        Prompt::message(this, r.message, PromptIcon::Critical);
    start_->setEnabled(true);
    running_ = false;
}

// ---------------------------------------------------------------- null fields

NullFieldWindow::NullFieldWindow(QWidget* parent) : ClientAreaWindow(QStringLiteral("frmDBNull"), parent)
{
    setWindowTitle(QStringLiteral("Initiatisierung Datenbank"));
    resize(twipsToPx(10215), twipsToPx(4200));
    label(this, QStringLiteral("Label1"), QStringLiteral("Initialisieren Null-Felder in Datenbank"),
          twipsRect(1800, 720, 6375, 375), sansFont(13.5, true, true), QStringLiteral("#FF0000"), Qt::AlignCenter);
    start_ = button(this, QStringLiteral("check_pokalan"), QStringLiteral("Starten"), twipsRect(3840, 1560, 2535, 375),
                    sansFont(9.75, true));
    start_->setStyleSheet(kordavin::redButtonStyle());
    running_ = label(this, QStringLiteral("Label3"), QStringLiteral("Initialisierung läuft"),
                     twipsRect(3480, 2400, 3255, 255), sansFont(9.75, true), QStringLiteral("#008000"), Qt::AlignCenter);
    done_ = label(this, QStringLiteral("Label2"), QStringLiteral("Initialisierung abgeschlossen"),
                  twipsRect(3480, 2400, 3255, 255), sansFont(9.75, true), QStringLiteral("#008000"), Qt::AlignCenter);
    // Both labels occupy the same rectangle, so at most one of them may be visible; they start
    // hidden and startClicked switches between them.
    running_->hide();
    done_->hide();
    auto* close = button(this, QStringLiteral("cmd_ende"), QStringLiteral("Fenster schliessen"),
                         twipsRect(4080, 3000, 2055, 375), sansFont(8.25));
    connect(start_, &QPushButton::clicked, this, &NullFieldWindow::startClicked);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void NullFieldWindow::startClicked()
{
    // The button's enabled state doubles as the running flag. A disabled button sends no clicks,
    // but the method can also be called directly.
    if (!start_->isEnabled())
        return;
    BusyPointer busy;
    start_->setEnabled(false);
    done_->hide();  // one label at a time, never both drawn over each other
    running_->show();
    // initNullFields blocks the event loop, so an ordinary update would be painted only after the
    // work is over. repaint draws the label at once.
    running_->repaint();
    const NullFieldResult r = initNullFields();
    running_->hide();
    // After a failure neither label is visible, so the closing text appears only for a run that
    // went through.
    if (r.ok)
        done_->show();
    start_->setEnabled(true);
}

// ---------------------------------------------------------------- support request

SupportWindow::SupportWindow(QWidget* parent) : KWindow(QStringLiteral("frmSupport"), parent)
{
    setWindowTitle(QStringLiteral("Support Anfrage"));
    resize(twipsToPx(10095), twipsToPx(8670));
    // The group box is the parent of all the fields and buttons below, so their coordinates count
    // from its corner, not from the window's. It is kept in frame_ because layOutMessage resizes
    // it.
    auto* frame = frame_ = new QGroupBox(QStringLiteral("Anfrage"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    frame->setGeometry(twipsRect(480, 480, 7935, 6375));
    frame->setFont(sansFont(9.75, true));
    const QFont plain = sansFont(9.75);
    auto* hint = label(frame, QStringLiteral("ml_label(0)"),
                       QStringLiteral("Bitte achten Sie auf die korrekte Eingabe Ihrer EMail - Adresse, da wir sonst "
                                      "Ihre Anfrage nicht beantworten können !"),
                       twipsRect(3360, 360, 4095, 735), plain);
    hint->setWordWrap(true);
    label(frame, QStringLiteral("ml_label(1)"), QStringLiteral("Ihre EMail - Adresse"), twipsRect(120, 360, 2895, 255), plain);
    from_ = new QLineEdit(frame);
    from_->setObjectName(QStringLiteral("txtFrom"));
    from_->setGeometry(twipsRect(120, 600, 3015, 300));
    from_->setFont(plain);
    label(frame, QStringLiteral("ml_label(2)"), QStringLiteral("Betreff"), twipsRect(120, 1080, 2895, 255), plain);
    subject_ = new QLineEdit(frame);
    subject_->setObjectName(QStringLiteral("txtSubject"));
    subject_->setGeometry(twipsRect(120, 1320, 7095, 300));
    subject_->setFont(plain);
    label(frame, QStringLiteral("ml_label(3)"), QStringLiteral("Nachricht"), twipsRect(120, 1920, 2895, 255), plain);
    message_ = new QPlainTextEdit(frame);
    message_->setObjectName(QStringLiteral("txtMessage"));
    message_->setGeometry(twipsRect(120, 2160, 7095, 3360));
    message_->setFont(plain);
    message_->setTabChangesFocus(true);  // Tab goes on to "Absenden", as in every other field
    submit_ = button(frame, QStringLiteral("but_submit"), QStringLiteral("Absenden"), twipsRect(120, 5880, 1575, 330),
                     sansFont(8.25));
    auto* cancel = cancel_ = button(frame, QStringLiteral("but_cancel3"), QStringLiteral("Abbrechen"),
                          twipsRect(1800, 5880, 1575, 330), sansFont(8.25));
    // The recipient sits in a field that is never shown to the user; submitClicked reads it from
    // there when it builds the request.
    to_ = new QLineEdit(supportRecipient(), frame);
    to_->setObjectName(QStringLiteral("txtTo"));
    to_->hide();
    auto* hover = new HoverBold(this);
    hover->addButton(submit_);
    hover->addButton(cancel);
    hover->addResetArea(this);
    hover->addResetArea(frame);
    // The window owns the sender, so the sender lives as long as the window and goes with it, even
    // when a request is still under way.
    sender_ = new SupportSender(this);
    connect(sender_, &SupportSender::finished, this, &SupportWindow::answered);
    connect(submit_, &QPushButton::clicked, this, &SupportWindow::submitClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    from_->setText(storedSenderAddress());
    mod_language::TranslateForm(this);
    mod_language::TranslateButton(submit_);
    mod_language::TranslateButton(cancel);
    mod_language::TranslateFrame(frame);

    // A typed request is not dropped without asking: it is sent by
    // "Absenden" alone, so the question offers to drop it or to stay.
    guard_ = new SheetGuard(frame);
    guard_->setQuestion(mod_language::text(QStringLiteral("msgboxanfragenichtgesendet"),
                                           QStringLiteral("Die Anfrage ist nicht abgeschickt.")));
    // opened() takes the present content as the starting point for the question. It has to follow
    // the filling in of the stored address, or that address would count as something the user
    // typed.
    guard_->opened();
}

// The frame and the message field in it as designed, on a window as high
// as designed; on a shorter one (in a main window of 640 x 480) the message
// field gives way, down to five lines, so that the frame with its title and
// its buttons stands whole in the window with the margin above it below it too.
void SupportWindow::layOutMessage()
{
    const int designed = twipsToPx(3360);
    const int frameHeight = twipsToPx(6375);
    // The least height of the field: five text lines, plus the widget's frame and the document's
    // margin, each counted at top and bottom.
    const int lines = 5 * QFontMetrics(message_->font()).lineSpacing() + 2 * message_->frameWidth() +
                      int(2 * message_->document()->documentMargin());
    // Room left under the frame once the top margin is repeated below it; negative when the window
    // is too low. At 15 twips to the pixel the frame starts at 32 and is 425 high, so a window of
    // 439 gives 439 - 32 - 425 - 32 = -50.
    const int spare = height() - frame_->y() - frameHeight - frame_->y();
    // The cut is the missing height, held between 0 and what the field can give up. A spare of -50
    // cuts 50 pixels, and a positive spare cuts nothing. The inner qMax keeps the upper limit from
    // falling below 0 when a large font needs more than the designed height for five lines.
    const int cut = qBound(0, -spare, qMax(0, designed - lines));
    message_->resize(message_->width(), designed - cut);
    // Positions and heights start from the designed values, not from the current ones. Repeated
    // resizing therefore does not add up, and a window made higher again gets its full layout
    // back.
    for (QPushButton* b : {submit_, cancel_})
        b->move(b->x(), twipsToPx(5880) - cut);
    frame_->resize(frame_->width(), frameHeight - cut);
}

void SupportWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    // The layout needs the frame, the field and the buttons. The constructor's own resize comes
    // before they exist, but Qt holds back the resize event of a hidden widget until it is shown.
    layOutMessage();
}

bool SupportWindow::mayClose()
{
    // A request under way has gone out as typed; closing gives up only the
    // wait for its answer.
    return sender_->busy() || guard_->mayLeave(this, {});
}

// The sender is a child object, and Qt deletes children only after this body has run, so its busy
// state can still be asked here.
SupportWindow::~SupportWindow()
{
    // Closed while its request runs: the answer never comes, so the program's
    // pointer must not stay the hourglass.
    if (sender_->busy())
        QApplication::restoreOverrideCursor();
}

// The order matters: an address that cannot be stored ends the attempt before anything is sent,
// and the busy test comes after storing, so a click during a request still keeps an edited
// address.
void SupportWindow::submitClicked()
{
    // The address is kept for next time, whether the request goes out or not.
    if (!storeSenderAddress(from_->text()))
        return;
    if (sender_->busy())
        return;  // the answer to the last click is still awaited
    const QUrl url = supportRequestUrl(supportEndpoint(), from_->text(), to_->text(), subject_->text(),
                                       message_->toPlainText());
    // This override must be undone exactly once, by answered or, if the window goes first, by the
    // destructor. Pointer and button are set before the send, so that the answer finds both in the
    // state it undoes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    submit_->setEnabled(false);
    sender_->send(url);
}

void SupportWindow::answered(bool ok, const QString& reason)
{
    // The waiting state is undone before either message box opens; otherwise the user would face
    // it with the hourglass.
    QApplication::restoreOverrideCursor();
    submit_->setEnabled(true);
    if (ok) {
        Prompt::message(this,
                        mod_language::text(QStringLiteral("msgboxsupportok"),
                                           QStringLiteral("Die Anfrage wurde erfolgreich verschickt.")),
                        PromptIcon::Information);
        // Listeners hear of the success while the window is still open, before the close below.
        emit requestFinished(true);
        guard_->opened();  // sent: nothing is left to ask about
        close();
        return;
    }
    Prompt::message(this,
                    mod_language::text(QStringLiteral("msgboxsupportfailed"),
                                       QStringLiteral("Anfrage kann nicht übertragen werden: %1"))
                        .arg(reason),
                    PromptIcon::Critical);
    // After a failure the window stays open with the text untouched and the button enabled, so the
    // same request can be sent again.
    emit requestFinished(false);
}

// ---------------------------------------------------------------- clock

HandAngles handAngles(int h, int m, int s)
{
    const double rad = M_PI / 180.0;
    // An hour is 30 degrees, a minute or a second 6, and the 90 taken off turns zero to the top. 3
    // o'clock gives 30 * 3 - 90 = 0, pointing right. Hours above 12 need no reduction: 13 gives
    // 300 degrees, the same direction as the -60 of 1 o'clock. Minutes do not enter the hour
    // angle, so that hand moves in whole hours.
    return {(360.0 / 12.0 * h - 90.0) * rad, (6.0 * m - 90.0) * rad, (6.0 * s - 90.0) * rad};
}

namespace {
// Draws the dial and the hands for the time last given to it. It keeps no clock of its own: the
// owner's tick passes the time in, and update() only asks for a repaint, which Qt does later from
// the event loop.
class ClockDial : public QWidget {
public:
    explicit ClockDial(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("HG")); }
    void setTime(const QTime& t)
    {
        time_ = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), palette().color(QPalette::Base));
        const QPointF c(width() / 2.0, height() / 2.0);
        // Half the shorter side, so the dial stays a circle and fits when the widget is not
        // square.
        const double r = std::min(width(), height()) / 2.0;
        p.setPen(QPen(Qt::black, 1));
        for (int i = 0; i < 60; ++i) {
            const double a = (6.0 * i - 90.0) * M_PI / 180.0;
            // Each mark runs inwards from the rim. Every fifth one, the hours, starts at 0.8 of
            // the radius and is longer; the others start at 0.95. i = 0 is at the top and i = 15
            // at the right.
            const double f = i % 5 == 0 ? 0.8 : 0.95;
            p.drawLine(QPointF(c.x() + f * r * std::cos(a), c.y() + f * r * std::sin(a)),
                       QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)));
        }
        const HandAngles a = handAngles(time_.hour(), time_.minute(), time_.second());
        // Hour hand shortest and thickest, second hand thin and reaching the rim. They are drawn
        // in this order, so the second hand lies over the others.
        const struct { double angle, length; int width; } hands[] = {
            {a.hour, r / 3, 4}, {a.minute, r / 2, 3}, {a.second, r, 1}};
        for (const auto& h : hands) {
            p.setPen(QPen(palette().color(QPalette::Text), h.width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c, QPointF(c.x() + h.length * std::cos(h.angle), c.y() + h.length * std::sin(h.angle)));
        }
    }

private:
    // An invalid time until the first setTime; the window's constructor ticks once, so a real time
    // is there before the first paint.
    QTime time_;
};
}  // namespace

ClockWindow::ClockWindow(QWidget* parent) : KWindow(QStringLiteral("Uhr"), parent)
{
    setWindowTitle(QStringLiteral("Systemzeit mit Atomzeit abgleichen"));
    resize(twipsToPx(4620), twipsToPx(5900));
    greyBackground(this);
    const QString boxed = QStringLiteral("border: 1px solid #808080; background: #F0F0F0;");
    date_ = label(this, QStringLiteral("systemdatum"), {}, twipsRect(1680, 120, 1275, 285), sansFont(9.75), {},
                  Qt::AlignCenter);
    date_->setStyleSheet(boxed);
    dial_ = new ClockDial(this);
    dial_->setGeometry(twipsRect(840, 480, 2775, 2835));
    time_ = label(this, QStringLiteral("digitaluhr"), {}, twipsRect(1800, 3480, 1035, 285), sansFont(9.75), {},
                  Qt::AlignCenter);
    time_->setStyleSheet(boxed);
    update_ = button(this, QStringLiteral("Command1"), QStringLiteral("Uhrzeit aktualisieren"),
                     twipsRect(960, 4200, 2535, 375), sansFont(9.75));
    done_ = label(this, QStringLiteral("Label1"), QStringLiteral("Datum und Uhrzeit wurden aktualisiert"),
                  twipsRect(120, 4800, 4335, 285), sansFont(11), QStringLiteral("#FF0000"), Qt::AlignCenter);
    done_->hide();
    status_ = label(this, QStringLiteral("Label4"), {}, twipsRect(120, 5160, 4335, 510), sansFont(8.25));
    status_->setWordWrap(true);
    auto* hover = new HoverBold(this);
    hover->addButton(update_);
    hover->addResetArea(this);
    client_ = new DaytimeClient(this);
    connect(client_, &DaytimeClient::answered, this, &ClockWindow::answered);
    connect(update_, &QPushButton::clicked, this, &ClockWindow::updateClicked);
    // The timer only triggers a fresh look at the clock and does not count seconds, so a late or
    // missed timeout causes no lasting error.
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &ClockWindow::tick);
    ticker_->start();
    // Centred across the primary screen with a fixed distance from the top. Without a screen the
    // pointer is null and the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->geometry().width() - width()) / 2, twipsToPx(1000));
    // The timer first fires after a full second; this fills dial and labels right away. It must
    // come after all three have been created.
    tick();
}

void ClockWindow::tick()
{
    // Nothing is visible while minimised. The first tick after restoring reads the clock anew, so
    // nothing has to be caught up.
    if (isMinimized())
        return;
    // Read once for dial, time and date, so that the three agree even across midnight.
    const QDateTime now = Clock::now();
    // The header knows the dial only as a QWidget, because its class is local to this source. The
    // cast holds as long as dial_ is given nothing but a ClockDial.
    static_cast<ClockDial*>(dial_)->setTime(now.time());
    time_->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    date_->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
}

void ClockWindow::updateClicked()
{
    // A click while a request runs changes nothing; its answer is awaited.
    if (client_->busy())
        return;
    status_->setText(QStringLiteral("Verbindung zum Zeitserver %1 ...").arg(timeServerHost()));
    // Enabled again at the start of answered, whatever the outcome, so the button is locked only
    // for the length of one request.
    update_->setEnabled(false);
    client_->start();
}

// Handles the end of a request in stages: network failure, unreadable reply, clock that could not
// be set, success. Each way out writes the status and emits synchronised exactly once.
void ClockWindow::answered(const QString& line, const QString& networkError)
{
    update_->setEnabled(true);
    if (!networkError.isEmpty()) {
        status_->setText(networkError);
        emit synchronised(false);
        return;
    }
    const DaytimeReading reading = parseDaytimeReply(line);
    // utc may be empty, and then error holds the text to show. The value may be dereferenced only
    // after this test.
    if (!reading.utc) {
        status_->setText(reading.error);
        emit synchronised(false);
        return;
    }
    // Measured before the clock is set, since afterwards the difference would be close to 0. It is
    // positive when the computer is behind: 12:00:00 here against 12:00:05 in the reply gives 5.
    const qint64 offset = Clock::now().toUTC().secsTo(*reading.utc);
    const QString failure = SystemClockSeam::set(*reading.utc);
    // An empty text means the clock was set. Otherwise the text is the reason, and the measured
    // deviation is shown with it, so the user still learns how far off the clock is.
    if (!failure.isEmpty()) {
        status_->setText(QStringLiteral("%1 Abweichung der Uhr: %2 s.").arg(failure).arg(offset));
        emit synchronised(false);
        return;
    }
    done_->show();
    status_->setText(QStringLiteral("Abweichung der Uhr: %1 s.").arg(offset));
    // Shows the corrected time at once instead of waiting for the next timeout.
    tick();
    emit synchronised(true);
}

// ---------------------------------------------------------------- setup-list converter

IssFilesWindow::IssFilesWindow(QWidget* parent) : KWindow(QStringLiteral("frmISSFiles"), parent)
{
    setWindowTitle(QStringLiteral("ISS Dateiliste für Inno Setup erstellen"));
    resize(twipsToPx(10110), twipsToPx(8310));
    greyBackground(this);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("txtSetupFile"));
    file_->setGeometry(twipsRect(240, 480, 8415, 300));
    // The user cannot type here; the path comes from the file dialog in openClicked, whose setText
    // also triggers the connection below that switches the create button.
    file_->setReadOnly(true);
    open_ = button(this, QStringLiteral("cmdOpen"), QStringLiteral("File"), twipsRect(8880, 480, 975, 300),
                   sansFont(9.75));
    create_ = button(this, QStringLiteral("cmdCreate"), QStringLiteral("Dateien auslesen"),
                     twipsRect(240, 1080, 2295, 300), sansFont(9.75));
    files_ = new QPlainTextEdit(this);
    files_->setObjectName(QStringLiteral("txtFiles"));
    files_->setGeometry(twipsRect(360, 1800, 8295, 6255));
    // Long lines stay whole and are scrolled sideways instead of being broken.
    files_->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(file_, &QLineEdit::textChanged, this, [this](const QString& t) { create_->setEnabled(!t.isEmpty()); });
    connect(open_, &QPushButton::clicked, this, &IssFilesWindow::openClicked);
    connect(create_, &QPushButton::clicked, this, &IssFilesWindow::createClicked);
}

void IssFilesWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    // The file's row keeps its button in view: on a window narrower than
    // designed (beside the scroll bar of a window lower than its list) the
    // field gives way, down to a third of its width.
    const int margin = twipsToPx(240);
    // Works out whether the content, with its margin, is higher than the window, in which case a
    // vertical scroll bar takes some of the width. At the designed height, 1800 + 6255 + 240 =
    // 8295 twips against 8310, it just fits.
    const bool scrolls = files_->y() + files_->height() + margin > height();
    const int view = width() - (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    // The button's right edge, never beyond its designed place, so a wider window leaves the row
    // as designed.
    const int right = qMin(twipsToPx(8880 + 975), view - margin);
    // The field gets what remains after the button and the 225 twips between them. At 15 twips to
    // the pixel, a window 500 wide without scroll bar gives right = 484 and field = 484 - 65 - 15
    // - 16 = 388. The lower limit there is 561 / 3 = 187.
    const int field = qMax(twipsToPx(8415) / 3, right - open_->width() - twipsToPx(225) - file_->x());
    file_->resize(field, file_->height());
    open_->move(file_->x() + field + twipsToPx(225), open_->y());
}

void IssFilesWindow::openClicked()
{
    // An empty path means no file was chosen; the earlier path then stays in the field.
    const QString path = Prompt::openFile(this, QStringLiteral("Setup.lst"), QStringLiteral("Setup.lst (setup.lst)"));
    if (!path.isEmpty())
        file_->setText(path);
}

void IssFilesWindow::createClicked()
{
    // The path is read at the moment of the click, and the result replaces the earlier list
    // instead of being added to it.
    files_->setPlainText(convertSetupList(file_->text()));
}

}  // namespace kordavin::maintenance

#include "moc_maintenance_windows.cpp"
