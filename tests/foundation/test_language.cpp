// Looking up texts: last row wins, designed and preset texts stay where no
// row matches, the language switch, and the shared texts.
#include "test_support.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QFile>

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

// The tests add rows to a_language and then ask mod_language for texts, either by key or through
// named widgets. They count on language 1, German, being current at the start; language 2 is
// English. A test switches either by setting state().LanguageIndex directly or by storing sy_lgidx
// and calling LoadGlobalTexts.
class Language : public DbFixture {
protected:
    // Adds a row and replaces none, so two calls with the same key leave both rows in the table
    // and the order of the calls matters.
    void text(const QString& key, int index, int language, const QString& t)
    {
        sql(QStringLiteral("insert into a_language (lg_form, lg_lblidx, lg_lgidx, lg_text) values (?, ?, ?, ?)"),
            {key, index, language, t});
        // Lookups are answered from texts held in memory, so without this a row inserted after the
        // first lookup could go unseen.
        mod_language::clearCache();
    }
};

TEST_F(Language, LastMatchingRowWinsAndButtonsIgnoreTheIndex)
{
    // Two rows of language 1 with different indexes compete, and the later one has to win. The
    // English row comes last of all, so it would win if the language were not compared.
    text(QStringLiteral("cmd_probe"), 3, 1, QStringLiteral("Erster"));
    text(QStringLiteral("cmd_probe"), 7, 1, QStringLiteral("Zweiter"));
    text(QStringLiteral("cmd_probe"), 0, 2, QStringLiteral("English"));
    QPushButton b(QStringLiteral("Entwurf"));
    b.setObjectName(QStringLiteral("cmd_probe"));
    mod_language::TranslateButton(&b);
    EXPECT_EQ(b.text(), QStringLiteral("Zweiter"));

    // A control of an array finds the text of its name.
    QPushButton arrayed(QStringLiteral("Entwurf"));
    // The "(2)" is no part of the key, and no row here has index 2, so the text can only be found
    // by the bare name.
    arrayed.setObjectName(QStringLiteral("cmd_probe(2)"));
    mod_language::TranslateButton(&arrayed);
    EXPECT_EQ(arrayed.text(), QStringLiteral("Zweiter"));

    // The cache is not cleared here: changing the index alone has to be enough for the next
    // lookup.
    state().LanguageIndex = 2;
    mod_language::TranslateButton(&b);
    EXPECT_EQ(b.text(), QStringLiteral("English"));
}

