#include "seams.h"

#include "db.h"
#include "mod_language.h"
#include "printjob.h"
#include "shared_state.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace kordavin {

namespace {

PromptHandler& handler()
{
    static PromptHandler h;
    return h;
}

QMessageBox::Icon toIcon(PromptIcon i)
{
    switch (i) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Puts the proposed file into the print dialog's field for printing to a
// file once the dialog has filled that field, as it is shown (the dialog's
// own proposal lies in the current folder).
class ProposeFile : public QObject {
public:
    ProposeFile(QWidget* dialog, const QString& file) : QObject(dialog), file_(file)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* field = watched->findChild<QLineEdit*>(QStringLiteral("filename")))
                field->setText(file_);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    QString file_;
};

// The modal windows the print dialog opens of its own (its question before
// it overwrites a file, its warning that a file cannot be written, its file
// chooser) belong to the window the dialog belongs to, as the dialog does,
// not to the dialog. A window manager that keeps a full-screen window above
// the others only while it or a window of its own has the keys (fluxbox)
// otherwise lets the full-screen print view, and the sheet under it, sink
// below the main window for as long as such a window shows. Being modal,
// each stays above the dialog and has the keys, also where the dialog is
// clicked.
class DialogWindowsToOwner : public QObject {
public:
    DialogWindowsToOwner(QWidget* dialog, QWidget* owner) : QObject(dialog), dialog_(dialog), owner_(owner)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A window's show event comes before the window system shows it,
        // so the window manager learns its owner with it.
        if (e->type() == QEvent::Show && watched->isWidgetType() && owner_ && dialog_) {
            auto* w = static_cast<QWidget*>(watched);
            if (w != dialog_ && w->windowType() == Qt::Dialog && w->isModal() && opensFromDialog(w) &&
                w->windowHandle() && owner_->window()->windowHandle())
                w->windowHandle()->setTransientParent(owner_->window()->windowHandle());
        }
        return false;
    }

private:
    // A window whose parent widget lies in the dialog.
    bool opensFromDialog(const QWidget* w) const
    {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == dialog_)
                return true;
        return false;
    }

    QPointer<QWidget> dialog_;
    QPointer<QWidget> owner_;
};

// A number typed into a field of the print dialog (a margin) takes either
// decimal sign as its decimal point, whatever the language: "0.1" and "0,1"
// are 0.1 in German and in English alike, where the field would drop the
// sign it does not take for the decimal point (the German thousands sign
// ".") and read "0.1" as 1.
class EitherDecimalSign : public QObject {
public:
    explicit EitherDecimalSign(QWidget* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        if (typed != QLatin1String(".") && typed != QLatin1String(","))
            return false;
        auto* field = qobject_cast<QDoubleSpinBox*>(watched);
        if (!field && watched->isWidgetType())
            field = qobject_cast<QDoubleSpinBox*>(static_cast<QWidget*>(watched)->parentWidget());
        if (!field || !inDialog(field))
            return false;
        const QString point = field->locale().decimalPoint();
        auto* edit = field->findChild<QLineEdit*>();
        if (typed == point || !edit)
            return false;
        edit->insert(point);
        return true;
    }

private:
    // Whether the widget lies in the dialog or in a window it opened.
    bool inDialog(const QWidget* w) const
    {
        for (const QWidget* p = w; p; p = p->parentWidget())
            if (p == dialog_)
                return true;
        return false;
    }

    QPointer<QWidget> dialog_;
};

