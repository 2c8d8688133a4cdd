#include "groups/frm_rreingabe.h"

#include "foundation/fitcolumns.h"
#include "foundation/mod_language.h"
#include "foundation/result_box.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "groups/group_window.h"
#include "knockout/ko_layout.h"
#include "masterdata/master_data_form.h"
#include "registration/list_support.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

namespace kordavin::groups {

namespace {

constexpr int kRowTop = 1080;
constexpr int kRowHeight = 345;
constexpr int kNameWidth = 2415;
constexpr int kRowsPerColumn = 15;
// Wide enough for the German captions in bold, as hovering shows them.
constexpr int kKeyButtonWidth = 2300;
// The window's margins left and right of what it shows (twips).
constexpr int kLeftMargin = 480;
constexpr int kRightMargin = 240;
// Below what it shows (twips).
constexpr int kBottomMargin = 120;
// The standings' designed name column (twips).
constexpr int kTableNameWidth = 2600;
// The placing change's frame as designed (twips): no narrower.
constexpr int kFrameWidth = 3975;
// Narrower than this a name field shows nothing a reader could use (pixels).
constexpr int kLeastNamePx = 24;

// A name field of an entry row: the name on the entry rows' pale ground,
// framed, shortened by its parts where its field is too narrow.
knockout::BoxField* nameField(QWidget* parent, const QString& name, const QString& surname, const QString& given)
{
    auto* f = new knockout::BoxField(name, parent);
    f->resize(twipsToPx(kNameWidth), twipsToPx(kRowHeight));
    f->setBack(QColor(0xFF, 0xFF, 0xE1));
    f->setPlayerName({QString(), surname, given, QString()});
    return f;
}

}  // namespace

frmRREingabe::frmRREingabe(QWidget* parent) : KWindow(QStringLiteral("frmRREingabe"), parent)
{
    setWindowTitle(QStringLiteral("Eingabe Gruppenergebnisse"));
    stepLook(this, 13000, 10000);
    group_ = DeskGroup::fromDesk();
    // Everything the window shows stands on one page, which scrolls where
    // the window is too low for it; the result fields keep the focus.
    scroll_ = groupsScrollArea(this, &page_, false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hover_ = new HoverBold(this);
    hover_->addResetArea(page_);
    digits_ = qBound(1, state().ResultDigits, 3);
    const int boxWidth = 110 * digits_ + 145;

    header_ = flowHeader(page_, QStringLiteral("ml_label(0)"), 480, 360, 11000);
    cmdSave_ = keyButton(page_, QStringLiteral("cmd_save"), QStringLiteral("but_save"), QStringLiteral("speichern <Enter>"),
                         480 + kNameWidth + 2 * boxWidth + kNameWidth + 200, kRowTop, kKeyButtonWidth);
    cmdEnde_ = keyButton(page_, QStringLiteral("cmd_ende"), QStringLiteral("but_cancel"), QStringLiteral("beenden <Esc>"),
                         480 + kNameWidth + 2 * boxWidth + kNameWidth + 200, 1560, kKeyButtonWidth);
    heading_ = registration::label(page_, QStringLiteral("ml_label(1)"), QStringLiteral("Tabelle"), 1800, 1920, 3000, 375);
    heading_->setAlignment(Qt::AlignCenter);
    QFont hf = heading_->font();
    hf.setUnderline(true);
    hf.setBold(true);
    hf.setPointSizeF(11);
    heading_->setFont(hf);
    grid_ = new FlexGrid(page_);
    grid_->setGeometry(twipsRect(480, 2400, 3495, 2535));
    ListPalette::apply(grid_);
    cmdUpd_ = keyButton(page_, QStringLiteral("cmd_upd"), QStringLiteral("but_tabelle"),
                        QStringLiteral("Platzierung Ändern "), 6120, 2400, kKeyButtonWidth);
    labeldv_ = registration::label(page_, QStringLiteral("labeldv"), QStringLiteral("* direkter Vergleich"), 480, 5400, 3000);
    labeles_ = registration::label(page_, QStringLiteral("labeles"), QStringLiteral("** Entscheidung erforderlich"), 480,
                                   5760, 3000);
    measure_ = measuringLabel(page_);
    nameFont_ = font();

    frame7_ = new QGroupBox(QStringLiteral("Änderung Platzierung"), page_);
    frame7_->setObjectName(QStringLiteral("Frame7"));
    frame7_->setGeometry(twipsRect(5280, 3000, kFrameWidth, 1995));
    frame7_->setAutoFillBackground(true);
    // The player's name, by the name rule where the frame is too narrow.
    label3_ = new knockout::BoxField(QStringLiteral("Label3"), frame7_);
    label3_->setGeometry(twipsRect(120, 360, kFrameWidth - 240, 375));
    label3_->setBack(QColor());
    label3_->setFramed(false);
    registration::label(frame7_, QStringLiteral("ml_label(2)"), QStringLiteral("Platzierung"), 120, 720,
                                           1335);
    platz_ = new QLineEdit(frame7_);
    platz_->setObjectName(QStringLiteral("platz"));
    platz_->setGeometry(twipsRect(420, 990, 435, 315));
    platz_->setMaxLength(2);
    platz_->setAlignment(Qt::AlignCenter);
    save2_ = registration::button(frame7_, QStringLiteral("but_save2"), QStringLiteral("Speichern <Enter>"), 120, 1500,
                                  1815, 375);
    cancel2_ = registration::button(frame7_, QStringLiteral("but_cancel2"), QStringLiteral("Abbrechen <Esc>"), 2040, 1500,
                                    1815, 375);
    for (QPushButton* b : {cmdUpd_, save2_, cancel2_})
        hover_->addButton(b);
    hover_->addResetArea(frame7_);
    frame7_->hide();

    // ---- load
    applyDeskPlacement(this, true);
    round_ = readRoundSettings(group_.round);
    rules_.points = readPointRules();
    rules_.dvdifp = round_.dvdifp;
    rules_.dvdifg = round_.dvdifg;
    rules_.dvwong = round_.dvwong;
    mod_language::TranslateForm(this);
    for (QPushButton* b : {save2_, cancel2_})
        b->setText(mod_language::text(b->objectName(), b->text()));
    mod_language::TranslateFormLabel(this, labeldv_);
    mod_language::TranslateFormLabel(this, labeles_);
    frame7_->setTitle(mod_language::text(QStringLiteral("Frame7"), frame7_->title()));
    registration::boldFrameTitle(frame7_);
    header_->setText(state().desk.DeskCaption);
    heading_->hide();
    grid_->hide();
    cmdUpd_->hide();
    labeldv_->hide();
    labeles_->hide();

    matches_ = readMatches(group_.round, group_.gruppe);
    for (int i = 0; i < matches_.size(); ++i) {
        const Match& m = matches_[i];
        EntryRow r;
        r.sname1 = nameField(page_, QStringLiteral("sname1(%1)").arg(i + 1), m.nachname1, m.vorname1);
        // Typing into a box replaces its entry, whether it was clicked or
        // reached by Tab.
        r.games1 = new ResultBox(page_);
        r.games2 = new ResultBox(page_);
        r.sname2 = nameField(page_, QStringLiteral("sname2(%1)").arg(i + 1), m.nachname2, m.vorname2);
        int n = 1;
        for (QLineEdit* box : {r.games1, r.games2}) {
            box->setObjectName(QStringLiteral("games%1(%2)").arg(n++).arg(i + 1));
            box->resize(twipsToPx(boxWidth), twipsToPx(kRowHeight));
            box->setMaxLength(digits_);
            box->setAlignment(Qt::AlignCenter);
            connect(box, &QLineEdit::textEdited, box, [box] { box->setStyleSheet(QStringLiteral("color: #0000C0;")); });
        }
        rows_.append(r);
        const QString t1 = QString::number(m.games1), t2 = QString::number(m.games2);
        if (fits_ && (t1.size() > digits_ || t2.size() > digits_)) {
            fits_ = false;
            registration::warn(this, mod_language::text(QStringLiteral("msgboxergebnisfeld"),
                                                        QStringLiteral("Ein gespeichertes Ergebnis hat mehr Stellen als "
                                                                       "die Ergebnisfelder.")));
        }
        r.games1->setText(padResult(m.games1, digits_));
        r.games2->setText(padResult(m.games2, digits_));
        saved_.append({m.games1, m.games2});
    }
    layOut();
    if (!fits_) {
        for (const EntryRow& r : rows_)
            for (QWidget* w : std::initializer_list<QWidget*>{r.sname1, r.games1, r.games2, r.sname2})
                w->hide();
        cmdSave_->setEnabled(false);
        cmdUpd_->hide();
    } else {
        FillTableGrid();
    }
    if (!rows_.isEmpty() && fits_)
        rows_.first().games1->setFocus();

    connect(cmdSave_, &QPushButton::clicked, this, &frmRREingabe::SaveResults);
    connect(cmdEnde_, &QPushButton::clicked, this, &frmRREingabe::CloseWindow);
    connect(cmdUpd_, &QPushButton::clicked, this, &frmRREingabe::OpenPlacingChange);
    connect(grid_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { OpenPlacingChange(); });
    connect(save2_, &QPushButton::clicked, this, &frmRREingabe::SavePlacing);
    connect(cancel2_, &QPushButton::clicked, this, &frmRREingabe::CancelPlacing);
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return keys(code); });
    // The field that gets the keys comes into view, however it gets them:
    // by Tab, by a click, or from the window after a refused save.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && page_->isAncestorOf(now)) {
            bringIntoView(now);
            lastFocus_ = now;
        }
    });
    // Beside the desk it takes its place anew when the main window's area
    // changes, and lays itself out there.
    followDeskArea(this);
}

