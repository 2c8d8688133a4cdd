/*
 * Shows ranking lists as header rows and the tournaments each one counts as detail rows of a
 * two-level editor. The overrides supply the rows, load a sheet from the chosen row and delete
 * records; the two save methods check a sheet's input and write it. The adding flags and the ids
 * set while a sheet is being prepared decide whether its save inserts or updates, so they must
 * match the sheet on show.
 */
#include "frm_ranglisten.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QLabel>

namespace kordavin::rankings {

namespace {

TwoLevelSpec listSpec()
{
    // The column order is shared knowledge: listRows fills the cells in this order and other
    // methods read them by number, 2 for the list's name, 4 for a code or id, 5 for the
    // tournament's name. Columns of width 0 carry data only.
    TwoLevelSpec s;
    s.windowName = QStringLiteral("frmRanglisten");
    s.designedCaption = QStringLiteral("Erstellung");
    s.designedTitle = QStringLiteral("ML Ranglisten");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("index"), 0, {}},
        {QStringLiteral("rectype"), 0, {}},
        {QStringLiteral("Ranglisten-Bezeichnung"), 3000, left},
        {QStringLiteral("Disziplin"), 1000, left},
        {QStringLiteral("pokalanid/disziplinid"), 0, left},
        {QStringLiteral("gewertete Pokalane"), 3000, left},
    };
    s.buttons = {
        {QStringLiteral("cmd_rangliste"), QStringLiteral("Neue Rangliste")},
        {QStringLiteral("cmd_rlpokalane"), QStringLiteral("Neues Pokalan")},
        {QStringLiteral("cmd_upd"), QStringLiteral("Ändern <Enter>")},
        {QStringLiteral("cmd_del"), QStringLiteral("Löschen <Ctrl-D>")},
        {QStringLiteral("cmd_ende"), QStringLiteral("Beenden <Ctrl-X>")},
    };
    s.headerOnlyButtons = {QStringLiteral("cmd_rlpokalane")};
    return s;
}

QString chooseText() { return mod_language::text(QStringLiteral("txt_auswahl"), QStringLiteral("- Auswahl -")); }

}  // namespace

QString disciplineText(qint32 code)
{
    const QString designed = disciplineName(code);
    // Codes outside kSingle to kTeam skip the translated texts and keep what disciplineName
    // returns.
    if (code < kSingle || code > kTeam)
        return designed;
    return mod_language::indexedText(QStringLiteral("rldisziplin"), code, designed);
}

RankingListsWindow::RankingListsWindow(QWidget* parent) : TwoLevelEditor(listSpec(), parent)
{
    sheetLabel(sheet1(), 1, QStringLiteral("Ranglistenbezeichnung"), 120, 360, 3000);
    name_ = new QLineEdit(sheet1());
    name_->setObjectName(QStringLiteral("txtfld0(0)"));
    name_->setGeometry(twipsRect(120, 620, 3000, 285));
    name_->setMaxLength(100);
    InputColourReset(name_);
    sheetLabel(sheet1(), 2, QStringLiteral("Disziplin"), 3240, 360, 1800);
    discipline_ = new QComboBox(sheet1());
    discipline_->setObjectName(QStringLiteral("tartstr"));
    discipline_->setGeometry(twipsRect(3240, 620, 1800, 315));
    discipline_->setEditable(false);
    InputColourReset(discipline_);

    sheetLabel(sheet2(), 3, QStringLiteral("Pokalan"), 120, 360, 4800);
    tournament_ = new QComboBox(sheet2());
    tournament_->setObjectName(QStringLiteral("pokalanstr"));
    tournament_->setGeometry(twipsRect(120, 620, 4800, 315));
    tournament_->setEditable(false);
    InputColourReset(tournament_);

    connect(button(QStringLiteral("cmd_rangliste")), &QPushButton::clicked, this, [this] { NewList(); });
    connect(button(QStringLiteral("cmd_rlpokalane")), &QPushButton::clicked, this, [this] { NewTournament(); });

    // Loading belongs in this constructor, after the fields exist: while the base constructor
    // runs, a virtual call would not reach this class's listRows.
    load();
    if (grid()->dataRows() > 0)
        grid()->setTopRow(1);
}

std::optional<QVector<EditorRow>> RankingListsWindow::listRows()
{
    const auto lists = loadRankingLists();
    // A failed read is passed on as nullopt, which stays distinct from an empty list of rows.
    if (!lists)
        return std::nullopt;
    QVector<EditorRow> out;
    for (const RankingList& l : *lists) {
        // Column 4 has two meanings: the discipline code in a list's row, the tournament's id in a
        // counted row. Column 0 holds the record's own id, so a counted row is identified by c.id
        // and not by its Pokalanid.
        out.append(EditorRow{true,
                             {QString::number(l.rlid), QStringLiteral("0"), l.rlbez, disciplineText(l.rldisziplin),
                              QString::number(l.rldisziplin), {}}});
        for (const CountedTournament& c : l.counted)
            out.append(EditorRow{false,
                                 {QString::number(c.id), QStringLiteral("1"), {}, {}, QString::number(c.Pokalanid),
                                  c.Pokalanbezeichnung}});
    }
    return out;
}

// Compares against the text still in the name field, so the field must keep it until the rows have
// been compared. A counted row has an empty name cell and cannot match, because SaveSheet1 refuses
// an empty name.
bool RankingListsWindow::isNewRecord(const QStringList& cells) const { return cells.value(2) == name_->text(); }

