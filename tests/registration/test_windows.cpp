#include "reg_fixture.h"

#include "foundation/mod_language.h"
#include "foundation/window_registry.h"
#include "registration/frm_automaten_t.h"
#include "registration/frm_spieler_t.h"
#include "registration/frm_spielernachm_rr.h"
#include "registration/frm_spielernachm_t.h"
#include "registration/frm_spieleruebern_t.h"
#include "registration/list_support.h"
#include "registration/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

using namespace kordavin;
using namespace kordavin::registration;

namespace kordavin::test {
namespace {

// Outside a running event loop processEvents() does not deliver deferred deletions, so they are
// sent explicitly. Without the second call a closed window could still exist when the next check
// runs.
void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One end of the selection is the current row, the other is RowSel. Passing the same number twice
// selects a single row.
void select(FlexGrid* g, int from, int to)
{
    g->setRow(from);
    g->setRowSel(to);
}

// Yields null when the registry returns null or a window of another class, which is why callers
// assert the pointer before using it.
template <typename W>
W* openWindow(const QString& name)
{
    return qobject_cast<W*>(WindowRegistry::show(name));
}

class Windows : public RegFixture {
protected:
    void SetUp() override
    {
        RegFixture::SetUp();
        // The tests open windows by name, so the factories have to be in the registry before the
        // first show().
        register_registration_windows();
    }
    // Call this before opening a window. The ids are kept as text in the shared state, and group 0
    // is the default for rounds without a chosen group or sheet.
    void desk(qint32 rundenid, int gruppe = 0)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(kTour);
        d.CurrentRundenId = QString::number(rundenid);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = QStringLiteral("Spieler laden - Frühjahrspokal / Runde %1").arg(rundenid);
    }
    // Row 0 holds the headings, so the search starts at 1 and 0 can mean "not found". Cells are
    // trimmed before comparing. The default column 1 carries the name in the master lists; the
    // entrants list has it in column 4.
    int row(FlexGrid* g, const QString& text, int col = 1)
    {
        for (int r = 1; r <= g->dataRows(); ++r)
            if (g->TextMatrix(r, col).trimmed() == text)
                return r;
        return 0;
    }
};

// ---------------------------------------------------------------- frmSpieler_T

struct ColumnCase {
    // Tarvolin is a setting of the tournament, club and team are settings of the round. Together
    // they decide which columns are shown.
    bool tarvolin, club, team;
    QVector<int> master;    // widths of MSFlexGrid1 columns 1..4
    QVector<int> entrants;  // widths of MSFlexGrid2 columns 4, 6, 8, 9, 10
};
class RegistrationColumns : public Windows, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(RegistrationColumns, FollowTarvolinAndSeeding)
{
    const ColumnCase c = GetParam();
    // Both settings are written before the window opens, since the widths are read straight after
    // loading with no refresh in between.
    sql("update Pokalane set tarvolin = ?", {kdb::flag(c.tarvolin)});
    addRound(1, "KO", {}, c.club, c.team);
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    QVector<int> m, e;
    // A width of 0 means a hidden column, so comparing widths checks visibility and layout at
    // once.
    for (int col = 1; col <= 4; ++col)
        m << w->grid1()->ColWidth(col);
    for (int col : {4, 6, 8, 9, 10})
        e << w->grid2()->ColWidth(col);
    EXPECT_EQ(m, c.master);
    EXPECT_EQ(e, c.entrants);
}

// In the last case the master name column shrinks twice, 3100 - 300 - 300 = 2500: once for
// Tarvolin and once for the two seed columns. The entrants name column loses only the second 300
// and stays at 2800, because there "Neu" gives up the width for Tarvolin.
INSTANTIATE_TEST_SUITE_P(Settings, RegistrationColumns,
                         ::testing::Values(ColumnCase{false, false, false, {3100, 0, 0, 0}, {3100, 0, 0, 0, 0}},
                                           ColumnCase{false, true, false, {3100, 0, 800, 0}, {3100, 800, 0, 0, 0}},
                                           // Tarvolin: the pass column 300 wider, the name column
                                           // (master list) or "Neu" (entrants) 300 narrower.
                                           ColumnCase{true, false, false, {2800, 1100, 0, 0}, {3100, 0, 0, 1100, 500}},
                                           // Both seed columns: names 300 narrower.
                                           ColumnCase{true, true, true, {2500, 1100, 800, 800}, {2800, 800, 0, 1100, 500}}),
                         [](const auto& i) { return "case" + std::to_string(i.index); });

TEST_F(Windows, RegistrationWindowRegistersDeregistersAndRefusesAnEmptySelection)
{
    addRound(1, "DKO", {}, true, false, 5.0);
    const qint32 a = addPlayer("Adam", "Anna", 1, "DCA"), b = addPlayer("Berg", "Bea"), c = addPlayer("Claus", "Carl");
    // The round ends up full at 64 entrants: 62 fillers leave two places, which Adam and Berg
    // take, so Claus is the one refused.
    fillRound(1, 62);
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "frmSpieler_T");
    EXPECT_EQ(w->windowTitle(), "Spieler laden");
    // The button is off while nothing is selected. The direct call to Register() below gets past
    // the button and reaches the method's own check.
    EXPECT_FALSE(w->anmelden()->isEnabled());
    EXPECT_EQ(pictureText(w->anmelden()), "anmelden");

