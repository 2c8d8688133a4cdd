// Builds the organiser's manual: the chapters written in manual/<language>/
// (Markdown, in name order) with pictures of the program's current windows,
// taken here on a demo event, into one PDF per language with Qt's own PDF
// writer. Runs at build time without a display.
//
//   kordavin_manual --source <manual folder> --out <program folder> [--pictures <folder>]
//
// A picture is named in the text as ![caption](shot:<name>); the table of
// pictures below says how each is taken, one line each.
#include "demo_event.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "doubleko/dko_window.h"
#include "knockout/bracket_window.h"
#include "knockout/engine.h"
#include "knockout/sheet_kind.h"
#include "results/placings.h"
#include "setup/control_desk.h"
#include "setup/frm_pokalane.h"
#include "foundation/flexgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

using namespace kordavin;

namespace {

constexpr QSize kMainWindow(1180, 760);

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

DemoMDI* mainWin() { return frame::mainWindow(); }

QImage grabMain()
{
    settle();
    return mainWin()->grab().toImage();
}

// Opens a menu item's window as the user does.
QImage menuWindow(const char* item)
{
    WindowRegistry::closeAll();
    settle();
    mainWin()->item(QString::fromLatin1(item))->trigger();
    return grabMain();
}

ControlDesk* openDesk()
{
    if (!ControlDesk::instance()) {
        mainWin()->item(QStringLiteral("controldesk"))->trigger();
        settle();
    }
    return ControlDesk::instance();
}

// Clicks the desk's node of a step window of that tournament and round (the
// first one of the window, or of that sheet or group).
QWidget* deskStep(const QString& window, qint32 pokalanId, qint32 rundenId, int gruppe = -1)
{
    ControlDesk* d = openDesk();
    if (!d)
        return nullptr;
    for (const desk::DeskNode& n : d->tree().nodes) {
        if (n.window != window || n.Pokalanid != pokalanId || n.Rundenid != rundenId ||
            (gruppe >= 0 && n.Gruppe != gruppe))
            continue;
        if (QTreeWidgetItem* it = d->item(n.key))
            for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
                p->setExpanded(true);
        d->clickNode(n.key);
        settle();
        return findStepWindow(window);
    }
    return nullptr;
}

QImage deskPicture(const QString& window, qint32 pokalanId, qint32 rundenId, int gruppe = -1)
{
    WindowRegistry::closeAll();
    settle();
    deskStep(window, pokalanId, rundenId, gruppe);
    return grabMain();
}

// A window of its own (the double knock-out sheets fill the screen).
QImage ownWindow(QWidget* w)
{
    if (!w)
        return {};
    w->showNormal();
    w->setGeometry(QRect(QPoint(0, 0), QSize(1280, 800)));
    settle();
    return w->grab().toImage();
}

// A double knock-out sheet, opened from its desk node.
QImage dkoSheet(const QString& window, qint32 pokalanId, qint32 rundenId, int gruppe = -1)
{
    WindowRegistry::closeAll();
    settle();
    return ownWindow(deskStep(window, pokalanId, rundenId, gruppe));
}

// The first game of a sheet that waits for its start, with both players.
qint32 firstReadyGame(const knockout::SheetRef& sheet)
{
    const knockout::RoundSettings settings = knockout::loadRoundSettings(sheet.pokalanId, sheet.rundenId);
    const knockout::SheetView view =
        knockout::readSheetView(sheet, settings, knockout::sheetKindFor(settings.modus, sheet.gruppe));
    for (const knockout::GameBox& b : view.boxes)
        if (!b.hidden && !b.locked && b.state == knockout::GameBoxState::Ready)
            return b.game.spielid;
    return 0;
}

// Nobody is there to answer: messages are read, questions answered yes,
// menus left closed, nothing printed.
QVariant nobodyAnswers(const PromptRequest& r)
{
    switch (r.kind) {
    case PromptRequest::Kind::Popup: return -1;
    case PromptRequest::Kind::OpenFile:
    case PromptRequest::Kind::SaveFile: return QString();
    case PromptRequest::Kind::Print: return false;
    default: return 1;
    }
}

// The change of the first player of a game that waits for its start, chosen
// from the game's menu on the bracket as the user does.
QImage changeOfPlayer(const manual::DemoEvent& e)
{
    WindowRegistry::closeAll();
    settle();
    auto* w = qobject_cast<knockout::BracketWindow*>(deskStep(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1));
    if (!w)
        return {};
    const knockout::GameBoxWidget* game = w->boxForGame(firstReadyGame({e.cup, e.koRound, 1}));
    Prompt::setHandler([](const PromptRequest& r) -> QVariant {
        if (r.kind != PromptRequest::Kind::Popup)
            return nobodyAnswers(r);
        for (int i = 0; i < r.choices.size(); ++i)
            if (r.choices[i].startsWith(state().texts.TxtPopupChangePlayer))
                return i;
        return -1;
    });
    for (int i = 0; game && i < w->boxCount(); ++i)
        if (w->box(i) == game)
            w->ShowGamePopup(i);
    Prompt::setHandler(nobodyAnswers);
    settle();
    return WindowRegistry::find(QStringLiteral("frmSpielernachm_T")) ? grabMain() : QImage();
}

struct Shot {
    const char* name;
    std::function<QImage(const manual::DemoEvent&)> take;
    bool wholePage = false;  // a window that fills the screen: a page across of its own
};

// The pictures the chapters may name. A further window is one more line.
const QVector<Shot>& shots()
{
    using E = manual::DemoEvent;
    static const QVector<Shot> table = {
        {"start", [](const E&) { WindowRegistry::closeAll(); settle();
                                 WindowRegistry::show(QStringLiteral("frmLanguage")); return grabMain(); }},
        {"settings", [](const E&) { return menuWindow("system"); }},
        {"machines", [](const E&) { return menuWindow("automaten"); }},
        {"clubs", [](const E&) { return menuWindow("vereine"); }},
        {"teams", [](const E&) { return menuWindow("teams"); }},
        {"players", [](const E&) { return menuWindow("spieler"); }},
        {"tournaments", [](const E&) { return menuWindow("pokalane"); }},
        {"round_sheet", [](const E&) {
             menuWindow("pokalane");
             if (auto* w = qobject_cast<PokalaneWindow*>(WindowRegistry::find(QStringLiteral("frmPokalane")))) {
                 for (int r = 1; r < w->grid()->Rows(); ++r)
                     if (w->grid()->TextMatrix(r, 2).contains(QStringLiteral("Hauptrunde")))
                         w->selectRow(r);
                 w->changeClicked();
             }
             return grabMain();
         }},
        {"desk", [](const E& e) { return deskPicture(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1); }},
        {"machine_assignment", [](const E& e) { return deskPicture(QStringLiteral("frmAutomaten_T"), e.cup, 0); }},
        {"registration", [](const E& e) { return deskPicture(QStringLiteral("frmSpieler_T"), e.cup, e.finalRound); }},
        {"takeover", [](const E& e) { return deskPicture(QStringLiteral("frmSpieleruebern_T"), e.cup, e.finalRound); }},
        {"ko_draw", [](const E& e) { return deskPicture(QStringLiteral("frmKOAuslosung"), e.cup, e.finalRound); }},
        {"ko_sheet", [](const E& e) { return deskPicture(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1); }},
        {"game_dialog", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             auto* w = qobject_cast<knockout::BracketWindow*>(
                 deskStep(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1));
             if (w)
                 w->OpenGame(9);
             return grabMain();
         }},
        {"ko_print", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             if (auto* w = qobject_cast<knockout::BracketWindow*>(
                     deskStep(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1)))
                 w->OpenPrintVersion();
             settle();
             return ownWindow(WindowRegistry::find(QStringLiteral("frmKORaster16_print")));
         }, true},
        {"late_entry", changeOfPlayer},
        {"dko_sheet", [](const E& e) { return dkoSheet(QStringLiteral("frmDKORaster16_fs"), e.cup, e.dkoRound, 1); }, true},
        {"dko32_first", [](const E& e) { return dkoSheet(QStringLiteral("frmDKORaster321_fs"), e.openCup, e.dko32Round); }, true},
        {"dko32_second", [](const E& e) { return dkoSheet(QStringLiteral("frmDKORaster322_fs"), e.openCup, e.dko32Round); }, true},
        {"dko64_winners", [](const E& e) { return dkoSheet(QStringLiteral("frmDKORaster641_fs"), e.openCup, e.dko64Round); }, true},
        {"dko64_losers", [](const E& e) { return dkoSheet(QStringLiteral("frmDKORaster642_fs"), e.openCup, e.dko64Round); }, true},
        {"dko_referees", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             auto* w = qobject_cast<doubleko::DoubleKoWindow*>(
                 deskStep(QStringLiteral("frmDKORaster322_fs"), e.openCup, e.dko32Round));
             if (!w)
                 return QImage();
             ownWindow(w);  // sized as the sheet's own picture
             w->OpenGame(firstReadyGame({e.openCup, e.dko32Round, 20}));
             settle();
             // The picture shows the dialog with the referees beside it, or none.
             const bool shown = w->dialogGame() && w->refereeFrame() && w->refereeFrame()->isVisible();
             return shown ? w->grab().toImage() : QImage();
         }, true},
        {"group_draw", [](const E& e) { return deskPicture(QStringLiteral("frmGruppenauslosung"), e.cup, e.groupRound); }},
        {"schedule", [](const E& e) { return deskPicture(QStringLiteral("frmRRErstellung"), e.cup, e.groupRound); }},
        {"group_overview", [](const E& e) { return deskPicture(QStringLiteral("frmGruppen"), e.cup, e.groupRound); }},
        {"group_entry", [](const E& e) { return deskPicture(QStringLiteral("frmRREingabe"), e.cup, e.groupRound, 3); }},
        {"group_results", [](const E& e) { return deskPicture(QStringLiteral("frmRRTabellen"), e.cup, e.groupRound); }},
        {"score_sheet", [](const E& e) { return deskPicture(QStringLiteral("frmRRSpielplan"), e.cup, e.groupRound, 3); }},
        {"play_order", [](const E& e) { return deskPicture(QStringLiteral("frmKOGames"), e.cup, 0); }},
        {"game_list", [](const E& e) { return deskPicture(QStringLiteral("frmKOGamesList1"), e.cup, 0); }},
        {"final_table", [](const E& e) { return deskPicture(QStringLiteral("frmKOTabelle"), e.winterCup, 1); }},
        {"coin_money", [](const E& e) { return deskPicture(QStringLiteral("frmEinwurf"), e.cup, e.dkoRound); }},
        {"points_scheme", [](const E&) { return menuWindow("Punkteschema"); }},
        {"ranking_lists", [](const E&) { return menuWindow("rlerstellung"); }},
        {"ranking", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             mainWin()->item(QStringLiteral("rlanzeige"))->trigger();
             settle();
             if (auto* d = qobject_cast<ControlDesk*>(WindowRegistry::find(QStringLiteral("frmRLDesk")))) {
                 d->orgTree()->expandAll();
                 for (const desk::DeskNode& n : d->tree().nodes)
                     if (n.kind == desk::NodeKind::Action && n.Pokalanid == qint32(e.rankingList))
                         d->clickNode(n.key);
             }
             return grabMain();
         }},
        {"reorganisation", [](const E&) { return menuWindow("reorgdb"); }},
        {"support", [](const E&) { return menuWindow("supportanfrage"); }},
    };
    return table;
}

