// The player, team and machine windows where they differ from the pattern,
// the window registration, and the screenshots of the player window.
#include "foundation/twips.h"
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "masterdata/frm_automaten.h"
#include "masterdata/frm_spieler.h"
#include "masterdata/frm_teams.h"
#include "masterdata/register.h"
#include "test_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <memory>

using namespace kordavin;

namespace {

// Reads one column from top to bottom as displayed. Data rows are numbered from 1 to dataRows()
// inclusive; row 0 is left out.
QStringList column(FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->dataRows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// ---------------------------------------------------------------- players

class PlayerWindow : public test::DbFixture {
protected:
    // The rows are inserted before the window is built, because the tests read its list without
    // calling Refresh first. The base SetUp has to come first, as the inserts need its database.
    void SetUp() override
    {
        test::DbFixture::SetUp();
        // Later tests refer to these clubs by id, in order of insertion: 1 is DC Adler, 2 is
        // Bulls.
        sql(QStringLiteral("Insert into Vereine(v_name, v_namek) values('DC Adler', 'DCA'), ('Bulls', 'BUL')"));
        sql(QStringLiteral("Insert into Teams(t_name, t_namek) values('Team Rot', 'ROT')"));
        // Two postcodes occur twice, so a postcode sort also shows how names are ordered within
        // one postcode.
        const char* rows[][3] = {{"Weber", "Heinz", "50000"}, {"Müller", "Anna", "10000"},
                                 {"Maier", "Klaus", "50000"}, {"Adam", "Eike", "20000"},
                                 {"Zorn", "Peter", "10000"}};
        for (auto& r : rows)
            sql(QStringLiteral("Insert into Spieler(m_nname, m_vname, m_plz) values(?, ?, ?)"),
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        w_ = std::make_unique<frmSpieler>();
    }
    // Takes down in reverse order of SetUp: the window goes while the fixture it was built on
    // still stands.
    void TearDown() override
    {
        w_.reset();
        test::DbFixture::TearDown();
    }
    FlexGrid* grid() { return w_->grid(); }
    PlayerSheet* sheet() { return w_->playerSheet(); }
    std::unique_ptr<frmSpieler> w_;
};

TEST_F(PlayerWindow, ListsPlayersByNameWithTheDesignedColumns)
{
    // Tests that call setRow on the fresh list rely on this order: 1 Adam, 2 Maier, 3 Müller, 4
    // Weber, 5 Zorn.
    EXPECT_EQ(column(grid(), 1), (QStringList{"Adam Eike", "Maier Klaus", "Müller Anna", "Weber Heinz", "Zorn Peter"}));
    EXPECT_EQ(grid()->Cols(), 8);
    // A width of 0 hides the column but keeps it in the grid, so its cells can still be read.
    EXPECT_EQ(grid()->ColWidth(4), 0);
    EXPECT_EQ(grid()->ColWidth(1), kNameColumnTwips);  // a name of 30 characters
    EXPECT_EQ(grid()->ColAlignment(2), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("m_nname ASC, m_vname ASC"));
}

TEST_F(PlayerWindow, PostcodeHeaderSortsAndASecondClickReverses)
{
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("m_plz, m_nname, m_vname"));
    // 10000 gives Müller and Zorn, 20000 Adam, 50000 Maier and Weber, each group by surname.
    EXPECT_EQ(column(grid(), 1), (QStringList{"Müller Anna", "Zorn Peter", "Adam Eike", "Maier Klaus", "Weber Heinz"}));
    // QIcon has no comparison operator, so the cache key stands in for the picture.
    const qint64 ascendingMarker = grid()->HeaderIcon(2).cacheKey();
    w_->HeaderSort(2);
    EXPECT_NE(grid()->HeaderIcon(2).cacheKey(), ascendingMarker);  // the triangle turns
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("m_plz DESC, m_nname ASC, m_vname ASC"));
    // Only the postcodes are reversed: Maier still comes before Weber within 50000.
    EXPECT_EQ(column(grid(), 1), (QStringList{"Maier Klaus", "Weber Heinz", "Adam Eike", "Müller Anna", "Zorn Peter"}));
    EXPECT_FALSE(grid()->HeaderIcon(2).isNull());
    // The marker has left the name column, so just the sorted one of the two shows it.
    EXPECT_TRUE(grid()->HeaderIcon(1).isNull());
}

TEST_F(PlayerWindow, SearchesByPrefixAndByStarAndRefreshSelectsNothing)
{
    w_->searchBox()->setText(QStringLiteral("M"));
    w_->Refresh();
    // "M" lists from that point in the alphabet on, so only Adam is dropped.
    EXPECT_EQ(column(grid(), 1), (QStringList{"Maier Klaus", "Müller Anna", "Weber Heinz", "Zorn Peter"}));
    // RowSel 0 means that no data row is selected.
    EXPECT_EQ(grid()->RowSel(), 0);

    w_->searchBox()->setText(QStringLiteral("*ei"));
    w_->Refresh();
    // Both hits come from the first names, Eike and Heinz.
    EXPECT_EQ(column(grid(), 1), (QStringList{"Adam Eike", "Weber Heinz"}));
    // A header click keeps the name order of a star search but moves the marker.
    w_->HeaderSort(2);
    // The second click is what gives the check its force. Ascending postcodes would also put Adam
    // (20000) before Weber (50000); descending ones would swap them, so the unchanged list shows
    // that the name order was kept.
    w_->HeaderSort(2);
    EXPECT_EQ(column(grid(), 1), (QStringList{"Adam Eike", "Weber Heinz"}));
    EXPECT_FALSE(grid()->HeaderIcon(2).isNull());
}

TEST_F(PlayerWindow, AddDefaultsToMaleWithoutClubAndStoresTheApostropheAsTyped)
{
    w_->Add();
    EXPECT_TRUE(sheet()->male()->isChecked());
    EXPECT_FALSE(sheet()->female()->isChecked());
    // Without free typing, a club or team can only be one of the listed items.
    EXPECT_FALSE(sheet()->clubCombo()->isEditable());
    EXPECT_FALSE(sheet()->teamCombo()->isEditable());
    // Item 0 is the blank entry of a new player and item 1 the explicit choice of no club. The
    // clubs follow by name, so Bulls comes before DC Adler although it was inserted later.
    EXPECT_EQ(sheet()->clubCombo()->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(sheet()->clubCombo()->itemText(1), QStringLiteral("- kein Verein -"));
    EXPECT_EQ(sheet()->clubCombo()->itemText(2), QStringLiteral("Bulls"));
    // Field 0 holds the surname and field 1 the first name.
    sheet()->field(0)->setText(QStringLiteral("O'Hara"));
    sheet()->field(1)->setText(QStringLiteral("Seán"));
    sheet()->clubCombo()->setCurrentIndex(1);  // "no club"
    w_->Save();
    ASSERT_EQ(count(QStringLiteral("Spieler"), QStringLiteral("m_nname = ?"), {QStringLiteral("O'Hara")}), 1);
    // Joining with || yields NULL as soon as one part is NULL. The expected text therefore also
    // shows that no club is stored as 0 and two empty strings, not as NULLs, next to male -1 and
    // female 0.
    EXPECT_EQ(scalar(QStringLiteral("select m_evid || '|' || m_evname || '|' || m_evnamek || '|' || m_male || '|' || m_female"
                                    " from Spieler WHERE m_nname = ?"),
                     {QStringLiteral("O'Hara")})
                  .toString(),
              QStringLiteral("0|||-1|0"));
    EXPECT_EQ(grid()->TextMatrix(grid()->RowSel(), 1), QStringLiteral("O'Hara Seán"));
    // The window reselects the new row at its sorted place, not at the end of the list.
    EXPECT_EQ(grid()->RowSel(), 4);  // Adam, Maier, Müller, O'Hara
}

TEST_F(PlayerWindow, ChangeKeepsTheClubOfItemZeroAndReadsShortNamesAnew)
{
    // The short name 'old' differs on purpose from DCA in Vereine, so the saved value reveals
    // where it was read from.
    sql(QStringLiteral("Update Spieler set m_evid = 1, m_evname = 'DC Adler', m_evnamek = 'old', m_female = -1,"
                       " m_male = 0 WHERE m_nname = 'Weber'"));
    w_->Refresh();
    // Weber is row 4 after Adam, Maier and Müller.
    grid()->setRow(4);
    w_->Change();
    EXPECT_EQ(sheet()->field(0)->text(), QStringLiteral("Weber"));
    EXPECT_TRUE(sheet()->female()->isChecked());
    EXPECT_EQ(sheet()->clubCombo()->currentText(), QStringLiteral("DC Adler"));
    sheet()->teamCombo()->setCurrentIndex(2);  // Team Rot
    sheet()->field(4)->setText(QStringLiteral("Bonn"));
    w_->Save();
    // The club combo was not touched, so id 1 stays, while its short name is now DCA as in
    // Vereine. The picked team brings its own name and short name along, and the female flag
    // survives the save.
    EXPECT_EQ(scalar(QStringLiteral("select m_evid || '|' || m_evnamek || '|' || m_teamname || '|' || m_teamnamek"
                                    " || '|' || m_ort || '|' || m_female from Spieler WHERE m_nname = 'Weber'"))
                  .toString(),
              QStringLiteral("1|DCA|Team Rot|ROT|Bonn|-1"));
    EXPECT_EQ(grid()->TextMatrix(grid()->RowSel(), 1), QStringLiteral("Weber Heinz"));
}

TEST_F(PlayerWindow, SurnameIsRequiredAndDeleteAsksWithTheListedName)
{
    w_->Add();
    // Only the first name is filled in, so Save has to refuse for want of a surname.
    sheet()->field(1)->setText(QStringLiteral("Nobody"));
    w_->Save();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputRequired);
    EXPECT_EQ(fieldColor(sheet()->field(0)), QColor(255, 255, 0));
    // The message box takes the focus from the window: the mark stays until
    // the user leaves the field for another.
    QFocusEvent toMessage(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(sheet()->field(0), &toMessage);
    EXPECT_EQ(fieldColor(sheet()->field(0)), QColor(255, 255, 0));
    // The same event type with another reason: here the user moves on, and the yellow gives way to
    // white.
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(sheet()->field(0), &tabbedAway);
    EXPECT_EQ(fieldColor(sheet()->field(0)), QColor(255, 255, 255));
    // The refused Save wrote nothing; the five players of SetUp are all there.
    EXPECT_EQ(count(QStringLiteral("Spieler")), 5);
    // Leaves the sheet, so that the row picked next is deleted from the list.
    w_->Cancel();

    grid()->setRow(3);  // Müller Anna
    // Answers the coming question in advance; 1 means yes, and the row is deleted.
    prompts_->answer(1);
    w_->Delete();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgDelete + QStringLiteral(" Müller Anna"));
    EXPECT_EQ(count(QStringLiteral("Spieler")), 4);
    // Row 3 is gone and the selection moves up to row 2, not to Weber, who has taken over row 3.
    EXPECT_EQ(grid()->TextMatrix(grid()->RowSel(), 1), QStringLiteral("Maier Klaus"));
}

TEST_F(PlayerWindow, ChangingAPlayerDeletedMeanwhileReportsNoRecord)
{
    grid()->setRow(1);
    // Deleted behind the window's back and without a Refresh, so row 1 of the grid still shows
    // Adam.
    sql(QStringLiteral("Delete from Spieler WHERE m_nname = 'Adam'"));
    w_->Change();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    // After the message the window stays in the list and the sheet enters no mode, so nothing can
    // be saved for the missing player.
    EXPECT_TRUE(w_->listMode());
    EXPECT_EQ(w_->sheet()->mode(), SheetMode::None);
}

TEST_F(PlayerWindow, ARowToReselectBeyondTheListSelectsTheLastRow)
{
    // Zorn, the last row, is renamed so that the prefix search no longer shows him.
    grid()->setRow(5);
    // The sheet is opened before the search text changes. Save is then what reloads the list under
    // the new text.
    w_->Change();
    w_->searchBox()->setText(QStringLiteral("B"));
    // Aaron sorts before "B" and so drops out along with Adam, which leaves three of the five
    // rows.
    sheet()->field(0)->setText(QStringLiteral("Aaron"));
    w_->Save();
    EXPECT_EQ(grid()->dataRows(), 3);  // Maier, Müller, Weber
    // Row 5 was selected and no longer exists, so the selection is cut back to the last row, 3.
    EXPECT_EQ(grid()->RowSel(), 3);
}

TEST_F(PlayerWindow, EnterInTheSearchBoxSearchesAndEscGoesBackToTheList)
{
    grid()->setRow(2);
    w_->Change();
    w_->Cancel();  // the sheet still holds Maier Klaus
    // The window is never shown here, so the focus is reported to the box by sending the event
    // directly.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w_->searchBox(), &in);
    w_->searchBox()->setText(QStringLiteral("Ma"));
    // 13 is the key code of Enter, 27 further down that of Esc.
    EXPECT_TRUE(w_->ShortcutKeys(13));
    EXPECT_EQ(column(grid(), 1).first(), QStringLiteral("Maier Klaus"));
    EXPECT_EQ(grid()->RowSel(), 0);  // the search empties the sheet's names
    EXPECT_TRUE(sheet()->field(0)->text().isEmpty());
    EXPECT_TRUE(w_->listMode());
    EXPECT_TRUE(w_->ShortcutKeys(27));
    // Esc out of the search keeps the text. The next test has the contrast: without the box having
    // been entered, Esc clears it.
    EXPECT_EQ(w_->searchBox()->text(), QStringLiteral("Ma"));
}

TEST_F(PlayerWindow, EscInTheListEmptiesTheSearchBox)
{
    w_->searchBox()->setText(QStringLiteral("xyz"));
    EXPECT_TRUE(w_->ShortcutKeys(27));
    EXPECT_TRUE(w_->searchBox()->text().isEmpty());
}

TEST_F(PlayerWindow, ScreenshotsWithTheSheetOpenInGermanAndEnglish)
{
    // The ids match the rows of SetUp, 2 for Bulls and 1 for Team Rot, so the sheet has a club and
    // a team to show.
    sql(QStringLiteral("Update Spieler set m_evid = 2, m_evname = 'Bulls', m_teamid = 1, m_teamname = 'Team Rot',"
                       " m_male = -1, m_ort = 'Köln', m_passnr = '4711' WHERE m_nname = 'Maier'"));
    for (int lang : {1, 2}) {
        // The old window is dropped and the language set before the new one is built, so that it
        // comes up in that language: 1 is German, 2 English.
        w_.reset();
        state().LanguageIndex = lang;
        w_ = std::make_unique<frmSpieler>();
        w_->show();
        // Row 2 is Maier, the player filled in above.
        grid()->setRow(2);
        w_->Change();
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QString path =
            test::grabToPng(w_.get(), lang == 1 ? QStringLiteral("frmSpieler_de") : QStringLiteral("frmSpieler_en"));
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // The loop ends with language 2, so the window left over is the English one.
    EXPECT_EQ(w_->addButton()->text(), QStringLiteral("Add <Ctrl-N>"));
}

// ---------------------------------------------------------------- teams

class TeamWindow : public test::DbFixture {
protected:
    void SetUp() override
    {
        test::DbFixture::SetUp();
        // Names and short names sort differently (Aces is ZZ, Bulls is AA), so sorting by the
        // wrong column would show. Bulls has a captain id with a blank name, which a test below
        // needs.
        sql(QStringLiteral("Insert into Teams(t_name, t_namek, t_captain, t_captainname) values"
                           " ('Sharks', 'SHA', 7, 'Kapitän Karl'), ('Aces', 'ZZ', 0, ''), ('Bulls', 'AA', 3, ' ')"));
        w_ = std::make_unique<frmTeams>();
    }
    void TearDown() override
    {
        w_.reset();
        test::DbFixture::TearDown();
    }
    std::unique_ptr<frmTeams> w_;
};

TEST_F(TeamWindow, ShortNameSortsAloneAndTheNameColumnStartsAscending)
{
    EXPECT_EQ(column(w_->grid(), 1), (QStringList{"Aces", "Bulls", "Sharks"}));
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("t_namek ASC"));
    // By short name: AA, SHA, ZZ.
    EXPECT_EQ(column(w_->grid(), 1), (QStringList{"Bulls", "Sharks", "Aces"}));
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("t_namek DESC"));
    // The name column starts ascending again, although the short name was last sorted downwards.
    w_->HeaderSort(1);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("t_name ASC"));
    w_->HeaderSort(4);  // not sortable
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("t_name ASC"));
}