    // Nothing selected: the message, nothing written.
    w->Register();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);

    // Three players into a round with room for two.
    select(w->grid1(), row(w->grid1(), "Adam Anna"), row(w->grid1(), "Claus Carl"));
    w->Register();
    EXPECT_EQ(entrantRows(1, a), 1);
    EXPECT_EQ(entrantRows(1, b), 1);
    EXPECT_EQ(entrantRows(1, c), 0);
    EXPECT_EQ(prompts_->lastText(), "Claus Carl " + state().texts.MsgAnmeldenCnt);
    EXPECT_EQ(w->grid2()->dataRows(), 64);
    // The refill selects the last one entered.
    EXPECT_EQ(w->grid2()->TextMatrix(w->grid2()->Row(), 4), "Berg Bea");

    // Entry fee: entrants made by the registration are paid, the others shaded.
    const int fill = row(w->grid2(), "Füller 0", 4);
    // row() returns 0 for a text it does not find, and the colour check would then look at the
    // heading row.
    ASSERT_GT(fill, 0);
    EXPECT_EQ(w->grid2()->CellBackColor(fill, 4), colorFromBgr(0x86C8C6));
    EXPECT_NE(w->grid2()->CellBackColor(w->grid2()->Row(), 4), colorFromBgr(0x86C8C6));

    // Deregistering selects the row above.
    const int rb = row(w->grid2(), "Berg Bea", 4);
    // The row is looked up by name instead of assumed, because the position of Berg among the
    // fillers depends on the sort order. The row above it is then rb - 1.
    select(w->grid2(), rb, rb);
    w->Deregister();
    EXPECT_EQ(entrantRows(1, b), 0);
    EXPECT_EQ(w->grid2()->Row(), rb - 1);
    w->grid2()->clearSelectionRows();
    // The number of prompts is compared as well as the text, so the message has to come from this
    // call and has to appear exactly once.
    const int before = prompts_->count();
    w->Deregister();
    EXPECT_EQ(prompts_->count(), before + 1);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
}

TEST_F(Windows, EntrantSheetRefusesASeedThatIsNoWholeNumber)
{
    addRound(1, "KO", {}, true, false);
    sql("insert into Vereine(v_id, v_name, v_namek) values(3, 'Dartclub Nord', 'DCN')");
    addPlayer("Adam", "Anna");
    // Player 500 has no master record. The entrant sheet works on the row in T_Spieler, so that is
    // enough.
    addEntrant(1, 500, "Zett");
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);

    // An empty list: a double click opens nothing.
    w->grid2()->clearSelectionRows();
    w->OpenEntrantSheet();
    EXPECT_FALSE(w->frame2()->isVisibleTo(w));

    select(w->grid2(), 1, 1);
    w->OpenEntrantSheet();
    ASSERT_TRUE(w->frame2()->isVisibleTo(w));
    EXPECT_EQ(w->seedBox()->text(), "");  // 99 shows empty
    // The sheet shows the fields the round and tournament use: this round seeds by club but not by
    // team.
    EXPECT_TRUE(w->clubCombo2()->isVisibleTo(w));
    EXPECT_FALSE(w->teamCombo2()->isVisibleTo(w));
    EXPECT_FALSE(w->newBox()->isVisibleTo(w));  // no Tarvolin tournament

    // A refused value leaves three traces: the prompt, the error colour of the box and the sheet
    // still open. The stored seed has to remain 99.
    w->seedBox()->setText("5a");
    w->SaveEntrantSheet();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputFalse);
    EXPECT_EQ(fieldColor(w->seedBox()), colorFromBgr(state().FieldColorError));
    EXPECT_TRUE(w->frame2()->isVisibleTo(w));
    EXPECT_EQ(scalar("select Setzung from T_Spieler").toInt(), 99);

    w->seedBox()->setText("7");
    // The combo lists clubs by short name, but saving stores the id as well, so choosing DCN gives
    // Vereinsid 3 and Vereink DCN.
    w->clubCombo2()->setCurrentIndex(w->clubCombo2()->findText("DCN"));
    w->SaveEntrantSheet();
    EXPECT_FALSE(w->frame2()->isVisibleTo(w));
    EXPECT_EQ(scalar("select Setzung || '|' || Vereinsid || '|' || Vereink from T_Spieler").toString(), "7|3|DCN");
    EXPECT_EQ(w->grid2()->TextMatrix(1, 2), "7");
    EXPECT_EQ(w->grid2()->Row(), 1);  // selected again
}

TEST_F(Windows, PlayerSheetAddsAPlayerAndTheListSelectsHim)
{
    addRound(1, "KO");
    addPlayer("Adam");
    addPlayer("Zorn");
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    // Opening the sheet disables the list, so the selection cannot move while a player is being
    // edited.
    w->Add();
    ASSERT_TRUE(w->sheet()->isVisibleTo(w));
    EXPECT_FALSE(w->grid1()->isEnabled());
    w->Save();  // empty surname
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputRequired);
    EXPECT_TRUE(w->sheet()->isVisibleTo(w));
    // Mitte sorts between Adam and Zorn, so the check on the selected row fails if the refill
    // merely selects the first or the last row.
    w->sheet()->nachname()->setText("Mitte");
    w->sheet()->vorname()->setText("Mia");
    w->Save();
    EXPECT_FALSE(w->sheet()->isVisibleTo(w));
    EXPECT_EQ(count("Spieler", "m_nname = 'Mitte'"), 1);
    EXPECT_EQ(w->grid1()->TextMatrix(w->grid1()->Row(), 1), "Mitte Mia");
    EXPECT_TRUE(w->anmelden()->isEnabled());
    EXPECT_EQ(count("T_Spieler"), 0);  // saving enters nobody

    // Delete asks first; No keeps him.
    prompts_->answer(2);
    w->Delete();
    EXPECT_EQ(count("Spieler", "m_nname = 'Mitte'"), 1);
    EXPECT_TRUE(prompts_->lastText().endsWith(" Mitte Mia"));
}

TEST_F(Windows, RegistrationWindowScreenshot)
{
    sql("update Pokalane set tarvolin = -1");
    // Tarvolin, both seedings and an entry fee are switched on together, so the picture shows the
    // widest set of columns.
    addRound(1, "KO", "Hauptrunde", true, true, 5.0);
    sql("insert into Vereine(v_id, v_name, v_namek) values(1, 'Dartclub Nord', 'DCN')");
    for (const char* n : {"Adler", "Becker", "Fischer", "Hoffmann", "Jäger", "Krüger", "Lange", "Müller", "Öztürk",
                          "Schulz", "Weber", "Zimmermann"})
        addPlayer(n, "Max", 1, "DCN");
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    // Four players are registered first, so the entrants list has rows and the sheet can be opened
    // over the second of them.
    select(w->grid1(), 1, 4);
    w->Register();
    w->grid2()->clearSelectionRows();
    select(w->grid2(), 2, 2);
    w->OpenEntrantSheet();
    const QString path = grabToPng(w, "registration_frmSpieler_T");
    EXPECT_FALSE(path.isEmpty());
}

