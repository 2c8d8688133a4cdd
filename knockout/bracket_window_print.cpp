#include "knockout/bracket_window_print.h"

#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printjob.h"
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
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace kordavin::knockout {

namespace {

// The print version stands 480 twips lower than the operating window.
constexpr int kShift = 480;
constexpr int kWidth = 15240;
constexpr int kSheetBottom = 10200;  // the sheet above the buttons
constexpr QRect kHeadingPlace(360, 360, 9255, 435);
constexpr QRect kSheetPlace(0, 0, kWidth, kSheetBottom);
// Pixels of a page's printable area the sheet keeps free at each edge, so
// that its places, rounded to whole pixels, never take it past the area.
constexpr int kPageSlack = 2;
// Pixels inside the rest of the area the sheet is made to fill: its edges
// move by a pixel as its places round.
constexpr double kPageAim = 1.5;
// Layouts a page may take until what the sheet draws fits it.
constexpr int kPagePasses = 4;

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

void PrintVersionWindow::layOutAt(const LayoutScale& scale, bool names)
{
    scale_ = scale;
    // Parts moved while updates are off are not redrawn one by one: the
    // window is drawn once, when it is next painted.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    layOut();
    if (names)
        fitNames();
    layOutHeading();
    setUpdatesEnabled(updates);
    update();
}

void PrintVersionWindow::refit()
{
    fitNames();
    layOutHeading();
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

void PrintVersionWindow::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // On paper the page is the ground, whatever the window's size.
    if (!onPaper_)
        p.fillRect(rect(), Qt::white);
    paintDrawing(p);
    p.end();
    KWindow::paintEvent(e);
}

void PrintVersionWindow::setHeading(PaperTitle* heading, const QRect& place, const QRect& sheet)
{
    heading_ = heading;
    headingPlace_ = place;
    headingSheet_ = sheet;
}

void PrintVersionWindow::layOutHeading()
{
    if (!heading_)
        return;
    const QRect place = scale_.rect(headingPlace_);
    heading_->setPlace(place);
    heading_->setFont(scale_.font(QStringLiteral("Palatino Linotype"), 14.25, true, true));
    heading_->setSmallest(onPaper_ ? scale_.readable : kSmallestScreenTitlePoints);
    if (heading_->text().isEmpty())
        return;
    if (!onPaper_)
        heading_->takeRoom(scale_.rect(headingSheet_).adjusted(0, 0, -scale_.x(240), 0));
    else if (paperRight_ > place.left()) {
        // One line high: a long heading takes a smaller type, not a second
        // line; no wider than the sheet's drawing, which the page holds.
        // Only where the least printed type does not hold it on one line
        // does it take the room of a second.
        QRect room(place.topLeft(), QPoint(paperRight_, place.bottom()));
        if (fitTitle(heading_->text(), heading_->font(), room.size(), heading_, 0, scale_.readable).lines.size() > 1)
            room.setBottom(place.bottom() + place.height());
        heading_->takeRoom(room);
    }
}

QRectF PrintVersionWindow::drawnArea()
{
    // The lines the window draws itself, and the shown parts (the buttons
    // are hidden while the window is on paper): of a part made of fields (a
    // game box) the fields it shows.
    QPicture lines;
    {
        QPainter p(&lines);
        paintDrawing(p);
    }
    QRectF area = inkedArea(lines);
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || w == heading_)
            continue;
        QRect shown;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isHidden())
                shown |= c->geometry();
        area |= QRectF(shown.isNull() ? w->geometry() : shown.translated(w->pos()));
    }
    return area;
}