TEST_F(TeamWindow, ChangeKeepsTheCaptainAndABlankCaptainIsCleared)
{
    w_->grid()->setRow(3);  // Sharks, captain 7
    w_->Change();
    // The captain's id is held by the window itself and must get through Change and Save unharmed.
    EXPECT_EQ(w_->captainId(), 7);
    w_->sheet()->field(0)->setText(QStringLiteral("Sharks'"));
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select t_captain || '|' || t_captainname from Teams WHERE t_name = ?"),
                     {QStringLiteral("Sharks'")})
                  .toString(),
              QStringLiteral("7|Kapitän Karl"));
    EXPECT_EQ(w_->grid()->TextMatrix(w_->grid()->RowSel(), 1), QStringLiteral("Sharks'"));

    w_->grid()->setRow(2);  // Bulls, captain 3 with a blank name
    w_->Change();
    // Saved without any edit: an id whose name is blank is not kept, so captain 3 becomes 0 and
    // the blank becomes an empty text.
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select t_captain || '|' || t_captainname from Teams WHERE t_name = 'Bulls'"))
                  .toString(),
              QStringLiteral("0|"));
}

TEST_F(TeamWindow, AnEmptyCaptainReadsAsNone)
{
    // The table holds no Null captain (the column is NOT NULL with default 0);
    // an empty captain cell still reads as none.
    EXPECT_EQ(count(QStringLiteral("Teams"), QStringLiteral("t_captain IS NULL")), 0);
    w_->grid()->setRow(1);  // Aces
    w_->grid()->setTextMatrix(1, 4, QString());
    w_->Change();
    EXPECT_EQ(w_->captainId(), 0);
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select t_captain || '|' || t_captainname from Teams WHERE t_name = 'Aces'"))
                  .toString(),
              QStringLiteral("0|"));
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(TeamWindow, NewTeamHasNoCaptainAndShortNameTakesTenCharacters)
{
    w_->Add();
    EXPECT_EQ(w_->sheet()->field(1)->maxLength(), 10);
    w_->sheet()->field(0)->setText(QStringLiteral("Darts"));
    // The refused Save keeps the sheet open with its input, so filling in the short name and
    // saving again is enough.
    w_->Save();  // short name missing
    EXPECT_EQ(fieldColor(w_->sheet()->field(1)), QColor(255, 255, 0));
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputRequired);
    w_->sheet()->field(1)->setText(QStringLiteral("DAR"));
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select t_captain || '|' || t_captainname from Teams WHERE t_name = 'Darts'"))
                  .toString(),
              QStringLiteral("0|"));
}