// The chapters of one language, in name order, as one Markdown text.
QString chapters(const QString& folder)
{
    QString text;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll()) + QStringLiteral("\n\n");
    }
    return text;
}

// The pages, in millimetres: A4 upright for the text and the pictures in
// it, A4 across for a window that fills the screen, which gets a page of its
// own, so that every name on a 64-place sheet can be read on paper and on the
// screen at 100 %. Pictures are kept lossless at their full size.
constexpr double kSideMm = 20, kTopMm = 18, kBottomMm = 22;  // upright
constexpr double kAcrossMm = 12;                              // across, every side
constexpr int kDpi = 300;

double dots(double mm) { return mm / 25.4 * kDpi; }

QPageLayout a4(QPageLayout::Orientation o)
{
    return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// What one edition is written from: gathered on the program's thread, written
// on a thread of its own (painting into a PDF may run there) while the next
// edition is pictured.
struct Document {
    QString markdown;
    QHash<QString, QImage> pictures;
    QSet<QString> wholePage;  // pictures on a page across of their own
    QString target;
    QString title;
    QString onPage;  // the text's reference to such a page: "%1" caption, "%2" page
    QFont font;
    int screenDpi = 96;  // the fonts measure the text in the screen's units
};

// A picture on a page of its own, named in the text where the picture
// stands, with the number of its page.
struct OwnPage {
    QString name;
    QString caption;
    QTextCursor number;  // the page number in the text
};

// Lays the whole text out anew on pages of `size` and gives their number.
// (After a change the layout is brought up to date only in part.)
int layOut(QTextDocument& doc, const QSizeF& size)
{
    doc.setPageSize(QSizeF());
    doc.setPageSize(size);
    return doc.pageCount();
}

// The page (from 0) on which a position of the laid-out text stands.
int pageOf(QTextDocument& doc, int position)
{
    const QTextBlock b = doc.findBlock(position);
    doc.documentLayout()->blockBoundingRect(b);  // lays the text out up to there
    const QTextLine line = b.layout()->lineForTextPosition(position - b.position());
    // A line moved to the top of a page stands there up to a rounding error.
    const double y = b.layout()->position().y() + (line.isValid() ? line.y() : 0);
    return int((y + 0.5) / doc.pageSize().height());
}

// The text with each picture of `wholePage` replaced by a paragraph of its
// own, a token for `ownPageReference` to fill in, and every other picture
// followed by a paragraph holding a token for its caption.
QString withPictureTokens(const QString& markdown, const QSet<QString>& wholePage, QVector<OwnPage>* pages,
                          QStringList* captions)
{
    QString text = markdown;
    static const QRegularExpression named(QStringLiteral(R"(!\[([^\]]*)\]\(shot:([A-Za-z0-9_]+)\))"));
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch m = named.match(text, at);
        if (!m.hasMatch())
            break;
        if (!wholePage.contains(m.captured(2))) {
            const QString token = QStringLiteral("\n\nKordavinCaption%1").arg(captions->size());
            captions->append(m.captured(1));
            text.insert(m.capturedEnd(), token);
            at = m.capturedEnd() + token.size();
            continue;
        }
        const QString token = QStringLiteral("KordavinOwnPage%1").arg(pages->size());
        pages->append({m.captured(2), m.captured(1), {}});
        text.replace(m.capturedStart(), m.capturedLength(), token);
        at = m.capturedStart() + token.size();
    }
    return text;
}

