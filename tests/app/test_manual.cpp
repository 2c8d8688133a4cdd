// The organiser's manual, built with the program: both editions exist in the
// program's folder, open as PDF documents and hold every chapter of their
// source, with the pictures of the windows; and the event its pictures show
// agrees with the clock shown beside it.
#include "test_support.h"

#include "demo_event.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "playorder/play_order.h"
#include "rankings/frm_ranglisten.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One language's source: its chapter titles ("# ..." lines) and its text.
QStringList chapterTitles(const QString& language, QString* text = nullptr)
{
    QStringList titles;
    const QDir dir(QStringLiteral(KORDAVIN_MANUAL_SOURCE "/") + language);
    for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(f.readAll());
        if (text)
            *text += content;
        for (const QString& line : content.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("# ")))
                titles << line.mid(2).trimmed();
    }
    return titles;
}

int words(const QString& t)
{
    static const QRegularExpression word(QStringLiteral("\\w{3,}"));
    return int(t.count(word));
}

QString simplified(QString t)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return t.replace(space, QStringLiteral(" "));
}

QString editionPath(const char* file)
{
    return QDir(QStringLiteral(KORDAVIN_MANUAL_DIR)).filePath(QString::fromLatin1(file));
}

// The captions the source gives its pictures: ![caption](shot:name).
QStringList captions(const QString& source)
{
    static const QRegularExpression named(QStringLiteral(R"(!\[([^\]]*)\]\(shot:)"));
    QStringList out;
    for (auto it = named.globalMatch(source); it.hasNext();)
        out << simplified(it.next().captured(1)).trimmed();
    return out;
}

// A page's text without the page number at its foot.
QString pageText(QPdfDocument& doc, int page)
{
    static const QRegularExpression number(QStringLiteral("\\s*\\d+\\s*$"));
    return doc.getAllText(page).text().remove(number).trimmed();
}

constexpr std::pair<const char*, const char*> kEditions[] = {{"de", "pokalan.pdf"}, {"en", "pokalan_en.pdf"}};

}  // namespace

TEST(Manual, BothEditionsOpenAndHoldEveryChapter)
{
    for (const auto& [language, file] : {std::pair{"de", "pokalan.pdf"}, std::pair{"en", "pokalan_en.pdf"}}) {
        SCOPED_TRACE(file);
        const QString path = QDir(QStringLiteral(KORDAVIN_MANUAL_DIR)).filePath(QString::fromLatin1(file));
        ASSERT_TRUE(QFile::exists(path));
        QPdfDocument doc;
        ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
        EXPECT_GT(doc.pageCount(), 15);
        QString text;
        for (int p = 0; p < doc.pageCount(); ++p)
            text += doc.getAllText(p).text() + QLatin1Char('\n');
        text = simplified(text);
        QString source;
        const QStringList titles = chapterTitles(QString::fromLatin1(language), &source);
        EXPECT_GE(titles.size(), 15);
        for (const QString& title : titles)
            EXPECT_TRUE(text.contains(simplified(title))) << title.toStdString();
        // No text lost on the way (as Markdown would drop what it takes for
        // a tag): nearly every word of the source is in the document.
        EXPECT_GT(words(text), words(source) * 9 / 10);
        // The chapters on knock-out, double knock-out and round robin, and
        // the pictures of the windows (a page of text alone is far smaller).
        for (const char* mode : {"KO", "DKO", "RR"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(mode))) << mode;
        EXPECT_GT(QFile(path).size(), 200 * 1024);
        // Pictures are kept lossless, never as JPEG, and the windows that
        // fill the screen have pages across of their own.
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.readAll().contains("/DCTDecode"));
        int across = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            across += doc.pagePointSize(p).width() > doc.pagePointSize(p).height() ? 1 : 0;
        EXPECT_GE(across, 5);
    }
}

