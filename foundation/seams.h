// The places where the program meets the person, the clock, chance and the
// printer. Each goes through one small seam so that tests can answer,
// stop time, fix the dice and print to a file.
#pragma once

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class QLocale;
class QWidget;
class QPrinter;

namespace kordavin {

// ---------------------------------------------------------------- prompts

enum class PromptIcon { None, Information, Warning, Critical, Question };

struct PromptRequest {
    enum class Kind {
        Message,   // one OK button; answer ignored
        Question,  // Yes / No; answer 1 = Yes, 2 = No
        Captions,  // up to three own captions; answer 1, 2 or 3
        Popup,     // popup menu; answer = index of the chosen item, -1 none
        OpenFile,  // answer = path, empty = cancelled
        SaveFile,  // answer = path, empty = cancelled
        Print,     // print dialog; answer true = print
    };
    Kind kind = Kind::Message;
    QWidget* owner = nullptr;
    QString title;
    QString text;
    QStringList choices;  // button captions, popup items or file filters
    PromptIcon icon = PromptIcon::None;
    QPoint position;      // popup menus
    QPrinter* printer = nullptr;  // print dialogs
    QString fileName;     // print dialogs: the PDF file proposed for printing to a file
    // The answer Enter gives: for a question 1 = Yes, 2 = No; for own
    // captions the button's number. 0 = the way out that changes nothing:
    // No, or the last caption (the one Esc and the close box give too).
    int defaultAnswer = 0;
};

// A function that answers prompts. The default one shows real dialogs.
using PromptHandler = std::function<QVariant(const PromptRequest&)>;

// Every prompt is shown above the window the user works in and takes the
// keyboard: a prompt without an owner (or whose owner's window is not shown)
// is given the active window of the program as its owner, or else the
// topmost window of the program that is shown.
class Prompt {
public:
    static void setHandler(PromptHandler h);   // empty = real dialogs
    static QVariant ask(const PromptRequest& r);
    // Whether a prompt is open now (its answer not yet given).
    static bool isAsking();

    // Convenience forms. A question's Yes changes or drops something, so
    // Enter answers No, as Esc does: only a deliberate Yes goes on.
    static void message(QWidget* owner, const QString& text, PromptIcon icon = PromptIcon::Warning,
                        const QString& title = {});
    static bool question(QWidget* owner, const QString& text, const QString& title = {});
    static int popup(QWidget* owner, const QStringList& items, const QPoint& globalPos);
    static QString openFile(QWidget* owner, const QString& title, const QString& filter = {});
    static QString saveFile(QWidget* owner, const QString& title, const QString& filter = {});

    // The program's default title for message boxes without their own.
    static QString defaultTitle();
    // The window the user works in, which a message without an owner
    // stands above: the program's active window, else its modal one, else
    // the topmost of its windows that are shown. Null when none is shown.
    static QWidget* workingWindow();
    // Where a notice of the program stands over the window the user works
    // in, as a message does: that window's frame, else the primary screen's
    // available area (empty without either).
    static QRect workingArea();
};

// Holds the messages (one OK button, nothing to answer) asked for while it
// lives, in their order, instead of showing them: tell() shows them then,
// and what it did not tell is dropped when it ends. Questions are asked as
// ever. The start-up window holds what the open of the file says until it
// knows whether the user, who may have closed it meanwhile, still waits for
// the program.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    // Ends the hold and shows what it held.
    void tell();

private:
    friend class Prompt;
    struct Held;
    std::unique_ptr<Held> held_;
    HeldMessages* outer_;
    bool holding_ = true;
};

// The message box with up to three own button captions. An empty button2
// and button3 give one button, an empty button3 two, otherwise three.
// The last button is the way out that changes nothing: Enter, Esc and the
// close box give it. Returns 1, 2 or 3 for the button pressed.
namespace MessageBox {
int ShowWithCaptions(QWidget* owner, const QString& prompt, const QString& title,
                     const QString& button1, const QString& button2 = {},
                     const QString& button3 = {}, PromptIcon icon = PromptIcon::None);
}