QVector<knockout::BoxField*> frmRREingabe::nameFields() const
{
    QVector<knockout::BoxField*> fields;
    for (const EntryRow& r : rows_)
        fields << r.sname1 << r.sname2;
    return fields;
}

void frmRREingabe::bringIntoView(QWidget* part, int margin)
{
    // The whole of it: a line edit would have the scroll area bring only its
    // cursor into view, leaving the field cut at the view's edge.
    const QRect r(part->mapTo(page_, QPoint()), part->size());
    scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margin, r.height() / 2 + margin);
}

void frmRREingabe::focusInEvent(QFocusEvent* e)
{
    KWindow::focusInEvent(e);
    // The window given the keys (opened from the desk, brought to the front)
    // hands them to the field that had them last, the first result field at
    // the start: typing and the page keys go on there.
    for (QWidget* to : {lastFocus_.data(), rows_.isEmpty() ? nullptr : static_cast<QWidget*>(rows_.first().games1)})
        if (to && to->isEnabled() && to->isVisibleTo(this)) {
            to->setFocus(e->reason());
            return;
        }
}

void frmRREingabe::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOut();
}

void frmRREingabe::layOut()
{
    // On the window's whole width, where everything fits its height; else
    // the page scrolls and is laid out again on the width beside the scroll
    // bar (narrower, it only grows taller), with the margin under it.
    scroll_->setGeometry(rect());
    const QSize view = scroll_->size();
    int width = view.width();
    layOutRows(width);
    int bottom = layOutTable(width, view.height());
    if (bottom <= view.height()) {
        page_->resize(view);
        return;
    }
    width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_->verticalScrollBar());
    layOutRows(width);
    bottom = layOutTable(width, view.height());
    page_->resize(width, qMax(bottom + twipsToPx(kBottomMargin), view.height()));
}

