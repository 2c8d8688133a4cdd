/*
 * Helpers for tests that print everything a tournament desk can print and then look at the result.
 * One group fills the event's database with awkwardly long tournament, round and player names, and
 * has to run before the printing it is meant to affect. The fixture answers prompts without a user
 * and sends each print job to a numbered PDF, or installs a printer that records texts and
 * outlines in memory. printEveryStep walks the desk's action nodes, opens their windows and
 * presses their print buttons. The last group searches the PDFs' text with all blanks removed and
 * maps hits back to boxes on the page.
 */
#include "every_printout.h"

#include "demo_event.h"
#include "demo_event_copy.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/seams.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace kordavin::test {

// An ASSERT inside the lambda only leaves the lambda, so the surrounding ASSERT_NO_FATAL_FAILURE
// is what makes this function stop as well.
void buildEventThatPrintsEverything(manual::DemoEvent* event)
{
    // Coin money on the 64-place round, and the finished tournament on the
    // desk as a Tarvolin one.
    ASSERT_NO_FATAL_FAILURE(openDemoEvent(event, 0, QStringLiteral("prints everything"), [](const manual::DemoEvent& e) {
        ASSERT_TRUE(kdb::Db::exec(QStringLiteral("update Pokalanrunden set ewspiele = 1, ewbetrag = 1 WHERE Pokalanid = ? "
                                                 "AND Rundenid = ?"),
                                  {e.openCup, e.dko64Round}));
        ASSERT_TRUE(kdb::Db::exec(QStringLiteral("update Pokalane set aktiv = -1, tarvolin = -1 WHERE Pokalanid = ?"),
                                  {e.winterCup}));
    }));
}