// ---------------------------------------------------------------- take-over

TEST_F(Windows, TakeOverWindowListsTheEarlierRoundAndSeedsByTheChosenCode)
{
    addRound(1, "RR", "Vorrunde");
    addRound(2, "KO", "Finalrunde");
    const qint32 a = addPlayer("Adam"), b = addPlayer("Berg");
    // Group and place are set crosswise: Adam is first in group 2, Berg second in group 1. Seeding
    // by group therefore gives 2 and 1, while seeding by place would give 1 and 2, and the two
    // cannot be confused.
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Gruppe, Platz, pointsp, pointsm) "
        "values(?, 1, ?, 'Adam', 'Max', 2, 1, 6, 2), (?, 1, ?, 'Berg', 'Max', 1, 2, 4, 4)",
        {kTour, a, kTour, b});
    desk(2);
    auto* w = openWindow<frmSpieleruebern_T>("frmSpieleruebern_T");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->grid1()->isVisibleTo(w));
    EXPECT_FALSE(w->seedingCombo()->isVisibleTo(w));
    // The first entry stands for no earlier round and the second is round 1. The round being
    // filled is not offered.
    EXPECT_EQ(w->roundCombo()->count(), 2);

    w->roundCombo()->setCurrentIndex(1);
    // Choosing a round in the combo is followed by an explicit Refresh(), which fills the list and
    // shows the seeding choice.
    w->Refresh();
    ASSERT_TRUE(w->grid1()->isVisibleTo(w));
    EXPECT_EQ(w->seedingCombo()->count(), 3);
    EXPECT_EQ(w->grid1()->TextMatrix(1, 1), "Adam Max");
    // The points column joins pointsp and pointsm, 6 and 2 for Adam.
    EXPECT_EQ(w->grid1()->TextMatrix(1, 19), "6:2");
    EXPECT_EQ(w->grid1()->ColWidth(17), 600);

    w->seedingCombo()->setCurrentIndex(1);  // by group
    EXPECT_EQ(w->seedingCode(), "1");
    select(w->grid1(), 1, 2);
    w->TakeOver();
    // With code 1 the seed is the group number from T_Tabelle: 2 for Adam and 1 for Berg.
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = ?", {a}).toInt(), 2);
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = ?", {b}).toInt(), 1);
    EXPECT_EQ(w->grid2()->dataRows(), 2);
    select(w->grid2(), 1, 1);
    w->OpenSeedSheet();
    grabToPng(w, "registration_frmSpieleruebern_T");

    // The seed sheet refuses "5a" and saves an empty box as 99.
    select(w->grid2(), 1, 1);
    w->OpenSeedSheet();
    w->seedBox()->setText("5a");
    w->SaveSeedSheet();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputFalse);
    w->seedBox()->setText("");
    w->SaveSeedSheet();
    EXPECT_EQ(scalar("select Setzung from T_Spieler WHERE Spielerid = ?", {a}).toInt(), 99);
}

// ---------------------------------------------------------------- late entries

// Stands in for a bracket window or the group overview: it puts itself into
// ReturnForm at each load and counts its loads.
class SenderStandIn : public KWindow {
public:
    // Loading is done in the constructor, so a rise in the counter means a new window was built,
    // not that an open one was raised.
    explicit SenderStandIn(const QString& name) : KWindow(name)
    {
        ++loads;
        state().ReturnForm = this;
    }
    // Shared by all instances under both names and kept across tests, so the fixture resets it in
    // SetUp().
    static inline int loads = 0;
};

class LateEntryWindows : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        SenderStandIn::loads = 0;
        // The two names stand for the two kinds of sender: the bracket window for a swap in a game
        // and the group overview for a late entry in a group.
        for (const char* n : {"frmKORaster16", "frmGruppen"}) {
            const QString name = QString::fromLatin1(n);
            // The name is captured by value, because the factory runs long after this pass of the
            // loop has ended.
            WindowRegistry::registerFactory(name, [name] { return new SenderStandIn(name); });
        }
    }
    // What the bracket window's game popup does.
    frmSpielernachm_T* popup(int game, int slot, qint32 playerId, const QString& name)
    {
        // The sender comes first because its constructor sets ReturnForm. The hand-over is filled
        // next, and the late-entry window opens last so that it finds both. If the sender is
        // already open, show() does not load it again.
        WindowRegistry::show("frmKORaster16");
        auto& h = state().lateEntry;
        h.CurrentGame = QString::number(game);
        h.LateEntrySlot = QString::number(slot);
        h.LateEntryPlayerId = playerId;
        h.LateEntryPlayerName = name;
        return openWindow<frmSpielernachm_T>("frmSpielernachm_T");
    }
};

