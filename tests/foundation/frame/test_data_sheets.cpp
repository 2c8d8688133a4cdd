// Every data sheet of the program as people use it, in the whole program:
// Tab runs through its fields in reading order; a sheet whose fields the
// user changed asks before it goes, whichever way it goes, and does what the
// answer says; a one-line field keeps what it shows.
#include "test_support.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmsystem.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"
#include "foundation/sheet_guard.h"
#include "foundation/window_registry.h"
#include "maintenance/maintenance_windows.h"
#include "masterdata/frm_spieler.h"
#include "masterdata/master_data_form.h"
#include "playorder/frm_ko_games.h"
#include "rankings/frm_ranglisten.h"
#include "rankings/frm_ranglisten_punkte.h"
#include "rankings/rankings_data.h"
#include "registration/frm_automaten_t.h"
#include "registration/frm_spieler_t.h"
#include "registration/frm_spieleruebern_t.h"
#include "registration/late_entry_window.h"
#include "setup/frm_pokalane.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace kordavin;
using namespace kordavin::test;

// Readable values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

template <class W>
W* fromMenu(const char* item, const char* window)
{
    frame::mainWindow()->item(QString::fromLatin1(item))->trigger();
    settle();
    return qobject_cast<W*>(WindowRegistry::find(QString::fromLatin1(window)));
}

// A step window of round 1, as the Control Desk opens it.
template <class W>
W* fromDesk(const char* window)
{
    auto& d = state().desk;
    d.CurrentPokalanId = QStringLiteral("7");
    d.CurrentRundenId = QStringLiteral("1");
    d.CurrentGruppe = QStringLiteral("0");
    d.DeskCaption = QStringLiteral("Frühjahrspokal / Runde 1");
    auto* w = qobject_cast<W*>(WindowRegistry::show(QString::fromLatin1(window)));
    settle();
    return w;
}

// An open data sheet: its window and the frame that holds its fields.
struct Opened {
    QPointer<QWidget> window;
    QPointer<QWidget> sheet;
};

class DataSheets : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        setUserLocale(QLocale(QLocale::German, QLocale::Germany));
        registerAllWindows();
        programDir_ = std::make_unique<QTemporaryDir>();
        frame::setProgramFolder(programDir_->path());
        frame::setQuitHandler([this] { ++quits_; });
        frame::setExternalOpener([](const QUrl&) { return true; });

        sql("insert into Vereine(v_name, v_namek) values('DC Nord', 'DCN')");
        sql("insert into Teams(t_name, t_namek) values('Team Rot', 'ROT')");
        sql("insert into Spieler(m_nname, m_vname, m_evid, m_evname, m_evnamek) values('Adam', 'Max', 1, 'DC Nord', "
            "'DCN')");
        sql("insert into Automaten(a_desc, a_available) values('Automat 1', 1)");
        sql("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv, spielgr) values(7, 'Frühjahrspokal', 1, 1)");
        const char* modes[] = {"KO", "DKO", "RR"};
        for (int r = 1; r <= 3; ++r)
            sql("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, SetzVerein, SetzTeam, "
                "startgeld, ewspiele, ewbetrag) values(7, ?, ?, ?, 1, 1, 5, 3, 1)",
                {r, QStringLiteral("Runde %1").arg(r), QString::fromLatin1(modes[r - 1])});
        sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) values(7, 1, 1, 'Adam', 'Max')");
        const auto scheme = rankings::addScheme(QStringLiteral("Schema A"));
        ASSERT_TRUE(scheme);
        ASSERT_EQ(rankings::addSchemeRow(*scheme, 1, 0, 10), rankings::WriteResult::Ok);
        const auto list = rankings::addRankingList(QStringLiteral("Liste A"), 1);
        ASSERT_TRUE(list);
        ASSERT_EQ(rankings::addCountedTournament(*list, 7), rankings::WriteResult::Ok);

        frame::loadMainWindow();
        settle();
    }
    void TearDown() override
    {
        Prompt::setHandler({});
        delete frame::mainWindow();
        settle();
        frame::setQuitHandler({});
        frame::setExternalOpener({});
        frame::setProgramFolder({});
        setUserLocale(std::nullopt);
        DbFixture::TearDown();
    }

    

    std::unique_ptr<QTemporaryDir> programDir_;
    int quits_ = 0;
};

// ---------------------------------------------------------------- the sheets

// Each data sheet as its window opens it, the focus in its first field.
struct SheetCase {
    const char* name;
    std::function<Opened()> open;
};
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

Opened masterSheet(const char* item, const char* window, int changeRow)
{
    auto* w = fromMenu<MasterDataForm>(item, window);
    if (!w)
        return {};
    activate(w);
    if (changeRow > 0) {
        w->grid()->setRow(changeRow);
        w->Change();
    } else {
        w->Add();
    }
    settle();
    return {w, w->sheet()};
}