// Overwrites the names in the database and returns the same strings, so that a test can look for
// them on the printed pages. Failed updates are reported with EXPECT and the remaining ones still
// run.
LongEventNames giveTheEventLongNames(const manual::DemoEvent& event)
{
    LongEventNames names;
    // The names share their first word and differ only near the end. A title that is cut off
    // therefore equals none of them in titleNamesOnPage. The order matches the cups below, as both
    // lists are read with the same index.
    names.tournaments = QStringList{QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2025 Ost"),
                                    QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2025 Süd"),
                                    QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2024 Ost")};
    for (int n = 0; n < 10; ++n)
        names.rounds << QStringLiteral("Zwischenrunde Damen Einzel %1-8").arg(n);
    names.rankingList = QStringLiteral("Jahreswertung Nordwestdeutscher Dartverband 2025");
    const QVector<qint32> cups{event.cup, event.openCup, event.winterCup};
    for (int i = 0; i < cups.size(); ++i)
        for (const QString& table : {QStringLiteral("Pokalane"), QStringLiteral("R_Ranglistendet")})
            EXPECT_TRUE(kdb::Db::exec(QStringLiteral("update %1 set Pokalanbezeichnung = ? WHERE Pokalanid = ?").arg(table),
                                      {names.tournaments[i], cups[i]}));
    EXPECT_TRUE(kdb::Db::exec(QStringLiteral("update R_Ranglistenhdr set rlbez = ?"), {names.rankingList}));
    // Rounds are named by the last digit of their id: round 23 becomes "Zwischenrunde Damen Einzel
    // 3-8". Ids with the same last digit share a name. Both tables use the same rule, so a round
    // reads alike in each.
    for (const QString& table : {QStringLiteral("Pokalanrunden"), QStringLiteral("T_Tabelle")})
        for (int n = 0; n < 10; ++n)
            EXPECT_TRUE(kdb::Db::exec(QStringLiteral("update %1 set Rundenbezeichnung = ? WHERE Rundenid % 10 = ?").arg(table),
                                      {names.rounds[n], n}));
    return names;
}

void PrintoutsFixture::SetUp()
{
    WindowsFixture::SetUp();
    // The handler captures this fixture and writes to its members, so it must not be called after
    // the fixture is gone.
    Prompt::setHandler([this](const PromptRequest& r) -> QVariant {
        switch (r.kind) {
        case PromptRequest::Kind::Print:
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            // The number is taken before the job is appended, so the files are 0.pdf, 1.pdf and so
            // on, and a file's number is its index in printed_.
            r.printer->setOutputFileName(files_.filePath(QStringLiteral("%1.pdf").arg(printed_.size())));
            if (printerMarginsMm_)
                r.printer->setPageMargins(*printerMarginsMm_, QPageLayout::Millimeter);
            printed_.append({r.title, r.printer->outputFileName()});
            return true;
        case PromptRequest::Kind::Popup: return -1;
        case PromptRequest::Kind::OpenFile:
        case PromptRequest::Kind::SaveFile: return QString();
        default: return 1;
        }
    });
}

// Painting goes to one RecordedPage that lasts as long as the printer. Both start lists begin with
// 0, the start of the first page, so a job without any newPage call still yields one page.
RecordingPrinter::RecordingPrinter(std::shared_ptr<RecordedPrintout> into)
    : QPrinter(QPrinter::HighResolution), into_(std::move(into)), page_(std::make_unique<RecordedPage>(QSize(1, 1), 96, 96)),
      starts_{0}, outlineStarts_{0}
{
}

// Cuts the one long recording into pages. The current sizes are appended as the final end marks,
// then each neighbouring pair of marks gives a page: text marks 0, 5, 12 give entries 0 to 4 and 5
// to 11. The results reach into_ only here, so they can be read once the printer is destroyed.
RecordingPrinter::~RecordingPrinter()
{
    starts_.append(page_->texts.size());
    outlineStarts_.append(page_->outlines.size());
    for (qsizetype i = 0; i + 1 < starts_.size(); ++i) {
        into_->pages.append(page_->texts.mid(starts_[i], starts_[i + 1] - starts_[i]));
        into_->outlines.append(page_->outlines.mid(outlineStarts_[i], outlineStarts_[i + 1] - outlineStarts_[i]));
    }
}

// A QPainter opened on this printer draws through the engine returned here, which is how its
// output lands in page_ instead of a print job.
QPaintEngine* RecordingPrinter::paintEngine() const { return page_->paintEngine(); }

// Only notes where the next page begins. Both lists must grow together, because the destructor
// walks them with one index.
bool RecordingPrinter::newPage()
{
    starts_.append(page_->texts.size());
    outlineStarts_.append(page_->outlines.size());
    return true;
}

// Each printer asked for gets its own entry in recorded_. The entry is shared with the printer, so
// it outlives it and can be filled by its destructor.
void PrintoutsFixture::recordPrintouts()
{
    PrinterSeam::setTestPrinter([this] {
        recorded_.append(std::make_shared<RecordedPrintout>());
        return std::make_unique<RecordingPrinter>(recorded_.back());
    });
}

// Copies the PDFs to the directory named by the environment variable. Without the variable, or if
// the directory can't be made, nothing is kept and no failure is reported.
void PrintoutsFixture::keepPrintouts(const QString& prefix) const
{
    const QString keep = qEnvironmentVariable("KORDAVIN_KEEP_PRINTOUTS");
    if (keep.isEmpty() || !QDir().mkpath(keep))
        return;
    // With prefix "ko", the fourth job becomes ko_03_ followed by at most 50 characters of its
    // title. The number keeps jobs with equal titles apart. QFile::copy does not replace an
    // existing file, so copies from an earlier run stay as they are.
    for (int i = 0; i < printed_.size(); ++i)
        QFile::copy(printed_[i].file, QDir(keep).filePath(QStringLiteral("%1_%2_%3.pdf")
                                                               .arg(prefix)
                                                               .arg(i, 2, 10, QLatin1Char('0'))
                                                               .arg(safeFileName(printed_[i].name).left(50))));
}

namespace {

void printEverything(QWidget* w, const QString& window, const std::function<void(QWidget*)>& look)
{
    // isVisibleTo asks whether the button would show if w were shown, so buttons on hidden tabs or
    // panels are passed over.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if ((b->objectName() == QLatin1String("cmd_print") || b->objectName() == QLatin1String("but_print")) &&
            b->isVisibleTo(w) && b->isEnabled()) {
            b->click();
            settle();
        }
    // The print view is looked up by name: a window ending in "_fs" swaps that ending for
    // "_print", any other has "_print" added.
    const QString version =
        (window.endsWith(QLatin1String("_fs")) ? window.chopped(3) : window) + QStringLiteral("_print");
    if (QWidget* v = WindowRegistry::find(version)) {
        if (look)
            look(v);
        if (auto* b = v->findChild<QPushButton*>(QStringLiteral("cmd_print")))
            b->click();
        settle();
    }
    auto* sheet = qobject_cast<knockout::BracketWindow*>(w);
    if (!sheet)
        return;
    // Picks the lowest game that has both players and a start time of zero. min() over no rows
    // gives NULL, which ends the function below.
    const auto game = kdb::Db::scalar(
        QStringLiteral("select min(Spielid) from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? AND "
                       "Spielerid1 > 0 AND Spielerid2 > 0 AND beginn = '00:00:00'"),
        {sheet->sheet().pokalanId, sheet->sheet().rundenId, sheet->sheet().gruppe});
    if (game.isNull())
        return;
    sheet->OpenGame(game.toInt());
    if (!sheet->dialogGame())
        return;
    // The slip box has to be ticked before the start button is clicked, so that the start happens
    // with the slip chosen.
    sheet->dialog()->slip()->setChecked(true);
    sheet->dialog()->startNowButton()->click();
    sheet->CancelGame();
    settle();
}

}  // namespace

