// The seams through which the program meets the person, the clock, chance
// and the printer.
#include "test_support.h"

#include "foundation/seams.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace kordavin;
using namespace kordavin::test;

namespace {

// A request for the real print dialog, for a window, on a printer that
// writes a PDF file into a folder of its own.
struct RealPrintDialog {
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    QWidget window;
    PromptRequest request;
    RealPrintDialog()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
        window.show();
        request.kind = PromptRequest::Kind::Print;
        request.owner = &window;
        request.printer = &printer;
    }
};

}  // namespace

TEST(Seams, PromptsAreAnsweredByTheScriptAndRecorded)
{
    PromptScript script;
    script.answer(2);   // No
    script.answer(5);   // a popup index past the end
    script.answer(1);
    EXPECT_FALSE(Prompt::question(nullptr, QStringLiteral("Löschen?")));
    EXPECT_EQ(Prompt::popup(nullptr, {QStringLiteral("a"), QStringLiteral("b")}, {}), -1);
    EXPECT_EQ(Prompt::popup(nullptr, {QStringLiteral("a"), QStringLiteral("b")}, {}), 1);
    ASSERT_EQ(script.count(), 3);
    EXPECT_EQ(script.log()[0].kind, PromptRequest::Kind::Question);
    EXPECT_EQ(script.log()[0].text, QStringLiteral("Löschen?"));
    EXPECT_EQ(script.log()[2].choices, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(Seams, CaptionBoxGivesTheButtonsAndMapsTheAnswer)
{
    PromptScript script;
    struct Case {
        QString b2, b3;
        int buttons;
        QVariant reply;
        int expected;
    };
    const Case cases[] = {
        {{}, {}, 1, 1, 1},
        {QStringLiteral("Nein"), {}, 2, 2, 2},
        {QStringLiteral("zwei"), QStringLiteral("drei"), 3, 3, 3},
        {{}, QStringLiteral("drei"), 3, 2, 2},   // an empty middle caption is still a button
        {QStringLiteral("zwei"), QStringLiteral("drei"), 3, QVariant(), 3},  // closed: the last way out
    };
    for (const Case& c : cases) {
        script.clear();
        script.answer(c.reply);
        EXPECT_EQ(MessageBox::ShowWithCaptions(nullptr, QStringLiteral("?"), QStringLiteral("t"), QStringLiteral("eins"), c.b2, c.b3), c.expected);
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.log()[0].choices.size(), c.buttons);
        EXPECT_EQ(script.log()[0].choices.first(), QStringLiteral("eins"));
    }
}

TEST(Seams, PauseClockAndChanceAreUnderTheTestsControl)
{
    QVector<int> pauses;
    wait::setPauseHandler([&](int ms) { pauses << ms; });
    wait::Pause(2000);
    wait::Pause(0);
    wait::setPauseHandler({});
    EXPECT_EQ(pauses, QVector<int>({2000}));

    Clock::setNow([] { return QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)); });
    EXPECT_EQ(Clock::timeText(), QStringLiteral("23:59:58"));
    Clock::setNow({});
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());

    Random::setFixedSeed(42);
    Random::seedForUse();
    QVector<int> first;
    for (int i = 0; i < 20; ++i)
        first << Random::uniform(1, 64);
    Random::seedForUse();
    QVector<int> second;
    for (int i = 0; i < 20; ++i)
        second << Random::uniform(1, 64);
    Random::setFixedSeed(std::nullopt);
    EXPECT_EQ(first, second);
    for (int v : first)
        EXPECT_TRUE(v >= 1 && v <= 64);
    EXPECT_EQ(Random::uniform(5, 5), 5);
}