// The tournament administration: row 1 the tournament, rows 2 to 4 its
// rounds 1 (KO), 2 (DKO) and 3 (RR). Row 0: a new round of the tournament.
Opened adminSheet(int row, bool newRound = false)
{
    auto* w = fromMenu<PokalaneWindow>("pokalane", "frmPokalane");
    if (!w)
        return {};
    activate(w);
    w->selectRow(row);
    if (newRound)
        w->newRoundClicked();
    else
        w->changeClicked();
    settle();
    const bool round = newRound || row > 1;
    return {w, w->findChild<QGroupBox*>(round ? QStringLiteral("Frame2") : QStringLiteral("Frame1"))};
}

template <class W>
Opened editorSheet(const char* item, const char* window, int row, const std::function<void(W*)>& open)
{
    auto* w = fromMenu<W>(item, window);
    if (!w)
        return {};
    activate(w);
    w->grid()->setRow(row);
    open(w);
    settle();
    return {w, w->sheet1()->isVisible() ? w->sheet1() : w->sheet2()};
}

// The points schemes and the ranking lists with list row `row` selected
// and the sheet that `action` opens.
std::function<Opened()> schemeEditor(int row, void (rankings::PointsSchemeWindow::*action)())
{
    return [=] {
        return editorSheet<rankings::PointsSchemeWindow>("Punkteschema", "frmRanglistenPunkte", row,
                                                         [action](auto* w) { (w->*action)(); });
    };
}

std::function<Opened()> listEditor(int row, void (rankings::RankingListsWindow::*action)())
{
    return [=] {
        return editorSheet<rankings::RankingListsWindow>("rlerstellung", "frmRanglisten", row,
                                                         [action](auto* w) { (w->*action)(); });
    };
}

Opened settingsSheet()
{
    auto* w = fromMenu<frmSystem>("system", "frmSystem");
    if (!w)
        return {};
    activate(w);
    w->curr()->setFocus();
    settle();
    return {w, w->frame1()};
}

// A step window of round 1 with its sheet opened for a new record.
template <class W>
Opened deskSheet(const char* window)
{
    auto* w = fromDesk<W>(window);
    if (!w)
        return {};
    activate(w);
    w->Add();
    settle();
    return {w, w->sheet()};
}

// A step window of round 1 with the sheet of the first entrant of its
// right-hand list opened.
template <class W>
Opened firstEntrantSheet(const char* window, void (W::*open)())
{
    auto* w = fromDesk<W>(window);
    if (!w)
        return {};
    activate(w);
    w->grid2()->setRow(1);
    (w->*open)();
    settle();
    return {w, w->frame2()};
}

Opened registrationSheet(bool entrant)
{
    if (!entrant)
        return deskSheet<registration::frmSpieler_T>("frmSpieler_T");
    return firstEntrantSheet("frmSpieler_T", &registration::frmSpieler_T::OpenEntrantSheet);
}

Opened machineAssignmentSheet() { return deskSheet<registration::frmAutomaten_T>("frmAutomaten_T"); }

Opened lateEntrySheet()
{
    state().lateEntry.CurrentGame = QStringLiteral("1");
    state().lateEntry.LateEntrySlot = QStringLiteral("1");
    return deskSheet<registration::PlayerListWindow>("frmSpielernachm_T");
}

// The take-over window's seed sheet on the round's first entrant.
Opened takeOverSheet()
{
    return firstEntrantSheet("frmSpieleruebern_T", &registration::frmSpieleruebern_T::OpenSeedSheet);
}

// The support request as the help menu opens it, the focus in the field
// `field` by a click.
Opened supportRequest(const char* field = "txtFrom")
{
    auto* w = fromMenu<maintenance::SupportWindow>("supportanfrage", "frmSupport");
    if (!w)
        return {};
    activate(w);
    click(w->findChild<QWidget*>(QString::fromLatin1(field)));
    settle();
    return {w, w->findChild<QGroupBox*>(QStringLiteral("Frame4"))};
}

// The play order of round 1, the focus in the begin time of its round.
Opened playOrderTime()
{
    auto* w = fromDesk<playorder::frmKOGames>("frmKOGames");
    if (!w || w->rows().isEmpty())
        return {};
    activate(w);
    click(w->rows()[0].beginn);
    settle();
    return {w, w->frame()};
}

const SheetCase kSheets[] = {
    {"Players", [] { return masterSheet("spieler", "frmSpieler", 1); }},
    {"Teams", [] { return masterSheet("teams", "frmTeams", 0); }},
    {"Clubs", [] { return masterSheet("vereine", "frmVereine", 0); }},
    {"Machines", [] { return masterSheet("automaten", "frmAutomaten", 0); }},
    {"Tournament", [] { return adminSheet(1); }},
    {"NewRound", [] { return adminSheet(1, true); }},
    {"RoundKO", [] { return adminSheet(2); }},
    {"RoundDKO", [] { return adminSheet(3); }},
    {"RoundRR", [] { return adminSheet(4); }},
    {"PointsScheme", schemeEditor(1, &rankings::PointsSchemeWindow::NewScheme)},
    {"PointsSchemeRow", schemeEditor(1, &rankings::PointsSchemeWindow::NewPlacing)},
    {"RankingList", listEditor(1, &rankings::RankingListsWindow::NewList)},
    {"RankingListTournament", listEditor(1, &rankings::RankingListsWindow::NewTournament)},
    {"Settings", [] { return settingsSheet(); }},
    {"RegistrationPlayer", [] { return registrationSheet(false); }},
    {"RegistrationEntrant", [] { return registrationSheet(true); }},
    {"MachineAssignment", [] { return machineAssignmentSheet(); }},
    {"LateEntryPlayer", [] { return lateEntrySheet(); }},
    {"TakeOverSeed", [] { return takeOverSheet(); }},
    {"SupportRequest", [] { return supportRequest(); }},
};