void frmRREingabe::layOutRows(int width)
{
    const int boxWidth = twipsToPx(110 * digits_ + 145);
    const int left0 = twipsToPx(kLeftMargin);
    const int columnGap = twipsToPx(300);
    // The names take what their widest needs whole in the designed type
    // (never less than designed), as far as the width allows: the window
    // less its margins, the result boxes, the gap between two columns and,
    // beside a single column, the buttons.
    const QVector<knockout::BoxField*> fields = nameFields();
    const QFontMetrics designed(nameFont_);
    int need = twipsToPx(kNameWidth);
    for (knockout::BoxField* f : fields)
        need = qMax(need, designed.horizontalAdvance(f->text()) + f->width() - f->textWidth());
    const auto nameWidth = [&](int columns, bool buttonsBeside) {
        const int beside = buttonsBeside ? twipsToPx(200) + cmdSave_->width() : 0;
        const int room = (width - left0 - twipsToPx(kRightMargin) - beside - (columns - 1) * columnGap) / columns;
        return qMax(kLeastNamePx, qMin(need, (room - 2 * boxWidth) / 2));
    };
    // The narrowest a name field may be: its name as surname and initials
    // in the smallest readable type.
    QFont smallest = nameFont_;
    smallest.setPointSizeF(knockout::LayoutScale::readableAt(logicalDpiY()));
    const QFontMetrics narrow(smallest);
    int least = 0;
    for (knockout::BoxField* f : fields)
        least = qMax(least, narrow.horizontalAdvance(narrowestForm(f->playerName())) + f->width() - f->textWidth());
    // More rows than a column holds open a second column where that leaves
    // every name at least that; else they stand in one column, which the
    // page scrolls.
    twoColumns_ = rows_.size() > kRowsPerColumn && nameWidth(2, false) >= least;
    const int columns = twoColumns_ ? 2 : 1;
    const int perColumn = twoColumns_ ? kRowsPerColumn : qMax(1, int(rows_.size()));
    // Two columns put the buttons above the rows, under the heading; so does
    // one column where beside the buttons a name would be cut even as
    // surname and initials in the smallest readable type.
    bool above = twoColumns_;
    int nameW = nameWidth(columns, !above);
    if (!above && nameW < least && nameWidth(1, false) > nameW) {
        above = true;
        nameW = nameWidth(1, false);
    }
    const int columnW = 2 * nameW + 2 * boxWidth + columnGap;
    const int rowH = twipsToPx(kRowHeight);
    QWidget* lastTab = nullptr;
    const int rowTop = twipsToPx(above ? kRowTop + 420 : kRowTop);
    int lastTop = rowTop;
    for (int i = 0; i < rows_.size(); ++i) {
        const EntryRow& r = rows_[i];
        const int x = left0 + (i / perColumn) * columnW;
        const int y = rowTop + (i % perColumn) * rowH;
        r.sname1->setGeometry(x, y, nameW, rowH);
        r.games1->move(x + nameW, y);
        r.games2->move(x + nameW + boxWidth, y);
        r.sname2->setGeometry(x + nameW + 2 * boxWidth, y, nameW, rowH);
        if (i < perColumn)
            lastTop = y;
        for (QLineEdit* box : {r.games1, r.games2}) {
            if (lastTab)
                setTabOrder(lastTab, box);
            lastTab = box;
        }
    }
    // The names by the rule, all in one type: the designed one where each
    // shows whole or shortened, else the largest smaller one down to the
    // readable minimum where each does (7 points as the screen's whole
    // pixels really give them); below that they are cut.
    if (!fields.isEmpty() && nameFont_.pointSizeF() > 0) {
        QVector<ColumnName> names;
        for (knockout::BoxField* f : fields)
            names.append(f->columnName());
        QFont type = nameFont_;
        type.setPointSizeF(columnPoints(names, nameFont_, knockout::LayoutScale::readableAt(logicalDpiY())));
        for (knockout::BoxField* f : fields)
            if (f->font() != type)
                f->setFont(type);
        knockout::tellFieldNamesApart(fields);
    }
    if (rows_.size() > 1) {
        heading_->move(heading_->x(), lastTop + twipsToPx(700));
        grid_->move(grid_->x(), heading_->y() + heading_->height() + twipsToPx(150));
    }
    const int rowRight = left0 + 2 * nameW + 2 * boxWidth;
    if (above) {
        cmdSave_->move(left0, rowTop - cmdSave_->height() - twipsToPx(150));
        cmdEnde_->move(cmdSave_->x() + cmdSave_->width() + twipsToPx(150), cmdSave_->y());
    } else {
        cmdSave_->move(rowRight + twipsToPx(200), twipsToPx(kRowTop));
        cmdEnde_->move(cmdSave_->x(), twipsToPx(1560));
    }
}

