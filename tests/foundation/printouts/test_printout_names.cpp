// The names the printouts of the whole program propose for their PDF files:
// every printout reached from the two desks on an event under way names what
// it prints and, where it has them, its tournament, round and sheet; no two
// different printouts propose the same file, and every file lies in the
// user's documents folder.
#include "windows_fixture.h"

#include "every_printout.h"

#include "app/register_windows.h"
#include "demo_event.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "rankings/frm_rl_desk.h"
#include "setup/control_desk.h"

#include <QGroupBox>
#include <QLabel>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <functional>

using namespace kordavin;
using namespace kordavin::test;

namespace {

// What a window shows as text: its title, its labels, buttons and frames.
QStringList shownTexts(QWidget* w)
{
    QStringList out{w->windowTitle()};
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w))
            continue;
        if (auto* l = qobject_cast<QLabel*>(c))
            out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            out << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            out << g->title();
    }
    return out;
}

}  // namespace

class PrintoutNames : public WindowsFixture {
protected:
    // The files the print requests since the last call proposed.
    QStringList proposed()
    {
        QStringList out;
        for (const PromptRequest& r : prompts_->log())
            if (r.kind == PromptRequest::Kind::Print)
                out << r.fileName;
        prompts_->clear();
        return out;
    }
    // Every step of a desk printed; the files each step proposed by its key.
    void printEveryStep(const QString& deskName, QMap<QString, QStringList>* byStep,
                        const std::function<void(QWidget*)>& look = {})
    {
        test::printEveryStep(deskName, look, [&](const QString& key) {
            const QStringList files = proposed();
            if (!files.isEmpty())
                byStep->insert(key, files);
        });
    }
};

TEST_F(PrintoutNames, EveryPrintoutProposesAFileOfItsOwnInTheDocumentsFolder)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));

    QMap<QString, QStringList> byStep;
    printEveryStep(kControlDeskName, &byStep);
    printEveryStep(rankings::kRankingDeskName, &byStep);

    QMap<QString, QString> stepOf;  // file -> the step that proposed it
    QStringList all;
    for (auto it = byStep.cbegin(); it != byStep.cend(); ++it) {
        QStringList own = it.value();
        own.removeDuplicates();  // a step may print the same thing twice
        for (const QString& file : own) {
            const QFileInfo fi(file);
            EXPECT_EQ(fi.absolutePath(), home.documents()) << file.toStdString();
            EXPECT_TRUE(file.endsWith(QLatin1String(".pdf")));
            EXPECT_EQ(safeFileName(fi.completeBaseName()), fi.completeBaseName()) << file.toStdString();
            EXPECT_FALSE(stepOf.contains(file))
                << "two printouts propose " << file.toStdString() << ": " << stepOf.value(file).toStdString()
                << " and " << it.key().toStdString();
            stepOf.insert(file, it.key());
            all << fi.completeBaseName();
        }
    }
    // What the event's printouts are named, as the user reads them.
    const QStringList expected = {
        QStringLiteral("Raster Gewinnerseite - "), QStringLiteral("Raster Verliererseite - "),
        QStringLiteral("Raster Spiele 1 - 16 - "), QStringLiteral("Raster Spiele 17 - 65 - "),
        QStringLiteral("Raster 1 - "), QStringLiteral("Spielzettel - "), QStringLiteral("Endtabelle - "),
        QStringLiteral("Einwurfgeld - "), QStringLiteral("Spielliste - "), QStringLiteral("Spielpläne - "),
        QStringLiteral("Spielerliste - "), QStringLiteral("Ergebnisse "), QStringLiteral("Tabelle & Punkte Tarvolin - "),
        QStringLiteral("Ergebnisliste Tarvolin - ")};
    for (const QString& start : expected)
        EXPECT_FALSE(all.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start))).isEmpty())
            << start.toStdString() << "\n" << all.join(QLatin1Char('\n')).toStdString();
    // The two sheets of a round: each its own file, both coin lists and both
    // game slips too.
    EXPECT_EQ(all.filter(QStringLiteral("Raster Gewinnerseite")).size(), 3) << all.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(all.filter(QStringLiteral("Raster Verliererseite")).size(), 3) << all.join(QLatin1Char('\n')).toStdString();
}

// In English every print version and every printout of the event shows no
// German text of the text table and no internal window name: not in the
// print version's title, heading and buttons, not in the file it proposes.
TEST_F(PrintoutNames, InEnglishThePrintoutsAndTheirViewsShowNoGermanText)
{
    HomeFolder home;
    manual::DemoEvent event;
    ASSERT_NO_FATAL_FAILURE(buildEventThatPrintsEverything(&event));
    sql(QStringLiteral("update a_system set sy_lgidx = 2"));
    mod_language::LoadGlobalTexts();
    const QSet<QString> germanOnly = germanOnlyTexts();
    ASSERT_FALSE(germanOnly.isEmpty());

    QStringList faults;
    const auto look = [&](QWidget* w) {
        for (const QString& t : shownTexts(w))
            if (const QString part = untranslatedPart(t, germanOnly); !part.isEmpty())
                faults << QStringLiteral("%1: \"%2\" in \"%3\"").arg(w->objectName(), part, t);
    };
    QMap<QString, QStringList> byStep;
    printEveryStep(kControlDeskName, &byStep, look);
    printEveryStep(rankings::kRankingDeskName, &byStep, look);
    int files = 0;
    for (const QStringList& proposed : byStep)
        for (const QString& file : proposed) {
            ++files;
            const QString name = QFileInfo(file).completeBaseName();
            if (const QString part = untranslatedPart(name, germanOnly); !part.isEmpty())
                faults << QStringLiteral("file \"%1\": \"%2\"").arg(name, part);
        }
    EXPECT_GT(files, 0);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
