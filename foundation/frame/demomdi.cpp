#include "demomdi.h"

#include "frame.h"
#include "help.h"
#include "foundation/mod_language.h"
#include "foundation/db.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/wait_notice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kordavin {

// ---------------------------------------------------------------- window bar

WindowBar::WindowBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MCWBar1"));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(3, 2, 3, 2);
    layout_->setSpacing(3);
    layout_->addStretch(1);
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #9aa7b5; border-radius: 3px; padding: 0 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dfe5ec);"
        " color: #1d2b3a; }"
        "QToolButton:hover { border-color: #4a78a8; }"
        "QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #cfe0f3, stop:1 #a9c5e4); border-color: #3d6a99; font-weight: bold; }"));
}

void WindowBar::add(QWidget* w)
{
    if (!w || contains(w))
        return;
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("MCWBar1Entry"));
    b->setText(w->windowTitle());
    b->setToolTip(w->windowTitle());
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setFixedHeight(20);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout_->insertWidget(layout_->count() - 1, b);
    entries_.append({w, b, w->windowTitle()});
    fitEntries();
    connect(b, &QToolButton::clicked, this, [this, w] {
        emit entryClicked(w);
        setActive(w);  // a click on the active entry leaves it marked
    });
    connect(w, &QObject::destroyed, this, [this, w] { remove(w); });
}

void WindowBar::remove(QWidget* w)
{
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].window == w || entries_[i].window.isNull()) {
            entries_[i].button->hide();
            entries_[i].button->deleteLater();
            entries_.removeAt(i);
            --i;
        }
    }
    fitEntries();
}

void WindowBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitEntries();
}

void WindowBar::fitEntries()
{
    if (entries_.isEmpty())
        return;
    // Room for each caption in bold, as the active entry shows it. When the
    // bar is too narrow for all of them, the entries share its width and
    // the captions are shortened with "…" (the tooltip holds the whole one);
    // the bar never widens the main window.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    constexpr int kPadding = 24, kWidest = 220, kNarrowest = 48;
    const QMargins m = layout_->contentsMargins();
    const int n = int(entries_.size());
    const int room = width() - m.left() - m.right() - layout_->spacing() * n;
    int wanted = 0;
    for (const Entry& e : entries_)
        wanted += qMin(kWidest, fm.horizontalAdvance(e.caption) + kPadding);
    const int share = qMax(kNarrowest, room / n);
    for (const Entry& e : entries_) {
        const int natural = qMin(kWidest, fm.horizontalAdvance(e.caption) + kPadding);
        const int w = wanted <= room ? natural : qMin(natural, share);
        e.button->setFixedWidth(w);
        e.button->setText(fm.horizontalAdvance(e.caption) + kPadding <= w
                              ? e.caption
                              : fm.elidedText(e.caption, Qt::ElideRight, w - kPadding));
    }
}

void WindowBar::setActive(QWidget* w)
{
    for (const Entry& e : entries_)
        e.button->setChecked(e.window == w);
}

bool WindowBar::contains(QWidget* w) const
{
    for (const Entry& e : entries_)
        if (e.window == w)
            return true;
    return false;
}

QStringList WindowBar::captions() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out << e.caption;
    return out;
}

QToolButton* WindowBar::entryFor(QWidget* w) const
{
    for (const Entry& e : entries_)
        if (e.window == w)
            return e.button;
    return nullptr;
}

void WindowBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xe9, 0xed, 0xf2));
    g.setColorAt(1, QColor(0xcc, 0xd4, 0xde));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x9a, 0xa7, 0xb5));
    p.drawLine(0, 0, width(), 0);
}

// ---------------------------------------------------------------- main window