// ---------------------------------------------------------------- pauses

namespace wait {
// Blocks for the given milliseconds. Tests replace the pause.
void Pause(int milliseconds);
void setPauseHandler(std::function<void(int)> h);  // empty = really wait
}

// ---------------------------------------------------------------- clock

class Clock {
public:
    static QDateTime now();
    static void setNow(std::function<QDateTime()> f);  // empty = system clock
    static QString timeText();  // "hh:mm:ss" of now()
};

// ---------------------------------------------------------------- chance

// One generator for the whole program. Each use (a draw, say) seeds it once
// at its start through seedForUse(); tests fix the seed.
class Random {
public:
    static void seedForUse();
    static void setFixedSeed(std::optional<std::uint32_t> seed);
    static int uniform(int lo, int hi);  // inclusive
    static std::mt19937& engine();
};

// ---------------------------------------------------------------- printer

// Hands out the printer to print on. Normally the user chooses one through
// the print dialog (a prompt); tests send every page to a PDF file. Every
// printout of the program goes through it, so each offers the same dialog:
// printing to a PDF file proposes a file in the user's documents folder named
// after the printout (proposedFile); with no printer set up on the computer,
// the dialog starts on it. The dialog asks before it overwrites a file.
class PrinterSeam {
public:
    // A printer ready to paint on, or nothing when the user cancelled. The
    // document name may hold any text (a title such as "Cup / Runde 1"):
    // the name the printer and the dialog see is a valid file name. The
    // printer starts on the default paper (defaultPageSize) in the
    // orientation the printout is laid out for, with its margins (mm; none:
    // the printer's own), so the dialog shows the page that will print;
    // what the user changes there is what prints.
    static std::unique_ptr<QPrinter> choose(QWidget* owner, const QString& documentName,
                                            QPageLayout::Orientation orientation = QPageLayout::Portrait,
                                            const std::optional<QMarginsF>& marginsMm = std::nullopt);
    // The paper a printout starts on: the default printer's own, or the
    // locale's where there is none.
    static QPageSize defaultPageSize();
    // The paper of a locale: Letter for English in the United States and
    // Canada, A4 everywhere else.
    static QPageSize localePageSize(const QLocale& locale);
    // The PDF file proposed for a document: its name made a valid file name,
    // with ".pdf", in the user's documents folder (the home folder where
    // there is none).
    static QString proposedFile(const QString& documentName);
    static void setPdfOutput(const QString& path);  // empty = real printer
    static QString pdfOutput();
    // Tests: the printer every printout gets (one whose job fails, say),
    // which the print dialog sets up as any other; where a PDF output is
    // set, it is taken as it is, without a dialog. Empty = as above.
    static void setTestPrinter(std::function<std::unique_ptr<QPrinter>()> make);
};

// ---------------------------------------------------------------- screen

// The screen a window that fills it takes. On the real screen such a window
// is a full-screen window in the desktop's sense (above panels, without a
// title bar): the window manager gives it the screen, and the window lays
// itself out on the area it then really has. A test sets the area instead,
// since a screen without a display has one fixed size.
class ScreenSeam {
public:
    // The primary screen's available area (without the task bar), or the
    // area a test set.
    static QRect available();
    static void setAvailable(std::optional<QRect> area);  // none = the real screen
    // Makes a top-level window fill the screen when it is shown: in the
    // full-screen state, at the available area where the window manager
    // refuses that state; at the area a test set.
    static void fill(QWidget* window);
};

// `name` made a valid file name on every system: path separators, the
// characters Windows forbids and control characters become "-", leading
// dots and blanks and trailing dots and blanks go, and an empty result
// becomes "Kordavin". "Cup 2025 / alle Runden" gives "Cup 2025 - alle Runden".
QString safeFileName(const QString& name);

// The name of a printout, for its file and the printer's queue: what is
// printed, then what it belongs to (tournament, round, sheet, game), the parts
// that are not empty joined by " - ": "Raster Gewinnerseite - Sommercup -
// Hauptrunde".
QString printoutName(const QStringList& parts);

}  // namespace kordavin