void PrintVersionWindow::paintPage(QPainter& p, const QSize& page)
{
    const QSize room = page - QSize(2 * kPageSlack, 2 * kPageSlack);
    if (room.width() <= 0 || room.height() <= 0)
        return;
    const LayoutScale screen = scale_;
    // The names as the screen shows them, given back afterwards as they
    // were rather than fitted anew.
    struct ShownName {
        BoxField* field;
        QFont font;
        int givenLetters;
    };
    QVector<ShownName> names;
    for (BoxField* f : findChildren<BoxField*>())
        names.append({f, f->font(), f->playerName().givenLetters});
    QVector<QWidget*> hidden;
    for (QWidget* w : buttons())
        if (w && !w->isHidden()) {
            w->hide();
            hidden.append(w);
        }
    onPaper_ = true;
    // The design on the page first; then, each way by its own factor, what
    // it draws made as wide and as high as the page, and again where a
    // rounding made it larger than the page.
    LayoutScale paper = LayoutScale::fitting(design_, room);
    // The smallest type on paper, for every text: the first printed size
    // whole pixels of the window's resolution give.
    paper.readable = printedPointsAt(logicalDpiY());
    paper.paper = true;
    QRectF drawn;
    for (int pass = 0; pass < kPagePasses; ++pass) {
        paper.type = std::min(paper.fx, paper.fy);
        paperRight_ = 0;
        // The design's own places need no names.
        layOutAt(paper, pass > 0);
        drawn = drawnArea();
        paperRight_ = int(drawn.right());
        layOutHeading();
        if (heading_ && !heading_->isHidden() && !heading_->text().isEmpty())
            drawn |= QRectF(heading_->geometry());
        const bool fits = drawn.width() <= room.width() && drawn.height() <= room.height();
        if (drawn.isEmpty() || (pass > 0 && fits))
            break;
        paper.fx *= (room.width() - kPageAim) / drawn.width();
        paper.fy *= (room.height() - kPageAim) / drawn.height();
    }
    if (!drawn.isEmpty()) {
        // In the middle of the page; smaller only where no layout fitted.
        const double s = std::min({1.0, room.width() / drawn.width(), room.height() / drawn.height()});
        p.save();
        p.translate(page.width() / 2.0, page.height() / 2.0);
        p.scale(s, s);
        p.translate(-drawn.center());
        // The sheet as it now stands, wherever that is: its parts may reach
        // past the window's own edges.
        renderWindow(this, p, QRegion(drawn.toAlignedRect()), false);
        p.restore();
    }
    onPaper_ = false;
    paperRight_ = 0;
    layOutAt(screen, false);
    for (const ShownName& n : std::as_const(names)) {
        n.field->setFont(n.font);
        n.field->playerName().givenLetters = n.givenLetters;
    }
    for (QWidget* w : hidden)
        w->show();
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

    setHeading(printHeading(this, QColor(0x40, 0x40, 0x40)), kHeadingPlace, kSheetPlace);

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

int BracketPrintVersion::emptyColumnsWidth() const
{
    int first = INT_MAX, shown = INT_MAX;
    for (int i = 0; i < layout_.boxes.size(); ++i) {
        first = std::min(first, layout_.boxes[i].left);
        const QLabel* n = s_.notes.value(i);
        if (!s_.boxes[i]->isHidden() || (n && !n->isHidden()))
            shown = std::min(shown, layout_.boxes[i].left);
    }
    return shown == INT_MAX ? 0 : shown - first;
}

void BracketPrintVersion::layOut()
{
    // A sheet whose first columns stay empty (a round of 8 on the sheet of
    // 16) gives their width to the boxes on paper: the shown columns start
    // where the sheet does, under the heading, and the page is filled by them.
    paperLead_ = onPaper() ? emptyColumnsWidth() : 0;
    for (GameBoxWidget* b : s_.boxes)
        b->setShift(QPoint(-paperLead_, kShift));
    layOutSheetBoxes(layout_, s_, scale());
    parts_.layOut(scale(), !onPaper());
}

void BracketPrintVersion::fitNames() { fitSheetNames(s_.boxes, scale()); }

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
    showNotes(layout_, s_, held, view.lastSpielid);
    heading()->setText(sheetPrintTitle(QStringLiteral("frmKORaster16"), sheet_));
    refit();
    update();
}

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

void PrintVersionParts::layOut(const LayoutScale& scale, bool buttons) const
{
    timeLine->setGeometry(scale.rect(timePlace));
    timeLine->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25, true));
    if (!buttons)
        return;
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

QString sheetPrintTitle(const QString& window, const SheetRef& sheet)
{
    return roundTitle(sheetPrintName(window, sheet.gruppe), sheet.pokalanId, sheet.rundenId);
}

QString sheetPrintoutName(const QString& window, const SheetRef& sheet)
{
    return printoutName(QStringList{sheetPrintName(window, sheet.gruppe)} +
                        roundPrintParts(sheet.pokalanId, sheet.rundenId));
}

bool PrintVersionWindow::printOnLandscapePage(const QString& documentName)
{
    PrintJob job;
    job.documentName = documentName;
    job.orientation = QPageLayout::Landscape;
    job.layoutOf = this;
    return printJob(this, job, [this](QPainter& p, QPrinter& printer) {
               paintPage(p, enterPrintableArea(p, printer));
               return true;
           }) == PrintOutcome::Printed;
}

bool BracketPrintVersion::PrintSheet()
{
    if (!printOnLandscapePage(sheetPrintoutName(QStringLiteral("frmKORaster16"), sheet_)))
        return false;
    close();
    return true;
}

void BracketPrintVersion::paintDrawing(QPainter& p)
{
    paintConnectors(p, layout_, s_, QPoint(-paperLead_, kShift), scale());
}

void BracketPrintVersion::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    KWindow::mousePressEvent(e);
}

}  // namespace kordavin::knockout

#include "moc_bracket_window_print.cpp"