TEST(Manual, BothEditionsHaveTheSameChaptersListedOnTheTitlePageAndSayHowToInstallAndBackUp)
{
    static const QRegularExpression listed(QStringLiteral("^\\d+\\. (.+)$"), QRegularExpression::MultilineOption);
    QString de, en;
    EXPECT_EQ(chapterTitles(QStringLiteral("de"), &de).size(), chapterTitles(QStringLiteral("en"), &en).size());
    for (const auto& [language, text] : {std::pair{"de", &de}, std::pair{"en", &en}}) {
        SCOPED_TRACE(language);
        // The title page lists the chapters in their order.
        const QStringList titles = chapterTitles(QString::fromLatin1(language)).mid(1);
        QStringList onTitlePage;
        for (auto it = listed.globalMatch(text->section(QStringLiteral("\n# "), 0, 0)); it.hasNext();)
            onTitlePage << it.next().captured(1).trimmed();
        EXPECT_EQ(onTitlePage.join(QLatin1Char('|')).toLower().toStdString(),
                  titles.join(QLatin1Char('|')).toLower().toStdString());
        for (const char* needed : {"./scripts/run.sh", "./scripts/test.sh", "pokalan_ml.db", "pokalan_ml.lock",
                                   ".backup"})
            EXPECT_TRUE(text->contains(QLatin1String(needed))) << needed;
    }
}

// Every picture stands with its caption; no page holds a picture and its
// caption alone; and where pages across follow a page of text, that page
// ends at the end of a sentence, not in the middle of one that goes on after
// the pictures.
TEST(Manual, PicturesHaveCaptionsAndTextAndPagesAcrossDoNotPartASentence)
{
    static const QRegularExpression sentenceEnd(QStringLiteral("[.:;!?)\"“”]$"));
    for (const auto& [language, file] : kEditions) {
        SCOPED_TRACE(file);
        QPdfDocument doc;
        ASSERT_EQ(doc.load(editionPath(file)), QPdfDocument::Error::None);
        QString source;
        chapterTitles(QString::fromLatin1(language), &source);
        const QStringList named = captions(source);
        EXPECT_GT(named.size(), 30);
        QString all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all += pageText(doc, p) + QLatin1Char('\n');
        all = simplified(all);
        for (const QString& caption : named)
            EXPECT_TRUE(all.contains(caption)) << caption.toStdString();

        for (int p = 0; p < doc.pageCount(); ++p) {
            const QSizeF size = doc.pagePointSize(p);
            if (size.width() > size.height())
                continue;  // a picture across, under its caption
            const QString text = simplified(pageText(doc, p));
            QString besides = text;
            for (const QString& caption : named)
                besides.remove(caption);
            EXPECT_FALSE(besides.trimmed().isEmpty()) << "page " << p + 1 << ": " << text.toStdString();
            const bool acrossFollows = p + 1 < doc.pageCount() &&
                                       doc.pagePointSize(p + 1).width() > doc.pagePointSize(p + 1).height();
            if (acrossFollows) {
                EXPECT_TRUE(sentenceEnd.match(text).hasMatch()) << "page " << p + 1 << " ends: "
                                                                << text.right(60).toStdString();
            }
        }
    }
}

// The build writes the manual without a display; what it prints is read as
// faults, so it prints only faults: not the notices of the platform without
// a display about what it cannot do with a window.
TEST(Manual, WritingTheManualPrintsNoNoticesOfThePlatformWithoutADisplay)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QDir dir(work.path());
    for (const auto& [language, text] : {std::pair{"de", "# Hilfe\n\n![Die Supportanfrage](shot:support)\n"},
                                         std::pair{"en", "# Help\n\n![The support request](shot:support)\n"}}) {
        ASSERT_TRUE(dir.mkpath(QStringLiteral("source/") + QString::fromLatin1(language)));
        QFile chapter(dir.filePath(QStringLiteral("source/%1/01.md").arg(QString::fromLatin1(language))));
        ASSERT_TRUE(chapter.open(QIODevice::WriteOnly));
        chapter.write(text);
    }
    QProcess generator;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // As the build runs it: the leaks Qt keeps at exit are not the manual's.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    generator.setProcessEnvironment(env);
    generator.start(QStringLiteral(KORDAVIN_MANUAL_GENERATOR),
                    {QStringLiteral("--source"), dir.filePath(QStringLiteral("source")), QStringLiteral("--out"),
                     dir.filePath(QStringLiteral("out"))});
    ASSERT_TRUE(generator.waitForFinished(-1));
    EXPECT_EQ(generator.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/pokalan_en.pdf"))));
    const QString printed = QString::fromUtf8(generator.readAllStandardError() + generator.readAllStandardOutput());
    EXPECT_TRUE(printed.trimmed().isEmpty()) << printed.toStdString();
}