namespace {

// The frames of the work windows. A maximised frame shows neither title bar
// nor border, and the work area leaves the main window's title and menu bar
// to the main window: were it to keep them itself, it would write the title
// several times over whenever another window comes to the front, passing
// through the plain title on the way.
class FrameStyle : public QProxyStyle {
    // a window minimised from maximised keeps its maximised state for later
    static bool maximised(const QWidget* w) { return w && w->isMaximized() && !w->isMinimized(); }

public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Workspace_FillSpaceOnMaximize)
            return 1;
        if (hint == SH_WindowFrame_Mask && maximised(widget))
            return 0;  // square corners
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if ((metric == PM_TitleBarHeight || metric == PM_MdiSubWindowFrameWidth) && maximised(widget))
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameWindow && maximised(widget))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_TitleBar && maximised(widget))
            return;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

}  // namespace

DemoMDI::DemoMDI(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DemoMDI"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The start page stays maximised behind the work windows; those open in
    // their own size.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // When the active window goes, the window right behind it comes to the
    // front, as the user sees them stacked, not the one opened first: a desk
    // rebuilt in place leaves the others in their order, and the title names
    // the window the user was working in.
    mdi_->setActivationOrder(QMdiArea::StackingOrder);
    mdi_->viewport()->installEventFilter(this);
    bar_ = new WindowBar(central);
    bar_->hide();
    v->addWidget(mdi_, 1);
    v->addWidget(bar_);
    setCentralWidget(central);
    // designed 8415 x 5445 twips, shown maximised
    resize(561, 363);
    buildMenus();
    buildMaximisedButtons();

    connect(bar_, &WindowBar::entryClicked, this, [this](QWidget* w) { activateWindow(w); });
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        bar_->setActive(sub ? sub->widget() : nullptr);
        scheduleTitle();
    });
    WindowRegistry::setHost(this);
}

DemoMDI::~DemoMDI()
{
    // The work area outlives this destructor (it is a child) and activates
    // its remaining windows while it closes them: nothing may reach the
    // window bar or the title any more.
    // A window that was closed but is not deleted yet is no longer in the
    // area's list, yet its end still reaches this window: every frame that
    // is still a child counts.
    disconnect(mdi_, nullptr, this, nullptr);
    for (QMdiSubWindow* sub : mdi_->findChildren<QMdiSubWindow*>()) {
        disconnect(sub, nullptr, this, nullptr);
        if (QWidget* w = sub->widget())
            w->removeEventFilter(this);
    }
    if (WindowRegistry::host() == this)
        WindowRegistry::setHost(nullptr);
}

QMenu* DemoMDI::addMenu(QMenu* parent, const QString& name, const QString& caption)
{
    auto* m = new QMenu(caption, this);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    if (parent)
        parent->addMenu(m);
    else {
        menuBar()->addMenu(m);
        barMenus_ << m;
    }
    menus_.insert(name, m);
    return m;
}

QAction* DemoMDI::addItem(QMenu* parent, const QString& name, const QString& caption)
{
    QAction* a = parent->addAction(caption);
    a->setObjectName(name);
    items_.insert(name, a);
    return a;
}

void DemoMDI::addSeparator(QMenu* parent, const QString& name)
{
    QAction* a = parent->addSeparator();
    a->setObjectName(name);
    items_.insert(name, a);
}

QList<QMenu*> DemoMDI::menuBarMenus() const { return barMenus_; }