int frmRREingabe::layOutTable(int width, int height)
{
    // Right of the standings stand, 200 twips from the table, the placing
    // button with the legends shown under it and, while it is open, the
    // placing change over them; a hidden part takes no room. Where they
    // leave the names less than their narrowest form by the name rule
    // (surname and initials), they stand under the table, which then has the
    // window's width. The name column is as wide as its widest name (never
    // less than designed), as far as that room allows.
    const int gap = twipsToPx(200);
    const int right = width - twipsToPx(kRightMargin);
    bool under = false;
    if (grid_->Cols() > 1) {
        const int frame = 2 * grid_->frameWidth();
        const bool bar = grid_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        const int others = columnSumTwips(grid_) - grid_->ColWidth(1) + (bar ? 300 : 0);
        int side = cmdUpd_->width();
        for (const QWidget* part : std::initializer_list<const QWidget*>{labeldv_, labeles_, frame7_})
            if (!part->isHidden())
                side = std::max(side, part == frame7_ ? twipsToPx(kFrameWidth) : part->sizeHint().width());
        const int across = pxToTwips(right - grid_->x() - frame) - others;
        const int beside = across - pxToTwips(gap + side);
        const int whole = qMax(kTableNameWidth, tableNameTwips_);
        under = beside < qMin(whole, tableLeastTwips_) && across > beside;
        const int name = qMax(pxToTwips(kLeastNamePx), qMin(whole, under ? across : beside));
        grid_->setColWidth(1, name);
        grid_->resize(twipsToPx(others + name) + frame, grid_->height());
    }
    if (under)
        cmdUpd_->move(grid_->x(), grid_->y() + grid_->height() + gap);
    else
        cmdUpd_->move(grid_->x() + grid_->width() + gap, grid_->y());
    for (QLabel* legend : {labeldv_, labeles_})
        legend->resize(legend->sizeHint().width(), legend->height());
    labeldv_->move(cmdUpd_->x(), cmdUpd_->y() + cmdUpd_->height() + gap);
    labeles_->move(cmdUpd_->x(), labeldv_->isHidden() ? labeldv_->y() : labeldv_->y() + labeldv_->height());
    // The bottom of what the page shows, the placing change aside.
    int bottom = 0;
    QVector<QWidget*> parts{header_, cmdSave_, cmdEnde_, heading_, grid_, cmdUpd_, labeldv_, labeles_};
    for (const EntryRow& r : rows_)
        parts << r.sname1;
    for (const QWidget* part : parts)
        if (!part->isHidden())
            bottom = qMax(bottom, part->geometry().bottom() + 1);
    // The placing change where the placing button is: as designed, wider
    // where the player's name needs it and the room allows. Where the page
    // (the window, or what the page shows where that is taller) is too low
    // for it there, it stands above the table, over the entry rows, which
    // are locked while it is open.
    const int inset = label3_->x();
    const int need = QFontMetrics(label3_->font()).horizontalAdvance(label3_->text()) + label3_->width() -
                     label3_->textWidth() + 2 * inset;
    const int frameWidth = qMax(twipsToPx(kFrameWidth), qMin(need, right - cmdUpd_->x()));
    frame7_->resize(frameWidth, frame7_->height());
    label3_->resize(frameWidth - 2 * inset, label3_->height());
    const int lowest = qMax(bottom + twipsToPx(kBottomMargin), height) - twipsToPx(kBottomMargin) - frame7_->height();
    int top = cmdUpd_->y();
    if (top > lowest)
        top = qMax(0, qMin(lowest, grid_->y() - gap - frame7_->height()));
    frame7_->move(qMax(0, qMin(cmdUpd_->x(), right - frameWidth)), top);
    if (!frame7_->isHidden())
        bottom = qMax(bottom, frame7_->geometry().bottom() + 1);
    return bottom;
}