// Puts a message box where it stands before it is first shown: in the
// middle of the window it belongs to (of the screen where it belongs to
// none), inside the screen. Shown without a place of its own, the window
// manager would place it first (in a corner, say) and Qt move it to the
// middle only then. A message box takes its size as it is shown: it is
// measured shown off the screen first.
void placeBox(QMessageBox* box, const QWidget* owner)
{
    box->setAttribute(Qt::WA_DontShowOnScreen, true);
    box->show();
    QSize size = box->size();
    box->hide();
    box->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Its frame, as the window it belongs to has one.
    if (owner)
        size += owner->window()->frameGeometry().size() - owner->window()->size();
    const QRect area = owner ? owner->window()->frameGeometry() : Prompt::workingArea();
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
        place.moveTop(std::clamp(place.top(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
    }
    box->move(place.topLeft());
}

// The message box of a message, a question or a box with own captions: the
// number of the button pressed (the last when the box was closed otherwise).
int boxAnswer(const PromptRequest& r)
{
    const QString title = r.title.isEmpty() ? Prompt::defaultTitle() : r.title;
    const PromptIcon icon = r.kind == PromptRequest::Kind::Question && r.icon == PromptIcon::None
                                ? PromptIcon::Question
                                : r.icon;
    // On the heap and watched: should its owner go while it is open, the
    // box goes with it.
    QPointer<QMessageBox> box = new QMessageBox(toIcon(icon), title, r.text, QMessageBox::NoButton, r.owner);
    QList<QPushButton*> buttons;
    if (r.kind == PromptRequest::Kind::Question)
        buttons << box->addButton(QMessageBox::Yes) << box->addButton(QMessageBox::No);
    else if (r.kind == PromptRequest::Kind::Captions)
        for (const QString& c : r.choices)
            buttons << box->addButton(c, QMessageBox::AcceptRole);
    else
        buttons << box->addButton(QMessageBox::Ok);
    // Esc and the close box take the last way out, the one that changes
    // nothing, as closing the box does; Enter too, unless the asker names
    // another answer.
    if (!buttons.isEmpty()) {
        box->setEscapeButton(buttons.last());
        box->setDefaultButton(buttons.value(r.defaultAnswer - 1, buttons.last()));
    }
    placeBox(box, r.owner);
    box->exec();
    const int i = box ? int(buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton()))) : -1;
    delete box;
    return i < 0 ? int(buttons.size()) : i + 1;
}

QVariant showReal(const PromptRequest& r)
{
    switch (r.kind) {
    case PromptRequest::Kind::Message:
    case PromptRequest::Kind::Question:
    case PromptRequest::Kind::Captions: return boxAnswer(r);
    case PromptRequest::Kind::Popup: {
        QMenu menu(r.owner);
        QList<QAction*> actions;
        for (const QString& c : r.choices)
            actions << menu.addAction(c);
        QAction* chosen = menu.exec(r.position);
        return chosen ? int(actions.indexOf(chosen)) : -1;
    }
    case PromptRequest::Kind::OpenFile:
        return QFileDialog::getOpenFileName(r.owner, r.title, {}, r.choices.join(QStringLiteral(";;")));
    case PromptRequest::Kind::SaveFile:
        return QFileDialog::getSaveFileName(r.owner, r.title, {}, r.choices.join(QStringLiteral(";;")));
    case PromptRequest::Kind::Print: {
        if (!r.printer)
            return false;
        QPrintDialog dlg(r.printer, r.owner);
        if (!r.fileName.isEmpty())
            new ProposeFile(&dlg, r.fileName);
        if (r.owner)
            new DialogWindowsToOwner(&dlg, r.owner);
        new EitherDecimalSign(&dlg);
        return dlg.exec() == QDialog::Accepted;
    }
    }
    return {};
}

}  // namespace

void Prompt::setHandler(PromptHandler h) { handler() = std::move(h); }

// The topmost of the windows shown is one that stays on top before the
// others.
QWidget* Prompt::workingWindow()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            return w;
        if (!shown)
            shown = w;
    }
    return shown;
}

QRect Prompt::workingArea()
{
    if (QWidget* w = workingWindow())
        return w->frameGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

namespace {

// The prompts open now.
int& asking()
{
    static int open = 0;
    return open;
}

// The hold that takes the messages now, the innermost.
HeldMessages*& messageHold()
{
    static HeldMessages* hold = nullptr;
    return hold;
}

}  // namespace

struct HeldMessages::Held {
    // A message held, with its owner watched: one that goes meanwhile leaves
    // the message to the window the user works in when it is told.
    struct Message {
        PromptRequest request;
        QPointer<QWidget> owner;
    };
    QList<Message> messages;
};

HeldMessages::HeldMessages() : held_(std::make_unique<Held>()), outer_(messageHold()) { messageHold() = this; }

HeldMessages::~HeldMessages()
{
    if (holding_)
        messageHold() = outer_;
}

void HeldMessages::tell()
{
    if (!holding_)
        return;
    holding_ = false;
    messageHold() = outer_;
    for (Held::Message& m : std::exchange(held_->messages, {})) {
        m.request.owner = m.owner;
        Prompt::ask(m.request);
    }
}

bool Prompt::isAsking() { return asking() > 0; }

QVariant Prompt::ask(const PromptRequest& request)
{
    // A message that follows from a failure the user is told anyway (a
    // window that found "no record" where its read failed) is not shown.
    if (request.kind == PromptRequest::Kind::Message && kdb::Db::readingHasFailed())
        return {};
    if (HeldMessages* hold = messageHold(); hold && request.kind == PromptRequest::Kind::Message) {
        hold->held_->messages.append({request, request.owner});
        return {};
    }
    ++asking();
    const auto answered = qScopeGuard([] { --asking(); });
    // A box without an owner is a window of its own, which the window
    // manager may stack below a window that stays on top (a full-screen
    // sheet): out of sight, it would hold the whole program. Owned by the
    // window the user works in, it lies above that window and has the keys.
    PromptRequest r = request;
    if (!r.owner || !r.owner->window()->isVisible())
        if (QWidget* w = workingWindow())
            r.owner = w;
    if (handler())
        return handler()(r);
    const QVariant answer = showReal(r);
    // The window that asked takes the keyboard back. A window manager does
    // that when a box closes; without one the window stays inactive, the
    // focus then moves without the fields hearing of it, and the next Tab
    // lands in a field that keeps its old entry.
    if (r.owner && r.owner->isVisible() && !r.owner->window()->isActiveWindow())
        r.owner->window()->activateWindow();
    return answer;
}

QString Prompt::defaultTitle()
{
    const QString t = state().MainTitle;
    return t.isEmpty() ? QStringLiteral("Kordavin") : t;
}

void Prompt::message(QWidget* owner, const QString& text, PromptIcon icon, const QString& title)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Message;
    r.owner = owner;
    r.text = text;
    r.icon = icon;
    r.title = title;
    ask(r);
}

