/*
 * Shows the tournaments and their rounds as one list and edits either kind of record on a sheet
 * that opens below it. The selected row supplies the record's ids; opening a sheet copies them
 * into the vw... strings with a mode, "U" for change or "A" for new, and the save methods hand
 * both to the setup functions. After a save the sheet is hidden, the list buttons come back and
 * FillGrid reads the keys anew, selecting or scrolling to the record that RecordToReselect,
 * NewPokalanPending or RecordToShow names. placeList divides the window between list, buttons and
 * open sheet, after a fill, on a resize and when a sheet shows or hides. Keys pressed in child
 * widgets pass through eventFilter to handleKey before the widget gets them, and which list
 * buttons are enabled decides what Enter means.
 */
#include "foundation/module1.h"
#include "frm_pokalane.h"

#include "foundation/db.h"
#include "foundation/fitgrid.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/sheet_guard.h"
#include "foundation/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace kordavin {

namespace {


// The low byte is red in this notation, so 0x0000FF is red and not blue.
const QColor kRed = kordavin::colorFromBgr(0x0000FF);
const QColor kBlack = kordavin::colorFromBgr(0x000000);

// Designed list columns: header text, width (twips) and alignment.
struct Column {
    const char* header;
    int width;
    Qt::Alignment align;
};
// A column's place in this table is the number the window passes to cell(): 0 is the tournament's
// id, 1 the kind of record, 2 the name, 15 the id of a round, 16, 17 and 25 to 28 the flags of a
// tournament. A new column therefore belongs at the end, or these numbers must move with it.
// Columns of width 0 only carry data; the others add up to 3000 + 800 + 1900 = 5700 twips, the
// designed width of the list.
const Column kColumns[setup::kListColumns] = {
    {"index", 0, Qt::AlignLeft},      {"rectype", 0, Qt::AlignLeft},
    {"Pokalan / Runde", 3000, Qt::AlignLeft | Qt::AlignVCenter},
    {"Disziplin", 0, Qt::AlignLeft},  {"Modus", 800, Qt::AlignHCenter | Qt::AlignTop},
    {"Gruppen", 0, Qt::AlignLeft},    {"Spieler", 0, Qt::AlignLeft},
    {"weiter", 0, Qt::AlignLeft},     {"Spiele", 0, Qt::AlignLeft},
    {"Sätze", 0, Qt::AlignLeft},      {"Setz V", 0, Qt::AlignLeft},
    {"sv", 0, Qt::AlignLeft},         {"Setz T", 0, Qt::AlignLeft},
    {"st", 0, Qt::AlignLeft},         {"rid", 0, Qt::AlignLeft},
    {"id", 0, Qt::AlignLeft},         {"aktiv", 0, Qt::AlignLeft},
    {"spielg", 0, Qt::AlignLeft},     {"shid", 0, Qt::AlignLeft},
    {"Rangliste", 1900, Qt::AlignLeft | Qt::AlignVCenter},
    {"dvdifp", 0, Qt::AlignLeft},     {"dvdifg", 0, Qt::AlignLeft},
    {"dvwong", 0, Qt::AlignLeft},     {"referee", 0, Qt::AlignLeft},
    {"refall", 0, Qt::AlignLeft},     {"spielgr", 0, Qt::AlignLeft},
    {"spielgg", 0, Qt::AlignLeft},    {"zeitmgm", 0, Qt::AlignLeft},
    {"Tarvolin", 0, Qt::AlignLeft},   {"Startgeld", 0, Qt::AlignLeft},
};

constexpr int kGridLeft = 960;
constexpr int kGridTop = 900;
constexpr int kSheetGapTwips = 200;  // between the list and a sheet, and below both
constexpr int kFewestRows = 3;       // rows the list shows however small the window

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 240)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, top, width, height));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 1935,
                    int height = 300)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    // Qt lets Enter press an auto-default button in a dialog; here Enter belongs to handleKey.
    b->setAutoDefault(false);
    return b;
}

// Works for any widget whose constructor takes just a parent. The object name matters: control()
// finds a field by it when a save reports which one is wrong.
template <typename T>
T* box(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* b = new T(parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, height));
    return b;
}

// Starts from the label's own palette, so that its other colours stay as they are.
void setColor(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The list read page by page: a tournament's row bold on pale yellow, a
// round's in the window's colour.
class ListSource final : public FlexGridSource {
public:
    // The source owns the keys: the grid asks for rows long after FillGrid has returned, and they
    // must still be the keys of that fill.
    ListSource(std::vector<setup::ListKey> keys, const QColor& roundBack)
        : keys_(std::move(keys)), roundBack_(roundBack)
    {
    }
    int rowCount() const override { return int(keys_.size()); }
    // first counts from 0 into keys_. On a failed read false goes back before looks is touched.
    // Otherwise looks gets one entry for each of the count rows, bold with the pale yellow for a
    // tournament, plain with roundBack_ for a round.
    bool read(int first, int count, FlexGridRows& rows, std::vector<FlexGridRowLook>& looks) override
    {
        if (!setup::writePokalaneListRows(keys_.data() + first, count, rows))
            return false;
        looks.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const bool tournament = keys_[size_t(first + i)].isTournament();
            looks[size_t(i)] = {tournament, tournament ? kTournamentBack : roundBack_};
        }
        return true;
    }
    // Every column is searched among all rows at once, not page by page.
    bool find(int col, const QString& typed, int from, int& row) override
    {
        row = setup::pokalaneListFind(keys_, col, typed, from);
        return true;
    }

private:
    const QColor kTournamentBack = kordavin::colorFromBgr(0xCCFFFF);
    std::vector<setup::ListKey> keys_;
    QColor roundBack_;
};

}  // namespace