// ---------------------------------------------------------------- machines

class MachineWindow : public test::DbFixture {
protected:
    void SetUp() override
    {
        test::DbFixture::SetUp();
        // Inserted out of order and half of them free, so neither the names nor the flags are
        // sorted by chance.
        sql(QStringLiteral("Insert into Automaten(a_desc, a_available) values ('Gerät C', -1), ('Gerät A', 0),"
                           " ('Gerät B', -1), ('Gerät D', 0)"));
        // Assigns machine 2, which is Gerät A by order of insertion. The release test checks that
        // this row stays as it is.
        sql(QStringLiteral("Insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei)"
                           " values (1, 0, 2, 'Gerät A', 0)"));
        w_ = std::make_unique<frmAutomaten>();
    }
    void TearDown() override
    {
        w_.reset();
        test::DbFixture::TearDown();
    }
    std::unique_ptr<frmAutomaten> w_;
};

TEST_F(MachineWindow, FreeMarkSortsTrueFirstAscending)
{
    w_->show();
    w_->grid()->setRow(2);
    w_->Change();
    QApplication::processEvents();
    test::grabToPng(w_.get(), QStringLiteral("frmAutomaten_de"));
    w_->Cancel();
    // In name order A to D, only B and C are free and carry the X.
    EXPECT_EQ(column(w_->grid(), 2), (QStringList{"", "X", "X", ""}));
    // Free is stored as -1 and taken as 0, so an ascending sort puts the free machines first.
    w_->HeaderSort(2);
    EXPECT_EQ(w_->sortState().orderText(), QStringLiteral("a_available ASC, a_desc"));
    EXPECT_EQ(column(w_->grid(), 1), (QStringList{"Gerät B", "Gerät C", "Gerät A", "Gerät D"}));
    w_->HeaderSort(2);
    // The flag turns round while the names stay ascending: A, D, then B, C.
    EXPECT_EQ(column(w_->grid(), 1), (QStringList{"Gerät A", "Gerät D", "Gerät B", "Gerät C"}));
}