void DemoMDI::buildMenus()
{
    auto open = [this](const QString& itemName, const QString& window, const QString& caption = {}) {
        connect(items_.value(itemName), &QAction::triggered, this,
                [this, itemName, window, caption] { openFromMenu(items_.value(itemName), window, caption); });
    };

    QMenu* datei = addMenu(nullptr, QStringLiteral("datei"), QStringLiteral("Datei"));
    addItem(datei, QStringLiteral("system"), QStringLiteral("Systemeinstellungen"));
    addSeparator(datei, QStringLiteral("trennlinie4"));
    addItem(datei, QStringLiteral("reorgdb"), QStringLiteral("Reorg Datenbank"));
    QAction* initdb = addItem(datei, QStringLiteral("initdb"), QStringLiteral("Init Datenbank Null Fekder"));
    initdb->setVisible(false);
    initdb->setEnabled(false);
    addSeparator(datei, QStringLiteral("trennlinie5"));
    QAction* ende = addItem(datei, QStringLiteral("ende"), QStringLiteral("Programm beenden"));

    QMenu* stamm = addMenu(nullptr, QStringLiteral("stammdaten"), QStringLiteral("Stammdaten"));
    addItem(stamm, QStringLiteral("automaten"), QStringLiteral("Stammdaten Spielgeräte"));
    addItem(stamm, QStringLiteral("vereine"), QStringLiteral("Stammdaten Vereine"));
    addItem(stamm, QStringLiteral("teams"), QStringLiteral("Stammdaten Teams"));
    addItem(stamm, QStringLiteral("spieler"), QStringLiteral("Stammdaten Spieler"));
    addSeparator(stamm, QStringLiteral("trennlinie7"));
    items_.value(QStringLiteral("trennlinie7"))->setVisible(false);

    QMenu* pokalan = addMenu(nullptr, QStringLiteral("pokalan"), QStringLiteral("Pokalane"));
    addItem(pokalan, QStringLiteral("pokalane"), QStringLiteral("Pokalanverwaltung"));
    addSeparator(pokalan, QStringLiteral("trennlinie6"));
    addItem(pokalan, QStringLiteral("controldesk"), QStringLiteral("Control Desk"));

    QMenu* rl = addMenu(nullptr, QStringLiteral("Ranglisten"), QStringLiteral("Ranglisten"));
    addItem(rl, QStringLiteral("rlerstellung"), QStringLiteral("Erstellung"));
    addItem(rl, QStringLiteral("rlanzeige"), QStringLiteral("Anzeige"));
    addSeparator(rl, QStringLiteral("rl_tr1"));
    addItem(rl, QStringLiteral("Punkteschema"), QStringLiteral("Punkte-Schema"));

    QMenu* spiel = addMenu(nullptr, QStringLiteral("mnuspiel"), QStringLiteral("Raster"));
    spiel->menuAction()->setVisible(false);
    addItem(spiel, QStringLiteral("spieler1verw"), QStringLiteral("Spieler 1 wechsekn"));
    addItem(spiel, QStringLiteral("spieler2verw"), QStringLiteral("Spieler 2 wechseln"));

    QMenu* hilfs = addMenu(nullptr, QStringLiteral("hilfsprogramme"), QStringLiteral("Hilfsprogramme"));
    hilfs->menuAction()->setVisible(false);
    hilfs->menuAction()->setEnabled(false);
    addItem(hilfs, QStringLiteral("issdateien"), QStringLiteral("ISS Dateien"));

    QMenu* help = addMenu(nullptr, QStringLiteral("htmlhelp"), QStringLiteral("? Hilfe"));
    QAction* chm = addItem(help, QStringLiteral("htmlhilfe"), QStringLiteral("HTMLHELP-Format"));
    addItem(help, QStringLiteral("pdfhilfe"), QStringLiteral("PDF-Format"));
    addSeparator(help, QStringLiteral("trhilfe1"));
    QAction* home = addItem(help, QStringLiteral("homepage"), QStringLiteral("Homepage"));
    addSeparator(help, QStringLiteral("trhilfe2"));
    addItem(help, QStringLiteral("supportanfrage"), QStringLiteral("Support Anfrage"));

    open(QStringLiteral("system"), QStringLiteral("frmSystem"));
    open(QStringLiteral("reorgdb"), QStringLiteral("frmDBReorg"));
    open(QStringLiteral("initdb"), QStringLiteral("frmDBNull"), QStringLiteral("Initiatisierung Datenbank"));
    open(QStringLiteral("automaten"), QStringLiteral("frmAutomaten"));
    open(QStringLiteral("vereine"), QStringLiteral("frmVereine"));
    open(QStringLiteral("teams"), QStringLiteral("frmTeams"));
    open(QStringLiteral("spieler"), QStringLiteral("frmSpieler"));
    open(QStringLiteral("pokalane"), QStringLiteral("frmPokalane"));
    open(QStringLiteral("controldesk"), QStringLiteral("frmControlDesk"));
    open(QStringLiteral("rlerstellung"), QStringLiteral("frmRanglisten"));
    open(QStringLiteral("rlanzeige"), QStringLiteral("frmRLDesk"));
    open(QStringLiteral("Punkteschema"), QStringLiteral("frmRanglistenPunkte"));
    // Its caption is longer than the menu item's, in the user's language.
    connect(items_.value(QStringLiteral("issdateien")), &QAction::triggered, this, [this] {
        openFromMenu(items_.value(QStringLiteral("issdateien")), QStringLiteral("frmISSFiles"),
                     mod_language::text(QStringLiteral("DemoMDIissdateientitel"),
                                        QStringLiteral("ISS Dateiliste für Inno Setup erstellen")));
    });
    open(QStringLiteral("pdfhilfe"), QStringLiteral("frmPDF"));
    open(QStringLiteral("supportanfrage"), QStringLiteral("frmSupport"));

    connect(ende, &QAction::triggered, this, [] {
        // Windows that hold typed input are asked before the program ends.
        if (WindowRegistry::mayCloseAll())
            frame::quitProgram();
    });
    connect(chm, &QAction::triggered, this, [this] { htmlhelp::ShowHelp(1, this); });
    connect(home, &QAction::triggered, this, [this] { mod_website::OpenUrl(this, mod_website::kHomePage); });
    connect(items_.value(QStringLiteral("spieler1verw")), &QAction::triggered, this, [this] { playerSwap(1); });
    connect(items_.value(QStringLiteral("spieler2verw")), &QAction::triggered, this, [this] { playerSwap(2); });
}