TEST(Seams, PrinterGoesToAPdfInTestsAndCancelGivesNoPrinter)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    PrinterSeam::setPdfOutput(pdf);
    {
        auto printer = PrinterSeam::choose(nullptr, QStringLiteral("Liste"));
        ASSERT_TRUE(printer);
        QPainter p(printer.get());
        p.drawText(100, 100, QStringLiteral("Kordavin"));
    }
    EXPECT_TRUE(QFile::exists(pdf));
    PrinterSeam::setPdfOutput({});

    PromptScript script;
    script.answer(false);
    EXPECT_FALSE(PrinterSeam::choose(nullptr, QStringLiteral("Liste")));
    EXPECT_EQ(script.log().last().kind, PromptRequest::Kind::Print);
}

TEST(Seams, EveryProposedFileNameIsAValidFileName)
{
    const struct {
        const char* title;
        const char* file;
    } cases[] = {
        {"Sommercup 2025 / alle Runden", "Sommercup 2025 - alle Runden"},
        {"A\\B:C*D?E\"F<G>H|I", "A-B-C-D-E-F-G-H-I"},
        {"..versteckt.", "versteckt"},
        {"  Zeile\nzwei\t2 ", "Zeile-zwei-2"},
        {"", "Kordavin"},
        {"///", "---"},
        {"Müller & Söhne", "Müller & Söhne"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.file)) << c.title;
    EXPECT_LE(safeFileName(QString(500, QLatin1Char('x'))).size(), 120);
}

TEST(Seams, ThePrintDialogProposesAFileNamedAfterTheDocument)
{
    // With or without a printer set up on this computer: the printer carries
    // a valid name, and where no printer exists the dialog starts on a PDF
    // file of that name in an existing folder.
    PromptScript script;
    auto printer = PrinterSeam::choose(nullptr, QStringLiteral("Sommercup 2025 / alle Runden"));
    ASSERT_TRUE(printer);
    ASSERT_EQ(script.log().last().kind, PromptRequest::Kind::Print);
    EXPECT_EQ(printer->docName(), QStringLiteral("Sommercup 2025 - alle Runden"));
    for (const QString& proposed : script.proposedFiles()) {
        EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Sommercup 2025 - alle Runden.pdf"));
        EXPECT_TRUE(QFileInfo(proposed).dir().exists()) << proposed.toStdString();
    }
    if (!script.printedFiles().isEmpty()) {
        // Printing to the proposed file works (in the script's own folder).
        QPainter p(printer.get());
        p.drawText(100, 100, QStringLiteral("Kordavin"));
        p.end();
        EXPECT_TRUE(QFile::exists(script.printedFiles().last()));
    }
}

// Printing to a PDF file proposes a file named after the printout in the
// user's documents folder, whatever file the print dialog would propose of
// its own, and the dialog asks before it overwrites a file that is there: No
// keeps the file and leaves the dialog open. The question belongs to the
// window the dialog prints for, as the dialog does (a full-screen print
// view stays in front under fluxbox while it shows).
TEST(Seams, ThePrintDialogProposesTheDocumentsFolderAndAsksBeforeOverwriting)
{
    HomeFolder home;
    const QString name = QStringLiteral("Raster Gewinnerseite - Sommercup / Runde 1");
    const QString proposed = PrinterSeam::proposedFile(name);
    EXPECT_EQ(proposed, QDir(home.documents()).filePath(QStringLiteral("Raster Gewinnerseite - Sommercup - Runde 1.pdf")));
    {
        // The seam hands the proposal to the dialog with every print request.
        PromptScript script;
        script.answer(false);
        EXPECT_FALSE(PrinterSeam::choose(nullptr, name));
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.log()[0].fileName, proposed);
    }
    {
        QFile earlier(proposed);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the printout of yesterday");
    }

    // The real dialog, on a printer that would write elsewhere, for a window.
    RealPrintDialog real;
    PromptRequest& r = real.request;
    r.fileName = proposed;
    QString shown, question;
    QWindow* questionOwner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(field);
        shown = field->text();
        QTimer::singleShot(0, [&, dialog] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                questionOwner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
                box->button(QMessageBox::No)->click();
            }
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_FALSE(Prompt::ask(r).toBool());
    EXPECT_EQ(shown, proposed);
    EXPECT_TRUE(question.contains(proposed)) << question.toStdString();
    EXPECT_EQ(questionOwner, real.window.windowHandle()) << "the question belongs to the print dialog";
    QFile earlier(proposed);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("the printout of yesterday"));
}