TEST_F(MachineWindow, ReleaseAllSetsEveryFlagOnYesOnlyAndLeavesAssignments)
{
    // 2 declines the question, so both taken machines must remain taken.
    prompts_->answer(2);
    w_->Release();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgRelease);
    EXPECT_EQ(count(QStringLiteral("Automaten"), QStringLiteral("a_available = 0")), 2);

    prompts_->answer(1);
    w_->Release();
    // All four are free now, including the two that were free before.
    EXPECT_EQ(count(QStringLiteral("Automaten"), QStringLiteral("a_available = -1")), 4);
    EXPECT_EQ(column(w_->grid(), 2), (QStringList{"X", "X", "X", "X"}));
    // Releasing changes Automaten only; the assignment in T_Automaten keeps its flag of 0.
    EXPECT_EQ(count(QStringLiteral("T_Automaten"), QStringLiteral("frei = 0 AND Automatenid = 2")), 1);
}

TEST_F(MachineWindow, NewMachineStartsFreeAndChangeShowsTheStoredFlag)
{
    w_->Add();
    EXPECT_TRUE(w_->availableBox()->isChecked());
    // The short list's buttons reach over the sheet's width: the sheet
    // opens below them, not under them.
    for (QPushButton* b : {w_->addButton(), w_->closeButton(), w_->releaseButton()})
        EXPECT_FALSE(w_->sheet()->geometry().intersects(b->geometry())) << b->objectName().toStdString();
    w_->sheet()->field(0)->setText(QStringLiteral("Gerät 'E'"));
    w_->Save();
    EXPECT_EQ(scalar(QStringLiteral("select a_available from Automaten WHERE a_desc = ?"), {QStringLiteral("Gerät 'E'")})
                  .toInt(),
              -1);
    EXPECT_EQ(w_->grid()->TextMatrix(w_->grid()->RowSel(), 1), QStringLiteral("Gerät 'E'"));

    // indexOf counts from 0 and the grid's data rows from 1, hence the + 1.
    const int rowA = int(column(w_->grid(), 1).indexOf(QStringLiteral("Gerät A"))) + 1;
    w_->grid()->setRow(rowA);  // not free
    w_->Change();
    EXPECT_FALSE(w_->availableBox()->isChecked());
    // Release is locked while the sheet is open and comes back with Cancel.
    EXPECT_FALSE(w_->releaseButton()->isEnabled());
    w_->Cancel();
    EXPECT_TRUE(w_->releaseButton()->isEnabled());
}

// ---------------------------------------------------------------- registry

TEST_F(PlayerWindow, RegisteredWindowsOpenAsSingleInstances)
{
    // The registry opens windows by name, so they must be registered before the first show.
    register_masterdata_windows();
    for (const char* n : {"frmSpieler", "frmTeams", "frmVereine", "frmAutomaten"}) {
        QWidget* a = WindowRegistry::show(QString::fromLatin1(n));
        // ASSERT, because the pointer is used right below.
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->objectName(), QString::fromLatin1(n));
        // A second show must hand back the window already open, not build another.
        EXPECT_EQ(WindowRegistry::show(QString::fromLatin1(n)), a);
        // Ctrl-X closes it.
        EXPECT_TRUE(static_cast<MasterDataForm*>(a)->ShortcutKeys(24));
        EXPECT_FALSE(WindowRegistry::isOpen(QString::fromLatin1(n))) << n;
    }
    WindowRegistry::closeAll();
}

}  // namespace