// A paragraph that is a picture's caption carries this property; one that
// the layout has moved on to a new page, the other.
constexpr int kCaption = QTextFormat::UserProperty + 1;
constexpr int kMovedOn = QTextFormat::UserProperty + 2;

// Hands `put` each token `prefix`<i> (i below `count`) selected in the
// text, with the italic format to write in its place. False when a token has
// gone missing.
bool replaceTokens(QTextDocument& doc, const QString& prefix, qsizetype count,
                   const std::function<void(int, QTextCursor&, const QTextCharFormat&)>& put)
{
    QTextCharFormat italic;
    italic.setFontItalic(true);
    for (int i = 0; i < count; ++i) {
        QTextCursor c = doc.find(prefix + QString::number(i));
        if (c.isNull())
            return false;
        put(i, c, italic);
    }
    return true;
}

// Puts each caption in the place of its token, in italics, close under its
// picture. False when a token has gone missing.
bool captionsUnderPictures(QTextDocument& doc, const QStringList& captions)
{
    return replaceTokens(doc, QStringLiteral("KordavinCaption"), captions.size(),
                         [&](int i, QTextCursor& c, const QTextCharFormat& italic) {
                             c.insertText(captions[i], italic);
                             QTextBlockFormat f = c.blockFormat();
                             f.setProperty(kCaption, true);
                             f.setTopMargin(3);
                             f.setBottomMargin(10);
                             c.setBlockFormat(f);
                         });
}