// An empty only list means every action node. look sees each window before its buttons are
// pressed, and its print view too. done is called after each chosen node, even when no window was
// found for it.
void printEveryStep(const QString& deskName, const std::function<void(QWidget*)>& look,
                    const std::function<void(const QString&)>& done, const QStringList& only)
{
    auto* desk = qobject_cast<ControlDesk*>(WindowRegistry::show(deskName));
    ASSERT_TRUE(desk);
    settle();
    // The nodes are copied, so the loop does not depend on the desk window, which is fetched anew
    // for every step.
    const QVector<desk::DeskNode> nodes = desk->tree().nodes;
    for (const desk::DeskNode& n : nodes) {
        if (n.kind != desk::NodeKind::Action || (!only.isEmpty() && !only.contains(n.window)))
            continue;
        desk = qobject_cast<ControlDesk*>(WindowRegistry::show(deskName));
        desk->clickNode(n.key);
        settle();
        if (QWidget* w = findStepWindow(n.window)) {
            if (look)
                look(w);
            printEverything(w, n.window, look);
        }
        if (done)
            done(n.key);
    }
    WindowRegistry::closeAll();
    settle();
}

const QStringList kListWindows{QStringLiteral("frmKOTabelle"),   QStringLiteral("frmTVTabelle1"),
                               QStringLiteral("frmTVTabelle"),   QStringLiteral("frmEinwurf"),
                               QStringLiteral("frmEinwurfRR"),   QStringLiteral("frmKOGamesList1"),
                               QStringLiteral("frmRRSpielplan"), QStringLiteral("frmRRSpieler"),
                               QStringLiteral("frmRRTabellen")};

namespace {

// The ids of every player, in their order.
QVector<QVariant> playerIds()
{
    // The fixed order makes the generated names repeatable, since they depend only on a player's
    // position. If the query fails the list is empty and nobody is renamed.
    QVector<QVariant> v;
    if (auto r = kdb::Db::query(QStringLiteral("select m_id from Spieler ORDER BY m_id")))
        while (r->next())
            v << r->value(0);
    return v;
}

// Players named anew in the master data and in every copy the tournaments
// keep, all in one transaction, as one action of the program writes.
class RenameAll {
public:
    void rename(const QVariant& id, const QString& surname, const QString& given)
    {
        names_.append({id, surname, given});
    }
    // Writes everything collected by rename(). The first player that fails ends the loop and makes
    // the transaction's function return false.
    void commit()
    {
        const bool ok = kdb::Db::transaction([&] {
            for (const Name& n : names_)
                if (!renamePlayer(n.id, n.surname, n.given))
                    return false;
            return true;
        });
        EXPECT_TRUE(ok) << kdb::Db::lastError().toStdString();
    }

private:
    struct Name {
        QVariant id;
        QString surname, given;
    };
    static bool renamePlayer(const QVariant& id, const QString& surname, const QString& given)
    {
        // The order surname, given name, id must match the placeholders of every statement below,
        // as they all share this list. After one failed update, the ok chain skips the rest.
        const QVariantList values{surname, given, id};
        bool ok = kdb::Db::exec(QStringLiteral("update Spieler set m_nname = ?, m_vname = ? WHERE m_id = ?"), values);
        for (const char* table : {"T_Spieler", "T_Gruppen", "T_Tabelle", "R_Einzelrangliste", "W_Auslosung"})
            ok = ok && kdb::Db::exec(QStringLiteral("update %1 set Nachname = ?, Vorname = ? WHERE Spielerid = ?")
                                         .arg(QLatin1String(table)),
                                     values);
        // The game tables hold two players per row, so each is updated once per slot, and %2 turns
        // into the number in all three column names.
        for (const char* table : {"T_KOSchema", "T_RRSchema"})
            for (const char* slot : {"1", "2"})
                ok = ok && kdb::Db::exec(QStringLiteral("update %1 set Nachname%2 = ?, Vorname%2 = ? WHERE Spielerid%2 = ?")
                                             .arg(QLatin1String(table), QLatin1String(slot)),
                                         values);
        EXPECT_TRUE(ok) << "player " << id.toLongLong();
        return ok;
    }
    QVector<Name> names_;
};

}  // namespace

