#include "knockout/bracket_window_print.h"

#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printtitle.h"
#include "foundation/printwindow.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "knockout/gamebox.h"
#include "setup/control_desk.h"
#include "setup/desk_tree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <optional>

namespace kordavin::knockout {

namespace {

// The print version stands 480 twips lower than the operating window.
constexpr int kShift = 480;
constexpr int kWidth = 15240;
constexpr int kSheetBottom = 10200;  // the buttons below stay off the page
constexpr QRect kHeadingPlace(360, 360, 9255, 435);
constexpr QRect kSheetPlace(0, 0, kWidth, kSheetBottom);

std::optional<SheetRef>& nextSource()
{
    static std::optional<SheetRef> s;
    return s;
}

}  // namespace

void BracketPrintVersion::setNextSource(const SheetRef& sheet) { nextSource() = sheet; }

bool BracketPrintVersion::takeNextSource(SheetRef* sheet)
{
    if (!nextSource())
        return false;
    *sheet = *nextSource();
    nextSource().reset();
    return true;
}

PrintVersionWindow::PrintVersionWindow(const QString& name, const QSize& designedTwips, QWidget* parent)
    : KWindow(name, parent), design_(designedTwips)
{
    resize(twipsToPx(designedTwips.width()), twipsToPx(designedTwips.height()));
}

void PrintVersionWindow::startLayout()
{
    started_ = true;
    layOutAt(LayoutScale::fitting(design_, size()));
}

void PrintVersionWindow::layOutAt(const LayoutScale& scale)
{
    scale_ = scale;
    layOut();
    update();
}

void PrintVersionWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    const LayoutScale fitting = LayoutScale::fitting(design_, size());
    if (started_ && !(fitting == scale_))
        layOutAt(fitting);
}

void PrintVersionWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    KWindow::keyPressEvent(e);
}

BracketPrintVersion::BracketPrintVersion(const QString& name, SheetKindId kind, const SheetLayout& layout,
                                         QWidget* parent)
    : PrintVersionWindow(name, QSize(kWidth, 11520), parent), layout_(layout), kind_(sheetKind(kind))
{
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    sheet_ = {state().desk.CurrentPokalanId.toInt(), state().desk.CurrentRundenId.toInt(),
              state().desk.CurrentGruppe.toInt()};
    takeNextSource(&sheet_);

    header_ = printHeading(this, QColor(0x40, 0x40, 0x40));

    s_ = buildSheetBoxes(this, layout_, GameBoxWidget::Style::Print, std::clamp(state().ResultDigits, 1, 3), kShift);

    parts_ = buildPrintVersionParts(this, 9840, 1215);
    uhr_ = parts_.timeLine;
    print_ = parts_.print;
    ende_ = parts_.ende;
    connect(print_, &QPushButton::clicked, this, [this] { PrintSheet(); });
    connect(ende_, &QPushButton::clicked, this, &QWidget::close);

    startLayout();
    applyFullScreenPlacement(this);
    FillBracket();
}

void BracketPrintVersion::layOut()
{
    layOutSheetBoxes(layout_, s_, scale());
    parts_.layOut(scale());
    fitSheetNames(s_.boxes, scale());
    layOutPrintHeading(header_, kHeadingPlace, kSheetPlace, scale());
}

void BracketPrintVersion::FillBracket()
{
    const RoundSettings settings = loadRoundSettings(sheet_.pokalanId, sheet_.rundenId);
    setWindowTitle(printVersionTitle(sheet_, settings));
    const SheetView view = readSheetView(sheet_, settings, kind_);
    QVector<bool> held(s_.boxes.size(), false);
    for (const GameBox& data : view.boxes) {
        const int i = s_.byGame.value(data.game.spielid, -1);
        if (i < 0 || data.hidden)
            continue;
        held[i] = true;
        GameBoxWidget* b = s_.boxes[i];
        b->apply(data, false, false, QString());
        // On paper: the team after the name, and the legs as stored.
        for (int slot : {1, 2}) {
            const PlayerCopy& p = slot == 1 ? data.game.player1 : data.game.player2;
            if (p.spielerid == 0)
                continue;
            const QString team = p.teamk.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + p.teamk + QLatin1Char(')');
            if (p.isBye())
                b->name(slot)->setText(state().texts.TxtBye);
            else
                b->name(slot)->setPlayerName({QString(), p.nachname, p.vorname, team});
            b->result(slot)->setText(QString::number(slot == 1 ? data.game.games1 : data.game.games2));
        }
        b->setOpenable(false);
        b->show();
    }
    fitSheetNames(s_.boxes, scale());
    showNotes(layout_, s_, held, view.lastSpielid);
    header_->setText(sheetPrintTitle(QStringLiteral("frmKORaster16"), sheet_));
    layOutPrintHeading(header_, kHeadingPlace, kSheetPlace, scale());
    update();
}

QRect BracketPrintVersion::sheetArea() const { return scale().rect(kSheetPlace); }

QVector<QWidget*> BracketPrintVersion::buttons() const { return {print_, ende_}; }