// The README names the folder of the data file; a clean rebuild deletes that
// folder, so it says so right there, with the backup to make first.
TEST(Manual, TheReadmeWarnsWhereItNamesTheDataFileThatDeletingBuildDeletesIt)
{
    QFile readme(QStringLiteral(KORDAVIN_MANUAL_SOURCE "/../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype named = text.indexOf(QStringLiteral("`build/app/pokalan_ml.db`"));
    ASSERT_GE(named, 0);
    const QString there = text.mid(named, 700);
    EXPECT_TRUE(there.contains(QStringLiteral("Deleting `build/` deletes every tournament"))) << there.toStdString();
    EXPECT_TRUE(there.contains(QStringLiteral("sqlite3 build/app/pokalan_ml.db \".backup"))) << there.toStdString();
}

using DemoEvent = kordavin::test::DbFixture;

// The ranking chapter names the disciplines the ranking list editor offers,
// in each language: "discipline (a, b or c)".
TEST_F(DemoEvent, TheRankingChapterNamesTheDisciplinesTheEditorOffers)
{
    using namespace kordavin;
    static const QRegularExpression listed(QStringLiteral("(?:discipline|Disziplin) \\(([^)]*)\\)"));
    static const QRegularExpression separator(QStringLiteral(",\\s*|\\s+(?:or|oder)\\s+"));
    for (const auto& [language, file] : kEditions) {
        SCOPED_TRACE(file);
        kdb::Db::exec(QStringLiteral("update a_system set sy_lgidx = ?"), {QString::fromLatin1(language) == "de" ? 1 : 2});
        mod_language::clearCache();
        mod_language::LoadGlobalTexts();
        rankings::RankingListsWindow editor;
        editor.NewList();
        QStringList offered;
        for (int i = 1; i < editor.disciplineCombo()->count(); ++i)
            offered << editor.disciplineCombo()->itemText(i).toLower();
        ASSERT_FALSE(offered.isEmpty());

        QPdfDocument doc;
        ASSERT_EQ(doc.load(editionPath(file)), QPdfDocument::Error::None);
        QString text;
        for (int p = 0; p < doc.pageCount(); ++p)
            text += doc.getAllText(p).text() + QLatin1Char('\n');
        const QRegularExpressionMatch m = listed.match(simplified(text));
        ASSERT_TRUE(m.hasMatch());
        QStringList named = m.captured(1).toLower().split(separator, Qt::SkipEmptyParts);
        offered.sort();
        named.sort();
        EXPECT_EQ(named.join(QLatin1Char('|')).toStdString(), offered.join(QLatin1Char('|')).toStdString());
    }
}

// The windows show estimated starts ("ca. 20:00") beside a clock: no game
// that waits for its start is estimated before the clock the pictures show,
// as the time scheme computes it at that moment; no game began or ended
// after it.
TEST_F(DemoEvent, EstimatedStartsDoNotLieBeforeTheClockThePicturesShow)
{
    using namespace kordavin;
    manual::DemoEvent event;
    QString error;
    ASSERT_TRUE(manual::buildDemoEvent(&event, &error)) << error.toStdString();
    EXPECT_EQ(Clock::now(), event.shownAt);
    const qint64 shown = event.shownAt.time().msecsSinceStartOfDay() / 1000;
    auto rows = kdb::Db::query(QStringLiteral("select Pokalanid, Rundenid, Gruppe, Spielid, Beginn, Ende, schedule "
                                              "from T_KOSchema order by id"));
    ASSERT_TRUE(rows);
    int planned = 0;
    while (rows->next()) {
        const QString game = QStringList{rows->value(0).toString(), rows->value(1).toString(),
                                         rows->value(2).toString(), rows->value(3).toString()}
                                 .join(QLatin1Char('/'));
        const QString beginn = rows->value(4).toString(), ende = rows->value(5).toString(),
                      schedule = rows->value(6).toString();
        if (playorder::isSetTime(beginn)) {
            EXPECT_LE(playorder::timeSeconds(beginn), shown) << game.toStdString();
        }
        if (playorder::isSetTime(ende)) {
            EXPECT_LE(playorder::timeSeconds(ende), shown) << game.toStdString();
        }
        if (!playorder::isSetTime(beginn) && playorder::isSetTime(schedule)) {
            ++planned;
            EXPECT_GE(playorder::timeSeconds(schedule), shown) << game.toStdString() << " " << schedule.toStdString();
        }
    }
    EXPECT_GT(planned, 10);
}