// The order of the parts counts: the widgets come first, then the signals, then the event filter,
// which reaches just the children that exist by then. A widget added below the filter loop would
// keep its keys from handleKey and miss the selection and mark handling in eventFilter. The list
// is filled last, when what placeList moves is there.
PokalaneWindow::PokalaneWindow(QWidget* parent) : KWindow(QStringLiteral("frmPokalane"), parent)
{
    setWindowTitle(QStringLiteral("Pokalane"));
    resize(twipsToPx(14000), twipsToPx(10000));

    // ---- list and its buttons
    title_ = label(this, QStringLiteral("ml_label(0)"), QStringLiteral("MLPokalane"), kGridLeft, 660, 5700);
    QFont tf(QStringLiteral("Verdana"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    title_->setFont(tf);
    setColor(title_, kordavin::colorFromBgr(0x404040));

    grid_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid_->move(twipsToPx(kGridLeft), twipsToPx(kGridTop));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stays hidden; FillGrid hands it to FitGridRows along with the grid.
    measure_ = label(this, QStringLiteral("Label1"), QStringLiteral("Label1"), 0, 0, 1000);
    measure_->hide();

    cmd_pokalan_ = button(this, QStringLiteral("cmd_pokalan"), QStringLiteral("Neues Pokalan"), 7000, 900);
    cmd_runde_ = button(this, QStringLiteral("cmd_runde"), QStringLiteral("Neue Runde"), 7000, 1260);
    cmd_upd_ = button(this, QStringLiteral("cmd_upd"), QStringLiteral("Ändern <Enter>"), 7000, 1620);
    cmd_del_ = button(this, QStringLiteral("cmd_del"), QStringLiteral("Löschen <Ctrl-D>"), 7000, 1980);
    cmd_ende_ = button(this, QStringLiteral("cmd_ende"), QStringLiteral("Beenden <Ctrl-X>"), 7000, 2340);

    // ---- tournament sheet
    frame1_ = new QGroupBox(QStringLiteral("Datenblatt"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(twipsRect(kGridLeft, 3000, 4395, 3735));
    label(frame1_, QStringLiteral("ml_label(1)"), QStringLiteral("Pokalanbezeichnung"), 120, 480, 3615);
    txtfld0_ = box<QLineEdit>(frame1_, QStringLiteral("txtfld0(0)"), 120, 720, 3615, 270);
    checkaktivlbl_ = label(frame1_, QStringLiteral("checkaktivlbl"), QStringLiteral("Pokalan aktiv"), 120, 1200, 1900);
    checkaktiv_ = box<QCheckBox>(frame1_, QStringLiteral("checkaktiv"), 2040, 1200, 255, 315);
    label(frame1_, QStringLiteral("ml_label(2)"), QStringLiteral("Spielgerätezuordnung für"), 120, 1560, 3000);
    option1lbl_ = label(frame1_, QStringLiteral("option1lbl"), QStringLiteral(" - keine Zuordnung"), 120, 1800, 1900);
    option1_ = box<QRadioButton>(frame1_, QStringLiteral("Option1"), 2040, 1800, 255, 255);
    checkspielglbl_ = label(frame1_, QStringLiteral("checkspielglbl"), QStringLiteral(" - gesamtes Pokalan"), 120, 2040, 1900);
    checkspielg_ = box<QRadioButton>(frame1_, QStringLiteral("checkspielg"), 2040, 2040, 255, 255);
    checkspielgrlbl_ = label(frame1_, QStringLiteral("checkspielgrlbl"), QStringLiteral(" - jede Runde"), 120, 2280, 1900);
    checkspielgr_ = box<QRadioButton>(frame1_, QStringLiteral("checkspielgr"), 2040, 2280, 255, 255);
    checkzeitmgmlbl_ = label(frame1_, QStringLiteral("checkzeitmgmlbl"), QStringLiteral("Zeitmanagement "), 120, 2640, 1900);
    checkzeitmgm_ = box<QCheckBox>(frame1_, QStringLiteral("checkzeitmgm"), 2040, 2640, 255, 315);
    // The group lets just one of the three be checked. The code that fills the sheet relies on it:
    // checking a second button takes the first one back.
    auto* machines = new QButtonGroup(frame1_);
    machines->addButton(option1_);
    machines->addButton(checkspielg_);
    machines->addButton(checkspielgr_);
    // Carried, never shown.
    checkspielgg_ = box<QCheckBox>(frame1_, QStringLiteral("checkspielgg"), 2040, 2900, 255, 255);
    checkspielgg_->hide();
    checktarvolin_ = box<QCheckBox>(frame1_, QStringLiteral("checktarvolin"), 2040, 3000, 255, 255);
    checktarvolin_->hide();
    checktarvolinlbl_ = label(frame1_, QStringLiteral("checktarvolinlbl"), QStringLiteral(" - Tarvolin Ranking"), 120, 3000, 1900);
    checktarvolinlbl_->hide();
    but_save_ = button(frame1_, QStringLiteral("but_save"), QStringLiteral("Speichern <Enter>"), 120, 3240, 1815);
    but_cancel_ = button(frame1_, QStringLiteral("but_cancel"), QStringLiteral("Abbrechen <Esc>"), 2040, 3240, 1815);

    // ---- round sheet
    frame2_ = new QGroupBox(QStringLiteral("Datenblatt"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setGeometry(twipsRect(kGridLeft, 3000, 8700, 3615));
    label(frame2_, QStringLiteral("ml_label(3)"), QStringLiteral("Runde"), 120, 480, 700);
    label(frame2_, QStringLiteral("ml_label(4)"), QStringLiteral("Rundenbezeichnung"), 840, 480, 3615);
    label(frame2_, QStringLiteral("ml_label(5)"), QStringLiteral("Startgeld"), 4560, 480, 1300);
    label(frame2_, QStringLiteral("ml_label(6)"), QStringLiteral("Einwurfsberechnung"), 5880, 480, 2300);
    label(frame2_, QStringLiteral("ml_label(7)"), QStringLiteral("Spiel(e)"), 7800, 740, 800);
    label(frame2_, QStringLiteral("ml_label(8)"), QStringLiteral("Spielmodus"), 240, 1200, 1900);
    label(frame2_, QStringLiteral("ml_label(9)"), QStringLiteral("       Setzung nach       "), 2400, 1080, 2400);
    label(frame2_, QStringLiteral("ml_label(10)"), QStringLiteral("Ranglistenwertung"), 240, 2160, 2055);
    // The amounts have room for 9999,99.
    const int fieldGeom[10][4] = {{840, 720, 3615, 270}, {0, 0, 375, 270}, {0, 0, 375, 270}, {0, 0, 375, 270},
                                  {0, 0, 375, 270},      {0, 0, 375, 270}, {240, 720, 375, 270}, {5880, 720, 900, 270},
                                  {7340, 720, 375, 270}, {4560, 720, 900, 270}};
    // fillRoundSheetForChange shows which value each index stands for: 0 the round's name, 6 its
    // number, 7 the amount and 8 the games of the Einwurf calculation, 9 the entry fee. Indices 1
    // to 5 have no place of their own and hold groups, players, how many go on, and the games and
    // sets to win, so that a save can pass them on.
    for (int i = 0; i < 10; ++i) {
        txtfld1_[i] = box<QLineEdit>(frame2_, QStringLiteral("txtfld1(%1)").arg(i), fieldGeom[i][0], fieldGeom[i][1],
                                     fieldGeom[i][2], fieldGeom[i][3]);
        if (i >= 1 && i <= 5)
            txtfld1_[i]->hide();  // carried, never shown
    }
    // A new round does not clear the number fields, so one opened before any other round was
    // changed starts with these blanks.
    txtfld1_[7]->setText(QStringLiteral(" "));
    txtfld1_[8]->setText(QStringLiteral(" "));
    lblcurr_[0] = label(frame2_, QStringLiteral("lblcurr(0)"), QStringLiteral("€"), 5500, 740, 300);
    lblcurr_[1] = label(frame2_, QStringLiteral("lblcurr(1)"), QStringLiteral("€"), 6820, 740, 280);
    label(frame2_, QStringLiteral("Label2(0)"), QStringLiteral(" /"), 7100, 740, 240);
    vmodusstr_ = box<QComboBox>(frame2_, QStringLiteral("vmodusstr"), 240, 1560, 2055, 315);
    rlstr_ = box<QComboBox>(frame2_, QStringLiteral("rlstr"), 240, 2520, 3000, 315);
    option2lbl_ = label(frame2_, QStringLiteral("option2lbl"), QStringLiteral("Vorgabe"), 2400, 1320, 800);
    option2_ = box<QRadioButton>(frame2_, QStringLiteral("Option2"), 2640, 1560, 255, 255);
    vereinlbl_ = label(frame2_, QStringLiteral("vereinlbl"), QStringLiteral("Verein"), 3240, 1320, 700);
    checkverein_ = box<QRadioButton>(frame2_, QStringLiteral("checkverein"), 3360, 1560, 255, 255);
    teamlbl_ = label(frame2_, QStringLiteral("teamlbl"), QStringLiteral("Team"), 3960, 1320, 700);
    checkteam_ = box<QRadioButton>(frame2_, QStringLiteral("checkteam"), 4080, 1560, 255, 255);
    // As with the machine assignment, checking one seeding button unchecks the other two.
    auto* seeding = new QButtonGroup(frame2_);
    seeding->addButton(option2_);
    seeding->addButton(checkverein_);
    seeding->addButton(checkteam_);
    labelRef_[0] = label(frame2_, QStringLiteral("LabelRef1"), QStringLiteral("   Referee-Verwaltung    "), 4920, 1080, 2500);
    labelRef_[1] = label(frame2_, QStringLiteral("LabelRef2"), QStringLiteral("lfd. Runde"), 4920, 1320, 1150);
    labelRef_[2] = label(frame2_, QStringLiteral("LabelRef3"), QStringLiteral("alle Runden"), 6120, 1320, 1150);
    checkreferee_ = box<QCheckBox>(frame2_, QStringLiteral("checkreferee"), 5400, 1560, 255, 315);
    checkrefall_ = box<QCheckBox>(frame2_, QStringLiteral("checkrefall"), 6480, 1560, 255, 315);
    labelDV_[0] = label(frame2_, QStringLiteral("LabelDV(0)"), QStringLiteral("Direkter Vergleich für Tabelle nach Gleichstand"),
                        2640, 2040, 4800);
    labelDV_[1] = label(frame2_, QStringLiteral("LabelDV(1)"), QStringLiteral("Diff Punkte"), 3000, 2280, 1150);
    labelDV_[2] = label(frame2_, QStringLiteral("LabelDV(2)"), QStringLiteral("Diff Spiele"), 4200, 2280, 1150);
    labelDV_[3] = label(frame2_, QStringLiteral("LabelDV(3)"), QStringLiteral("gew. Spiele"), 5280, 2280, 1150);
    checkdifp_ = box<QCheckBox>(frame2_, QStringLiteral("checkdifp"), 3360, 2520, 255, 315);
    checkdifg_ = box<QCheckBox>(frame2_, QStringLiteral("checkdifg"), 4560, 2520, 255, 315);
    checkwong_ = box<QCheckBox>(frame2_, QStringLiteral("checkwong"), 5760, 2520, 255, 315);
    but_save1_ = button(frame2_, QStringLiteral("but_save1"), QStringLiteral("Speichern <Enter>"), 240, 3120, 1815);
    but_cancel1_ = button(frame2_, QStringLiteral("but_cancel1"), QStringLiteral("Abbrechen <Esc>"), 2160, 3120, 1815);

    // The sheets keep their fields on one line and Tab in reading order, and
    // know whether the user changed what they show.
    guard1_ = new SheetGuard(frame1_);
    guard2_ = new SheetGuard(frame2_);

    // The buttons that TranslateForm translates and eventFilter turns bold under the mouse. A
    // button missing here gets neither.
    buttons_ = {cmd_pokalan_, cmd_runde_, cmd_upd_, cmd_del_, cmd_ende_, but_save_, but_cancel_, but_save1_, but_cancel1_};

    // ---- events
    connect(grid_, &FlexGrid::cellClickedAt, this, [this](int, int) { gridClicked(); });
    // A click that also changes the row may run gridClicked twice. That does no harm, since it
    // only derives its state from the selected row.
    connect(grid_, &FlexGrid::rowChanged, this, [this](int) { gridClicked(); });
    connect(grid_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { changeClicked(); });
    connect(cmd_pokalan_, &QPushButton::clicked, this, &PokalaneWindow::newTournamentClicked);
    connect(cmd_runde_, &QPushButton::clicked, this, &PokalaneWindow::newRoundClicked);
    connect(cmd_upd_, &QPushButton::clicked, this, &PokalaneWindow::changeClicked);
    connect(cmd_del_, &QPushButton::clicked, this, &PokalaneWindow::deleteClicked);
    connect(cmd_ende_, &QPushButton::clicked, this, &QWidget::close);
    connect(but_save_, &QPushButton::clicked, this, &PokalaneWindow::saveTournamentClicked);
    connect(but_cancel_, &QPushButton::clicked, this, &PokalaneWindow::cancelTournamentClicked);
    connect(but_save1_, &QPushButton::clicked, this, &PokalaneWindow::saveRoundClicked);
    connect(but_cancel1_, &QPushButton::clicked, this, &PokalaneWindow::cancelRoundClicked);
    // toggled also comes when code checks a button, so colours follow while a sheet is being
    // filled. It does not come when the state stays the same, which is why the methods that open a
    // sheet call the highlight method themselves as well.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{checkaktiv_, checkzeitmgm_, option1_, checkspielg_,
                                                                      checkspielgr_, checktarvolin_})
        connect(b, &QAbstractButton::toggled, this, [this] { HighlightPokalanSheet(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{option2_, checkverein_, checkteam_, checkreferee_,
                                                                      checkrefall_, checkdifp_, checkdifg_, checkwong_})
        connect(b, &QAbstractButton::toggled, this, [this] { HighlightRoundSheet(); });
    // The methods that refill this combo block its signals; they must have HighlightRoundSheet
    // called afterwards.
    connect(vmodusstr_, &QComboBox::currentIndexChanged, this, [this] { HighlightRoundSheet(); });

    // The window sees every key first; the buttons react to the mouse.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // ---- load
    RecordToReselect = {};
    TranslateForm();
    FillGrid();
    // Hidden explicitly, since children that were never hidden would appear together with the
    // window.
    frame1_->hide();
    frame2_->hide();
    // The new size arrives as a resize event, and resizeEvent lays the list out again for it.
    setWindowState(Qt::WindowMaximized);
}

// ---------------------------------------------------------------- texts

void PokalaneWindow::TranslateForm()
{
    // The list palette.
    grid_->setFixedColors(kordavin::colorFromBgr(0x57AE), kordavin::colorFromBgr(0xFFFFFF));
    grid_->setBodyColors(kordavin::colorFromBgr(0x80FFFF), kordavin::colorFromBgr(0), palette().color(QPalette::Window), kordavin::colorFromBgr(0xC0C0C0));
    // These hold until FillGrid sets its own selection colours, which it does on each fill.
    grid_->setSelectionColors(kordavin::colorFromBgr(0x42A0FF), kordavin::colorFromBgr(0xFF));

    mod_language::TranslateForm(this);
    for (QPushButton* b : buttons_)
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(frame1_);
    mod_language::TranslateFrame(frame2_);
    for (QLabel* l : {checkaktivlbl_, option1lbl_, checkspielglbl_, checkspielgrlbl_, checkzeitmgmlbl_, option2lbl_,
                      vereinlbl_, teamlbl_, labelRef_[0], labelRef_[1], labelRef_[2]}) {
        // The three referee labels keep their own names as keys.
        mod_language::TranslateFormLabel(this, l);
    }
    // Without a configured mark the euro sign stands in, as in the designed labels.
    const QString mark = state().CurrencyMark.isEmpty() ? QStringLiteral("€") : state().CurrencyMark;
    lblcurr_[0]->setText(mark);
    lblcurr_[1]->setText(mark);
    for (int i = 0; i < 4; ++i)
        mod_language::TranslateLabelItem(this, labelDV_[i], i);
}

// ---------------------------------------------------------------- list

QString PokalaneWindow::cell(int row, int col) const { return row >= 1 ? grid_->TextMatrix(row, col) : QString(); }
// Callers take 0 or less as no record selected. cell() answers an empty text for such a row, so a
// result of this method can go straight into it.
int PokalaneWindow::selectedRow() const { return grid_->RowSel(); }

// The round part is 0 for a tournament's row. A round with 12 in column 0 and 40 in column 15
// gives {12, 40}, the row of its tournament {12, 0}. Row 0 has empty cells and gives {0, 0}, which
// FillGrid takes as nothing to select again.
setup::ListKey PokalaneWindow::keyOfRow(int row) const
{
    const qint32 p = cell(row, 0).toInt();
    return {p, p != 0 && cell(row, 1) == setup::kKindRound ? cell(row, 15).toInt() : 0};
}

// isHidden tells the sheet's own state. isVisible would also be false while the window itself is
// not on screen.
bool PokalaneWindow::tournamentSheetOpen() const { return !frame1_->isHidden(); }
bool PokalaneWindow::roundSheetOpen() const { return !frame2_->isHidden(); }

// Rebuilds the list and returns whether that worked. The refill collects its measurements in local
// variables, and the members that placeList and ReselectRow use change only after it has
// succeeded. On failure they still describe the list that stays on screen.
bool PokalaneWindow::FillGrid()
{
    // Taken before the data is cleared, as the scroll position is lost with the old rows.
    const int topRow = grid_->TopRow();
    int widthTwips = 0, allRowsTwips = 0, n = 0, RowToReselect = 0, RowToShow = 0;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid_->refill([&] {
        grid_->clearData();
        grid_->setCols(setup::kListColumns);
        QStringList headers;
        for (int c = 0; c < setup::kListColumns; ++c) {
            grid_->setColWidth(c, kColumns[c].width);
            grid_->setColAlignment(c, kColumns[c].align);
            headers << QString::fromUtf8(kColumns[c].header);
            widthTwips += kColumns[c].width;
        }
        grid_->setHeader(headers);
        mod_language::TranslateGridHeader(this, grid_);
        grid_->hide();

        // Only the keys of the rows are read now; the rows themselves as they
        // come into view.
        std::vector<setup::ListKey> keys = setup::pokalaneListKeys();
        n = int(keys.size());
        // Row 0 is the header, so 0 can stand for nothing to select, here and in RowToShow.
        RowToReselect = RecordToReselect.Pokalanid != 0 ? setup::pokalaneListRowOf(keys, RecordToReselect) : 0;
        // The window does not know the id of a tournament just created, so its row is looked up by
        // the name still standing in the sheet. A name that is not in the list leaves
        // RowToReselect as it was.
        if (NewPokalanPending) {
            if (const int row = setup::pokalaneListRowOf(keys, txtfld0_->text()))
                RowToReselect = row;
        }
        RowToShow = RecordToShow.Pokalanid != 0 ? setup::pokalaneListRowOf(keys, RecordToShow) : 0;
        // The keys are moved away here, so the look-ups above have to come first.
        grid_->setSource(std::make_unique<ListSource>(std::move(keys), palette().color(QPalette::Base)));

        // Every row at its height; how many the list shows follows from the
        // room the window has (placeList).
        Module1::FitGridRows(grid_, measure_, 11, -1, -1, true, true);
        // The height with each row in view, in twips and with the frame. placeList starts from it
        // and cuts it down when the window is too low.
        allRowsTwips = grid_->Height();

        grid_->setSelectionColors(kordavin::colorFromBgr(0xFFFF), kordavin::colorFromBgr(0xFF));
        grid_->setRowFontBold(0, true);
        // Puts the row on the header, so that no record counts as selected until ReselectRow
        // chooses one.
        grid_->setRow(0);
    });
    // What the fill was to select or show again holds for this fill alone.
    NewPokalanPending = false;
    RecordToReselect = {};
    RecordToShow = {};
    if (!filled)
        return false;

    RememberedTopRow = topRow;
    allRowsTwips_ = allRowsTwips;
    columnsTwips_ = widthTwips;
    // Needs the two measurements set just above, and places the list before it is shown again.
    placeList();
    grid_->show();

    if (n > 0) {
        if (RowToReselect >= 1)
            ReselectRow(qMin(RowToReselect, n));
        else
            grid_->setTopRow(qMin(RememberedTopRow, n));
        // A new round comes into view below its tournament, which stays the
        // selected row and in view where both fit.
        if (RowToShow >= 1) {
            // The second call has the last word: where the two rows do not fit together, the new
            // round scrolls out again and the selected tournament stays.
            showRow(RowToShow);
            showRow(selectedRow());
        }
    }
    // Derived again from the new list, since the fill may have ended on another row, or on none.
    vwkzind_ = cell(selectedRow(), 1);
    cmd_runde_->setEnabled(vwkzind_ == setup::kKindTournament);
    return true;
}

// Sizes list, buttons and sheets from the window's present size. It can run at any time after a
// successful fill, as often as needed. The grid keeps its heights in twips while the window counts
// in pixels, so the fitting is done in pixels and converted back at the end.
void PokalaneWindow::placeList()
{
    // The list takes the window's height down to a margin, less the room of
    // the sheet open below it: all its rows where they fit, else as many
    // whole rows as fit (a few at least) with a scroll bar.
    const int frame = 2 * grid_->frameWidth();
    const int margin = twipsToPx(kSheetGapTwips);
    int roomDown = height() - grid_->y() - margin;
    for (const QGroupBox* sheet : {frame1_, frame2_})
        if (!sheet->isHidden())
            roomDown -= margin + sheet->height();
    const int header = twipsToPx(grid_->RowHeight(0));
    const int allRows = twipsToPx(qMax(0, allRowsTwips_ - grid_->frameTwips()));
    // The test for data rows guards the branch below, which asks for the height of row 1.
    const bool scrolls = grid_->dataRows() > 0 && frame + allRows > roomDown;
    if (scrolls) {
        // At least 1, because the next line divides by it.
        const int row = qMax(1, twipsToPx(grid_->RowHeight(1)));
        // With 400 pixels of room, a frame of 2, a header of 20 and rows of 20, (400 - 2 - 20) /
        // 20 gives 18 whole rows. With only 60 pixels left beside an open sheet the division gives
        // 1, and the list still keeps its 3 rows and reaches past its room.
        const int rows = qMax(kFewestRows, (roomDown - frame - header) / row);
        grid_->setHeight(grid_->frameTwips() + pxToTwips(header + rows * row));
    } else {
        grid_->setHeight(allRowsTwips_);
    }
    // Always on or always off, never as needed: the width below reserves room for the bar by the
    // same flag, and the two must agree.
    grid_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int listTwips = columnsTwips_ + (scrolls ? 300 : 0);  // the columns and the scroll bar

    // The name column takes whatever the window has beyond the list's
    // designed width, less the buttons right of it and a margin as wide as
    // the gap before them; it never gets narrower than designed.
    const int gap = twipsToPx(300);
    const int roomAcross = width() - grid_->x() - frame - gap - cmd_pokalan_->width() - gap;
    // With room for 900 pixels and a list that needs 380, the name column gets 520 more. With room
    // for 300 it gets nothing and keeps its designed width.
    const int spare = qMax(0, roomAcross - twipsToPx(listTwips));
    // Added to the designed width and not to the present one; otherwise the column would grow
    // further with each resize.
    grid_->setColWidth(2, kColumns[2].width + pxToTwips(spare));
    grid_->setFixedWidth(twipsToPx(listTwips) + spare + frame);

    // Buttons right of the list, the sheets below the list and the buttons.
    const int left = grid_->x() + grid_->width() + gap;
    // Only the left edge follows the list; the buttons keep their designed heights.
    for (QPushButton* b : {cmd_pokalan_, cmd_runde_, cmd_upd_, cmd_del_, cmd_ende_})
        b->move(left, b->y());
    // Below whichever ends lower. A list of few rows ends above the last button, and a sheet
    // placed by the list alone would cover the buttons.
    const int top = qMax(grid_->y() + grid_->height() + margin, cmd_ende_->y() + cmd_ende_->height() + margin);
    frame1_->move(frame1_->x(), top);
    frame2_->move(frame2_->x(), top);
    title_->setGeometry(grid_->x(), title_->y(), grid_->width(), title_->height());
}

// Grid rows count the header as row 0 while the model starts at the first record: grid row 5 is
// model row 4. Column 2 is the name, a column that has a width to scroll to. Rows below 1 are
// ignored.
void PokalaneWindow::showRow(int row)
{
    if (row >= 1)
        grid_->scrollTo(grid_->model()->index(row - 1, 2));
}

// The width is known only after a fill has succeeded. Until then there is nothing measured to lay
// out.
void PokalaneWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    if (columnsTwips_ > 0)
        placeList();
}

// Brings the list back to its old scroll position and then selects the row. gridClicked is called
// directly, so that vwkzind_ and the button for a new round fit the row whether or not the grid
// reports a change.
void PokalaneWindow::ReselectRow(int row)
{
    grid_->setFocus();
    grid_->setTopRow(RememberedTopRow);
    grid_->setRow(row);
    gridClicked();
}

// Like ReselectRow, but leaves focus and scroll position alone.
void PokalaneWindow::selectRow(int row)
{
    grid_->setRow(row);
    gridClicked();
}

// Keeps vwkzind_ and the button for a new round in step with the selected row. While the
// tournament sheet is open the button is not switched on. While a round sheet is open it is, so a
// new round can be asked for over an open one; newRoundClicked has to reckon with that. A row of
// neither kind leaves the button as it was.
void PokalaneWindow::gridClicked()
{
    const QString kind = cell(selectedRow(), 1);
    vwkzind_ = kind;
    if (kind == setup::kKindTournament && frame1_->isHidden())
        cmd_runde_->setEnabled(true);
    else if (kind == setup::kKindRound)
        cmd_runde_->setEnabled(false);
}

// A new round needs a tournament to belong to, so that one button depends on the selected row
// after all have been switched on.
void PokalaneWindow::EnableListButtons()
{
    for (QPushButton* b : {cmd_pokalan_, cmd_runde_, cmd_upd_, cmd_del_, cmd_ende_})
        b->setEnabled(true);
    cmd_runde_->setEnabled(cell(selectedRow(), 1) == setup::kKindTournament);
}

// Also changes the keyboard: handleKey looks at these buttons, so with them off Enter no longer
// opens the selected record but saves the open sheet, and Ctrl-D and Ctrl-X do nothing. The grid
// itself stays usable.
void PokalaneWindow::DisableListButtons()
{
    for (QPushButton* b : {cmd_pokalan_, cmd_runde_, cmd_upd_, cmd_del_, cmd_ende_})
        b->setEnabled(false);
}

// ---------------------------------------------------------------- change and delete

void PokalaneWindow::changeClicked()
{
    // While a sheet is open its record stays its own: a double click on
    // the list does not take it over.
    if (tournamentSheetOpen() || roundSheetOpen())
        return;
    const int sel = selectedRow();
    if (sel <= 0) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    // The fill after a save comes back to this record.
    RecordToReselect = keyOfRow(sel);
    const QString kind = cell(sel, 1);
    vwkzind_ = kind;
    // Both sets of variables are filled, whichever kind the row is: vwkz_ and vwind_ serve the
    // tournament sheet, vwkz1_, vwind1_ and vwtind_ the round sheet, vwtind_ being the tournament
    // the round belongs to.
    vwkz_ = QStringLiteral("U");
    vwind_ = cell(sel, 0);
    vwkz1_ = QStringLiteral("U");
    vwind1_ = cell(sel, 15);
    vwtind_ = cell(sel, 0);
    txtfld0_->setText(cell(sel, 2));

    if (kind == setup::kKindTournament) {
        checkaktiv_->setChecked(setup::flagFromText(cell(sel, 16)));
        checktarvolin_->setChecked(setup::flagFromText(cell(sel, 28)));
        // No assignment comes first and a stored flag then takes its place, so one button is
        // always checked. If both flags are set, the later one wins and the sheet shows an
        // assignment for each round.
        option1_->setChecked(true);
        if (setup::flagFromText(cell(sel, 17)))
            checkspielg_->setChecked(true);
        if (setup::flagFromText(cell(sel, 25)))
            checkspielgr_->setChecked(true);
        checkspielgg_->setChecked(setup::flagFromText(cell(sel, 26)));
        // Has to follow the assignment buttons. Checking option1_ runs HighlightPokalanSheet,
        // which clears time management, so a value set earlier would be lost.
        checkzeitmgm_->setChecked(setup::flagFromText(cell(sel, 27)));
        HighlightPokalanSheet();
    } else {
        // The round and the schemes to choose from are read whole, or the
        // sheet does not open (the user hears why once): it never shows
        // what another round left in its fields.
        bool found = false;
        // Two outcomes are kept apart: reading() answers false when the database failed, while
        // found stays false when the read worked but the round is no longer there.
        if (!kdb::Db::reading([&] { found = fillRoundSheetForChange(vwind1_.toInt()); }))
            return;
        if (!found) {
            Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
            return;
        }
    }

    if (kind == setup::kKindTournament) {
        frame1_->show();
        DisableListButtons();
        txtfld0_->setFocus();
        // Selects up to 50 characters from the start, so typing replaces a name of that length or
        // less.
        txtfld0_->setSelection(0, 50);
        // Called after the fields have been filled, so that what the guard takes for the user's
        // changes starts from the record as shown.
        guard1_->opened();
    } else {
        // The mode was chosen with the combo's signals blocked, so the fields that depend on it
        // have to be shown or hidden here, before the sheet appears.
        HighlightRoundSheet();
        frame2_->show();
        DisableListButtons();
        txtfld1_[6]->setFocus();
        txtfld1_[6]->setSelection(0, 50);
        guard2_->opened();
    }
}

void PokalaneWindow::deleteClicked()
{
    const int sel = selectedRow();
    if (sel <= 0) {
        Prompt::message(this, QStringLiteral("Kein Datensatz ausgewählt"), PromptIcon::Warning, QStringLiteral(" "));
        return;
    }
    // The record itself will be gone, so the row above it is selected afterwards. For the first
    // row that is the header, whose key {0, 0} selects nothing.
    RecordToReselect = keyOfRow(sel - 1);
    vwkzind_ = cell(sel, 1);

    if (Prompt::question(this, state().texts.MsgDelete + QLatin1Char(' ') + cell(sel, 2))) {
        const qint32 p = cell(sel, 0).toInt();
        // The kind of the row decides between the two deletions; the tournament's id goes into
        // either.
        if (vwkzind_ == setup::kKindTournament)
            setup::deleteTournament(p);
        else
            setup::deleteRound(p, cell(sel, 14).toInt());
        frame1_->hide();
        EnableListButtons();
        FillGrid();
    }
    // Also after a No, since the question had taken the focus.
    grid_->setFocus();
}

// ---------------------------------------------------------------- tournament sheet

void PokalaneWindow::newTournamentClicked()
{
    // Has FillGrid look for the new tournament by its name once it is saved.
    NewPokalanPending = true;
    RecordToReselect = {};
    vwkzind_ = setup::kKindTournament;
    vwkz_ = QStringLiteral("A");
    // 0 stands for a tournament that has no id yet.
    vwind_ = QStringLiteral("0");
    txtfld0_->clear();
    checkaktiv_->setChecked(true);
    checktarvolin_->setChecked(false);
    option1_->setChecked(true);
    checkspielgg_->setChecked(false);
    checkzeitmgm_->setChecked(false);
    // Needed even though the buttons were just set: if each already had its new state, none of
    // them sent a signal.
    HighlightPokalanSheet();
    frame1_->show();
    DisableListButtons();
    txtfld0_->setFocus();
    guard1_->opened();
}

// Collects the sheet and leaves checking and writing to setup::saveTournament. Unless that reports
// success the sheet stays open with what was typed, and the list is not read again.
void PokalaneWindow::saveTournamentClicked()
{
    setup::TournamentSheet s;
    s.mode = vwkz_;
    s.Pokalanid = vwind_.toInt();
    s.name = txtfld0_->text();
    s.aktiv = checkaktiv_->isChecked();
    // 2 for an assignment in each round, 1 for the whole tournament, 0 for none.
    s.machines = checkspielgr_->isChecked() ? 2 : checkspielg_->isChecked() ? 1 : 0;
    s.zeitmgm = checkzeitmgm_->isChecked();
    const setup::SheetCheck check = setup::saveTournament(s);
    // A failure that names a field marks it and moves the focus there; one with a message alone
    // shows just the message. With neither, nothing more is shown here and the sheet simply stays
    // open.
    if (!check.ok) {
        if (!check.control.isEmpty())
            markField(control(check.control), check.message);
        else if (!check.message.isEmpty())
            Prompt::message(this, check.message, PromptIcon::Warning);
        return;
    }
    frame1_->hide();
    EnableListButtons();
    FillGrid();
    grid_->setFocus();
}

// The fields keep what was typed; the methods that open the sheet fill it afresh.
void PokalaneWindow::cancelTournamentClicked()
{
    frame1_->hide();
    EnableListButtons();
    grid_->setFocus();
}

// Colours the labels of the checked options red, and keeps time management off while no machines
// are assigned. Clearing that box sends toggled, which runs this method once more from inside
// itself. The inner run finds the box already clear and ends there, and the outer one then repeats
// the same colours.
void PokalaneWindow::HighlightPokalanSheet()
{
    for (QLabel* l : {checkaktivlbl_, checkzeitmgmlbl_, option1lbl_, checkspielglbl_, checkspielgrlbl_, checktarvolinlbl_})
        setColor(l, kBlack);
    checkzeitmgm_->setEnabled(true);
    if (option1_->isChecked()) {
        // Time management needs a machine assignment.
        checkzeitmgm_->setChecked(false);
        checkzeitmgm_->setEnabled(false);
    }
    if (checkaktiv_->isChecked())
        setColor(checkaktivlbl_, kRed);
    if (checkzeitmgm_->isChecked())
        setColor(checkzeitmgmlbl_, kRed);
    if (option1_->isChecked())
        setColor(option1lbl_, kRed);
    if (checkspielg_->isChecked())
        setColor(checkspielglbl_, kRed);
    if (checkspielgr_->isChecked())
        setColor(checkspielgrlbl_, kRed);
    if (checktarvolin_->isChecked())
        setColor(checktarvolinlbl_, kRed);
}

// ---------------------------------------------------------------- round sheet

QString PokalaneWindow::selectedModeCode() const
{
    // Without a selection the code is empty. It then matches no mode, and HighlightRoundSheet
    // hides both groups of options that depend on one.
    const int i = vmodusstr_->currentIndex();
    return i < 0 ? QString() : vmodusstr_->itemData(i).toString();
}

// Reads ShownSchemeId and ShownSchemeName, so a caller that shows another round has to set them
// first. A new round does not set them and is offered the list with the scheme of the round shown
// last. If the list comes back empty the combo has no selection, and saveRoundClicked sends "0" as
// the scheme.
void PokalaneWindow::FillSchemeCombo()
{
    rlstr_->clear();
    for (const setup::ComboItem& it : setup::schemeComboItems(ShownSchemeId, ShownSchemeName))
        rlstr_->addItem(it.text, it.code);
    rlstr_->setCurrentIndex(0);
}

void PokalaneWindow::newRoundClicked()
{
    const int sel = selectedRow();
    vwkzind_ = cell(sel, 1);
    if (vwkzind_ != setup::kKindTournament) {
        cmd_runde_->setEnabled(false);
        return;
    }
    // The list stays usable while the round sheet is open: a round the user
    // changed there is not replaced without asking. Once it is saved the list
    // shows it, and the new round starts from there.
    if (!guard2_->mayReplace(this, [this] { saveRoundClicked(); }))
        return;
    RecordToReselect = keyOfRow(sel);
    vwkz1_ = QStringLiteral("A");
    vwind1_ = QStringLiteral("0");
    vwtind_ = cell(sel, 0);
    txtfld1_[0]->clear();

    // The schemes to choose from are read whole, or the sheet does not open.
    const bool read = kdb::Db::reading([this] {
        const setup::ModeCombo modes = setup::modeComboItems(std::nullopt);
        // Clearing and refilling would otherwise run HighlightRoundSheet for modes that are chosen
        // only in passing.
        const QSignalBlocker block(vmodusstr_);
        vmodusstr_->clear();
        for (const setup::ComboItem& it : modes.items)
            vmodusstr_->addItem(it.text, it.code);
        vmodusstr_->setCurrentIndex(modes.selected);
        FillSchemeCombo();
    });
    if (!read) {
        // A round sheet open before (given up) holds what was read in part.
        if (frame2_->isVisible())
            cancelRoundClicked();
        return;
    }

    for (QCheckBox* c : {checkdifp_, checkdifg_, checkwong_, checkreferee_, checkrefall_})
        c->setChecked(false);
    option2_->setChecked(true);
    // Makes up for the blocked signals and brings the sheet into line with the mode now selected.
    HighlightRoundSheet();
    frame2_->show();
    DisableListButtons();
    // The number fields keep what they hold; typing replaces it.
    for (QLineEdit* f : txtfld1_)
        f->selectAll();
    txtfld1_[6]->setFocus();
    guard2_->opened();
}

// Fills the round sheet from the database and returns false when there is no such round.
// changeClicked runs it inside Db::reading, which tells a failed read from a missing round. The
// round is looked up before any field is touched, so a missing one leaves the sheet as it was.
bool PokalaneWindow::fillRoundSheetForChange(qint32 roundId)
{
    const auto r = setup::loadRound(roundId);
    if (!r)
        return false;
    txtfld1_[0]->setText(r->Rundenbezeichnung);
    txtfld1_[1]->setText(QString::number(r->Gruppen));
    txtfld1_[2]->setText(QString::number(r->Spieler));
    txtfld1_[3]->setText(QString::number(r->weiter));
    txtfld1_[4]->setText(QString::number(r->Gewinnspiele));
    txtfld1_[5]->setText(QString::number(r->Gewinnsaetze));
    txtfld1_[6]->setText(QString::number(r->Rundenid));
    txtfld1_[8]->setText(QString::number(r->ewspiele));
    txtfld1_[7]->setText(formatDecimal(r->ewbetrag));
    txtfld1_[9]->setText(formatDecimal(r->startgeld));

    // Vorgabe is the fallback that a stored flag replaces. With both flags set the team wins, the
    // same precedence saveRoundClicked uses.
    option2_->setChecked(true);
    if (r->SetzVerein)
        checkverein_->setChecked(true);
    if (r->SetzTeam)
        checkteam_->setChecked(true);
    checkdifp_->setChecked(r->dvdifp);
    checkdifg_->setChecked(r->dvdifg);
    checkwong_->setChecked(r->dvwong);
    checkreferee_->setChecked(r->referee);
    checkrefall_->setChecked(r->refall);

    const setup::ModeCombo modes = setup::modeComboItems(r->Modus);
    {
        const QSignalBlocker block(vmodusstr_);
        vmodusstr_->clear();
        for (const setup::ComboItem& it : modes.items)
            vmodusstr_->addItem(it.text, it.code);
        vmodusstr_->setCurrentIndex(modes.selected);
    }

    // Set before FillSchemeCombo, which builds its list from them.
    ShownSchemeId = QString::number(r->rlschemaid);
    ShownSchemeName = r->rlschemabez;
    FillSchemeCombo();
    return true;
}

// Passes the sheet to setup::saveRound and takes back what that call left in s, the fields and the
// scheme, before it looks at the result. The sheet thus shows those values even when the save was
// refused. A new round is then scrolled into view while its tournament stays selected; a changed
// one is selected again itself.
void PokalaneWindow::saveRoundClicked()
{
    setup::RoundSheet s;
    s.mode = vwkz1_;
    s.id = vwind1_.toInt();
    s.Pokalanid = vwtind_.toInt();
    for (int i = 0; i < 10; ++i)
        s.fields[i] = txtfld1_[i]->text();
    s.modeCode = selectedModeCode();
    s.schemeId = rlstr_->currentIndex() >= 0 ? rlstr_->currentData().toString() : QStringLiteral("0");
    s.schemeName = rlstr_->currentText();
    // 2 for seeding by team, 1 by club, 0 for neither.
    s.seeding = checkteam_->isChecked() ? 2 : checkverein_->isChecked() ? 1 : 0;
    s.referee = checkreferee_->isChecked();
    s.refall = checkrefall_->isChecked();
    s.dvdifp = checkdifp_->isChecked();
    s.dvdifg = checkdifg_->isChecked();
    s.dvwong = checkwong_->isChecked();

    const setup::SheetCheck check = setup::saveRound(s);
    // The name, index 0, is not written back. Fields that did not change are skipped, since
    // setText would move the cursor and drop the selection.
    for (int i = 1; i <= 9; ++i) {
        if (txtfld1_[i]->text() != s.fields[i])
            txtfld1_[i]->setText(s.fields[i]);
    }
    // Later fills of the scheme combo then start from this scheme and not from the one the round
    // had when it was opened.
    if (s.schemeTaken) {
        ShownSchemeId = s.schemeId;
        ShownSchemeName = s.schemeName;
    }
    // The round number, field 6, also gets part of its text selected, so it can be typed over at
    // once.
    if (!check.ok) {
        if (!check.control.isEmpty())
            markField(control(check.control), check.message, check.control == setup::roundFieldControl(6));
        else if (!check.message.isEmpty())
            Prompt::message(this, check.message, PromptIcon::Warning);
        return;
    }
    // The id is read from s after the save, as it went in as 0 for a new round.
    if (vwkz1_ == QLatin1String("A"))
        RecordToShow = {s.Pokalanid, s.id};
    frame2_->hide();
    EnableListButtons();
    FillGrid();
    grid_->setFocus();
}

void PokalaneWindow::cancelRoundClicked()
{
    frame2_->hide();
    EnableListButtons();
    grid_->setFocus();
}

// Brings the round sheet into line with its buttons and mode: red labels for what is checked, and
// the options that suit the mode. Clearing checkrefall_ may run this method again from inside
// itself, which ends at once because the box is then already clear.
void PokalaneWindow::HighlightRoundSheet()
{
    for (QLabel* l : {option2lbl_, vereinlbl_, teamlbl_, labelRef_[1], labelRef_[2], labelDV_[1], labelDV_[2], labelDV_[3]})
        setColor(l, kBlack);
    checkrefall_->setEnabled(true);
    if (!checkreferee_->isChecked()) {
        // Referees from all rounds need referee management for the round.
        checkrefall_->setChecked(false);
        checkrefall_->setEnabled(false);
    }
    const std::pair<QAbstractButton*, QLabel*> marks[] = {
        {option2_, option2lbl_},         {checkverein_, vereinlbl_},     {checkteam_, teamlbl_},
        {checkreferee_, labelRef_[1]},   {checkrefall_, labelRef_[2]},   {checkdifp_, labelDV_[1]},
        {checkdifg_, labelDV_[2]},       {checkwong_, labelDV_[3]},
    };
    for (const auto& [b, l] : marks) {
        if (b->isChecked())
            setColor(l, kRed);
    }
    const QString mode = selectedModeCode();
    // The direct comparison after a tie is offered for "RR", the referee options for "KO" and
    // "DKO", and any other mode shows neither. Boxes that are hidden keep their state, and
    // saveRoundClicked still reads it.
    const bool rr = mode == QLatin1String("RR");
    const bool ko = mode == QLatin1String("KO") || mode == QLatin1String("DKO");
    for (QLabel* l : labelDV_)
        l->setVisible(rr);
    for (QCheckBox* c : {checkdifp_, checkdifg_, checkwong_})
        c->setVisible(rr);
    for (QLabel* l : labelRef_)
        l->setVisible(ko);
    for (QCheckBox* c : {checkreferee_, checkrefall_})
        c->setVisible(ko);
}

// ---------------------------------------------------------------- marks, keys, hover

QWidget* PokalaneWindow::control(const QString& name) const { return findChild<QWidget*>(name); }

void PokalaneWindow::setMarkColour(QWidget* w, const std::optional<QColor>& c)
{
    // The back colour goes through the palette: a style sheet set or cleared
    // here would replace the widget's style, and a combo box whose popup is
    // opening (which moves the focus away) would go on with the style freed.
    if (!c) {
        // A default palette takes the widget's own colours away again, so it follows its parent as
        // before.
        w->setPalette(QPalette());
        return;
    }
    QPalette p = w->palette();
    // Base is the ground of a line edit, Button that of a combo box; setting both lets one method
    // mark either.
    p.setColor(QPalette::Base, *c);
    p.setColor(QPalette::Button, *c);
    w->setPalette(p);
}

// The colour is set before the message, so the field is already marked while the user reads, and
// the focus moves there once the box is closed. Without a widget of the reported name w is null
// and only the message appears.
void PokalaneWindow::markField(QWidget* w, const QString& message, bool selectTen)
{
    if (w)
        setMarkColour(w, kordavin::colorFromBgr(state().FieldColorError));
    Prompt::message(this, message, PromptIcon::Warning);
    // Selects up to ten characters from the cursor on. The plain setFocus below brings neither the
    // Tab nor the mouse reason, so eventFilter does not replace this with a selection of the whole
    // text.
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && selectTen)
        edit->setSelection(edit->cursorPosition(), 10);
    if (w)
        w->setFocus();
}

// Returns true when the key was used, and eventFilter then keeps it from the focused widget. On an
// open sheet Enter therefore saves even when the focus is on its cancel button.
bool PokalaneWindow::handleKey(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool esc = e->key() == Qt::Key_Escape;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // The list buttons are enabled while no sheet is open. Returning at once matters:
    // changeClicked may just have opened a sheet, and going on would have the same Enter save it.
    if (enter && cmd_upd_->isEnabled()) {
        changeClicked();
        return true;
    }
    if (ctrl && e->key() == Qt::Key_D && cmd_del_->isEnabled()) {
        deleteClicked();
        return true;
    }
    if (ctrl && e->key() == Qt::Key_X && cmd_ende_->isEnabled()) {
        close();
        return true;
    }
    // Esc cancels a sheet; typed changes go only once the user said so.
    bool handled = false;
    if (enter && tournamentSheetOpen()) {
        saveTournamentClicked();
        handled = true;
    } else if (esc && tournamentSheetOpen()) {
        guard1_->escape(this, [this] { saveTournamentClicked(); }, [this] { cancelTournamentClicked(); });
        handled = true;
    }
    if (enter && roundSheetOpen()) {
        saveRoundClicked();
        handled = true;
    } else if (esc && roundSheetOpen()) {
        guard2_->escape(this, [this] { saveRoundClicked(); }, [this] { cancelRoundClicked(); });
        handled = true;
    }
    return handled;
}

// Asks for one sheet after the other. A refusal at the tournament sheet ends it, and the round
// sheet is not asked about.
bool PokalaneWindow::mayClose()
{
    return guard1_->mayLeave(this, [this] { saveTournamentClicked(); }) &&
           guard2_->mayLeave(this, [this] { saveRoundClicked(); });
}

// Gets keys pressed on the window itself and those a child let pass. A key that eventFilter
// already offered to handleKey without success is tried once more here and then goes to the base
// class.
void PokalaneWindow::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        KWindow::keyPressEvent(e);
}

bool PokalaneWindow::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (handleKey(static_cast<QKeyEvent*>(e)))
            return true;
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A sheet that opens takes its room below the list, which keeps its
        // selected row in view; a sheet that closes gives the room back.
        if ((watched == frame1_ || watched == frame2_) && columnsTwips_ > 0) {
            // By the time these events arrive isHidden already has its new value, so placeList
            // counts the sheet that opens and leaves out the one that closes.
            placeList();
            if (e->type() == QEvent::Show)
                showRow(selectedRow());
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (auto* b = qobject_cast<QPushButton*>(watched); b && buttons_.contains(b)) {
            QFont f = b->font();
            f.setBold(e->type() == QEvent::Enter);
            b->setFont(f);
        }
        break;
    case QEvent::FocusIn:
        // A field entered by Tab or by a click has its text selected, so
        // that typing replaces it. The click places the cursor after the
        // focus has come: the selection follows once it has.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // The delayed selection is tied to the field, so it is dropped if the field is
            // destroyed before the timer fires. Other reasons, such as a setFocus from code, leave
            // the selection alone.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)
                edit->selectAll();
            else if (why == Qt::MouseFocusReason)
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
        break;
    case QEvent::FocusOut:
        // A message box about the field takes the window's focus, and a combo
        // box's own list takes it while open: the mark stays. Otherwise a
        // field turns white again when the focus leaves it.
        if (const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            break;
        // The tournament's name, the mode and the round's fields take back their normal colour
        // here; it is cleared whether or not the field was marked.
        if (watched == txtfld0_ || watched == vmodusstr_ ||
            std::find(std::begin(txtfld1_), std::end(txtfld1_), watched) != std::end(txtfld1_)) {
            setMarkColour(static_cast<QWidget*>(watched), std::nullopt);
            if (watched == vmodusstr_)
                HighlightRoundSheet();
        }
        break;
    default:
        break;
    }
    // Events not used above take their normal way, including those that were only watched to lay
    // out, embolden or select.
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin

#include "moc_frm_pokalane.cpp"