void DemoMDI::setMenusVisible(bool on)
{
    for (const char* n : {"datei", "stammdaten", "pokalan", "Ranglisten", "htmlhelp"})
        menus_.value(QString::fromLatin1(n))->menuAction()->setVisible(on);
}

bool DemoMDI::FileExists(const QString& path) { return QFileInfo(path).isFile(); }

void DemoMDI::checkHelpFile(const QString& file, const QString& itemName)
{
    QAction* a = items_.value(itemName);
    if (!FileExists(QDir(frame::programFolder()).filePath(file))) {
        a->setText(a->text() + mod_language::text(QStringLiteral("DemoMDInichtinstalliert"),
                                                  QStringLiteral(" (nicht installiert)")));
        a->setEnabled(false);
    }
}

void DemoMDI::load()
{
    // 1, 2: no title and no menus while loading
    setWindowTitle(QString());
    setMenusVisible(false);
    // 3: the background picture (follows the size, see eventFilter). The
    // product's name is the start page's: behind the desks, which stand at
    // the left edge, the work area shows the board alone.
    mdi_->setBackground(frame::SharedBackground(mdi_->viewport()->size(), false));
    // 4, 5: the connection the start opened and the shared texts. The file
    // is opened once a start: a second open would do the open's work again
    // (a read-only file's copies, say) and say again what it said.
    if (kdb::Db::isOpen())
        Module1::ReadSettings();
    else
        Module1::OpenDatabase();
    mod_language::LoadGlobalTexts();
    // 8: the title
    setWindowTitle(state().MainTitle);
    // 9: the menus in the user's language
    for (const char* n : {"datei", "system", "reorgdb", "ende", "stammdaten", "automaten", "vereine",
                          "teams", "spieler", "pokalan", "pokalane", "controldesk", "Ranglisten",
                          "rlerstellung", "rlanzeige", "Punkteschema", "htmlhelp", "htmlhilfe",
                          "pdfhilfe", "homepage", "supportanfrage"}) {
        const QString name = QString::fromLatin1(n);
        if (QMenu* m = menus_.value(name))
            mod_language::TranslateMenu(this, m);
        else if (QAction* a = items_.value(name))
            mod_language::TranslateMenu(this, a);
    }
    // 6, 7: a missing help file disables its item; the note follows the
    // translated caption so that it is seen in every language
    checkHelpFile(QStringLiteral("pokalan.chm"), QStringLiteral("htmlhilfe"));
    checkHelpFile(QFileInfo(frame::pdfHelpPath()).fileName(), QStringLiteral("pdfhilfe"));
    // 10, 11, 12: window bar, menus, the window
    bar_->setFixedHeight(24);
    bar_->show();
    setMenusVisible(true);
    showMaximized();
    // 13: the start page
    if (QWidget* start = WindowRegistry::show(QStringLiteral("frmLanguage"))) {
        start->setWindowTitle(QString());
        start->setFocus();
    }
}