// ---------------------------------------------------------------- Tab

// A control that takes typed input or a click.
bool inputControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// A group of options is one stop (the arrows move within the group): the
// option chosen, or with none chosen the group's first.
bool tabStop(const QWidget* w)
{
    auto* r = qobject_cast<const QRadioButton*>(w);
    if (!r || r->isChecked())
        return true;
    QList<QAbstractButton*> mates;
    if (r->group())
        mates = r->group()->buttons();
    else
        for (QRadioButton* b : r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
            mates << b;
    const auto first = [](const QAbstractButton* a, const QAbstractButton* b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    };
    return std::none_of(mates.cbegin(), mates.cend(), [](QAbstractButton* b) { return b->isChecked(); }) &&
           *std::min_element(mates.cbegin(), mates.cend(), first) == r;
}

// The controls of the sheet that Tab should stop at (those a person fills
// in or clicks, visible and enabled), as they stand on the screen: sorted by their top, those within a few pixels of a row's top in
// one row, each row from left to right.
QVector<QWidget*> readingOrder(QWidget* sheet)
{
    struct At {
        QWidget* w;
        QPoint p;
    };
    QVector<At> all;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (!inputControl(w) || !w->isVisible() || !w->isEnabled() || !tabStop(w))
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p != sheet; p = p->parentWidget())
            inner = inner || inputControl(p);
        if (!inner)
            all.append({w, w->mapTo(sheet, QPoint(0, 0))});
    }
    std::sort(all.begin(), all.end(), [](const At& a, const At& b) { return a.p.y() < b.p.y(); });
    constexpr int kRowTolerance = 8;
    QVector<QVector<At>> rows;
    for (const At& a : all) {
        if (rows.isEmpty() || a.p.y() > rows.last().first().p.y() + kRowTolerance)
            rows.append(QVector<At>());
        rows.last().append(a);
    }
    QVector<QWidget*> out;
    for (QVector<At>& row : rows) {
        std::sort(row.begin(), row.end(), [](const At& a, const At& b) { return a.p.x() < b.p.x(); });
        for (const At& a : row)
            out << a.w;
    }
    return out;
}

QStringList names(const QVector<QWidget*>& ws)
{
    QStringList out;
    for (QWidget* w : ws)
        out << (w ? w->objectName() : QStringLiteral("(none)"));
    return out;
}

class TabOrder : public DataSheets, public ::testing::WithParamInterface<SheetCase> {};

// Tab from the field that has the focus when the sheet opens visits every
// field of the sheet once, in reading order, each one shown on the sheet,
// and from the sheet's last control comes back to its first field: the
// fields before the opening one come last, and the next Tab is back where
// it started. Shift+Tab goes the same way back.
TEST_P(TabOrder, RunsRoundTheSheetInReadingOrder)
{
    const Opened o = GetParam().open();
    ASSERT_TRUE(o.window && o.sheet);
    QWidget* first = focused();
    ASSERT_TRUE(first && o.sheet->isAncestorOf(first)) << "focus: " << (first ? first->objectName().toStdString() : "");

    QVector<QWidget*> expected = readingOrder(o.sheet);
    const qsizetype at = expected.indexOf(first);
    ASSERT_GE(at, 0) << first->objectName().toStdString();
    std::rotate(expected.begin(), expected.begin() + at, expected.end());

    const auto walk = [&](Qt::KeyboardModifiers modifiers) {
        QVector<QWidget*> walked{first};
        for (int i = 0; i < expected.size(); ++i) {
            hitKey(Qt::Key_Tab, modifiers);
            QWidget* f = focused();
            EXPECT_TRUE(f && f->isVisible() && o.sheet->isAncestorOf(f))
                << "Tab " << i + 1 << " leaves the sheet for "
                << (f ? (f->objectName() + QStringLiteral(" (") + f->metaObject()->className() + ')').toStdString()
                      : std::string("nothing"));
            walked << f;
            if (!f || !o.sheet->isAncestorOf(f))
                break;
        }
        return walked;
    };
    QVector<QWidget*> round = expected;
    round << first;
    EXPECT_EQ(names(walk(Qt::NoModifier)), names(round));
    std::reverse(round.begin(), round.end());
    EXPECT_EQ(names(walk(Qt::ShiftModifier)), names(round));
}