PrintVersionParts buildPrintVersionParts(QWidget* window, int timeTop, int buttonWidth)
{
    PrintVersionParts parts;
    QString stand = QStringLiteral("Stand:");
    mod_language::GetText(stand, QStringLiteral("txt_stand"));
    QString uhr = QStringLiteral("Uhr");
    mod_language::GetText(uhr, QStringLiteral("txt_uhrzeit"));
    parts.timeLine = new QLabel(stand + QLatin1Char(' ') + Clock::timeText().left(5) + QLatin1Char(' ') + uhr, window);
    parts.timeLine->setObjectName(QStringLiteral("Uhr"));
    parts.timePlace = QRect(360, timeTop, 3255, 255);

    auto face = [&](const QString& name, const QString& key, const QString& designed, int icon) {
        auto* b = new QPushButton(window);
        b->setObjectName(name);
        QString text = designed;
        mod_language::GetButtonText(text, key);
        b->setText(text);
        b->setIcon(window->style()->standardIcon(QStyle::StandardPixmap(icon)));
        b->setAutoDefault(false);
        return b;
    };
    parts.print = face(QStringLiteral("cmd_print"), QStringLiteral("cmd_print"), QStringLiteral("drucken"),
                       QStyle::SP_DialogSaveButton);
    parts.printPlace = QRect(360, 10440, buttonWidth, 375);
    parts.ende = face(QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("beenden"),
                      QStyle::SP_DialogCloseButton);
    parts.endePlace = QRect(1800, 10440, buttonWidth, 375);
    parts.layOut({});
    return parts;
}

void PrintVersionParts::layOut(const LayoutScale& scale) const
{
    timeLine->setGeometry(scale.rect(timePlace));
    timeLine->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25, true));
    print->setGeometry(scale.rect(printPlace));
    ende->setGeometry(scale.rect(endePlace));
    // The buttons keep the window's type, as they always had.
    const QFont f = scale.font(QStringLiteral("MS Sans Serif"), 8.25);
    print->setFont(f);
    ende->setFont(f);
    showFacesWhole({print, ende});
}

QString sheetWindowTitle(const SheetRef& sheet, const RoundSettings& settings)
{
    return desk::bracketNodeText(settings.modus, settings.entrantCount, settings.gruppen, sheet.gruppe);
}

QString printVersionTitle(const SheetRef& sheet, const RoundSettings& settings)
{
    // The print version is named as the button that opens it.
    QString view = QStringLiteral("Druckversion");
    mod_language::GetButtonText(view, QStringLiteral("cmd_printv"));
    return view + QStringLiteral(" - ") + sheetWindowTitle(sheet, settings);
}

QString sheetPrintName(const QString& window, qint32 gruppe)
{
    const QString bracket = deskStepName(QStringLiteral("frmKORaster16"), QStringLiteral("Raster"));
    if (window == QLatin1String("frmKORaster16"))
        return bracket + QLatin1Char(' ') + QString::number(gruppe);
    QString name;
    if (mod_language::lookup(QStringLiteral("frmControlDesk") + window, std::nullopt, &name))
        return name;
    return window == QLatin1String("frmDKORaster16_fs") ? bracket : bracket + QLatin1Char(' ') + QString::number(gruppe);
}

PaperTitle* printHeading(QWidget* window, const QColor& colour)
{
    auto* heading = new PaperTitle(QString(), window);
    heading->setObjectName(QStringLiteral("headerlabel"));
    QPalette pal = heading->palette();
    pal.setColor(QPalette::WindowText, colour);
    heading->setPalette(pal);
    return heading;
}

void layOutPrintHeading(PaperTitle* heading, const QRect& place, const QRect& sheet, const LayoutScale& scale)
{
    heading->setPlace(scale.rect(place));
    heading->setFont(scale.font(QStringLiteral("Palatino Linotype"), 14.25, true, true));
    if (!heading->text().isEmpty())
        heading->takeRoom(scale.rect(sheet).adjusted(0, 0, -scale.x(240), 0));
}

QString sheetPrintTitle(const QString& window, const SheetRef& sheet)
{
    return roundTitle(sheetPrintName(window, sheet.gruppe), sheet.pokalanId, sheet.rundenId);
}

QString sheetPrintoutName(const QString& window, const SheetRef& sheet)
{
    return printoutName(QStringList{sheetPrintName(window, sheet.gruppe)} +
                        roundPrintParts(sheet.pokalanId, sheet.rundenId));
}

QTransform PrintVersionWindow::paintPage(QPainter& p, const QSize& page)
{
    const QRect area = sheetArea();
    QVector<QWidget*> hidden;
    for (QWidget* w : buttons())
        if (w && !w->isHidden()) {
            w->hide();
            hidden.append(w);
        }
    // The whole sheet on the page, as large as it fits.
    const double s = std::min(double(page.width()) / area.width(), double(page.height()) / area.height());
    QTransform onPage;
    onPage.scale(s, s);
    onPage.translate(-area.x(), -area.y());
    p.save();
    p.setTransform(onPage, true);
    // The area alone, whatever the window around it covers.
    p.setClipRect(area);
    renderWindow(this, p, QRegion(area), true);
    p.restore();
    for (QWidget* w : hidden)
        w->show();
    return onPage;
}

bool PrintVersionWindow::printOnLandscapePage(const QString& documentName)
{
    std::unique_ptr<QPrinter> printer = PrinterSeam::choose(this, documentName, QPageLayout::Landscape);
    if (!printer)
        return false;
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    prepareWindowPrinter(*printer, this);
    QPainter p;
    bool ok = p.begin(printer.get());
    if (ok) {
        paintPage(p, printer->pageLayout().paintRectPixels(printer->resolution()).size());
        ok = p.end();
    }
    if (!ok) {
        QString msg = QStringLiteral("Drucken nicht möglich.");
        mod_language::GetText(msg, QStringLiteral("msgboxprintfailed"));
        Prompt::message(this, msg);
    }
    return ok;
}

bool BracketPrintVersion::PrintSheet()
{
    if (!printOnLandscapePage(sheetPrintoutName(QStringLiteral("frmKORaster16"), sheet_)))
        return false;
    close();
    return true;
}

void BracketPrintVersion::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintConnectors(p, layout_, s_, kShift, scale());
    KWindow::paintEvent(e);
}

void BracketPrintVersion::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    KWindow::mousePressEvent(e);
}

}  // namespace kordavin::knockout