// Puts the reference in the place of each token: the caption and the number
// of the picture's page, in italics. False when a token has gone missing.
bool ownPageReferences(QTextDocument& doc, QVector<OwnPage>& pages, const QString& onPage)
{
    return replaceTokens(doc, QStringLiteral("KordavinOwnPage"), pages.size(),
                         [&](int i, QTextCursor& c, const QTextCharFormat& italic) {
                             const QStringList parts =
                                 onPage.arg(pages[i].caption, QStringLiteral("\x01")).split(QChar(1));
                             c.insertText(parts.value(0), italic);
                             const int number = c.position();
                             c.insertText(QStringLiteral("00"), italic);
                             c.insertText(parts.value(1), italic);
                             pages[i].number = QTextCursor(&doc);
                             pages[i].number.setPosition(number);
                             pages[i].number.setPosition(number + 2, QTextCursor::KeepAnchor);
                         });
}

bool isPicture(const QTextBlock& b)
{
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
            return true;
    return false;
}

bool isCaption(const QTextBlock& b) { return b.blockFormat().boolProperty(kCaption); }

// Chapters numbered, each on a new page; air between paragraphs; pictures
// the width of the text at most.
void formatChapters(QTextDocument& doc, const QHash<QString, QImage>& pictures, double textWidth)
{
    int chapter = -1;  // the first heading is the title
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        const int level = f.headingLevel();
        if (level == 1) {
            if (++chapter > 0) {
                f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(b).insertText(QString::number(chapter) + QStringLiteral("  "));
            }
            f.setBottomMargin(10);
        } else if (level == 2) {
            f.setTopMargin(14);
            f.setBottomMargin(4);
        } else if (isPicture(b)) {
            f.setBottomMargin(0);
        } else if (!isCaption(b)) {
            f.setBottomMargin(b.textList() ? 2 : 6);
        }
        QTextCursor(b).setBlockFormat(f);
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat())
                continue;
            QTextImageFormat f = frag.charFormat().toImageFormat();
            const QImage img = pictures.value(f.name().mid(5));
            if (img.isNull())
                continue;
            const double w = qMin<double>(img.width(), textWidth);
            f.setWidth(w);
            f.setHeight(img.height() * w / img.width());
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }
}