bool Prompt::question(QWidget* owner, const QString& text, const QString& title)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Question;
    r.owner = owner;
    r.text = text;
    r.icon = PromptIcon::Question;
    r.title = title;
    return ask(r).toInt() == 1;
}

int Prompt::popup(QWidget* owner, const QStringList& items, const QPoint& globalPos)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Popup;
    r.owner = owner;
    r.choices = items;
    r.position = globalPos;
    const QVariant v = ask(r);
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok && i >= 0 && i < items.size() ? i : -1;
}

QString Prompt::openFile(QWidget* owner, const QString& title, const QString& filter)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::OpenFile;
    r.owner = owner;
    r.title = title;
    if (!filter.isEmpty())
        r.choices << filter;
    return ask(r).toString();
}

QString Prompt::saveFile(QWidget* owner, const QString& title, const QString& filter)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::SaveFile;
    r.owner = owner;
    r.title = title;
    if (!filter.isEmpty())
        r.choices << filter;
    return ask(r).toString();
}

int MessageBox::ShowWithCaptions(QWidget* owner, const QString& prompt, const QString& title,
                                 const QString& button1, const QString& button2,
                                 const QString& button3, PromptIcon icon)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::Captions;
    r.owner = owner;
    r.text = prompt;
    r.title = title;
    r.icon = icon;
    r.choices << button1;
    if (!button3.isEmpty())
        r.choices << button2 << button3;  // an empty middle caption stays a button
    else if (!button2.isEmpty())
        r.choices << button2;
    bool ok = false;
    const int v = Prompt::ask(r).toInt(&ok);
    if (!ok || v < 1 || v > r.choices.size())
        return int(r.choices.size()) == 1 ? 1 : 3;  // closing the box counts as the last way out
    return v;
}

// ---------------------------------------------------------------- pauses

namespace {
std::function<void(int)>& pauseHandler()
{
    static std::function<void(int)> h;
    return h;
}
}  // namespace

void wait::setPauseHandler(std::function<void(int)> h) { pauseHandler() = std::move(h); }

void wait::Pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (pauseHandler()) {
        pauseHandler()(milliseconds);
        return;
    }
    // The pause holds the user-interface thread on purpose: no input is
    // taken while a draw settles or a window is about to be reopened.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// ---------------------------------------------------------------- clock

namespace {
std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> f;
    return f;
}
}  // namespace

QDateTime Clock::now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }
void Clock::setNow(std::function<QDateTime()> f) { clockFn() = std::move(f); }
QString Clock::timeText() { return now().time().toString(QStringLiteral("hh:mm:ss")); }

// ---------------------------------------------------------------- chance

namespace {
std::optional<std::uint32_t>& fixedSeed()
{
    static std::optional<std::uint32_t> s;
    return s;
}
}  // namespace

std::mt19937& Random::engine()
{
    static std::mt19937 e{std::random_device{}()};
    return e;
}

void Random::seedForUse()
{
    engine().seed(fixedSeed() ? *fixedSeed() : std::random_device{}());
}

void Random::setFixedSeed(std::optional<std::uint32_t> seed) { fixedSeed() = seed; }