TEST_F(LateEntryWindows, SwapWritesTheSlotKeptFromLoadAndReturnsToTheSenderAfterThePause)
{
    addRound(1, "KO", "Hauptrunde");
    const qint32 alt = addPlayer("Alt", "Otto"), neu = addPlayer("Neu", "Nils");
    addEntrant(1, alt);
    addGame(1, 21, 3, alt, 502);
    // A second game on the same sheet serves as the control: the changed hand-over below points at
    // it, and its players have to stay as they are.
    addGame(1, 21, 5, 503, 504);
    desk(1, 21);
    auto* w = popup(3, 1, alt, "Alt Otto");
    ASSERT_TRUE(w);
    EXPECT_EQ(SenderStandIn::loads, 1);
    EXPECT_TRUE(w->header(1)->text().startsWith("Alt Otto - "));
    EXPECT_TRUE(w->header(1)->text().contains("21"));
    // The first row of the list is the bye, with id -1 in column 0. The master players follow it.
    EXPECT_EQ(w->grid1()->TextMatrix(1, 0), "-1");

    // Another popup meanwhile changes the shared hand-over; this window keeps its own.
    state().lateEntry.CurrentGame = "5";
    state().lateEntry.LateEntryPlayerId = 503;
    state().desk.CurrentGruppe = "22";

    // The bye row cannot be changed or deleted.
    select(w->grid1(), 1, 1);
    w->Change();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    w->Delete();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);

    const int r = row(w->grid1(), "Neu Nils");
    select(w->grid1(), r, r);
    w->Register();
    flush();
    // The swap goes to game 3, taken over at load, although the shared state now names game 5. The
    // entrant row moves with it: Alt leaves the round and Neu enters it.
    EXPECT_EQ(scalar("select Spielerid1 from T_KOSchema WHERE Spielid = 3").toInt(), neu);
    EXPECT_EQ(scalar("select Spielerid1 from T_KOSchema WHERE Spielid = 5").toInt(), 503);
    EXPECT_EQ(entrantRows(1, alt), 0);
    EXPECT_EQ(entrantRows(1, neu), 1);
    // The pause is recorded by the fixture as a length, so the test can check the 1000 without
    // relying on timing.
    EXPECT_EQ(pauses_, QVector<int>({1000}));
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpielernachm_T"));
    EXPECT_TRUE(WindowRegistry::isOpen("frmKORaster16"));
    EXPECT_EQ(SenderStandIn::loads, 2);  // closed and loaded afresh
}

// The second header line names the slot's player, the game, the sheet and
// the round; a part that is empty leaves no dash behind.
TEST_F(LateEntryWindows, TheHeaderNamesPlayerGameAndSheetWithoutAStrayDash)
{
    addRound(1, "KO", "Hauptrunde");
    const qint32 alt = addPlayer("Alt", "Otto");
    addEntrant(1, alt);
    addGame(1, 21, 3, alt, 502);
    desk(1, 21);
    // Player id and name vary separately. The id decides the first line, a swap for a real player
    // and a late entry for the bye. The name affects only the second line, where an empty one must
    // also take its dash with it.
    const struct {
        qint32 id;
        const char* name;
        const char* header0;
        const char* header1;
    } cases[] = {{alt, "Alt Otto", "Spielerwechsel", "Alt Otto - Spiel 3 - Raster 21 - "},
                 {alt, "", "Spielerwechsel", "Spiel 3 - Raster 21 - "},
                 {kByeId, "", "Nachmeldung eines Spielers", "Spiel 3 - Raster 21 - "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = popup(3, 1, c.id, QString::fromUtf8(c.name));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->header(0)->text(), QString::fromUtf8(c.header0));
        // Only the start and the end of the line are checked; what stands between the sheet and
        // the round name is left open.
        EXPECT_TRUE(w->header(1)->text().startsWith(QString::fromUtf8(c.header1))) << w->header(1)->text().toStdString();
        EXPECT_TRUE(w->header(1)->text().endsWith(" / Hauptrunde")) << w->header(1)->text().toStdString();
        // The window has to be gone before the next pass, otherwise show() could hand back the old
        // one with the header of the previous case.
        w->close();
        flush();
    }
}

TEST_F(LateEntryWindows, ARefusedSwapKeepsTheWindowOpenAndWritesNothing)
{
    addRound(1, "DKO");
    const qint32 alt = addPlayer("Alt", "Otto"), neu = addPlayer("Neu", "Nils");
    addEntrant(1, alt);
    addGame(1, 1, 3, alt, 502);
    // A start time marks the game as begun, and that is the reason for the refusal tested here.
    sql("update T_KOSchema set Beginn = '19:30:00'");
    desk(1, 1);
    auto* w = popup(3, 1, alt, "Alt Otto");
    ASSERT_TRUE(w);
    const int r = row(w->grid1(), "Neu Nils");
    select(w->grid1(), r, r);
    w->Register();
    flush();
    EXPECT_TRUE(WindowRegistry::isOpen("frmSpielernachm_T"));
    // The prompt begins with S and the id of the player in the slot, the one who would be swapped
    // out, not the player selected in the list.
    EXPECT_TRUE(prompts_->lastText().startsWith(QStringLiteral("S%1 ").arg(alt))) << prompts_->lastText().toStdString();
    EXPECT_EQ(entrantRows(1, alt), 1);
    EXPECT_EQ(entrantRows(1, neu), 0);
    // An empty list of pauses shows that a refusal does not start the return to the sender.
    EXPECT_TRUE(pauses_.isEmpty());

    // "Beenden" returns without writing; the close box does not return.
    w->Finish();
    flush();
    EXPECT_EQ(SenderStandIn::loads, 2);
    EXPECT_EQ(pauses_, QVector<int>({1000}));
    auto* again = popup(3, 1, alt, "Alt Otto");
    ASSERT_TRUE(again);
    again->close();
    flush();
    EXPECT_EQ(SenderStandIn::loads, 2);  // the sender was open: no new load, and no return
    EXPECT_EQ(pauses_.size(), 1);
}

TEST_F(LateEntryWindows, ByeFillScreenshot)
{
    addRound(1, "KO", "Hauptrunde");
    for (const char* n : {"Adler", "Becker", "Fischer", "Hoffmann", "Jäger"})
        addPlayer(n, "Max");
    // The bye sits in slot 2 of game 2, and the popup below passes the same game and slot.
    addGame(1, 21, 2, 501, kByeId);
    desk(1, 21);
    auto* w = popup(2, 2, kByeId, "Freilos");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->grid1()->TextMatrix(1, 1), state().texts.TxtBye);
    select(w->grid1(), 3, 3);
    const QString path = grabToPng(w, "registration_frmSpielernachm_T");
    EXPECT_FALSE(path.isEmpty());
}