// Returns the full names in id order, with lengths that cycle from shortest to longest; if longest
// is not greater, all get shortest. The longest surname built here has 27 characters, so shortest
// should be at least 29 to leave a letter of the given name.
QStringList giveEveryPlayerALongName(int shortest, int longest)
{
    const auto words = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
    static const QStringList surnames = words("Schwarzenberger Hohenzollern Lichtenberger Wittgenstein Frauenfelder "
                                              "Rosenbaum Kettenbach Sonnenschein Morgenstern Falkenhayn Grünewald "
                                              "Eichendorff Kronenberger Tannhäuser Löwenstein Brückenbauer");
    static const QStringList secondNames = words("Oberländer Lindqvist Brandenburg Hagedorn Schäfer Zimmermann "
                                                 "Wüstenhagen Ostermann Kuhlmann Petersen Großmann Vogelsang Dietrich "
                                                 "Ahlers Meißner Jürgens");
    static const QStringList firstNames = words("Friedrich-Wilhelm Anna-Katharina Maximilian Hannelore Karl-Heinz "
                                                "Marie-Luise Hans-Joachim Annemarie Wolfgang Gisela Bernhard Elisabeth "
                                                "Leopold Gertrud Sebastian Ursula");
    static const QStringList moreNames = words("Johannes Margarete Konstantin Theodora Alexander Augusta");
    QStringList out;
    const QVector<QVariant> ids = playerIds();
    RenameAll batch;
    for (int i = 0; i < ids.size(); ++i) {
        // The two indexes make 256 different surnames before they repeat. With lengths 30 to 32,
        // player 17 has a = 1 and b = 1, giving "Hohenzollern-Lindqvist" and length 32.
        const int a = i % 16, b = (i / 16) % 16;
        const int length = longest > shortest ? shortest + i % (longest - shortest + 1) : shortest;
        const QString surname = surnames[a] + QLatin1Char('-') + secondNames[b];
        QString given = firstNames[(a + b) % 16] + QLatin1Char(' ') + moreNames[a % moreNames.size()];
        for (int k = 1; surname.size() + 1 + given.size() < length; ++k)
            given += QLatin1Char(' ') + moreNames[(a + k) % moreNames.size()];
        // Cuts the given name to what the surname and one blank leave. For player 17 that is 32 -
        // 22 - 1 = 9 characters, "Maximilia". A cut right after a blank is trimmed and ends one
        // shorter.
        given = given.left(length - int(surname.size()) - 1).trimmed();
        out << surname + QLatin1Char(' ') + given;
        batch.rename(ids[i], surname, given);
    }
    batch.commit();
    return out;
}

QVector<QPair<QString, QString>> giveEveryPlayerANameWithParticles()
{
    // Split at commas, since the entries themselves contain blanks.
    const auto words = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(',')); };
    // Surnames that begin with particles, double names written with a blank,
    // and both together; none the start of another nor within another.
    static const QStringList particles = words("von,von der,van den,de,ter,zu,van,von dem");
    static const QStringList surnames = words("Heide,Berg,Vries,Horst,Salm,Stein,Hövel,Bruggen,Leyen,Mühlen,Oosterhuis,"
                                             "Brelie,Weerth,Linden,Hagen,Knyphausen");
    static const QStringList seconds = words("Lindqvist,Oberländer,Schäfer Meißner,Brandenburg");
    static const QStringList given = words("Hans-Peter Alexander,Anna-Katharina,Jan Hendrik Willem,Marie-Luise Sophie,"
                                           "Friedrich-Wilhelm Johannes Konstantin,Jo,"
                                           "Karl-Theodor Maria Nikolaus Johann Jacob Philipp Franz Joseph Sylvester Benedikt Maximilian Konstantin");
    QVector<QPair<QString, QString>> out;
    const QVector<QVariant> ids = playerIds();
    RenameAll batch;
    for (int i = 0; i < ids.size(); ++i) {
        // Player 10 gets a = 2 and b = 1, "van den Berg"; as 10 % 3 is 1, "Brandenburg" is added.
        const int a = i % particles.size(), b = (i / particles.size()) % surnames.size();
        // Every third a double name; every player's surname its own.
        QString surname = particles[a] + QLatin1Char(' ') + surnames[b];
        if (i % 3 == 1)
            surname += QLatin1Char(' ') + seconds[(i / 3) % seconds.size()];
        // The 8 particles and 16 surnames give 128 pairs. From then on a letter tells the repeats
        // apart, starting with B: player 128 is "von Heide B".
        if (i >= particles.size() * surnames.size())
            surname += QStringLiteral(" %1").arg(QChar(char16_t(u'A' + i / (particles.size() * surnames.size()))));
        out.append({surname, given[i % given.size()]});
        batch.rename(ids[i], surname, out.back().second);
    }
    batch.commit();
    return out;
}