// A printout starts on the paper of the computer's default printer, or where
// there is none on the locale's (Letter in the United States and Canada, A4
// elsewhere), in the orientation it is laid out for: the print dialog shows
// that page, and the page prints as the dialog left it.
TEST(Seams, APrintoutStartsOnTheLocalesPaperInItsOwnOrientation)
{
    const struct {
        const char* locale;
        QPageSize::PageSizeId paper;
    } papers[] = {{"en_US", QPageSize::Letter}, {"en_CA", QPageSize::Letter}, {"fr_CA", QPageSize::A4},
                  {"de_DE", QPageSize::A4},     {"en_GB", QPageSize::A4},     {"es_US", QPageSize::A4}};
    for (const auto& p : papers)
        EXPECT_EQ(PrinterSeam::localePageSize(QLocale(QString::fromLatin1(p.locale))).id(), p.paper) << p.locale;

    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir dir;
    const QPageSize expected = QPrinterInfo::defaultPrinter().isNull() ? QPageSize(QPageSize::Letter)
                                                                       : QPrinterInfo::defaultPrinter().defaultPageSize();
    for (const QPageLayout::Orientation orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        QPageLayout shown;
        Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
            shown = r.printer->pageLayout();
            // The user prints to a file, as the dialog offers.
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
            return true;
        });
        const auto printer = PrinterSeam::choose(nullptr, QStringLiteral("Liste"), orientation);
        Prompt::setHandler({});
        ASSERT_TRUE(printer);
        EXPECT_EQ(shown.orientation(), orientation);
        EXPECT_TRUE(shown.pageSize().isEquivalentTo(expected)) << shown.pageSize().name().toStdString();
        EXPECT_EQ(printer->pageLayout().orientation(), orientation);
        EXPECT_TRUE(printer->pageLayout().pageSize().isEquivalentTo(expected));
    }
    // Tests that print to a file of their own get the same page.
    PrinterSeam::setPdfOutput(dir.filePath(QStringLiteral("out.pdf")));
    const auto printer = PrinterSeam::choose(nullptr, QStringLiteral("Liste"), QPageLayout::Landscape);
    PrinterSeam::setPdfOutput({});
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(printer->pageLayout().pageSize().isEquivalentTo(expected));
    QLocale::setDefault(before);
}

// Faults: in German, "0.1" typed as a margin in the print dialog gave 1,00
// and "30.5" gave 30,00: the point, the German thousands sign, was dropped.
TEST(Seams, AMarginTakesBothDecimalSigns)
{
    const struct {
        const char* locale;
        const char* typed;
        double value;
    } cases[] = {{"de_DE", "0.1", 0.1}, {"de_DE", "30.5", 30.5}, {"de_DE", "12,5", 12.5},
                 // Letter's margins in inches.
                 {"en_US", "0,1", 0.1}, {"en_US", "1,25", 1.25}, {"en_US", "0.5", 0.5}};
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        RealPrintDialog real;
        double typed = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // The margins stand in the dialog's properties.
            QTimer::singleShot(0, [&, dialog] {
                auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                auto* margin =
                    properties ? properties->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin")) : nullptr;
                if (margin) {
                    margin->setFocus();
                    margin->selectAll();
                    QTest::keyClicks(margin, QString::fromLatin1(c.typed));
                    typed = margin->value();
                }
                if (properties)
                    properties->reject();
                QTimer::singleShot(0, dialog, &QDialog::reject);
            });
            dialog->findChild<QPushButton*>(QStringLiteral("properties"))->click();
        });
        Prompt::ask(real.request);
        EXPECT_NEAR(typed, c.value, 1e-9) << c.locale << " \"" << c.typed << "\"";
    }
    QLocale::setDefault(before);
}