// Puts the current choice at the top and skips it in the loop, so it appears once: kTeam gives
// team, then single. With 0 the prompt comes first and both disciplines follow; its item data 0 is
// what SaveSheet1 takes as no choice.
void RankingListsWindow::fillDisciplines(qint32 first)
{
    discipline_->clear();
    if (first == 0)
        discipline_->addItem(chooseText(), 0);
    else
        discipline_->addItem(disciplineText(first), first);
    for (qint32 code : {kSingle, kTeam})
        if (code != first)
            discipline_->addItem(disciplineText(code), code);
    discipline_->setCurrentIndex(0);
}

void RankingListsWindow::fillTournaments(qint64 chosenId, const QString& chosenName)
{
    tournament_->clear();
    tournament_->addItem(chosenId == 0 ? chooseText() : chosenName, chosenId);
    // If the choices cannot be loaded, the box still holds its first item.
    if (const auto all = loadTournamentChoices()) {
        for (const TournamentChoice& t : *all)
            if (t.Pokalanid != chosenId)
                tournament_->addItem(t.Pokalanbezeichnung, t.Pokalanid);
    }
    tournament_->setCurrentIndex(0);
}

void RankingListsWindow::NewList()
{
    selectNew_ = true;
    addingList_ = true;
    listId_ = 0;
    name_->clear();
    fillDisciplines(0);
    openSheet(sheet1(), name_);
}

void RankingListsWindow::NewTournament()
{
    const int row = selectedRow();
    if (!isHeaderRow(row)) {
        button(QStringLiteral("cmd_rlpokalane"))->setEnabled(false);
        return;
    }
    // Asked before anything is changed, so a refusal leaves the open sheet's fields and ids as
    // they were.
    if (!mayReplaceOpenSheet())
        return;
    // The tournaments to choose from are read whole, or the sheet does not
    // open; the user hears why once.
    if (!kdb::Db::reading([this] { fillTournaments(0, {}); }))
        return;
    rowToReselect_ = row;
    addingCounted_ = true;
    countedId_ = 0;
    listId_ = rowKey(row);
    openSheet(sheet2(), tournament_);
}

QWidget* RankingListsWindow::prepareHeaderChange(int row)
{
    addingList_ = false;
    listId_ = rowKey(row);
    name_->setText(grid()->TextMatrix(row, 2));
    fillDisciplines(grid()->TextMatrix(row, 4).toInt());
    // At most the first 50 characters are selected: a name of 12 entirely, a name of 80 in part.
    name_->setSelection(0, qMin(50, int(name_->text().size())));
    return name_;
}

QWidget* RankingListsWindow::prepareDetailChange(int row)
{
    addingCounted_ = false;
    countedId_ = rowKey(row);
    fillTournaments(grid()->TextMatrix(row, 4).toLongLong(), grid()->TextMatrix(row, 5));
    return tournament_;
}

void RankingListsWindow::SaveSheet1()
{
    // isHidden() asks about the sheet itself and not its parents, so a sheet that is open counts
    // as open even while the window is not on the screen.
    if (sheet1()->isHidden())
        return;
    if (name_->text().isEmpty()) {
        RequiredFieldMark(this, name_);
        return;
    }
    const qint32 code = discipline_->currentData().toInt();
    if (code == 0) {
        markField(discipline_, state().texts.MsgSelectionRequired);
        return;
    }
    if (addingList_) {
        if (!addRankingList(name_->text(), code))
            return;
    } else {
        // NoRecord ends the edit as well, since there is no list left to change. On other failures
        // the method returns and the sheet keeps its input.
        const WriteResult r = updateRankingList(listId_, name_->text(), code);
        if (!writeSucceeded(r) && r != WriteResult::NoRecord)
            return;
    }
    finishSave(sheet1());
}

void RankingListsWindow::SaveSheet2()
{
    if (sheet2()->isHidden())
        return;
    const qint64 id = tournament_->currentData().toLongLong();
    if (id == 0) {
        markField(tournament_, state().texts.MsgSelectionRequired);
        return;
    }
    const WriteResult r = addingCounted_ ? addCountedTournament(listId_, id) : updateCountedTournament(countedId_, id);
    // Duplicate is handled apart so that the message lands on the tournament box and the sheet
    // stays open for another choice.
    if (r == WriteResult::Duplicate) {
        markField(tournament_, mod_language::text(QStringLiteral("msgboxrlpokalan"),
                                                  QStringLiteral("Dieses Pokalan wird in der Rangliste schon gewertet.")));
        return;
    }
    if (writeSucceeded(r) || r == WriteResult::NoRecord)
        finishSave(sheet2());
}

QString RankingListsWindow::deleteName(int row) const
{
    // One of the two cells is empty in each row, column 5 for a list and column 2 for a counted
    // tournament, so joining them gives the name for either kind.
    return grid()->TextMatrix(row, 2) + grid()->TextMatrix(row, 5);
}

WriteResult RankingListsWindow::deleteRecord(int row, bool header)
{
    // The key is a list's id in a header row and a counted row's id otherwise, so the flag must
    // fit the row.
    return header ? deleteRankingList(rowKey(row)) : deleteCountedTournament(rowKey(row));
}

}  // namespace kordavin::rankings

#include "moc_frm_ranglisten.cpp"
