// Every printout of the program, reached as a person reaches it: each step of
// a desk opened by a click on its node, and whatever prints there pressed.
#pragma once

#include "windows_fixture.h"

#include "foundation/printwindow.h"

#include <QLocale>
#include <QMarginsF>
#include <QPair>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QImage;
class QPdfDocument;
class QWidget;

namespace kordavin::manual {
struct DemoEvent;
}

namespace kordavin::test {

// The demo event, with every printout on its desks: coin money on its
// 64-place round, so that both sheets print their coin lists, and the
// finished tournament on the desk as a Tarvolin one. Fails the test where a
// step fails.
void buildEventThatPrintsEverything(manual::DemoEvent* event);

// The tournaments, their rounds and the ranking list named as long as the
// master data lets them be, in words as organisers name their events: the
// demo event's three tournaments in turn, every round by its id's last digit.
struct LongEventNames {
    QStringList tournaments;
    QStringList rounds;  // by Rundenid % 10
    QString rankingList;
};
LongEventNames giveTheEventLongNames(const manual::DemoEvent& event);

// What a printout painted, page by page: each text with the type it lands
// in on the paper (see RecordedPage).
struct RecordedPrintout {
    QVector<QVector<RecordedPage::Text>> pages;
    QVector<QVector<QRectF>> outlines;  // the frames of its fields, page by page
};

// A printer that keeps what is painted on it instead of printing it: the
// print dialog sets it up as any printer (paper, margins), and the
// printouts lay out and paint on it as on that printer, at its resolution.
class RecordingPrinter : public QPrinter {
public:
    explicit RecordingPrinter(std::shared_ptr<RecordedPrintout> into);
    ~RecordingPrinter() override;
    QPaintEngine* paintEngine() const override;
    bool newPage() override;

private:
    std::shared_ptr<RecordedPrintout> into_;
    std::unique_ptr<RecordedPage> page_;  // every page's texts, one page after the other
    QVector<qsizetype> starts_;           // where each page's texts start
    QVector<qsizetype> outlineStarts_;    // and its outlines
};

// A test of printouts: every print request is answered with a PDF file of its
// own, and the file is listed with what the dialog was asked to print.
class PrintoutsFixture : public WindowsFixture {
protected:
    struct Printout {
        QString name;  // what the print dialog was asked to print
        QString file;
    };
    void SetUp() override;
    // With KORDAVIN_KEEP_PRINTOUTS=<folder>, copies the files there for a
    // person to look at, each named after `prefix`, its number and its name.
    void keepPrintouts(const QString& prefix) const;

    QTemporaryDir files_;
    QVector<Printout> printed_;
    // Where set: the margins (mm) the print dialog gives every printout, as
    // for a printer that prints no nearer to the paper's edges.
    std::optional<QMarginsF> printerMarginsMm_;
    // Once recordPrintouts() is called, every printout is painted on a
    // RecordingPrinter and kept here, by the order of printed_.
    void recordPrintouts();
    QVector<std::shared_ptr<RecordedPrintout>> recorded_;
};

// A paper the printouts print on, in the language and the locale that
// choose it (a United States locale: Letter).
struct Paper {
    int language;  // 1 German, 2 English
    const char* locale;
    QPageSize::PageSizeId size;
    const char* name;
};
// Points in a millimetre, for margins given in millimetres.
inline constexpr double kPtPerMm = 72 / 25.4;

// German on A4 and English on the Letter paper of a United States locale,
// and the names of the tests on them.
inline constexpr Paper kPapers[] = {{1, "de_DE", QPageSize::A4, "GermanA4"},
                                    {2, "en_US", QPageSize::Letter, "EnglishLetter"}};
inline std::string paperName(const ::testing::TestParamInfo<Paper>& i) { return i.param.name; }

// A test of printouts on the paper of `paper(GetParam())`: in its locale,
// given back afterwards.
template <class Param>
class OnPaperFixture : public PrintoutsFixture, public ::testing::WithParamInterface<Param> {
protected:
    static const Paper& paper(const Paper& p) { return p; }
    template <class P>
    static const Paper& paper(const P& p)
    {
        return p.paper;
    }
    void SetUp() override
    {
        PrintoutsFixture::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(paper(this->GetParam()).locale)));
    }
    void TearDown() override
    {
        QLocale::setDefault(locale_);
        PrintoutsFixture::TearDown();
    }

    QLocale locale_;
};
using PaperPrintoutsFixture = OnPaperFixture<Paper>;

// Opens every step of the desk `deskName` as a click on its node opens it and
// presses whatever prints in it: its print buttons, the print button of the
// print version they open, and on a bracket sheet the game slip of a game
// that can start. `look` sees each step window and each print version before
// it prints; `done` is called after each step with the node's key. `only`
// (where given) names the step windows to open; the others are passed by.
void printEveryStep(const QString& deskName, const std::function<void(QWidget*)>& look,
                    const std::function<void(const QString& nodeKey)>& done, const QStringList& only = {});

// The step windows that print lists (the sheets print their brackets).
extern const QStringList kListWindows;

// Gives every player a name of `length` characters, as real double names
// and several first names make them ("Schwarzenberger-Oberländer
// Friedrich-Wilhelm Johannes …"), in the master data and in every copy the
// tournaments keep; each name starts differently within its first 30
// characters. Returns the names as "surname first names". With `longest`,
// the players' names take the lengths from `length` to `longest` in turn.
QStringList giveEveryPlayerALongName(int length, int longest = 0);

// Gives every player a name of the kinds that begin with small words or
// have words apart: surnames with particles ("von der Heide", "van den
// Berg", "de", "ter", "zu") and double names written with a blank ("von
// Stein Schäfer Meißner"), with one to twelve first names ("Hans-Peter
// Alexander"), in the master data and in every copy the tournaments keep.
// Returns each name's surname and first names.
QVector<QPair<QString, QString>> giveEveryPlayerANameWithParticles();

// The text of a PDF page without its blanks and line breaks, and where each
// of its characters stands in the page's text.
struct SqueezedText {
    QString text;
    QVector<int> at;
};
QString squeeze(const QString& s);
SqueezedText squeezedText(QPdfDocument& pdf, int page);
// The box (points) of the characters `from` to `to` of a squeezed text.
QRectF textBox(QPdfDocument& pdf, int page, const SqueezedText& text, qsizetype from, qsizetype to);

// Whether the page (rendered at `pxPerPt`) shows the end of a word: ink in
// the share of its box that its last letter takes.
bool endInked(const QImage& img, const QRectF& word, int letters, double pxPerPt);

// Where a name stands on a page: whether its whole text stands there, and
// its words' boxes (points), in order.
struct FoundName {
    QString name;
    bool whole = false;
    QVector<QRectF> words;
};

// Whether titleNamesOnPage finds where each word of a name stands.
enum class WordBoxes { Yes, No };

// The long names on a page that stand in its title, each with its words'
// boxes (points, with WordBoxes::Yes); a name whose start is there but not
// its whole text is given as not whole, with no boxes. A tournament's or a ranking list's name (`titled`) stands
// only in titles. A round's name is a title's where it opens the page (a
// game slip, a group's sheet), follows "Datum:" (the result list's date
// line) or follows a tournament's " / "; elsewhere it fills a cell of a list.
QVector<FoundName> titleNamesOnPage(QPdfDocument& pdf, int page, const QStringList& titled, const QStringList& rounds,
                                    WordBoxes boxes = WordBoxes::Yes);

}  // namespace kordavin::test