// What stays on the page of the paragraph after it: a heading, and a
// picture with its caption.
bool keepsWithNext(const QTextBlock& b) { return b.blockFormat().headingLevel() > 0 || isPicture(b); }

// A picture with its caption that a page would hold alone: the text before
// it ends on the page before, and the text after it (if any) begins on the
// next page.
bool standsAlone(QTextDocument& doc, const QTextBlock& b)
{
    if (!isPicture(b) || !b.previous().isValid())
        return false;
    const QTextBlock caption = isCaption(b.next()) ? b.next() : b;
    const QTextBlock before = b.previous(), following = caption.next();
    const int page = pageOf(doc, b.position());
    return pageOf(doc, before.position() + before.length() - 1) < page &&
           (!following.isValid() || pageOf(doc, following.position()) > pageOf(doc, caption.position()));
}

// Finds the first paragraph that breaks a rule of the pages and starts a new
// page with it and what it keeps with: a paragraph kept with the next one
// stands on its page; a picture does not stand on a page alone, the
// paragraph before it (which it belongs to) goes along; a paragraph does not
// run on past a page that pages across follow (`after`), which would part
// its sentences by them. False when every paragraph keeps the rules, or has
// been moved as far as it goes.
bool breakBeforeOneRun(QTextDocument& doc, const QVector<QVector<int>>& after)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int first = pageOf(doc, b.position()), last = pageOf(doc, b.position() + b.length() - 1);
        const bool partedFromNext =
            keepsWithNext(b) && b.next().isValid() && pageOf(doc, b.next().position()) > last;
        const bool runsPastPictures = first < last && first < after.size() && !after[first].isEmpty();
        const bool alone = standsAlone(doc, b);
        if (!partedFromNext && !runsPastPictures && !alone)
            continue;
        QTextBlock start = alone ? b.previous() : b;
        while (start.previous().isValid() && keepsWithNext(start.previous()))
            start = start.previous();
        QTextBlockFormat f = start.blockFormat();
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        f.setProperty(kMovedOn, true);
        QTextCursor(start).setBlockFormat(f);
        // A page break an earlier round put further on in the run goes: the
        // run begins its page as a whole.
        for (QTextBlock x = start.next(); x.isValid() && x.position() <= b.position(); x = x.next()) {
            QTextBlockFormat xf = x.blockFormat();
            if (!xf.boolProperty(kMovedOn))
                continue;
            xf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            xf.clearProperty(kMovedOn);
            QTextCursor(x).setBlockFormat(xf);
        }
        return true;
    }
    return false;
}