TEST_F(LateEntryWindows, GroupLateEntryAppendsToTheGroupOfItsLoadAndReloadsTheOverview)
{
    addRound(1, "RR", "Gruppenphase");
    const qint32 p = addPlayer("Gast", "Gerd");
    // The positions in the group have a gap, 1 and 4. The newcomer has to get 4 + 1 = 5; counting
    // the members would give 3.
    addMember(1, 2, 1, 900);
    addMember(1, 2, 4, 901);
    desk(1, 2);
    WindowRegistry::show("frmGruppen");
    auto* w = openWindow<frmSpielernachm_RR>("frmSpielernachm_RR");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->group(), 2);
    // The group was read at load, so the entry still has to go to group 2 after the shared state
    // moves on to 3.
    state().desk.CurrentGruppe = "3";  // the overview's popup used again meanwhile
    grabToPng(w, "registration_frmSpielernachm_RR");

    w->Register();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    const int r = row(w->grid1(), "Gast Gerd");
    select(w->grid1(), r, r);
    w->Register();
    flush();
    EXPECT_EQ(scalar("select Gruppe || '|' || Pos from T_Gruppen WHERE Spielerid = ?", {p}).toString(), "2|5");
    EXPECT_EQ(scalar("select Gruppe from T_Spieler WHERE Spielerid = ?", {p}).toInt(), 2);
    // The player as the list carried him; a club he has none of stays empty.
    EXPECT_EQ(scalar("select Nachname || '|' || Vorname || '|' || Vereinsid || '|' || Verein || '|' || Teamid || '|' || "
                     "Team from T_Spieler WHERE Spielerid = ?",
                     {p})
                  .toString(),
              "Gast|Gerd|0||0|");
    // One load comes from the show() above and the second from the return after registering. The
    // "Beenden" click further down must not add a third.
    EXPECT_EQ(SenderStandIn::loads, 2);
    EXPECT_EQ(pauses_, QVector<int>({1000}));

    // "Beenden" only closes.
    auto* again = openWindow<frmSpielernachm_RR>("frmSpielernachm_RR");
    ASSERT_TRUE(again);
    again->closeButton()->click();
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpielernachm_RR"));
    EXPECT_EQ(SenderStandIn::loads, 2);
}

// A late entrant of a group whose schedule exists is not in its matches: the
// organiser is told to build the group's schedule anew; without a schedule
// there is nothing to say.
TEST_F(LateEntryWindows, GroupLateEntrySaysWhenTheGroupsScheduleMustBeRebuilt)
{
    addRound(1, "RR", "Gruppenphase");
    addMember(1, 2, 1, 900);
    addMember(1, 2, 2, 901);
    addMember(1, 3, 1, 902);
    // Only group 2 gets a schedule, so the two passes of the loop differ in just this point.
    sql("insert into T_RRSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2) "
        "values(?, 1, 2, 1, 900, 901)",
        {kTour});
    const QString message =
        scalar("select lg_text from a_language WHERE lg_form = 'msgboxspielplannachmeldung' AND lg_lgidx = 1")
            .toString();
    // Without a placeholder the group number would not appear in the text, and the comparison with
    // message.arg() would prove nothing about it.
    ASSERT_TRUE(message.contains("%1"));
    // Group 2 grows from two members to three and brings up the message. Group 3 grows from one to
    // two and stays silent.
    for (const auto& [gruppe, name, told] : {std::tuple{2, "Gast", true}, std::tuple{3, "Neu", false}}) {
        SCOPED_TRACE(gruppe);
        addPlayer(name, "Max");
        desk(1, gruppe);
        WindowRegistry::show("frmGruppen");
        auto* w = openWindow<frmSpielernachm_RR>("frmSpielernachm_RR");
        ASSERT_TRUE(w);
        const int r = row(w->grid1(), QString::fromUtf8(name) + " Max");
        select(w->grid1(), r, r);
        // Earlier prompts are dropped so that the count after Register() covers this entry alone.
        prompts_->clear();
        w->Register();
        flush();
        EXPECT_EQ(count("T_Gruppen", "Gruppe = ?", {gruppe}), gruppe == 2 ? 3 : 2);
        if (told) {
            ASSERT_EQ(prompts_->count(), 1);
            EXPECT_EQ(prompts_->lastText(), message.arg(gruppe));
        } else {
            EXPECT_EQ(prompts_->count(), 0);
        }
        // Sender and late-entry window are both closed, so the next pass loads them afresh with
        // its own group.
        WindowRegistry::closeAll();
        flush();
    }
}

// ---------------------------------------------------------------- machines

TEST_F(Windows, MachineWindowAssignsReleasesAndReleasesAll)
{
    // The machines get keys 1 to 3 in this order, and sorted by name they also fill rows 1 to 3.
    // Cora starts unavailable.
    const qint32 a = addMachine("Anna"), b = addMachine("Bert"), c = addMachine("Cora", false);
    // Round 0 assigns to the tournament as a whole, so the rows are expected under Rundenid 0.
    desk(0);
    auto* w = openWindow<frmAutomaten_T>("frmAutomaten_T");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Automaten zuweisen");
    EXPECT_EQ(pictureText(w->zuordnen()), "zuordnen");
    EXPECT_EQ(w->grid1()->TextMatrix(3, 2), "Nein");

    w->Release();  // empty assigned list
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);

    // All three rows are selected: Anna and Bert are assigned, and the unavailable Cora is refused
    // with a message that names her.
    select(w->grid1(), 1, 3);
    w->Assign();
    EXPECT_EQ(count("T_Automaten", "Rundenid = 0"), 2);
    EXPECT_EQ(prompts_->lastText(), "Cora " + state().texts.MsgZuordnenBelegt);
    EXPECT_EQ(w->grid2()->dataRows(), 2);
    // The machine list is refilled after assigning, so Anna now reads "Nein"; releasing her below
    // turns it back to "Ja".
    EXPECT_EQ(w->grid1()->TextMatrix(1, 2), "Nein");

    select(w->grid2(), 1, 1);
    w->Release();
    EXPECT_EQ(count("T_Automaten", "Automatenid = ?", {a}), 0);
    EXPECT_EQ(w->grid1()->TextMatrix(1, 2), "Ja");

    // Answer 1 confirms the question. Afterwards all machines are available, Cora included, while
    // Bert's assignment row stays in place.
    prompts_->answer(1);
    w->ReleaseAll();
    EXPECT_TRUE(prompts_->lastText() == state().texts.MsgRelease);
    EXPECT_EQ(count("Automaten", "a_available = 0"), 0);
    EXPECT_EQ(count("T_Automaten", "Automatenid = ?", {b}), 1);
    EXPECT_EQ(c, 3);
    grabToPng(w, "registration_frmAutomaten_T");
}