void DemoMDI::unload()
{
    unloading_ = true;
    WindowRegistry::closeAll();
    mdi_->closeAllSubWindows();
}

void DemoMDI::closeEvent(QCloseEvent* e)
{
    if (unloading_) {
        e->accept();
        return;
    }
    // The close box ends the program, as "Programm beenden" does; the child
    // windows close with the main window, once those that hold typed input
    // have agreed.
    if (!WindowRegistry::mayCloseAll()) {
        e->ignore();
        return;
    }
    unload();
    e->accept();
    frame::quitProgram();
}

void DemoMDI::scheduleTitle()
{
    // Set once the change under way has run its course: a window that closes
    // is gone from the work area only then, and the work area has moved the
    // system buttons of a maximised window into the menu bar or out of it.
    if (titlePending_)
        return;
    titlePending_ = true;
    QTimer::singleShot(0, this, [this] {
        titlePending_ = false;
        refreshTitle();
    });
}

QMdiSubWindow* DemoMDI::titleWindow() const
{
    // The maximised window highest in the stack: the one last brought to the
    // front while maximised. A window in its own size in front of it (a desk
    // beside it) leaves it the title and the menu bar's buttons.
    const QList<QMdiSubWindow*> stack = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if ((*it)->isMaximized() && !(*it)->isMinimized() && (*it)->isVisible())
            return *it;
    return nullptr;
}

void DemoMDI::buildMaximisedButtons()
{
    systemMenuButton_ = new QToolButton(menuBar());
    systemMenuButton_->setObjectName(QStringLiteral("maximisedSystemMenu"));
    systemMenuButton_->setAutoRaise(true);
    systemMenuButton_->setIconSize(QSize(14, 14));
    systemMenuButton_->setFixedSize(17, 17);
    systemMenuButton_->setFocusPolicy(Qt::NoFocus);
    systemMenuButton_->hide();
    connect(systemMenuButton_, &QToolButton::clicked, this, [this] {
        if (buttonsFor_ && buttonsFor_->systemMenu())
            buttonsFor_->systemMenu()->exec(systemMenuButton_->mapToGlobal(systemMenuButton_->rect().bottomLeft()));
    });
    windowButtons_ = new QWidget(menuBar());
    windowButtons_->setObjectName(QStringLiteral("maximisedButtons"));
    auto* h = new QHBoxLayout(windowButtons_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        void (*act)(QMdiSubWindow*);
    } buttons[] = {{"minimiseButton", QStyle::SP_TitleBarMinButton, [](QMdiSubWindow* s) { s->showMinimized(); }},
                   {"restoreButton", QStyle::SP_TitleBarNormalButton, [](QMdiSubWindow* s) { s->showNormal(); }},
                   {"closeButton", QStyle::SP_TitleBarCloseButton, [](QMdiSubWindow* s) { s->close(); }}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(windowButtons_);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(style()->standardIcon(b.icon, nullptr, button));
        button->setIconSize(QSize(12, 12));
        button->setFixedSize(19, 17);
        button->setFocusPolicy(Qt::NoFocus);
        h->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, act = b.act] {
            if (QMdiSubWindow* sub = buttonsFor_)
                act(sub);
        });
    }
    windowButtons_->hide();
}