void frmRREingabe::EnableListButtons(bool on)
{
    cmdSave_->setEnabled(on && fits_);
    cmdEnde_->setEnabled(on);
    for (const EntryRow& r : rows_) {
        r.games1->setEnabled(on);
        r.games2->setEnabled(on);
    }
}

bool frmRREingabe::keys(int code)
{
    // A key typed into a field the user scrolled out of view brings it back.
    if (QWidget* f = QApplication::focusWidget(); f && page_->isAncestorOf(f))
        bringIntoView(f);
    if (code != 13 && code != 27)
        return false;
    if (frame7_->isVisible()) {
        if (code == 13)
            SavePlacing();
        else
            CancelPlacing();
        return true;
    }
    if (code == 13) {
        if (cmdSave_->isEnabled())
            SaveResults();
    } else {
        CloseWindow();
    }
    return true;
}

bool frmRREingabe::hasUnsavedResults() const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (readResultBox(rows_[i].games1->text()) != std::optional<int>(saved_[i].first) ||
            readResultBox(rows_[i].games2->text()) != std::optional<int>(saved_[i].second))
            return true;
    return false;
}

bool frmRREingabe::mayClose()
{
    return !fits_ || !hasUnsavedResults() ||
           Prompt::question(this, mod_language::text(QStringLiteral("msgboxergebnisseverwerfen"),
                                                     QStringLiteral("Die eingegebenen Ergebnisse sind nicht "
                                                                    "gespeichert. Fenster trotzdem schließen?")));
}