INSTANTIATE_TEST_SUITE_P(EverySheet, TabOrder, ::testing::ValuesIn(kSheets),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// ---------------------------------------------------------------- unsaved changes

namespace {

// A sheet on a stored record (or a new one), what the user types into the
// field that has the focus, and the rows the save writes (none before).
struct UnsavedCase {
    const char* name;
    std::function<Opened()> open;
    const char* typed;
    const char* written;
};
void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

const UnsavedCase kUnsaved[] = {
    {"Players", [] { return masterSheet("spieler", "frmSpieler", 1); }, "Zorn",
     "select count(*) from Spieler WHERE m_nname = 'Zorn'"},
    {"Teams", [] { return masterSheet("teams", "frmTeams", 1); }, "Zorn",
     "select count(*) from Teams WHERE t_name = 'Zorn'"},
    {"Clubs", [] { return masterSheet("vereine", "frmVereine", 1); }, "Zorn",
     "select count(*) from Vereine WHERE v_name = 'Zorn'"},
    {"Machines", [] { return masterSheet("automaten", "frmAutomaten", 1); }, "Zorn",
     "select count(*) from Automaten WHERE a_desc = 'Zorn'"},
    {"Tournament", [] { return adminSheet(1); }, "Zorn",
     "select count(*) from Pokalane WHERE Pokalanbezeichnung = 'Zorn'"},
    {"Round", [] { return adminSheet(3); }, "9", "select count(*) from Pokalanrunden WHERE Rundenid = 9"},
    {"PointsScheme", schemeEditor(1, &rankings::PointsSchemeWindow::Change), "Zorn",
     "select count(*) from RLSchemahdr WHERE shbez = 'Zorn'"},
    {"PointsSchemeRow", schemeEditor(2, &rankings::PointsSchemeWindow::Change), "7",
     "select count(*) from RLSchemapos WHERE platz = 7"},
    {"RankingList", listEditor(1, &rankings::RankingListsWindow::Change), "Zorn",
     "select count(*) from R_Ranglistenhdr WHERE rlbez = 'Zorn'"},
    {"Settings", [] { return settingsSheet(); }, "Zor", "select count(*) from a_system WHERE sy_curr = 'Zor'"},
    {"RegistrationPlayer", [] { return registrationSheet(false); }, "Zorn",
     "select count(*) from Spieler WHERE m_nname = 'Zorn'"},
    {"RegistrationEntrant", [] { return registrationSheet(true); }, "3",
     "select count(*) from T_Spieler WHERE Setzung = 3"},
    {"MachineAssignment", [] { return machineAssignmentSheet(); }, "Zorn",
     "select count(*) from Automaten WHERE a_desc = 'Zorn'"},
    {"LateEntryPlayer", [] { return lateEntrySheet(); }, "Zorn",
     "select count(*) from Spieler WHERE m_nname = 'Zorn'"},
    {"TakeOverSeed", [] { return takeOverSheet(); }, "3", "select count(*) from T_Spieler WHERE Setzung = 3"},
};

// Windows that keep typed input without a sheet's Esc: the support request,
// which sends what it holds and saves nothing, and the play order, which
// writes a time as its box is left.
const UnsavedCase kUnsavedWindows[] = {
    {"SupportRequest", [] { return supportRequest("txtSubject"); }, "Zorn",
     "select count(*) from a_system WHERE sy_email = 'Zorn'"},
    {"PlayOrderTime", [] { return playOrderTime(); }, "2015",
     "select count(*) from Pokalanrunden WHERE Rundenid = 1 AND timebeginn = '20:15:00'"},
};

// What the window's close box does.
void closeBox(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

// Types into the focused field and takes it back: the field shows what it
// showed before.
void typeAndTakeBack()
{
    auto* f = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(f);
    hitKey(Qt::Key_End);
    const QString before = f->text();
    if (before.isEmpty()) {
        typeKeys(QStringLiteral("x"));
        hitKey(Qt::Key_Backspace);
    } else {
        hitKey(Qt::Key_Backspace);
        typeKeys(before.right(1));
    }
    ASSERT_EQ(f->text(), before);
}

bool gone(const Opened& o) { return !o.window || !o.window->isVisible() || !o.sheet || !o.sheet->isVisible(); }

class UnsavedSheet : public DataSheets, public ::testing::WithParamInterface<UnsavedCase> {
protected:
    int written() { return scalar(QString::fromLatin1(GetParam().written)).toInt(); }
    Opened openAndType()
    {
        const Opened o = GetParam().open();
        EXPECT_TRUE(o.window && o.sheet);
        typeKeys(QString::fromLatin1(GetParam().typed));
        return o;
    }
    // The one question asked since the last clear.
    void expectAskedOnce()
    {
        ASSERT_EQ(prompts_->count(), 1);
        const PromptRequest& r = prompts_->log().first();
        EXPECT_EQ(r.kind, PromptRequest::Kind::Captions);
        EXPECT_EQ(r.text, QStringLiteral("Die Änderungen im Datenblatt sind nicht gespeichert."));
        EXPECT_EQ(r.choices, (QStringList{"Speichern", "Verwerfen", "Weiter bearbeiten"}));
        prompts_->clear();
    }
};

// Esc and the close box ask about typed changes: "stay" keeps the sheet
// and what was typed, "discard" lets the sheet go and writes nothing,
// "save" stores what was typed and lets the window go. A sheet opened and
// left as it was goes without a question.
TEST_P(UnsavedSheet, EscAndTheCloseBoxAskAndDoWhatTheAnswerSays)
{
    ASSERT_EQ(written(), 0);
    Opened o = openAndType();
    QLineEdit* field = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(field);
    const QString typed = field->text();
    ASSERT_TRUE(typed.contains(QLatin1String(GetParam().typed)));

    prompts_->clear();
    prompts_->answer(3);  // stay
    hitKey(Qt::Key_Escape);
    settle();
    expectAskedOnce();
    ASSERT_FALSE(gone(o));
    EXPECT_EQ(field->text(), typed);

    prompts_->answer(2);  // discard
    hitKey(Qt::Key_Escape);
    settle();
    expectAskedOnce();
    EXPECT_TRUE(gone(o));
    EXPECT_EQ(written(), 0);

    o = openAndType();
    ASSERT_TRUE(o.window);
    prompts_->clear();
    prompts_->answer(3);  // stay
    closeBox(o.window);
    settle();
    expectAskedOnce();
    ASSERT_FALSE(gone(o));
    EXPECT_EQ(written(), 0);
    prompts_->answer(1);  // save
    closeBox(o.window);
    settle();
    expectAskedOnce();
    EXPECT_TRUE(o.window.isNull() || !o.window->isVisible());
    EXPECT_EQ(written(), 1);

    // Opened and left as it was, or typed into and changed back: no question.
    o = GetParam().open();
    ASSERT_TRUE(o.window);
    typeAndTakeBack();
    prompts_->clear();
    closeBox(o.window);
    settle();
    EXPECT_EQ(prompts_->count(), 0);
    EXPECT_TRUE(o.window.isNull() || !o.window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EverySheet, UnsavedSheet, ::testing::ValuesIn(kUnsaved),
                         [](const auto& i) { return std::string(i.param.name); });

// The end of the program and the desk's swap ask a changed sheet as well.
struct GoingCase {
    const char* name;
    const char* sheet;  // an UnsavedCase
    std::function<void()> go;
    int answer;          // the button pressed (1 save, 2 discard, 3 stay); 0: no question is asked
    bool quits;
    bool stored;         // what was typed is stored
    bool kept;           // the window stays with what was typed
};
void PrintTo(const GoingCase& c, std::ostream* os) { *os << c.name; }

const UnsavedCase& unsaved(const char* name)
{
    for (const UnsavedCase& c : kUnsaved)
        if (QByteArray(c.name) == name)
            return c;
    for (const UnsavedCase& c : kUnsavedWindows)
        if (QByteArray(c.name) == name)
            return c;
    throw std::logic_error(name);
}

void programmBeenden() { frame::mainWindow()->item(QStringLiteral("ende"))->trigger(); }
void mainCloseBox() { frame::mainWindow()->close(); }
std::function<void()> deskSwap(const char* window)
{
    return [=] { WindowRegistry::close(QString::fromLatin1(window)); };
}
std::function<void()> clickIn(const char* window, const char* button)
{
    return [=] { click(WindowRegistry::find(QString::fromLatin1(window))->findChild<QWidget*>(button)); };
}

const GoingCase kGoing[] = {
    {"PlayersDiscardedAtTheEnd", "Players", programmBeenden, 2, true, false, false},
    {"PlayersKeptAtTheEnd", "Players", programmBeenden, 3, false, false, true},
    {"TournamentSavedByTheMainCloseBox", "Tournament", mainCloseBox, 1, true, true, false},
    {"RoundKeptByTheMainCloseBox", "Round", mainCloseBox, 3, false, false, true},
    {"SettingsSavedAtTheEnd", "Settings", programmBeenden, 1, true, true, false},
    {"RankingListSavedAtTheEnd", "RankingList", programmBeenden, 1, true, true, false},
    {"EntrantKeptAtTheDesksSwap", "RegistrationEntrant", deskSwap("frmSpieler_T"), 3, false, false, true},
    {"MachineAssignmentSavedAtTheDesksSwap", "MachineAssignment", deskSwap("frmAutomaten_T"), 1, false, true, false},
    {"TakeOverSeedKeptAtTheDesksSwap", "TakeOverSeed", deskSwap("frmSpieleruebern_T"), 3, false, false, true},
    {"TakeOverSeedSavedAtTheEnd", "TakeOverSeed", programmBeenden, 1, true, true, false},
    // The support request is asked only to be dropped (1) or kept (2).
    {"SupportKeptByItsCancelButton", "SupportRequest", clickIn("frmSupport", "but_cancel3"), 2, false, false, true},
    {"SupportKeptAtTheEnd", "SupportRequest", programmBeenden, 2, false, false, true},
    {"SupportDroppedByTheMainCloseBox", "SupportRequest", mainCloseBox, 1, true, false, false},
    {"PlayOrderTimeStoredAtTheEnd", "PlayOrderTime", programmBeenden, 0, true, true, false},
    {"PlayOrderTimeStoredByTheMainCloseBox", "PlayOrderTime", mainCloseBox, 0, true, true, false},
    {"PlayOrderTimeStoredAtTheDesksSwap", "PlayOrderTime", deskSwap("frmKOGames"), 0, false, true, false},
};

class GoingWithTheProgram : public DataSheets, public ::testing::WithParamInterface<GoingCase> {};

TEST_P(GoingWithTheProgram, AChangedSheetIsAskedAndTheAnswerHolds)
{
    const GoingCase& g = GetParam();
    const UnsavedCase& c = unsaved(g.sheet);
    const Opened o = c.open();
    ASSERT_TRUE(o.window && o.sheet);
    typeKeys(QString::fromLatin1(c.typed));
    QPointer<DemoMDI> main = frame::mainWindow();
    prompts_->clear();
    if (g.answer)
        prompts_->answer(g.answer);
    g.go();
    settle();
    ASSERT_EQ(prompts_->count(), g.answer ? 1 : 0);
    if (g.answer) {
        EXPECT_EQ(prompts_->log().first().kind, PromptRequest::Kind::Captions);
    }
    EXPECT_EQ(quits_, g.quits ? 1 : 0);
    EXPECT_EQ(scalar(QString::fromLatin1(c.written)).toInt(), g.stored ? 1 : 0);
    if (!g.quits) {
        EXPECT_EQ(g.kept, !gone(o));  // kept: the sheet is there with what was typed
    }
    EXPECT_EQ(frame::mainWindow(), main.data());  // a save on the way out rebuilds nothing
}

INSTANTIATE_TEST_SUITE_P(Ways, GoingWithTheProgram, ::testing::ValuesIn(kGoing),
                         [](const auto& i) { return std::string(i.param.name); });

// A save that its checks refuse keeps the window open with the message.
TEST_F(DataSheets, ASaveThatIsRefusedKeepsTheSheetOpenWithItsMessage)
{
    struct Refused {
        std::function<Opened()> open;
        std::function<void()> spoil;  // makes the sheet's save fail its checks
        QString message;
        int questions = 1;  // asked before the save (none where the window stores without asking)
    };
    const Refused cases[] = {
        {[] { return masterSheet("spieler", "frmSpieler", 1); },
         [] { hitKey(Qt::Key_Delete); },  // the selected surname goes: the required field is empty
         state().texts.MsgInputRequired},
        {settingsSheet,
         [] {
             auto* points = WindowRegistry::find("frmSystem")->findChild<QLineEdit*>("ptswin");
             points->setFocus();
             points->selectAll();
             typeKeys(QStringLiteral("x"));
         },
         state().texts.MsgInputFalse},
        // A begin time of 25:99 in the play order: the message, and the
        // time stays typed in its box with the focus.
        {playOrderTime, [] { typeKeys(QStringLiteral("2599")); }, state().texts.MsgInputFalse, 0},
    };
    for (const Refused& c : cases) {
        const Opened o = c.open();
        ASSERT_TRUE(o.window);
        c.spoil();
        const QPointer<QWidget> spoilt = focused();
        const auto* spoiltField = qobject_cast<QLineEdit*>(spoilt.data());
        const QString typed = spoiltField ? spoiltField->text() : QString();
        prompts_->clear();
        prompts_->answer(1);  // save
        closeBox(o.window);
        settle();
        ASSERT_EQ(prompts_->count(), c.questions + 1);
        EXPECT_EQ(prompts_->log()[c.questions].text, c.message);
        ASSERT_FALSE(gone(o));
        EXPECT_EQ(focused(), spoilt.data());
        if (spoiltField) {
            EXPECT_EQ(spoiltField->text(), typed);
        }
    }
    EXPECT_EQ(count("Spieler", "m_nname = 'Adam'"), 1);
    EXPECT_EQ(count("Pokalanrunden", "timebeginn LIKE '25%'"), 0);
}

}  // namespace

// ---------------------------------------------------------------- the list beside an open sheet

namespace {

// The tournament administration and the ranking editors leave their list
// usable while a sheet is open: what the list puts into the sheet does not
// replace what the user typed there without asking.
TEST_F(DataSheets, TheListDoesNotReplaceAChangedSheetWithoutAsking)
{
    Opened o = adminSheet(3);  // round 2
    auto* admin = qobject_cast<PokalaneWindow*>(o.window.data());
    ASSERT_TRUE(admin);
    typeKeys(QStringLiteral("9"));
    auto* number = o.sheet->findChild<QLineEdit*>(QStringLiteral("txtfld1(6)"));
    auto* name = o.sheet->findChild<QLineEdit*>(QStringLiteral("txtfld1(0)"));
    admin->selectRow(1);  // the tournament: "Neue Runde" is offered again
    auto* newRound = admin->findChild<QPushButton*>(QStringLiteral("cmd_runde"));
    ASSERT_TRUE(newRound->isEnabled());
    prompts_->clear();
    prompts_->answer(3);  // stay
    click(newRound);
    settle();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(number->text(), QStringLiteral("9"));
    EXPECT_EQ(name->text(), QStringLiteral("Runde 2"));
    prompts_->answer(2);  // discard: the new round starts
    click(newRound);
    settle();
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(count("Pokalanrunden", "Rundenid = 9"), 0);

    o = schemeEditor(1, &rankings::PointsSchemeWindow::Change)();
    auto* schemes = qobject_cast<rankings::PointsSchemeWindow*>(o.window.data());
    ASSERT_TRUE(schemes);
    typeKeys(QStringLiteral("Zorn"));
    schemes->grid()->setRow(2);  // a double click on the scheme's row changes it
    prompts_->clear();
    prompts_->answer(3);  // stay
    schemes->Change();
    settle();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(schemes->sheet1()->isVisible());
    EXPECT_EQ(schemes->nameField()->text(), QStringLiteral("Zorn"));
    prompts_->answer(2);  // discard: the row's sheet opens
    schemes->Change();
    settle();
    EXPECT_TRUE(schemes->sheet2()->isVisible());
    EXPECT_EQ(schemes->placingField()->text(), QStringLiteral("1"));
    EXPECT_EQ(count("RLSchemahdr", "shbez = 'Zorn'"), 0);

    // The take-over window: a double click on another entrant while a seed
    // is typed for the first.
    sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) values(7, 1, 2, 'Zeh', 'Ida')");
    o = takeOverSheet();
    auto* takeOver = qobject_cast<registration::frmSpieleruebern_T*>(o.window.data());
    ASSERT_TRUE(takeOver);
    typeKeys(QStringLiteral("5"));
    const QPoint ida = takeOver->grid2()->visualRect(takeOver->grid2()->model()->index(1, 4)).center();
    prompts_->clear();
    prompts_->answer(3);  // stay
    doubleClick(takeOver->grid2()->viewport(), ida);
    settle();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(takeOver->seedBox()->text(), QStringLiteral("5"));
    EXPECT_EQ(takeOver->frame2()->findChild<QLabel*>(QStringLiteral("spielername"))->text(), QStringLiteral("Adam Max"));
    prompts_->answer(1);  // save: Adam keeps 5, and the sheet is closed
    doubleClick(takeOver->grid2()->viewport(), ida);
    settle();
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(count("T_Spieler", "Spielerid = 1 AND Setzung = 5"), 1);
    EXPECT_FALSE(takeOver->frame2()->isVisible());
}

// ---------------------------------------------------------------- one line

TEST(OneLineText, ABreakOrATabIsOneBlank)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Meier", u"Meier"},          {u"Mei\r\ner", u"Mei er"},   {u"Mei\ner", u"Mei er"},
        {u"Mei\rer", u"Mei er"},       {u"Mei\ter", u"Mei er"},     {u"Mei\u2028er", u"Mei er"},
        {u"Mei\u2029er", u"Mei er"},   {u"Mei\u0085er", u"Mei er"}, {u"A\n\nB", u"A  B"},
        {u"A\r\n\r\nB\n", u"A  B "},   {u"  A  ", u"  A  "},        {u"\x0b" u"A\x0c", u" A "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(oneLineText(QString::fromUtf16(in)), QString::fromUtf16(out)) << QString::fromUtf16(in).toStdString();
}

// A one-line field that gets text with line breaks and tabs, pasted or
// typed around them, stores what it shows.
struct PasteCase {
    const char* name;
    std::function<Opened()> open;
    const char* stored;  // the stored text of the record saved last
};
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

Opened newTournament()
{
    auto* w = fromMenu<PokalaneWindow>("pokalane", "frmPokalane");
    if (!w)
        return {};
    activate(w);
    w->newTournamentClicked();
    settle();
    return {w, w->findChild<QGroupBox*>(QStringLiteral("Frame1"))};
}

const PasteCase kPastes[] = {
    {"Players", [] { return masterSheet("spieler", "frmSpieler", 0); },
     "select m_nname from Spieler ORDER BY m_id DESC LIMIT 1"},
    {"Clubs", [] { return masterSheet("vereine", "frmVereine", 1); }, "select v_name from Vereine"},
    {"Tournament", [] { return newTournament(); },
     "select Pokalanbezeichnung from Pokalane ORDER BY Pokalanid DESC LIMIT 1"},
    {"RankingList", listEditor(1, &rankings::RankingListsWindow::Change),
     "select rlbez from R_Ranglistenhdr"},
    {"RegistrationPlayer", [] { return registrationSheet(false); },
     "select m_nname from Spieler ORDER BY m_id DESC LIMIT 1"},
    {"MachineAssignment", [] { return machineAssignmentSheet(); },
     "select a_desc from Automaten ORDER BY a_key DESC LIMIT 1"},
};

class OneLineField : public DataSheets, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(OneLineField, StoresWhatItShows)
{
    const Opened o = GetParam().open();
    ASSERT_TRUE(o.window && o.sheet);
    auto* field = qobject_cast<QLineEdit*>(focused());
    ASSERT_TRUE(field && o.sheet->isAncestorOf(field));
    typeKeys(QStringLiteral("Ma"));
    QApplication::clipboard()->setText(QStringLiteral("ria\r\nAnna\tB.\n"));
    hitKey(Qt::Key_V, Qt::ControlModifier);
    typeKeys(QStringLiteral("x"));
    const QString shown = field->displayText();
    EXPECT_EQ(shown, QStringLiteral("Maria Anna B. x"));
    EXPECT_EQ(field->text(), shown);
    hitKey(Qt::Key_Return);  // Enter saves the sheet
    settle();
    EXPECT_FALSE(o.sheet->isVisible());
    EXPECT_EQ(scalar(QString::fromLatin1(GetParam().stored)).toString(), shown);
}

INSTANTIATE_TEST_SUITE_P(Sheets, OneLineField, ::testing::ValuesIn(kPastes),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the question and the sheets on screen

// The next message box that shows, as the user sees it: its text and its
// captions (sorted), grabbed to a picture, then answered by Esc (where Esc
// does nothing, by its last button).
struct SeenBox {
    QString text;
    QStringList captions;
    bool closedByEsc = false;
};
void answerNextBoxByEsc(const QString& picture, SeenBox* seen)
{
    QTimer::singleShot(0, [=] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        if (!box)
            return;
        seen->text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen->captions << b->text();
        seen->captions.sort();
        grabToPng(box, picture);
        QTest::keyClick(box, Qt::Key_Escape);
        seen->closedByEsc = !box->isVisible();
        if (!seen->closedByEsc)
            box->buttons().last()->click();
    });
}

// The real box: its three captions in the user's language, Esc stays.
TEST_F(DataSheets, TheQuestionOffersItsThreeWaysAndEscStays)
{
    Prompt::setHandler({});  // real dialogs from here on
    const QStringList expected[] = {{"Speichern", "Verwerfen", "Weiter bearbeiten"}, {"Save", "Discard", "Keep editing"}};
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        state().LanguageIndex = language;
        mod_language::LoadGlobalTexts();
        SeenBox seen;
        answerNextBoxByEsc(QStringLiteral("data_sheet_question_%1").arg(language == 1 ? "de" : "en"), &seen);
        EXPECT_EQ(askUnsavedChanges(frame::mainWindow()), UnsavedAnswer::Stay);
        QStringList want = expected[language - 1];
        want.sort();
        EXPECT_EQ(seen.captions, want);
        EXPECT_TRUE(seen.closedByEsc);
    }
}

// A request typed and not sent: the window's own question, and only the
// ways to drop it or to go on; Esc goes on.
TEST_F(DataSheets, AnUnsentRequestIsAskedOnlyToBeDroppedOrKept)
{
    const QString expected[][3] = {{"Die Anfrage ist nicht abgeschickt.", "Verwerfen", "Weiter bearbeiten"},
                                   {"The request has not been sent.", "Discard", "Keep editing"}};
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        state().LanguageIndex = language;
        mod_language::LoadGlobalTexts();
        const Opened o = supportRequest("txtMessage");
        ASSERT_TRUE(o.window);
        typeKeys(QStringLiteral("Hallo"));
        prompts_->setAnswering(false);  // the real box
        SeenBox seen;
        answerNextBoxByEsc(QStringLiteral("support_question_%1").arg(language == 1 ? "de" : "en"), &seen);
        closeBox(o.window);
        settle();
        EXPECT_EQ(seen.text, expected[language - 1][0]);
        QStringList want{expected[language - 1][1], expected[language - 1][2]};
        want.sort();
        EXPECT_EQ(seen.captions, want);
        EXPECT_TRUE(seen.closedByEsc);
        ASSERT_FALSE(gone(o));
        EXPECT_EQ(qobject_cast<maintenance::SupportWindow*>(o.window.data())->messageField()->toPlainText(),
                  QStringLiteral("Hallo"));
        prompts_->setAnswering(true);
        prompts_->answer(1);  // drop it
        closeBox(o.window);
        settle();
        EXPECT_TRUE(gone(o));
    }
}

// Every sheet in German and English, for looking at.
TEST_F(DataSheets, SheetsInGermanAndEnglish)
{
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        state().LanguageIndex = language;
        mod_language::LoadGlobalTexts();
        delete frame::mainWindow();
        frame::loadMainWindow();
        settle();
        for (const SheetCase& c : kSheets) {
            const Opened o = c.open();
            ASSERT_TRUE(o.window && o.sheet) << c.name;
            const QString path = grabToPng(o.window, QStringLiteral("data_sheet_%1_%2")
                                                         .arg(QLatin1String(c.name), language == 1 ? "de" : "en"));
            EXPECT_TRUE(QFileInfo(path).size() > 0) << c.name;
            WindowRegistry::closeAll();
            settle();
        }
    }
}

}  // namespace