void DemoMDI::showMaximisedButtons(QMdiSubWindow* sub)
{
    if (sub == buttonsFor_ && (sub != nullptr) == windowButtons_->isVisible())
        return;
    buttonsFor_ = sub;
    // A click on the ✕ held back behind a message of an action that waited
    // for the file closes the window it was the ✕ of when it was clicked.
    kdb::setClosesWindow(windowButtons_->findChild<QToolButton*>(QStringLiteral("closeButton")), sub);
    if (sub) {
        systemMenuButton_->setIcon(sub->windowIcon());
        menuBar()->setCornerWidget(systemMenuButton_, Qt::TopLeftCorner);
        menuBar()->setCornerWidget(windowButtons_, Qt::TopRightCorner);
        systemMenuButton_->show();
        windowButtons_->show();
    } else {
        menuBar()->setCornerWidget(nullptr, Qt::TopLeftCorner);
        menuBar()->setCornerWidget(nullptr, Qt::TopRightCorner);
        systemMenuButton_->hide();
        windowButtons_->hide();
    }
    menuBar()->update();
}

QString DemoMDI::expectedTitle() const
{
    QString t = state().MainTitle;
    if (QMdiSubWindow* sub = titleWindow(); sub && !sub->windowTitle().isEmpty())
        t += QStringLiteral(" - [") + sub->windowTitle() + QLatin1Char(']');
    return t;
}

void DemoMDI::refreshTitle()
{
    if (unloading_ || windowTitle().isEmpty())
        return;  // still loading: the load sets the title
    // A window without a frame has nothing to restore, move or minimise.
    QMdiSubWindow* sub = titleWindow();
    showMaximisedButtons(sub && !(sub->windowFlags() & Qt::FramelessWindowHint) ? sub : nullptr);
    const QString t = expectedTitle();
    if (windowTitle() != t)
        setWindowTitle(t);
}

bool DemoMDI::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == mdi_->viewport() && e->type() == QEvent::Resize)
        mdi_->setBackground(frame::SharedBackground(mdi_->viewport()->size(), false));
    else if (e->type() == QEvent::WindowTitleChange)
        scheduleTitle();  // a child window was given another caption
    return QMainWindow::eventFilter(watched, e);
}

void DemoMDI::hostWindow(QWidget* w)
{
    if (!w)
        return;
    // Windows of their own (start-up, PDF help, full-screen brackets) are
    // not children of the main window; one that belongs to the window it
    // was opened from stays that window's.
    if (w->property("kordavinTopLevel").toBool()) {
        if (w->parentWidget() && !w->isWindow())
            w->setParent(nullptr, w->windowFlags() | Qt::Window);
        if (w->windowState() & Qt::WindowMaximized)
            w->showMaximized();
        else
            w->show();
        return;
    }
    const bool maximised = w->windowState() & Qt::WindowMaximized;
    const bool sized = w->testAttribute(Qt::WA_Resized);
    const bool placed = w->testAttribute(Qt::WA_Moved);
    const QRect designed = w->geometry();
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    // one style for every frame, as long as the application lives
    static QPointer<FrameStyle> frameStyle;
    if (!frameStyle) {
        frameStyle = new FrameStyle;
        frameStyle->setParent(qApp);
    }
    sub->setStyle(frameStyle);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(frame::SharedBackground(QSize(32, 32))));
    connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
    // The title follows the window: maximised, restored, retitled, closed.
    w->installEventFilter(this);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &DemoMDI::scheduleTitle);
    connect(sub, &QObject::destroyed, this, &DemoMDI::scheduleTitle);
    if (maximised) {
        sub->showMaximized();
    } else {
        if (sized) {
            // the frame's margins include its title bar
            const QMargins m = sub->contentsMargins();
            sub->resize(designed.width() + m.left() + m.right(), designed.height() + m.top() + m.bottom());
        }
        if (placed)
            sub->move(designed.topLeft());
        sub->show();
    }
    w->show();
    keepInside(sub);
}