TEST_F(Windows, MachineSheetKeepsTheTypedDescription)
{
    desk(2);
    auto* w = openWindow<frmAutomaten_T>("frmAutomaten_T");
    ASSERT_TRUE(w);
    // Add() opens an empty sheet, so the first Save() lacks the required description and the sheet
    // is still there to be filled in.
    w->Add();
    w->Save();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputRequired);
    w->descField()->setText("Kneipe's Gerät");
    w->availableBox()->setChecked(false);
    w->Save();
    EXPECT_EQ(count("Automaten", "a_desc = ? AND a_available = 0", {"Kneipe's Gerät"}), 1);
    EXPECT_EQ(w->grid1()->TextMatrix(w->grid1()->Row(), 1), "Kneipe's Gerät");
}

}  // namespace
}  // namespace kordavin::test

namespace kordavin::test {
namespace {

TEST_F(Windows, EnglishTextsReachTheWindows)
{
    // The language has to be switched and the global texts reloaded before the windows open, since
    // they are checked without a reload.
    sql("update a_system set sy_lgidx = 2");
    mod_language::LoadGlobalTexts();
    addMachine("Anna");
    addRound(1, "KO");
    desk(1);
    auto* m = openWindow<frmAutomaten_T>("frmAutomaten_T");
    ASSERT_TRUE(m);
    // Labels are found by object name, index in brackets included. A renamed label would give a
    // null pointer here.
    EXPECT_EQ(m->findChild<QLabel*>("ml_label(0)")->text(), "Machines");
    EXPECT_TRUE(m->grid1()->TextMatrix(0, 1).contains("Machine"));
    EXPECT_EQ(pictureText(m->zuordnen()), "assign");
    auto* s = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->findChild<QLabel*>("ml_label(15)")->text(), "Registered players");
    EXPECT_EQ(s->findChild<QLabel*>("ml_label(16)")->text(), "Seed");
    EXPECT_EQ(pictureText(s->anmelden()), "register");
}

}  // namespace
}  // namespace kordavin::test

namespace kordavin::test {
namespace {

TEST_F(Windows, HeaderSortReversesMarksAndIgnoresUnsortableColumns)
{
    addRound(1, "KO");
    addEntrant(1, 1, "Anders");
    addEntrant(1, 2, "Zander");
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    // The trailing spaces belong to the heading of the sorted column, so the exact text tells
    // which column carries the mark.
    EXPECT_EQ(w->grid2()->TextMatrix(0, 4), "Spieler    ");
    EXPECT_EQ(w->grid2()->TextMatrix(1, 4), "Anders Vor");
    w->HeaderSort2(4);  // the column sorted at load: descending
    EXPECT_EQ(w->grid2()->TextMatrix(1, 4), "Zander Vor");
    w->HeaderSort2(1);  // "Nr" cannot be sorted: nothing refilled
    EXPECT_EQ(w->grid2()->TextMatrix(1, 4), "Zander Vor");
    // Sorting by another column moves the mark: heading 6 gains the spaces and heading 4 loses
    // them.
    w->HeaderSort2(6);  // another column: ascending, marked
    EXPECT_EQ(w->grid2()->TextMatrix(0, 6), "Ver.    ");
    EXPECT_EQ(w->grid2()->TextMatrix(0, 4), "Spieler");
}

TEST_F(Windows, KeysOpenSaveAndCancelTheSheets)
{
    addRound(1, "KO");
    addPlayer("Adam");
    addEntrant(1, 9, "Zett");
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    // The same key does different things depending on what is open: 13 adds a player while the
    // lists are active and saves while a sheet is shown. The order of the calls in this test
    // therefore matters.
    EXPECT_TRUE(w->ShortcutKeys(13));  // Enter in the lists: add a master player
    EXPECT_TRUE(w->sheet()->isVisibleTo(w));
    EXPECT_TRUE(w->ShortcutKeys(27));  // Esc: cancel
    EXPECT_FALSE(w->sheet()->isVisibleTo(w));
    select(w->grid2(), 1, 1);
    w->OpenEntrantSheet();
    w->seedBox()->setText("3");
    EXPECT_TRUE(w->ShortcutKeys(13));  // Enter: save the entrant sheet
    EXPECT_FALSE(w->frame2()->isVisibleTo(w));
    EXPECT_EQ(scalar("select Setzung from T_Spieler").toInt(), 3);

    addGame(1, 1, 1, 9, kByeId);
    desk(1, 1);
    // The fields are game, slot, player id and player name. Slot 2 of game 1 is the bye set just
    // above. There is no sender here, because only the keys are tested and the window does not
    // return.
    state().lateEntry = {"1", "2", kByeId, "Freilos"};
    auto* late = openWindow<frmSpielernachm_T>("frmSpielernachm_T");
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->LateEntryKeys(14));  // Ctrl-N
    EXPECT_TRUE(late->sheet()->isVisibleTo(late));
    EXPECT_FALSE(late->anmelden()->isEnabled());
    EXPECT_TRUE(late->LateEntryKeys(27));  // Esc: cancel
    EXPECT_TRUE(late->anmelden()->isEnabled());
    // Row 1 is the bye, which cannot be changed, so Adam is in row 2.
    select(late->grid1(), 2, 2);
    EXPECT_TRUE(late->LateEntryKeys(13));  // Enter: change the selected player
    EXPECT_EQ(late->sheet()->nachname()->text(), "Adam");
    late->sheet()->nachname()->setText("Adamski");
    EXPECT_TRUE(late->LateEntryKeys(13));  // Enter: save
    EXPECT_EQ(count("Spieler", "m_nname = 'Adamski'"), 1);
    EXPECT_EQ(late->grid1()->TextMatrix(late->grid1()->Row(), 1), "Adamski Max");
}

TEST_F(LateEntryWindows, ADoubleKnockOutSenderThatClosedItselfIsBroughtBackByBeenden)
{
    addRound(1, "DKO");
    addGame(1, 1, 2, 501, kByeId);
    desk(1, 1);
    auto* w = popup(2, 2, kByeId, "Freilos");
    ASSERT_TRUE(w);
    // The sender is really deleted by now, so "Beenden" cannot just raise it and has to load it
    // again. That is the second load counted below.
    WindowRegistry::close("frmKORaster16");  // the double knock-out windows close themselves
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmKORaster16"));
    w->Finish();
    flush();
    EXPECT_TRUE(WindowRegistry::isOpen("frmKORaster16"));
    EXPECT_EQ(SenderStandIn::loads, 2);
    EXPECT_EQ(pauses_, QVector<int>({1000}));
    // Returning by "Beenden" writes nothing, so slot 2 still holds the bye.
    EXPECT_EQ(scalar("select Spielerid2 from T_KOSchema").toInt(), -1);
}

}  // namespace
}  // namespace kordavin::test