// The pages in their order: for each upright page of text, the pictures it
// names, which follow it. Their numbers go into the text, and paragraphs
// move to the next page by the rules of `breakBeforeOneRun`; the text is laid
// out again until nothing moves.
QVector<QVector<int>> layOutPages(QTextDocument& doc, const QSizeF& page, QVector<OwnPage>& pages)
{
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QVector<QVector<int>> after;
    // Each round either changes a number or breaks a page before one more
    // paragraph, never twice the same one; the bound ends a numbering that
    // swings between two layouts.
    for (int round = 0; round < doc.blockCount() + 8; ++round) {
        after = QVector<QVector<int>>(layOut(doc, page));
        for (int i = 0; i < pages.size(); ++i)
            after[qBound(0, pageOf(doc, pages[i].number.position()), int(after.size()) - 1)].append(i);
        bool moved = false;
        int number = 0;
        for (const QVector<int>& named : after) {
            ++number;
            for (int i : named) {
                const QString shown = QString::number(++number);
                QTextCursor& c = pages[i].number;
                if (c.selectedText() == shown)
                    continue;
                const int at = c.selectionStart();
                c.insertText(shown, italic);
                c.setPosition(at);
                c.setPosition(at + int(shown.size()), QTextCursor::KeepAnchor);
                moved = true;
            }
        }
        if (!moved && !breakBeforeOneRun(doc, after))
            break;
    }
    return after;
}

void drawPageNumber(QPainter& p, const QFont& font, int number, const QSizeF& page)
{
    p.save();
    QFont f = font;
    f.setPointSizeF(9);
    p.setFont(f);
    p.drawText(QRectF(0, page.height() - dots(14), page.width(), dots(6)), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::number(number));
    p.restore();
}

// A picture on a page across, under its caption, as large as it fits.
void drawOwnPage(QPainter& p, const QFont& font, const QString& caption, const QImage& img, const QSizeF& page)
{
    const QRectF area(dots(kAcrossMm), dots(kAcrossMm), page.width() - 2 * dots(kAcrossMm),
                      page.height() - 2 * dots(kAcrossMm));
    QFont f = font;
    f.setItalic(true);
    p.setFont(f);
    QRectF captionRect;
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption, &captionRect);
    const QRectF space = area.adjusted(0, captionRect.height() + dots(3), 0, 0);
    const QSizeF size = QSizeF(img.size()).scaled(space.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF(space.left() + (space.width() - size.width()) / 2, space.top()), size), img);
}