void frmRREingabe::CloseWindow() { registration::closeWindow(this); }

void frmRREingabe::SaveResults()
{
    if (!fits_)
        return;
    QVector<TypedResult> typed;
    QVector<QPair<int, int>> values;
    for (int i = 0; i < rows_.size(); ++i) {
        const std::optional<int> g1 = readResultBox(rows_[i].games1->text());
        const std::optional<int> g2 = readResultBox(rows_[i].games2->text());
        if (!g1 || !g2) {
            // Nothing is saved: an entry that is not a number is never stored as 0.
            QLineEdit* box = g1 ? rows_[i].games2 : rows_[i].games1;
            registration::warn(this, ResultBox::unreadableText(box->text().remove(QLatin1Char('_'))));
            box->setFocus();
            box->selectAll();
            return;
        }
        typed.append({matches_[i].spielid, *g1, *g2, matches_[i].spielerid1, matches_[i].spielerid2});
        values.append({*g1, *g2});
    }
    labeldv_->hide();
    labeles_->hide();
    reselectName_.clear();
    heading_->hide();
    grid_->hide();
    cmdUpd_->hide();
    bool missing = false, recomputed = false;
    if (!saveGroupResults(group_.round, group_.gruppe, typed, rules_, round_.rundenbezeichnung, &missing,
                          &recomputed)) {
        if (missing)
            registration::warn(this, mod_language::text(QStringLiteral("msgboxspielplangeaendert"),
                                                        QStringLiteral("Der Spielplan dieser Gruppe wurde inzwischen "
                                                                       "geändert. Bitte das Fenster schließen und neu "
                                                                       "öffnen.")));
        FillTableGrid();
        return;
    }
    saved_ = values;
    for (const EntryRow& r : rows_)
        for (QLineEdit* box : {r.games1, r.games2})
            box->setStyleSheet(QString());
    FillTableGrid();
    if (recomputed)
        Prompt::message(this, mod_language::text(QStringLiteral("msgboxplatzneu"),
                                                 QStringLiteral("Die Tabelle der Gruppe hat sich geändert: die von "
                                                                "Hand gesetzte Platzierung wurde neu berechnet.")),
                        PromptIcon::Information);
}

