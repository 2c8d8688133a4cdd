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
#include "knockout/bracket_window.h"
#include "setup/control_desk.h"
#include "setup/frm_pokalane.h"
#include "foundation/flexgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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

struct Shot {
    const char* name;
    std::function<QImage(const manual::DemoEvent&)> take;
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
         }},
        {"late_entry", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             deskStep(QStringLiteral("frmKORaster16"), e.cup, e.koRound, 1);
             state().lateEntry.CurrentGame = QStringLiteral("12");
             mainWin()->item(QStringLiteral("spieler1verw"))->trigger();
             return grabMain();
         }},
        {"dko_sheet", [](const E& e) {
             WindowRegistry::closeAll();
             settle();
             return ownWindow(deskStep(QStringLiteral("frmDKORaster16_fs"), e.cup, e.dkoRound, 1));
         }},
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

// The document: chapters on new pages, pictures the width of the text at
// most, their resources taken from `pictures`.
bool writePdf(const QString& markdown, const QHash<QString, QImage>& pictures, const QString& path,
              const QString& title)
{
    QTextDocument doc;
    QFont font = QApplication::font();
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(markdown);
    // About 150 dots per inch on paper: sharp enough, and the file stays small.
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        const QImage& img = it.value();
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot:") + it.key()),
                        img.width() > 1000 ? img.scaledToWidth(1000, Qt::SmoothTransformation) : img);
    }

    constexpr double kTextWidth = 600.0;  // within the A4 margins, in 96-dpi pixels
    int chapter = -1;  // the first heading is the title
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Chapters numbered, each on a new page; air between paragraphs.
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
        } else {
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
            const double w = qMin<double>(img.width(), kTextWidth);
            f.setWidth(w);
            f.setHeight(img.height() * w / img.width());
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    }

    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Kordavin"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
    writer.setResolution(300);
    doc.print(&writer);
    return QFile::exists(path);
}

struct Edition {
    int language;       // a_system's language index
    const char* folder; // manual/<folder>
    const char* file;   // in the program folder
    QLocale locale;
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

    // Nobody is there to answer: messages are read, questions answered yes,
    // nothing printed; no pause and a fixed evening on the clock.
    Prompt::setHandler([](const PromptRequest& r) -> QVariant {
        switch (r.kind) {
        case PromptRequest::Kind::Popup: return -1;
        case PromptRequest::Kind::OpenFile:
        case PromptRequest::Kind::SaveFile: return QString();
        case PromptRequest::Kind::Print: return false;
        default: return 1;
        }
    });
    wait::setPauseHandler([](int) {});
    QDateTime now(QDate(2025, 6, 14), QTime(19, 30, 0));
    Clock::setNow([&now] { return now; });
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
    now = now.addSecs(25 * 60);

    const Edition editions[] = {{1, "de", "pokalan.pdf", QLocale(QLocale::German, QLocale::Germany)},
                                {2, "en", "pokalan_en.pdf", QLocale(QLocale::English, QLocale::UnitedKingdom)}};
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
        QHash<QString, QImage> pictures;
        for (const Shot& s : shots()) {
            const QString name = QString::fromLatin1(s.name);
            if (!wanted.contains(name))
                continue;
            const QImage img = s.take(event);
            if (img.isNull()) {
                std::fprintf(stderr, "kordavin_manual: no picture of %s\n", s.name);
                return 6;
            }
            pictures.insert(name, img);
            if (!pictureFolder.isEmpty()) {
                QDir().mkpath(pictureFolder);
                img.save(QDir(pictureFolder).filePath(QStringLiteral("%1_%2.png").arg(name, QLatin1String(e.folder))));
            }
        }
        for (const QString& name : wanted)
            if (!pictures.contains(name)) {
                std::fprintf(stderr, "kordavin_manual: the text names an unknown picture %s\n", qPrintable(name));
                return 7;
            }
        WindowRegistry::closeAll();
        settle();
        delete m;
        settle();

        const QString title = e.language == 1 ? QStringLiteral("Kordavin – Handbuch") : QStringLiteral("Kordavin – Manual");
        const QString target = QDir(out).filePath(QString::fromLatin1(e.file));
        // Written beside the target and renamed, so a failed run leaves no half file.
        const QString partial = target + QStringLiteral(".part");
        QFile::remove(partial);
        if (!writePdf(text, pictures, partial, title)) {
            std::fprintf(stderr, "kordavin_manual: %s could not be written\n", qPrintable(partial));
            return 8;
        }
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            return 9;
    }
    kdb::Db::close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