// The document: chapters numbered, each on a new page; pictures the width of
// the text at most, and those in `wholePage` each on a page across after the
// page that names it; page numbers at the foot of every page.
bool writePdf(const Document& d, const QString& path)
{
    QVector<OwnPage> ownPages;
    QTextDocument doc;
    QFont font = d.font;
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QStringList captions;
    doc.setMarkdown(withPictureTokens(d.markdown, d.wholePage, &ownPages, &captions));
    for (auto it = d.pictures.begin(); it != d.pictures.end(); ++it)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot:") + it.key()), it.value());
    if (!ownPageReferences(doc, ownPages, d.onPage) || !captionsUnderPictures(doc, captions)) {
        // Text in angle brackets before a picture is read as markup and
        // swallows the picture's line.
        std::fprintf(stderr, "kordavin_manual: a picture or its caption is missing from the text of %s"
                             " (text in angle brackets before it?)\n", qPrintable(d.target));
        return false;
    }

    const double scale = double(kDpi) / d.screenDpi;
    const QSizeF a4mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF upright(dots(a4mm.width()), dots(a4mm.height()));
    const QSizeF across(upright.height(), upright.width());
    const QSizeF textSize((upright.width() - 2 * dots(kSideMm)) / scale,
                          (upright.height() - dots(kTopMm) - dots(kBottomMm)) / scale);
    formatChapters(doc, d.pictures, textSize.width());
    const QVector<QVector<int>> after = layOutPages(doc, textSize, ownPages);

    QPdfWriter writer(path);
    writer.setTitle(d.title);
    writer.setCreator(QStringLiteral("Kordavin"));
    writer.setResolution(kDpi);
    writer.setPageLayout(a4(QPageLayout::Portrait));
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    // Pictures of windows are kept as they are: lossless, not as JPEG.
    p.setRenderHint(QPainter::LosslessImageRendering);
    int number = 0;
    auto nextPage = [&](QPageLayout::Orientation o) {
        if (number > 0) {
            writer.setPageLayout(a4(o));
            writer.newPage();
        }
        ++number;
    };
    for (int page = 0; page < after.size(); ++page) {
        nextPage(QPageLayout::Portrait);
        p.save();
        p.translate(dots(kSideMm), dots(kTopMm));
        p.scale(scale, scale);
        p.translate(0, -page * textSize.height());
        // Clipped a hair above the page's end, where the next page begins.
        doc.drawContents(&p, QRectF(0, page * textSize.height(), textSize.width(), textSize.height() - 1));
        p.restore();
        drawPageNumber(p, d.font, number, upright);
        for (int i : after[page]) {
            nextPage(QPageLayout::Landscape);
            drawOwnPage(p, font, ownPages[i].caption, d.pictures.value(ownPages[i].name), across);
            drawPageNumber(p, d.font, number, across);
        }
    }
    p.end();
    return QFile::exists(path);
}

// Writes one edition beside its target and renames it, so that a failed run
// leaves no half file. 0, or the program's exit code.
int writeEdition(const Document& d)
{
    const QString partial = d.target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!writePdf(d, partial)) {
        std::fprintf(stderr, "kordavin_manual: %s could not be written\n", qPrintable(partial));
        return 8;
    }
    QFile::remove(d.target);
    return QFile::rename(partial, d.target) ? 0 : 9;
}

struct Edition {
    int language;       // a_system's language index
    const char* folder; // manual/<folder>
    const char* file;   // in the program folder
    QLocale locale;
    const char* onPage; // where the text names a picture on a page of its own
};