QString squeeze(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

// Keeps, for each character left, its index in the page's full text. "Ab c" gives "Abc" with the
// indexes 0, 1, 3.
SqueezedText squeezedText(QPdfDocument& pdf, int page)
{
    const QString text = pdf.getAllText(page).text();
    SqueezedText out;
    for (int i = 0; i < text.size(); ++i)
        if (!text.at(i).isSpace()) {
            out.text += text.at(i);
            out.at << i;
        }
    return out;
}

// from and to are positions in the squeezed text, both included, and must lie within it. The
// selection also takes in any blanks between them.
QRectF textBox(QPdfDocument& pdf, int page, const SqueezedText& text, qsizetype from, qsizetype to)
{
    const int first = text.at.at(from), last = text.at.at(to);
    return pdf.getSelectionAtIndex(page, first, last - first + 1).boundingRectangle();
}

// Tells whether the last letter of a word was really drawn. The letter's box is estimated as an
// equal share of the width: a word 50 pt wide with 10 letters is checked over its last 5 pt.
// letters must not be zero.
bool endInked(const QImage& img, const QRectF& word, int letters, double pxPerPt)
{
    const QRectF box(word.right() - word.width() / letters, word.top(), word.width() / letters, word.height());
    const QRect r = QRectF(box.x() * pxPerPt, box.y() * pxPerPt, box.width() * pxPerPt, box.height() * pxPerPt)
                        .toAlignedRect()
                        .intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(img.pixel(x, y)) > 60 && qGray(img.pixel(x, y)) < 200)
                return true;
    return false;
}

// Finds each place where a name begins and records whether the whole name follows. Titles come
// before rounds, but hits are grouped by first word in the set's unspecified order, not sorted by
// position.
QVector<FoundName> titleNamesOnPage(QPdfDocument& pdf, int page, const QStringList& titled, const QStringList& rounds,
                                    WordBoxes boxes)
{
    const SqueezedText pageText = squeezedText(pdf, page);
    const QString& squeezed = pageText.text;
    QVector<FoundName> out;
    auto look = [&](const QStringList& names, bool isRound) {
        // A first word shared by several names goes in once, so the same place isn't reported once
        // per name.
        QSet<QString> starts;
        for (const QString& n : names)
            starts.insert(n.section(QLatin1Char(' '), 0, 0));
        for (const QString& start : starts) {
            for (qsizetype pos = squeezed.indexOf(start); pos >= 0; pos = squeezed.indexOf(start, pos + 1)) {
                // A round's first word counts only at the start of the page, after "Datum:" or
                // after a slash; elsewhere it is passed over.
                if (isRound) {
                    const QString before = squeezed.left(pos);
                    if (!before.isEmpty() && !before.endsWith(QLatin1String("Datum:")) &&
                        !before.endsWith(QLatin1Char('/')))
                        continue;
                }
                FoundName f;
                // The first name in the list that fits wins, so a name that begins another one
                // would hide it if listed earlier.
                for (const QString& n : names) {
                    const QString key = squeeze(n);
                    if (squeezed.mid(pos, key.size()) != key)
                        continue;
                    f.name = n;
                    f.whole = true;
                    qsizetype from = pos;
                    for (const QString& word : n.split(QLatin1Char(' '))) {
                        if (boxes == WordBoxes::No)
                            break;
                        f.words << textBox(pdf, page, pageText, from, from + word.size() - 1);
                        from += word.size();
                    }
                    break;
                }
                // No full name fits here, so the next 40 characters are kept to show what the page
                // has instead.
                if (f.name.isEmpty())
                    f.name = squeezed.mid(pos, 40) + QStringLiteral("…");
                out << f;
            }
        }
    };
    look(titled, false);
    look(rounds, true);
    return out;
}

}  // namespace kordavin::test