namespace kordavin::test {
namespace {

// The three windows share the player sheet but differ in two details: the row selected after a
// deletion and the text stored as the club name.
struct SheetCase {
    const char* window;
    const char* selectedAfterDelete;  // the player selected once "Berg" is deleted
    const char* clubStored;           // m_evname of a club chosen from the combo
};
class PlayerSheetVariants : public Windows, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(PlayerSheetVariants, DeleteSelectsItsRowAndClubsAreStoredAsTheComboShowsThem)
{
    const SheetCase c = GetParam();
    addRound(1, "RR");
    sql("insert into Vereine(v_id, v_name, v_namek) values(3, 'Dartclub Nord', 'DCN')");
    addPlayer("Adam");
    addPlayer("Berg");
    addPlayer("Claus");
    addGame(1, 1, 1, 501, kByeId);
    desk(1, 1);
    // The hand-over is filled for all three windows, so one test body can open them in the same
    // way. Slot 2 of game 1 matches the game added above.
    state().lateEntry = {"1", "2", kByeId, "Freilos"};
    // The cast goes to the common base class, which is what lets the same steps run in three
    // different windows.
    auto* w = qobject_cast<PlayerListWindow*>(WindowRegistry::show(c.window));
    ASSERT_TRUE(w);

    int r = row(w->grid1(), "Berg Max");
    select(w->grid1(), r, r);
    w->Delete();
    EXPECT_EQ(count("Spieler", "m_nname = 'Berg'"), 0);
    // Two windows keep the row number, where Claus has moved up into Berg's place. The group
    // window goes one row up, to Adam.
    EXPECT_EQ(w->grid1()->TextMatrix(w->grid1()->Row(), 1), c.selectedAfterDelete);

    r = row(w->grid1(), "Adam Max");
    select(w->grid1(), r, r);
    w->Change();
    QComboBox* club = w->sheet()->clubCombo();
    EXPECT_EQ(club->itemText(0), " ");
    // The club is looked up by id, because the text shown differs between windows: the full name
    // in one, the short name in the others.
    for (int i = 2; i < club->count(); ++i)
        if (w->sheet()->clubIdAt(i) == "3")
            club->setCurrentIndex(i);
    w->Save();
    // The id and the short name are the same in all cases. The name column takes the text of the
    // combo, so it holds "Dartclub Nord" or "DCN" depending on the window.
    EXPECT_EQ(scalar("select m_evid || '|' || m_evname || '|' || m_evnamek from Spieler WHERE m_nname = 'Adam'")
                  .toString(),
              QStringLiteral("3|%1|DCN").arg(c.clubStored));

    // Deleting the last row selects the row that is now the last one.
    r = row(w->grid1(), "Claus Max");
    // The next check makes sense only if Claus is in the last row. With Berg gone, deleting him
    // leaves Adam as the last one.
    ASSERT_EQ(r, w->grid1()->dataRows());
    select(w->grid1(), r, r);
    w->Delete();
    EXPECT_EQ(w->grid1()->Row(), w->grid1()->dataRows());
    EXPECT_EQ(w->grid1()->TextMatrix(w->grid1()->Row(), 1), "Adam Max");
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayerSheetVariants,
                         ::testing::Values(SheetCase{"frmSpieler_T", "Claus Max", "Dartclub Nord"},
                                           SheetCase{"frmSpielernachm_T", "Claus Max", "DCN"},
                                           SheetCase{"frmSpielernachm_RR", "Adam Max", "DCN"}),
                         [](const auto& i) { return std::string(i.param.window); });

}  // namespace
}  // namespace kordavin::test