int run(const QString& source, const QString& out, const QString& pictureFolder)
{
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    kdb::Db::setDatabaseFile(work.filePath(QStringLiteral("pokalan_ml.db")));
    if (!Module1::OpenDatabase())
        return 3;
    state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();

    // No pause; the demo event sets the clock.
    Prompt::setHandler(nobodyAnswers);
    wait::setPauseHandler([](int) {});
    Random::setFixedSeed(2025);
    frame::setProgramFolder(out);
    frame::setQuitHandler([] {});
    frame::setExternalOpener([](const QUrl&) { return true; });
    registerAllWindows();

    manual::DemoEvent event;
    QString error;
    setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    if (!manual::buildDemoEvent(&event, &error)) {
        std::fprintf(stderr, "kordavin_manual: the demo event failed: %s\n", qPrintable(error));
        return 4;
    }

    // The edition before is written while the next one is pictured.
    std::unique_ptr<QThread> writing;
    int written = 0;
    auto finishWriting = [&] {
        if (writing) {
            writing->wait();
            writing.reset();
        }
        return written;
    };
    const Edition editions[] = {
        {1, "de", "pokalan.pdf", QLocale(QLocale::German, QLocale::Germany), "%1 (Bild auf Seite %2)"},
        {2, "en", "pokalan_en.pdf", QLocale(QLocale::English, QLocale::UnitedKingdom), "%1 (picture on page %2)"}};
    static const QRegularExpression named(QStringLiteral(R"(\(shot:([A-Za-z0-9_]+)\))"));
    for (const Edition& e : editions) {
        const QString text = chapters(QDir(source).filePath(QString::fromLatin1(e.folder)));
        if (text.trimmed().isEmpty()) {
            std::fprintf(stderr, "kordavin_manual: no chapters in %s\n", e.folder);
            return 5;
        }
        kdb::Db::exec(QStringLiteral("update a_system set sy_lgidx = ?"), {e.language});
        setUserLocale(e.locale);
        mod_language::clearCache();
        mod_language::LoadGlobalTexts();
        DemoMDI* m = frame::loadMainWindow();
        m->showNormal();
        m->resize(kMainWindow);
        settle();

        QSet<QString> wanted;
        for (auto it = named.globalMatch(text); it.hasNext();)
            wanted.insert(it.next().captured(1));
        Document doc;
        doc.markdown = text;
        for (const Shot& s : shots()) {
            const QString name = QString::fromLatin1(s.name);
            if (!wanted.contains(name))
                continue;
            const QImage img = s.take(event);
            if (img.isNull()) {
                std::fprintf(stderr, "kordavin_manual: no picture of %s\n", s.name);
                return 6;
            }
            // Screens are opaque: the document keeps no alpha channel.
            doc.pictures.insert(name, img.convertToFormat(QImage::Format_RGB32));
            if (s.wholePage)
                doc.wholePage.insert(name);
            if (!pictureFolder.isEmpty()) {
                QDir().mkpath(pictureFolder);
                img.save(QDir(pictureFolder).filePath(QStringLiteral("%1_%2.png").arg(name, QLatin1String(e.folder))));
            }
        }
        for (const QString& name : wanted)
            if (!doc.pictures.contains(name)) {
                std::fprintf(stderr, "kordavin_manual: the text names an unknown picture %s\n", qPrintable(name));
                return 7;
            }
        WindowRegistry::closeAll();
        settle();
        delete m;
        settle();

        doc.title = e.language == 1 ? QStringLiteral("Kordavin – Handbuch") : QStringLiteral("Kordavin – Manual");
        doc.target = QDir(out).filePath(QString::fromLatin1(e.file));
        doc.onPage = QString::fromUtf8(e.onPage);
        doc.font = QApplication::font();
        doc.screenDpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        if (const int failed = finishWriting())
            return failed;
        writing.reset(QThread::create([&written, doc] { written = writeEdition(doc); }));
        writing->start();
    }
    if (const int failed = finishWriting())
        return failed;
    kdb::Db::close();
    return 0;
}

// The platform without a display says, for every window it places, that it
// cannot do what a desktop does with it, and that no runtime folder is set;
// neither matters to pictures taken here, and printed at every build they
// read as faults. Every other message goes through.
QtMessageHandler passOn = nullptr;

void dropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QStringList notices = {QStringLiteral("This plugin does not support setParent!"),
                                        QStringLiteral("This plugin does not support raise()"),
                                        QStringLiteral("This plugin does not support propagateSizeHints()")};
    if (type == QtWarningMsg &&
        (notices.contains(message) || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    passOn(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    passOn = qInstallMessageHandler(dropOffscreenNotices);
    QApplication app(argc, argv);
    // The demonstration event's placings follow its games, as in the program.
    kordavin::results::registerPlacingsStep();
    QApplication::setApplicationName(QStringLiteral("Kordavin"));
    QApplication::setQuitOnLastWindowClosed(false);
    QString source, out, pictures;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--source"))
            source = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--pictures"))
            pictures = args[i + 1];
    }
    if (source.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: kordavin_manual --source <manual folder> --out <program folder> "
                             "[--pictures <folder>]\n");
        return 1;
    }
    QDir().mkpath(out);
    return run(source, out, pictures);
}