void frmRREingabe::FillTableGrid()
{
    heading_->hide();
    grid_->hide();
    cmdUpd_->hide();
    const int topRow = grid_->TopRow();
    const int gamesWidth = digits_ > 2 ? 1000 + 350 * (digits_ - 2) : 1000;
    resetGrid(grid_, {QStringLiteral("Platz"), QStringLiteral("Spieler"), QStringLiteral("Punkte"),
                      QStringLiteral("Spiele"), QStringLiteral("id Tabelle")},
              {700, 2600, 1000, gamesWidth, 0},
              {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft});
    mod_language::TranslateGridHeader(this, grid_);
    bool points = false;
    int reselect = 0;
    const QVector<StandingRow> rows = readStandings(group_.round, group_.gruppe);
    for (const StandingRow& r : rows) {
        const QString name = fullName(r.copy);
        grid_->AddItem(QStringList{QString::number(r.platz) + QLatin1Char(' ') + r.kzdv, name,
                                   QStringLiteral("%1 : %2").arg(r.pointsp).arg(r.pointsm),
                                   QStringLiteral("%1 : %2").arg(r.gamesp).arg(r.gamesm), QString::number(r.id)}
                           .join(QLatin1Char('\t')));
        grid_->setCellName(grid_->dataRows(), 1, {QString(), r.copy.Nachname, r.copy.Vorname, QString()});
        points = points || r.pointsp > 0 || r.pointsm > 0;
        if (r.kzdv == QLatin1String("*"))
            labeldv_->show();
        else if (r.kzdv == QLatin1String("**"))
            labeles_->show();
        if (!reselectName_.isEmpty() && name == reselectName_)
            reselect = grid_->dataRows();
    }
    fitAndCut(grid_, measure_, 10, true);
    // The widest name whole, in the grid's type; the layout gives the column
    // what of that the window's width allows.
    FitColumnsToText(grid_, {1}, INT_MAX);
    tableNameTwips_ = grid_->ColWidth(1);
    // The narrowest the names give way to before one is cut: each as
    // surname and initials, and the header whole.
    const QFontMetrics header(grid_->CellFont(0, 1));
    int least = header.horizontalAdvance(grid_->TextMatrix(0, 1).trimmed());
    for (int r = 1; r <= grid_->dataRows(); ++r)
        if (const ShownName* n = grid_->cellName(r, 1))
            least = qMax(least, QFontMetrics(grid_->CellFont(r, 1)).horizontalAdvance(narrowestForm(*n)));
    tableLeastTwips_ = pxToTwips(least + kCellPaddingPx);
    if (points) {
        heading_->show();
        grid_->show();
        cmdUpd_->show();
    }
    layOut();
    if (points && reselect > 0)
        ReselectRow(grid_, reselect, topRow);
}

void frmRREingabe::OpenPlacingChange()
{
    const int r = grid_->RowSel() > 0 ? grid_->RowSel() : grid_->Row();
    if (r < 1 || r > grid_->dataRows()) {
        registration::warn(this, state().texts.MsgNoRecord);
        return;
    }
    tabid_ = grid_->TextMatrix(r, 4).toLongLong();
    reselectName_ = grid_->TextMatrix(r, 1);
    platz_->setText(grid_->TextMatrix(r, 0).left(2));
    if (const ShownName* n = grid_->cellName(r, 1))
        label3_->setPlayerName(*n);
    else
        label3_->setText(reselectName_);
    frame7_->show();
    frame7_->raise();
    layOut();
    bringIntoView(frame7_, twipsToPx(kBottomMargin));
    // The keys go to the frame before the rows are locked: the focus never
    // passes through the rows on its way (which would scroll to them).
    platz_->setFocus();
    platz_->selectAll();
    EnableListButtons(false);
}

void frmRREingabe::SavePlacing()
{
    const auto placing = parsePlacing(platz_->text(), grid_->dataRows());
    if (!placing) {
        registration::warn(this, state().texts.MsgInputFalse);
        platz_->setFocus();
        platz_->selectAll();
        return;
    }
    const EditOutcome o = setPlacing(tabid_, *placing);
    if (o == EditOutcome::NoRecord)
        registration::warn(this, state().texts.MsgNoRecord);
    frame7_->hide();
    EnableListButtons(true);
    FillTableGrid();
    grid_->setFocus();
}

void frmRREingabe::CancelPlacing()
{
    frame7_->hide();
    layOut();
    EnableListButtons(true);
    grid_->setFocus();
}

}  // namespace kordavin::groups

#include "moc_frm_rreingabe.cpp"