TEST_F(Language, WithoutARowTheDesignedOrPresetTextStays)
{
    text(QStringLiteral("txt_known"), 0, 1, QStringLiteral("bekannt"));
    QPushButton b(QStringLiteral("Entwurf"));
    b.setObjectName(QStringLiteral("cmd_unknown_key"));
    mod_language::TranslateButton(&b);
    EXPECT_EQ(b.text(), QStringLiteral("Entwurf"));

    // An earlier lookup's text never shows up for a missing key.
    mod_language::GetText(state().LookupText, QStringLiteral("txt_known"));
    EXPECT_EQ(state().LookupText, QStringLiteral("bekannt"));
    // GetText writes to its first argument only when a row matches, so callers put the fallback
    // there beforehand. The lookup just before left "bekannt" in the shared state, which must not
    // leak into this buffer.
    QString buffer = QStringLiteral("Vorgabe");
    mod_language::GetText(buffer, QStringLiteral("txt_missing"));
    EXPECT_EQ(buffer, QStringLiteral("Vorgabe"));
    EXPECT_EQ(mod_language::text(QStringLiteral("txt_missing"), QStringLiteral("Vorgabe")), QStringLiteral("Vorgabe"));
    // Here the index does count: the key exists, but only with index 0, so asking for 5 gives the
    // fallback.
    EXPECT_EQ(mod_language::indexedText(QStringLiteral("txt_known"), 5, QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(Language, LabelArrayAndGridHeaderAreTranslatedByIndex)
{
    QWidget w;
    w.setObjectName(QStringLiteral("frmProbe"));
    QVector<QLabel*> labels;
    for (int i = 0; i < 3; ++i) {
        labels << new QLabel(QStringLiteral("design %1").arg(i), &w);
        labels.last()->setObjectName(QStringLiteral("ml_label(%1)").arg(i));
    }
    // The window's object name is the key and the number in a label's brackets is the index. Index
    // 1 gets no row, so that label keeps its design text; index 3 has a row but no label and must
    // be passed over.
    text(QStringLiteral("frmProbe"), 0, 1, QStringLiteral("Name"));
    text(QStringLiteral("frmProbe"), 2, 1, QStringLiteral("Ort"));
    text(QStringLiteral("frmProbe"), 3, 1, QStringLiteral("no such label"));
    mod_language::TranslateForm(&w);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Name"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("design 1"));
    EXPECT_EQ(labels[2]->text(), QStringLiteral("Ort"));

    FlexGrid grid(&w);
    grid.setCols(5);
    grid.setHeader({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
    // The key is the window's name with "MSFlexGrid1" appended, and the index is the column,
    // counted from 0.
    for (int c = 0; c < 5; ++c)
        text(QStringLiteral("frmProbeMSFlexGrid1"), c, 1, QStringLiteral("Spalte %1").arg(c));
    // With five columns the last index is 4, so this row lies one past the end and must not widen
    // the grid.
    text(QStringLiteral("frmProbeMSFlexGrid1"), 5, 1, QStringLiteral("zu viel"));
    mod_language::TranslateGridHeader(&w, &grid);
    EXPECT_EQ(grid.headerTexts().join(QLatin1Char('|')),
              QStringLiteral("Spalte 0|Spalte 1|Spalte 2|Spalte 3|Spalte 4"));
    EXPECT_EQ(grid.Cols(), 5);
}

TEST_F(Language, LoadGlobalTextsRestoresTheStoredLanguage)
{
    EXPECT_EQ(state().texts.TxtBye, QStringLiteral("Freilos"));
    EXPECT_FALSE(state().texts.MsgNoRecord.isEmpty());
    EXPECT_TRUE(state().MainTitle.startsWith(QStringLiteral("Kordavin")));

    // A preview of English that is not stored is undone by the next load.
    state().LanguageIndex = 2;
    // The load takes the language from a_system, where 1 is still stored, and overwrites the 2 set
    // above.
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(state().LanguageIndex, 1);
    EXPECT_EQ(state().texts.TxtBye, QStringLiteral("Freilos"));

    // Stored English: the shared texts follow.
    sql(QStringLiteral("update a_system set sy_lgidx = ? WHERE sy_id = 1"), {2});
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(state().LanguageIndex, 2);
    EXPECT_EQ(state().texts.TxtBye, QStringLiteral("Bye"));
    EXPECT_EQ(state().FieldColorError, 0x00FFFFu);

    // A shared text missing in the new language keeps the one loaded before.
    sql(QStringLiteral("delete from a_language WHERE lg_form = 'txt_circa' AND lg_lgidx = 1"));
    // The row was deleted by plain SQL, not through text(), so the cache has to be dropped by
    // hand.
    mod_language::clearCache();
    sql(QStringLiteral("update a_system set sy_lgidx = ? WHERE sy_id = 1"), {1});
    mod_language::LoadGlobalTexts();
    // "approx. " is left over from the English load, while TxtBye below, which still has its
    // German row, changes back.
    EXPECT_EQ(state().texts.TxtCirca, QStringLiteral("approx. "));
    EXPECT_EQ(state().texts.TxtBye, QStringLiteral("Freilos"));
}

// Qt's own dialog buttons speak the language of the user interface.
TEST_F(Language, QtsOwnTextsFollowTheStoredLanguage)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's translations are not installed (scripts/setup.sh installs them)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    sql(QStringLiteral("update a_system set sy_lgidx = ? WHERE sy_id = 1"), {2});
    mod_language::LoadGlobalTexts();
    // translate() returns the source text when no translation is found, so English shows as the
    // unchanged "&Yes".
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    // Going back to German shows that Qt's texts can be switched on again after they were off.
    sql(QStringLiteral("update a_system set sy_lgidx = ? WHERE sy_id = 1"), {1});
    mod_language::LoadGlobalTexts();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Nein"));
}

// The refusals put the name first ("Adler Anna ist ..."), a number last:
// the shipped texts read as one sentence in both languages.
TEST_F(Language, RefusalsAfterANameReadAsOneSentence)
{
    for (int lang : {1, 2}) {
        sql(QStringLiteral("update a_system set sy_lgidx = ? WHERE sy_id = 1"), {lang});
        mod_language::LoadGlobalTexts();
        const auto& t = state().texts;
        for (const QString* text : {&t.MsgAnmelden, &t.MsgAnmeldenT, &t.MsgAnmeldenRR, &t.MsgZuordnen, &t.MsgZuordnenBelegt}) {
            SCOPED_TRACE(text->toStdString());
            EXPECT_FALSE(text->endsWith(QLatin1Char(':')));
            EXPECT_TRUE(text->at(0).isLower());  // continues the name
        }
    }
    // The loop ended with language 2, so the English text is loaded here; the order {1, 2} matters
    // for this check.
    EXPECT_EQ(QStringLiteral("Adler Anna ") + state().texts.MsgAnmeldenRR + QStringLiteral(" 3"),
              QStringLiteral("Adler Anna is already in this round, in group 3"));
}

TEST_F(Language, TranslatingAWindowCostsNoQueryOnceTheLanguageIsLoaded)
{
    QWidget w;
    w.setObjectName(QStringLiteral("frmProbe"));
    for (int i = 0; i < 40; ++i) {
        auto* b = new QPushButton(&w);
        b->setObjectName(QStringLiteral("cmd_b%1").arg(i));
    }
    // This lookup pays for loading the language, so it has to come before the statement count is
    // taken.
    mod_language::GetText(state().LookupText, QStringLiteral("txt_freilos"));  // language loaded
    const qint64 before = Db::statementCount();
    // No rows are added for these forty names, so lookups that find nothing must also be answered
    // without a query.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        mod_language::TranslateButton(b);
    mod_language::TranslateForm(&w);
    EXPECT_EQ(Db::statementCount(), before);
}