void DemoMDI::keepInside(QMdiSubWindow* sub)
{
    // Wherever the work area's own placement or the window put it, it opens
    // whole inside the work area. A window designed larger than the area is
    // made as large as the area: what it shows then scrolls inside it (see
    // window_page.h), the area itself has nothing to scroll.
    if (!sub || sub->isMaximized())
        return;
    const QRect area(QPoint(0, 0), mdi_->viewport()->size());
    if (area.isEmpty())
        return;
    if (qobject_cast<KWindow*>(sub->widget()))
        sub->resize(sub->size().boundedTo(area.size()));
    QRect g = sub->geometry();
    g.moveLeft(qBound(0, g.left(), qMax(0, area.width() - g.width())));
    g.moveTop(qBound(0, g.top(), qMax(0, area.height() - g.height())));
    if (g != sub->geometry())
        sub->move(g.topLeft());
}

void DemoMDI::activateWindow(QWidget* w)
{
    if (!w)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        mdi_->setActiveSubWindow(sub);
        sub->raise();
        // A window of the work area has the keys only with the main window.
        // Where another window of the program had them (a full-screen sheet
        // that made way for this one and closed), the main window asks for
        // them itself: the window manager may have kept the focus on the
        // main window all along and then tells the program nothing, which
        // would leave it with no active window at all.
        if (!isActiveWindow()) {
            raise();
            QWidget::activateWindow();
        }
    } else {
        w->show();
        w->raise();
        w->QWidget::activateWindow();
    }
    // The control the window chose for the focus keeps it.
    (w->focusWidget() ? w->focusWidget() : w)->setFocus();
}

void DemoMDI::windowBarAdd(QWidget* w)
{
    bar_->add(w);
    QMdiSubWindow* active = mdi_->activeSubWindow();
    bar_->setActive(active ? active->widget() : nullptr);
}
void DemoMDI::windowBarRemove(QWidget* w) { bar_->remove(w); }
QWidget* DemoMDI::frameWidget() { return mdi_; }

QWidget* DemoMDI::openFromMenu(QAction* item, const QString& windowName, const QString& caption)
{
    // A window of a later subsystem that is not built yet shows its stand-in.
    const QString standIn = standInWindowName(windowName);
    const QString key =
        !WindowRegistry::hasFactory(windowName) && WindowRegistry::hasFactory(standIn) ? standIn : windowName;
    // Its load runs first; the menu's caption is the window's before it is
    // shown, so that the main window's title names it from the start.
    QWidget* w = WindowRegistry::show(key, caption.isEmpty() && item ? item->text() : caption);
    if (!w)
        return nullptr;
    WindowRegistry::WindowBarRemove(w);
    WindowRegistry::WindowBarAdd(w);
    activateWindow(w);
    bar_->setActive(w);
    return w;
}

void DemoMDI::playerSwap(int slot)
{
    // The hidden "Raster" menu: swap a player of the game last clicked in the
    // knock-out bracket. The menu is never shown.
    auto& le = state().lateEntry;
    QWidget* bracket = WindowRegistry::find(QStringLiteral("frmKORaster16"));
    if (!bracket)
        return;
    const int idx = le.CurrentGame.toInt() - 1;
    auto textOf = [&](const QString& name) {
        QWidget* c = bracket->findChild<QWidget*>(QStringLiteral("%1(%2)").arg(name).arg(idx));
        return c ? c->property("text").toString() : QString();
    };
    le.LateEntrySlot = QString::number(slot);
    le.LateEntryPlayerId = textOf(QStringLiteral("spielerid%1").arg(slot)).toInt();
    le.LateEntryPlayerName = textOf(QStringLiteral("spieler%1").arg(slot));
    WindowRegistry::show(QStringLiteral("frmSpielernachm_T"));
}

}  // namespace kordavin

#include "moc_demomdi.cpp"
