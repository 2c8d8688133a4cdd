/*
 * Edits points schemes as header rows with their placings as detail rows, and adds a third sheet,
 * the generator, that inserts many placings at once from two ranges and a set of bonus boxes. A
 * save checks its input, writes, closes its sheet and, if placings changed, names the rounds that
 * use the scheme. Flags and ids set before a sheet opens decide what its save writes to. The
 * generator keeps its target apart in generatorScheme_, so the ids of the other two sheets do not
 * affect it.
 */
#include "frm_ranglisten_punkte.h"

#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QLabel>

namespace kordavin::rankings {

namespace {

TwoLevelSpec schemeSpec()
{
    // Placing, entrants and points are columns 3 to 5. listRows fills them and prepareDetailChange
    // and deleteName read them by number, so a change of order here has to be made there too.
    TwoLevelSpec s;
    s.windowName = QStringLiteral("frmRanglistenPunkte");
    s.designedCaption = QStringLiteral("Punkte-Schema");
    s.designedTitle = QStringLiteral("ML Punkte-Schema");
    const Qt::Alignment centre = Qt::AlignCenter;
    s.columns = {
        {QStringLiteral("index"), 0, {}},
        {QStringLiteral("rectype"), 0, {}},
        {QStringLiteral("Bezeichnung RL-Schema"), 3000, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Platz"), 700, centre},
        {QStringLiteral("Teiln"), 900, centre},
        {QStringLiteral("Punkte"), 900, centre},
    };
    s.buttons = {
        {QStringLiteral("cmd_schema"), QStringLiteral("Neues Schema")},
        {QStringLiteral("cmd_position"), QStringLiteral("Neue Platzierung")},
        {QStringLiteral("cmd_upd"), QStringLiteral("Ändern <Enter>")},
        {QStringLiteral("cmd_del"), QStringLiteral("Löschen <Ctrl-D>")},
        {QStringLiteral("cmd_ende"), QStringLiteral("Beenden <Ctrl-X>")},
        {QStringLiteral("cmd_punkte"), QStringLiteral("Punkteschema")},
    };
    // Both buttons add placings to a scheme and therefore need a scheme's own row selected; their
    // handlers test this again.
    s.headerOnlyButtons = {QStringLiteral("cmd_position"), QStringLiteral("cmd_punkte")};
    return s;
}

QLineEdit* field(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setGeometry(twipsRect(left, top, width, 285));
    InputColourReset(f);
    return f;
}

// The limit is cut to the text's length: with n = 50, a text of 8 characters is selected whole.
void selectFirst(QLineEdit* f, int n) { f->setSelection(0, qMin(n, int(f->text().size()))); }

// A message followed by the rounds it is about, one a line; a long list
// shows its first ten and how many more there are.
QString withRounds(const QString& message, const QStringList& rounds)
{
    constexpr int kShown = 10;
    QStringList lines{message};
    lines += rounds.mid(0, kShown);
    // Ten rounds give ten lines and nothing more; 13 give ten lines and "… (+3)".
    if (rounds.size() > kShown)
        lines << QStringLiteral("… (+%1)").arg(rounds.size() - kShown);
    return lines.join(QLatin1Char('\n'));
}

QString schemeInUseText()
{
    return mod_language::text(QStringLiteral("msgboxschemabelegt"),
                              QStringLiteral("Das Punkteschema wird von diesen Runden verwendet und kann nicht "
                                             "gelöscht werden:"));
}

}  // namespace

PointsSchemeWindow::PointsSchemeWindow(QWidget* parent) : TwoLevelEditor(schemeSpec(), parent)
{
    sheetLabel(sheet1(), 1, QStringLiteral("Schemabezeichnung"), 120, 360, 4800);
    name_ = field(sheet1(), QStringLiteral("txtfld0(0)"), 120, 620, 4800);
    name_->setMaxLength(100);

    sheetLabel(sheet2(), 2, QStringLiteral("Platzierung"), 120, 360, 1500);
    placing_ = field(sheet2(), QStringLiteral("txtfld1(0)"), 120, 620, 1500);
    sheetLabel(sheet2(), 3, QStringLiteral("Teilnehmer"), 1740, 360, 1500);
    entrants_ = field(sheet2(), QStringLiteral("anzsp"), 1740, 620, 1500);
    sheetLabel(sheet2(), 4, QStringLiteral("Punkte"), 3360, 360, 1500);
    points_ = field(sheet2(), QStringLiteral("txtfld1(1)"), 3360, 620, 1500);
    for (QLineEdit* f : {placing_, entrants_, points_})
        f->setMaxLength(10);

    connect(button(QStringLiteral("cmd_schema")), &QPushButton::clicked, this, [this] { NewScheme(); });
    connect(button(QStringLiteral("cmd_position")), &QPushButton::clicked, this, [this] { NewPlacing(); });
    connect(button(QStringLiteral("cmd_punkte")), &QPushButton::clicked, this, [this] { FourEntrantRows(); });

    // The generator is built before the list loads, because editSheets hands frame3_ to the base
    // class and must not hand over a null pointer.
    buildGenerator();
    load();
    frame3_->hide();
}

void PointsSchemeWindow::buildGenerator()
{
    // Designed below the list's sheets; its captions are fixed German texts
    // unless the database holds others.
    frame3_ = new QGroupBox(mod_language::text(QStringLiteral("gen_frame"), QStringLiteral("Punkteschema erstellen")),
                            this);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    frame3_->setGeometry(twipsRect(960, 4800, 8600, 3600));
    auto caption = [this](const QString& key, const QString& german, int left, int top, int width) {
        auto* l = new QLabel(mod_language::text(key, german), frame3_);
        l->setGeometry(twipsRect(left, top, width, 240));
        return l;
    };
    caption(QStringLiteral("gen_von"), QStringLiteral("von"), 1680, 300, 900);
    caption(QStringLiteral("gen_bis"), QStringLiteral("bis"), 2700, 300, 900);
    caption(QStringLiteral("gen_platzierung"), QStringLiteral("Platzierung"), 120, 600, 1500);
    caption(QStringLiteral("gen_teilnehmer"), QStringLiteral("Teilnehmer"), 120, 960, 1500);
    const char* names[4] = {"platzvon", "platzbis", "spielervon", "spielerbis"};
    // i % 2 chooses the from or to column and i / 2 the row: i = 3, spielerbis, lands at 2700,
    // 930. RunGenerator reads the bounds by the same index, so the order of the names matters.
    for (int i = 0; i < 4; ++i)
        bounds_[size_t(i)] = field(frame3_, QString::fromLatin1(names[i]), 1680 + (i % 2) * 1020,
                                   570 + (i / 2) * 360, 900);
    caption(QStringLiteral("gen_sonderpunkte_caption"), QStringLiteral("Sonderpunkte"), 120, 1380, 2000);
    for (int row = 0; row < 4; ++row) {
        auto* l = new QLabel(QStringLiteral("%1. - %2.").arg(row * 8 + 1).arg(row * 8 + 8), frame3_);
        l->setGeometry(twipsRect(120, 1690 + row * 360, 1400, 240));
        for (int col = 0; col < 8; ++col) {
            // Placings count from 1 and the array from 0: row 2, column 3 is placing 20, named
            // sonderpunkte(20) and kept in bonus_[19].
            const int placing = row * 8 + col + 1;
            bonus_[size_t(placing - 1)] = field(frame3_, QStringLiteral("sonderpunkte(%1)").arg(placing),
                                                1680 + col * 840, 1660 + row * 360, 720);
        }
    }
    auto* save = new QPushButton(QStringLiteral("Speichern"), frame3_);
    save->setObjectName(QStringLiteral("but_save2"));
    save->setGeometry(twipsRect(1680, 3120, 1600, 300));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), frame3_);
    cancel->setObjectName(QStringLiteral("but_cancel2"));
    cancel->setGeometry(twipsRect(3400, 3120, 1600, 300));
    for (QPushButton* b : {save, cancel}) {
        // In a Qt dialog, Enter can press an auto-default button; turning this off keeps Enter
        // from saving or cancelling that way.
        b->setAutoDefault(false);
        mod_language::TranslateButton(b);
        hover()->addButton(b);
    }
    hover()->addResetArea(frame3_);
    // The guard is not kept in a member; ShowGeneratorSheet gets it back through
    // SheetGuard::of(frame3_).
    new SheetGuard(frame3_);
    connect(save, &QPushButton::clicked, this, [this] { RunGenerator(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelGenerator(); });
}

// Searches the four range boxes by object name and returns null for other names; the bonus boxes
// are reached through bonusField.
QLineEdit* PointsSchemeWindow::generatorField(const QString& name) const
{
    for (QLineEdit* f : bounds_)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

QLineEdit* PointsSchemeWindow::bonusField(int placing) const
{
    // The range check comes before the shift to a zero-based index, so placing 0 yields null and
    // not an index below the array.
    if (placing < 1 || placing > kBonusPlacings)
        return nullptr;
    return bonus_[size_t(placing - 1)];
}

std::optional<QVector<EditorRow>> PointsSchemeWindow::listRows()
{
    const auto schemes = loadSchemes();
    if (!schemes)
        return std::nullopt;
    QVector<EditorRow> out;
    for (const PointsScheme& s : *schemes) {
        out.append(EditorRow{true, {QString::number(s.shid), QStringLiteral("0"), s.shbez, {}, {}, {}}});
        // An entrants number of 0 appears as an empty cell. prepareDetailChange copies the cell,
        // so the entrants box of such a row starts empty.
        for (const SchemeRow& r : s.rows)
            out.append(EditorRow{false,
                                 {QString::number(r.spid), QStringLiteral("1"), {}, QString::number(r.platz),
                                  r.anzsp > 0 ? QString::number(r.anzsp) : QString(), QString::number(r.punkte)}});
    }
    return out;
}

bool PointsSchemeWindow::isNewRecord(const QStringList& cells) const { return cells.value(2) == name_->text(); }

void PointsSchemeWindow::NewScheme()
{
    selectNew_ = true;
    addingScheme_ = true;
    schemeId_ = 0;
    name_->clear();
    openSheet(sheet1(), name_);
}

void PointsSchemeWindow::NewPlacing()
{
    const int row = selectedRow();
    if (!isHeaderRow(row)) {
        button(QStringLiteral("cmd_position"))->setEnabled(false);
        return;
    }
    // Comes before the ids and boxes are touched, so a refusal leaves the edit in progress intact.
    if (!mayReplaceOpenSheet())
        return;
    rowToReselect_ = row;
    addingRow_ = true;
    rowId_ = 0;
    // schemeId_ serves both sheets: the scheme being renamed in the first, the scheme that
    // receives the new placing in the second.
    schemeId_ = rowKey(row);
    placing_->clear();
    entrants_->clear();
    points_->clear();
    openSheet(sheet2(), placing_);
}

QWidget* PointsSchemeWindow::prepareHeaderChange(int row)
{
    addingScheme_ = false;
    schemeId_ = rowKey(row);
    name_->setText(grid()->TextMatrix(row, 2));
    selectFirst(name_, 50);
    return name_;
}

QWidget* PointsSchemeWindow::prepareDetailChange(int row)
{
    addingRow_ = false;
    rowId_ = rowKey(row);
    placing_->setText(grid()->TextMatrix(row, 3));
    entrants_->setText(grid()->TextMatrix(row, 4));
    points_->setText(grid()->TextMatrix(row, 5));
    selectFirst(placing_, 50);
    return placing_;
}

void PointsSchemeWindow::SaveSheet1()
{
    if (sheet1()->isHidden())
        return;
    if (name_->text().isEmpty()) {
        RequiredFieldMark(this, name_);
        return;
    }
    bool ok = false;
    if (addingScheme_) {
        // An empty result means the scheme was not added; the sheet then stays open with the name
        // as typed.
        ok = addScheme(name_->text()).has_value();
    } else {
        // A scheme that is gone: the user is told, the sheet closes and the
        // list shows what is there.
        const WriteResult r = renameScheme(schemeId_, name_->text());
        ok = writeSucceeded(r) || r == WriteResult::NoRecord;
    }
    if (ok)
        finishSave(sheet1());
}

void PointsSchemeWindow::SaveSheet2()
{
    if (sheet2()->isHidden())
        return;
    // All three texts are checked together, and the result names the one box to mark, so nothing
    // is written while one of them is wrong.
    const SchemeRowCheck c = checkSchemeRow(placing_->text(), entrants_->text(), points_->text());
    if (!c.ok()) {
        QLineEdit* f = c.field == SchemeRowCheck::Field::Placing    ? placing_
                       : c.field == SchemeRowCheck::Field::Entrants ? entrants_
                                                                    : points_;
        markField(f, c.problem == SchemeRowCheck::Problem::Required ? state().texts.MsgInputRequired
                                                                    : state().texts.MsgInputFalse);
        // These boxes hold at most 10 characters, so a length of 10 from the cursor reaches the
        // end of the text.
        f->setSelection(f->cursorPosition(), 10);
        return;
    }
    // This changes only what the box shows. The numbers written below come from the check, which
    // has already accepted the empty text.
    if (entrants_->text().trimmed().isEmpty())
        entrants_->setText(QStringLiteral("0"));
    const WriteResult r = addingRow_ ? addSchemeRow(schemeId_, c.platz, c.anzsp, c.punkte)
                                     : updateSchemeRow(rowId_, c.platz, c.anzsp, c.punkte);
    // NoRecord closes the sheet like a success, but the rounds are named only after a real write.
    const bool written = writeSucceeded(r);
    if (written || r == WriteResult::NoRecord)
        finishSave(sheet2());
    // A changed row has its scheme looked up, because prepareDetailChange sets rowId_ and leaves
    // schemeId_ alone, which may still belong to an earlier edit.
    if (written)
        tellRoundsOfChangedScheme(addingRow_ ? schemeId_ : schemeOfRow(rowId_));
}

void PointsSchemeWindow::tellRoundsOfChangedScheme(qint64 shid)
{
    // With no rounds to name, the user gets no message. This method only informs and changes no
    // points itself.
    const QStringList rounds = roundsUsingScheme(shid);
    if (rounds.isEmpty())
        return;
    Prompt::message(this,
                    withRounds(mod_language::text(QStringLiteral("msgboxschemageaendert"),
                                                  QStringLiteral("Diese Runden verwenden das Punkteschema und "
                                                                 "erhalten die neuen Punkte, sobald ihre "
                                                                 "Platzierungen neu berechnet werden:")),
                               rounds),
                    PromptIcon::Information);
}

QString PointsSchemeWindow::deleteName(int row) const
{
    if (isHeaderRow(row))
        return grid()->TextMatrix(row, 2);
    // A placing has no name, so its three values stand in for one, such as "3 / 8 / 20"; the
    // middle part is blank when the entrants cell is empty.
    return grid()->TextMatrix(row, 3) + QStringLiteral(" / ") + grid()->TextMatrix(row, 4) + QStringLiteral(" / ") +
           grid()->TextMatrix(row, 5);
}

bool PointsSchemeWindow::mayDelete(int row, bool header)
{
    // Placings may go even if rounds use their scheme; deleteRecord names those rounds afterwards.
    // Only a whole scheme is held back.
    if (!header)
        return true;
    const QStringList rounds = roundsUsingScheme(rowKey(row));
    if (rounds.isEmpty())
        return true;
    Prompt::message(this, withRounds(schemeInUseText(), rounds), PromptIcon::Warning);
    return false;
}

WriteResult PointsSchemeWindow::deleteRecord(int row, bool header)
{
    if (header) {
        const WriteResult r = deleteScheme(rowKey(row));
        // InUse can still come back although mayDelete found no rounds, for instance when a round
        // took up the scheme in between. The rounds are therefore read afresh for the message.
        if (r == WriteResult::InUse)
            Prompt::message(this, withRounds(schemeInUseText(), roundsUsingScheme(rowKey(row))), PromptIcon::Warning);
        return r;
    }
    // The scheme is looked up before the delete, since afterwards there is no row left to lead to
    // it.
    const qint64 shid = schemeOfRow(rowKey(row));
    const WriteResult r = deleteSchemeRow(rowKey(row));
    if (r == WriteResult::Ok)
        tellRoundsOfChangedScheme(shid);
    return r;
}

void PointsSchemeWindow::FourEntrantRows()
{
    const int row = selectedRow();
    if (!isHeaderRow(row))
        return;
    // The id is taken before FillGrid, because row numbers may stand for other records once the
    // grid is refilled. The refill happens whether or not the write succeeded.
    const qint64 shid = rowKey(row);
    const bool written = writeSucceeded(addFourEntrantRows(shid));
    FillGrid();
    grid()->setFocus(Qt::OtherFocusReason);
    if (written)
        tellRoundsOfChangedScheme(shid);
}

void PointsSchemeWindow::ShowGeneratorSheet()
{
    const int row = selectedRow();
    if (!isHeaderRow(row)) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    // The target is fixed on opening, so RunGenerator writes to this scheme whatever row is
    // selected by then.
    generatorScheme_ = rowKey(row);
    // The sheet goes 300 twips below the grid's present bottom edge, replacing the position given
    // in buildGenerator. The window then grows to fit it with a margin of 600 twips, or the lower
    // boxes could be cut off.
    frame3_->move(grid()->x(), grid()->y() + grid()->height() + twipsToPx(300));
    growTo(QSize(frame3_->geometry().right() + twipsToPx(600), frame3_->geometry().bottom() + twipsToPx(600)));
    frame3_->show();
    frame3_->raise();
    DisableListButtons();
    bounds_[0]->setFocus(Qt::OtherFocusReason);
    SheetGuard::of(frame3_)->opened();
}

QVector<QPair<QGroupBox*, std::function<void()>>> PointsSchemeWindow::editSheets()
{
    // Pairs the frame with its own save action, so base code that goes through the sheets covers
    // the generator too.
    return TwoLevelEditor::editSheets() << qMakePair(frame3_, std::function<void()>([this] { RunGenerator(); }));
}

void PointsSchemeWindow::RunGenerator()
{
    GeneratorInput in;
    in.platzvon = bounds_[0]->text();
    in.platzbis = bounds_[1]->text();
    in.spielervon = bounds_[2]->text();
    in.spielerbis = bounds_[3]->text();
    // The texts are copied before zeros are filled in below, so the check sees empty boxes as
    // empty. Index i stands for placing i + 1.
    for (int i = 0; i < kBonusPlacings; ++i)
        in.bonus[size_t(i)] = bonus_[size_t(i)]->text();
    // c.field says which box failed: 0 to 3 is a range box, 100 and up a bonus box. With 104 the
    // fault is in bonus_[4], placing 5, so only placings 1 to 4 have their empty boxes set to 0; a
    // fault in a range box fills them all.
    const GeneratorCheck c = checkGenerator(in);
    // Empty bonus boxes before the one that failed (all, when none did) show 0.
    const int filledUpTo = c.field >= 100 ? c.field - 100 : kBonusPlacings;
    for (int i = 0; i < filledUpTo; ++i)
        if (bonus_[size_t(i)]->text().trimmed().isEmpty())
            bonus_[size_t(i)]->setText(QStringLiteral("0"));
    if (!c.ok()) {
        Prompt::message(this, c.message, PromptIcon::Warning, QStringLiteral(" "));
        QLineEdit* f = c.field >= 100 ? bonus_[size_t(c.field - 100)] : bounds_[size_t(c.field)];
        // A range box also gets its text selected from the cursor on; a bonus box gets just the
        // focus.
        if (c.field < 100)
            f->setSelection(f->cursorPosition(), 50);
        f->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The rows were worked out by the check, so they are inserted only when every input passed. On
    // a failure other than NoRecord the sheet stays open.
    const WriteResult r = insertSchemeRows(generatorScheme_, c.rows);
    const bool written = writeSucceeded(r);
    if (written || r == WriteResult::NoRecord)
        finishSave(frame3_);
    if (written)
        tellRoundsOfChangedScheme(generatorScheme_);
}

void PointsSchemeWindow::CancelGenerator()
{
    // Cancelling does not go through finishSave, so the list buttons that ShowGeneratorSheet
    // disabled have to be enabled here, or they would stay off.
    frame3_->hide();
    EnableListButtons();
    grid()->setFocus(Qt::OtherFocusReason);
}

}  // namespace kordavin::rankings

#include "moc_frm_ranglisten_punkte.cpp"