namespace kordavin::test {
namespace {

struct TakeOverColumns {
    // The mode of the earlier round shapes the left list and the seeding choices, while club and
    // team are settings of the round being filled.
    const char* earlierModus;
    bool club, team;
    QVector<int> left;   // widths of columns 1, 3, 5, 17, 18, 19, 20
    QVector<int> right;  // widths of columns 4, 6, 8
};
class TakeOverLists : public Windows, public ::testing::WithParamInterface<TakeOverColumns> {};

TEST_P(TakeOverLists, ShowTheColumnsOfTheEarlierRoundAndTheSeeding)
{
    const TakeOverColumns c = GetParam();
    addRound(1, c.earlierModus);
    addRound(2, "KO", {}, c.club, c.team);
    // One table row is enough, because the test looks at columns and controls, not at contents.
    sql("insert into T_Tabelle(Pokalanid, Rundenid, Spielerid, Nachname, Platz) values(?, 1, 5, 'Fünf', 1)", {kTour});
    desk(2);
    auto* w = openWindow<frmSpieleruebern_T>("frmSpieleruebern_T");
    ASSERT_TRUE(w);
    w->roundCombo()->setCurrentIndex(1);
    w->Refresh();
    QVector<int> left, right;
    for (int col : {1, 3, 5, 17, 18, 19, 20})
        left << w->grid1()->ColWidth(col);
    for (int col : {4, 6, 8})
        right << w->grid2()->ColWidth(col);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    // An RR round offers one seeding choice more than the other modes.
    EXPECT_EQ(w->seedingCombo()->count(), QString(c.earlierModus) == "RR" ? 3 : 2);
    // Back to "no earlier round": the list and the take-over controls go.
    w->roundCombo()->setCurrentIndex(0);
    w->Refresh();
    EXPECT_FALSE(w->grid1()->isVisibleTo(w));
    EXPECT_FALSE(w->anmelden()->isVisibleTo(w));
    EXPECT_TRUE(w->grid2()->isVisibleTo(w));
}

// Columns 17, 19 and 20 have a width only in the RR case, and column 18 has one in all three.
// Columns 3 and 5 on the left follow the club and team settings. On the right, column 6 appears
// for the club alone and is hidden when both are set.
INSTANTIATE_TEST_SUITE_P(
    Rounds, TakeOverLists,
    ::testing::Values(TakeOverColumns{"RR", false, false, {3100, 0, 0, 600, 600, 650, 650}, {3100, 0, 0}},
                      TakeOverColumns{"KO", true, false, {3100, 600, 0, 0, 600, 0, 0}, {3100, 600, 0}},
                      TakeOverColumns{"DKO", true, true, {3100, 600, 650, 0, 600, 0, 0}, {3100, 0, 0}}),
    [](const auto& i) { return std::string(i.param.earlierModus); });

}  // namespace
}  // namespace kordavin::test

#include "setup/control_desk.h"

namespace kordavin::test {
namespace {

// Each refill of the entrants list puts the window beside the Control Desk,
// where the desk puts its other step windows.
TEST_F(Windows, RegistrationWindowSitsBesideTheDeskAfterEveryRefill)
{
    addRound(1, "KO");
    addPlayer("Adam");
    // The desk has to be on screen before the registration window opens, because that window takes
    // its place from it.
    auto* deskWindow = new ControlDesk();
    deskWindow->show();
    desk(1);
    auto* w = openWindow<frmSpieler_T>("frmSpieler_T");
    ASSERT_TRUE(w);
    flush();
    const QRect placed = w->geometry();
    EXPECT_EQ(placed.x(), deskPlacementRect().x());
    EXPECT_EQ(placed.width(), deskPlacementRect().width());
    // The window is moved away first, so finding it at the old geometry shows that the refill
    // after Register() placed it again.
    w->move(5, 5);
    select(w->grid1(), 1, 1);
    w->Register();
    flush();
    EXPECT_EQ(w->geometry(), placed);
    w->close();
    deskWindow->close();
    flush();
}

}  // namespace
}  // namespace kordavin::test

namespace kordavin::test {
namespace {

// Deregistering a selection removes its rows without a question and selects
// the row above the first one removed (none when that was the first row),
// in both windows that list entrants.
struct DeregisterCase {
    const char* window;
    // The selection covers the rows from "from" to "to", both included, so rowsLeft is 5 minus
    // their number and selected is from - 1.
    int from, to;
    int rowsLeft;
    int selected;
};
class Deregistration : public Windows, public ::testing::WithParamInterface<DeregisterCase> {};

TEST_P(Deregistration, RemovesTheSelectionAndSelectsTheRowAbove)
{
    const DeregisterCase c = GetParam();
    addRound(1, "KO");
    addRound(2, "KO");
    // Names E1 to E5 sort in the order they are entered, so row numbers and players agree.
    for (int i = 1; i <= 5; ++i)
        addEntrant(2, i, QStringLiteral("E%1").arg(i));
    desk(2);
    QWidget* w = WindowRegistry::show(c.window);
    ASSERT_TRUE(w);
    // The grid is found by object name, because the two window classes are handled here only as
    // widgets.
    auto* grid = w->findChild<FlexGrid*>("MSFlexGrid2");
    ASSERT_TRUE(grid);
    select(grid, c.from, c.to);
    const int prompts = prompts_->count();
    if (auto* s = qobject_cast<frmSpieler_T*>(w))
        s->Deregister();
    else
        qobject_cast<frmSpieleruebern_T*>(w)->Deregister();
    // An unchanged count shows that neither a question nor a message came up.
    EXPECT_EQ(prompts_->count(), prompts);
    EXPECT_EQ(count("T_Spieler", "Rundenid = 2"), c.rowsLeft);
    EXPECT_EQ(grid->dataRows(), c.rowsLeft);
    EXPECT_EQ(grid->Row(), c.selected);
}

// Rows 3 to 5 leave 2 entrants with row 2 selected, and rows 2 to 3 leave 3 with row 1. Removing
// row 1 leaves 4 and selects 0, which means none. The index is part of the test name because
// frmSpieler_T occurs twice and names must be unique.
INSTANTIATE_TEST_SUITE_P(Windows, Deregistration,
                         ::testing::Values(DeregisterCase{"frmSpieler_T", 3, 5, 2, 2},
                                           DeregisterCase{"frmSpieler_T", 1, 1, 4, 0},
                                           DeregisterCase{"frmSpieleruebern_T", 2, 3, 3, 1}),
                         [](const auto& i) { return std::string(i.param.window) + std::to_string(i.index); });

}  // namespace
}  // namespace kordavin::test