int Random::uniform(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

// ---------------------------------------------------------------- printer

namespace {
QString& pdfPath()
{
    static QString p;
    return p;
}
std::function<std::unique_ptr<QPrinter>()>& testPrinter()
{
    static std::function<std::unique_ptr<QPrinter>()> make;
    return make;
}
}  // namespace

void PrinterSeam::setPdfOutput(const QString& path) { pdfPath() = path; }
void PrinterSeam::setTestPrinter(std::function<std::unique_ptr<QPrinter>()> make) { testPrinter() = std::move(make); }
QString PrinterSeam::pdfOutput() { return pdfPath(); }

QString safeFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += forbidden.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('-') : c;
    // Dots and blanks at either end hide a file or are dropped by Windows.
    auto edge = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (!out.isEmpty() && edge(out.front()))
        out.remove(0, 1);
    while (!out.isEmpty() && edge(out.back()))
        out.chop(1);
    constexpr int kLongest = 120;  // room for the folder and ".pdf"
    if (out.size() > kLongest)
        out = out.left(kLongest).trimmed();
    return out.isEmpty() ? QStringLiteral("Kordavin") : out;
}

QString printoutName(const QStringList& parts)
{
    QStringList named;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            named << p.trimmed();
    return named.join(QStringLiteral(" - "));
}

QString PrinterSeam::proposedFile(const QString& documentName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(safeFileName(documentName) + QStringLiteral(".pdf"));
}

QPageSize PrinterSeam::localePageSize(const QLocale& locale)
{
    const bool letter = locale.language() == QLocale::English &&
                        (locale.territory() == QLocale::UnitedStates || locale.territory() == QLocale::Canada);
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

QPageSize PrinterSeam::defaultPageSize()
{
    if (const QPrinterInfo printer = QPrinterInfo::defaultPrinter(); !printer.isNull())
        if (const QPageSize own = printer.defaultPageSize(); own.isValid())
            return own;
    return localePageSize(QLocale());
}

std::unique_ptr<QPrinter> PrinterSeam::choose(QWidget* owner, const QString& documentName,
                                              QPageLayout::Orientation orientation,
                                              const std::optional<QMarginsF>& marginsMm)
{
    auto printer = testPrinter() ? testPrinter()() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(safeFileName(documentName));
    // The page as it will print, set once the printer prints where it does
    // (a PDF file starts on a page of its own otherwise).
    auto startPage = [&] {
        printer->setPageSize(defaultPageSize());
        printer->setPageOrientation(orientation);
        if (marginsMm)
            printer->setPageMargins(*marginsMm, QPageLayout::Millimeter);
    };
    if (!pdfPath().isEmpty()) {
        // A test's own printer keeps its engines; any other writes the file.
        if (!testPrinter()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath());
        }
        startPage();
        return printer;
    }
    PromptRequest r;
    r.kind = PromptRequest::Kind::Print;
    r.owner = owner;
    r.title = documentName;
    r.fileName = proposedFile(documentName);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer set up: the dialog starts on printing to the PDF file.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(r.fileName);
    }
    startPage();
    r.printer = printer.get();
    for (;;) {
        if (!Prompt::ask(r).toBool())
            return nullptr;
        // Margins that leave a printout too little paper are not taken: the
        // dialog comes again with the rest of what the user chose.
        const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
        if (std::max({m.left(), m.top(), m.right(), m.bottom()}) <= kLargestMarginMm + 1e-6)
            return printer;
        Prompt::message(owner,
                        mod_language::text(QStringLiteral("msgboxmarginstoolarge"),
                                           QStringLiteral("Ein Seitenrand darf höchstens %1 mm breit sein, damit "
                                                          "alles lesbar gedruckt werden kann. Bitte kleinere "
                                                          "Ränder wählen."))
                            .arg(kLargestMarginMm),
                        PromptIcon::Warning);
    }
}

namespace {
std::optional<QRect>& screenArea()
{
    static std::optional<QRect> area;
    return area;
}
}  // namespace

QRect ScreenSeam::available()
{
    if (screenArea())
        return *screenArea();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void ScreenSeam::setAvailable(std::optional<QRect> area) { screenArea() = area; }

void ScreenSeam::fill(QWidget* window)
{
    if (!window)
        return;
    if (screenArea()) {
        window->setGeometry(*screenArea());
        return;
    }
    if (!(window->windowState() & Qt::WindowFullScreen)) {
        window->setGeometry(available());
        window->setWindowState((window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized))
                               | Qt::WindowFullScreen);
    }
}

}  // namespace kordavin
