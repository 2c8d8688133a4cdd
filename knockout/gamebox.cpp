/*
 * Builds, places, fills and paints the boxes of a knockout sheet, one widget per game.
 * buildSheetBoxes() creates the boxes and their notes from a layout in twips, layOut() turns the
 * designed places into pixels, and apply() fills a box from a game's data. Clicks on a box's
 * fields pass through its event filter and leave as signals with the box's index. layOut() puts
 * the plain font back on the names, so fitSheetNames() has to run after it, on filled boxes, for a
 * column to share one size. Locks and leader colours lie on top of the state colour and must be
 * set after it.
 */
#include "knockout/gamebox.h"

#include "foundation/cell_tips.h"
#include "foundation/fitcolumns.h"
#include "foundation/fonts.h"
#include "foundation/numbers.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "knockout/ko_layout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace kordavin::knockout {

QColor boxStateColor(GameBoxState s)
{
    switch (s) {
    case GameBoxState::Waiting: return colorFromBgr(0xC0FFFF);
    case GameBoxState::Ready: return colorFromBgr(0x75FFFF);
    case GameBoxState::Locked: return colorFromBgr(0x86C8C6);
    case GameBoxState::Running: return colorFromBgr(0x91FF91);
    case GameBoxState::Finished: return colorFromBgr(0xCCFFCC);
    }
    // Reached by a value that has no case of its own.
    return Qt::white;
}

BoxField::BoxField(const QString& name, QWidget* parent) : QLabel(parent), back_(boxStateColor(GameBoxState::Waiting))
{
    setObjectName(name);
    // textWidth() takes this indent off on both sides, and the shortened text is drawn with the
    // same margin.
    setIndent(2);
}

void BoxField::setBack(const QColor& c)
{
    // setState() comes here for eight fields at each fill, so an unchanged colour costs no
    // repaint.
    if (c != back_) {
        back_ = c;
        update();
    }
}

void BoxField::setFramed(bool framed)
{
    framed_ = framed;
    update();
}

// Background and frame are painted first, because the text goes over them. A shortened text is
// drawn here, as QLabel would draw the full one; a text that fits is left to QLabel.
void BoxField::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // An invalid colour leaves the field without a background of its own.
    if (back_.isValid())
        p.fillRect(rect(), back_);
    if (framed_) {
        p.setPen(QColor(0x80, 0x80, 0x80));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
        // right and bottom lines are pulled in to stay inside the field.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // A name longer than its field shows its first names shortened, and is
    // cut with "…" only where that is still too long.
    const QString full = text();
    const QString shown = shownText();
    if (shown != full) {
        // Within the room the rule shortened it for, never beyond.
        const QRect room = contentsRect().adjusted(indent(), 0, -indent(), 0);
        p.setPen(palette().color(foregroundRole()));
        p.setFont(font());
        p.setClipRect(room);
        p.drawText(room, int(alignment()), shown);
        return;
    }
    // QLabel opens its own painter on this widget, and only one may be active at a time. Without
    // the end() here its painting would fail.
    p.end();
    QLabel::paintEvent(e);
}

bool BoxField::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // Nothing is cut without a sign: what the field shortens shows whole.
        const QString full = text();
        if (!full.isEmpty() && shownText() != full)
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), full, this);
        else
            QToolTip::hideText();
        // The event counts as handled in both cases, so no other tip handling of the label
        // follows.
        return true;
    }
    return QLabel::event(e);
}

// Keeps the parts beside the text. A later setText() changes the text alone, which is why
// shownText() and columnName() compare the two before they use the parts.
void BoxField::setPlayerName(const ShownName& name)
{
    name_ = name;
    setText(name.text());
    // The same text may come with other parts, and then the text alone gives the label no reason
    // to repaint.
    update();
}

// A field 100 pixels wide with an indent of 2 has 96 left for text.
int BoxField::textWidth() const { return contentsRect().width() - 2 * indent(); }

QString BoxField::shownText() const
{
    const QString full = text();
    const int width = textWidth();
    // Rich text is left as it is: its markup can neither be measured nor shortened as plain
    // characters.
    if (full.isEmpty() || textFormat() == Qt::RichText || fontMetrics().horizontalAdvance(full) <= width)
        return full;
    // A name set by its parts is shortened by them; any other text by its words.
    if (!name_.isEmpty() && name_.text() == full)
        return fitName(name_, fontMetrics(), width);
    return fitName(full, fontMetrics(), width);
}

// The result points into this field's own name, so it may be used only while the field lives. A
// null pointer says that the text has no parts that belong to it.
ColumnName BoxField::columnName() const
{
    const bool byParts = !name_.isEmpty() && name_.text() == text();
    return {byParts ? &name_ : nullptr, text(), textWidth()};
}

// Splits the text into prefix, surname and given name, so that it can be shortened by its parts.
// With "12 Meier Anna", surname "Meier" and given name "Anna", the whole is "Meier Anna" and the
// prefix "12 ". A text that does not end in the player's name is set without parts.
void fillName(BoxField* f, const QString& text, const PlayerCopy& p)
{
    // Trimmed, so that a player without a given name still matches a text that ends in the
    // surname.
    const QString whole = (p.nachname + QLatin1Char(' ') + p.vorname).trimmed();
    if (p.isPlayer() && !p.nachname.trimmed().isEmpty() && text.endsWith(whole)) {
        ShownName name;
        name.prefix = text.left(text.size() - whole.size());
        name.surname = p.nachname;
        name.given = p.vorname;
        f->setPlayerName(name);
        return;
    }
    // Drops the parts of an earlier player. This also replaces the text, so setText() has to
    // follow it.
    f->setPlayerName({});
    f->setText(text);
}

// Sorts the shown boxes by designed left edge, finds one font size for each column and then tells
// the names of the whole sheet apart.
void fitSheetNames(const QVector<GameBoxWidget*>& boxes, const LayoutScale& scale)
{
    // Names whose designed left edges lie this close stand in one column.
    constexpr int kSameColumn = 30;  // twips
    // isHidden() asks only whether the box itself was hidden, so boxes count even while their
    // window is not on screen yet.
    QVector<GameBoxWidget*> shown;
    for (GameBoxWidget* b : boxes)
        if (b && !b->isHidden())
            shown.append(b);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const GameBoxWidget* a, const GameBoxWidget* b) { return a->designLeft() < b->designLeft(); });
    const QFont designed = scale.font(QStringLiteral("MS Sans Serif"), 8.25);
    // Each layout tells the names apart afresh: what one area needed says
    // nothing about another (the screen and the page).
    for (GameBoxWidget* b : std::as_const(shown))
        for (int slot : {1, 2})
            b->name(slot)->playerName().givenLetters = 1;
    QVector<BoxField*> fields;
    // The distance is measured from the column's first box, not from the neighbour. Left edges 0,
    // 20 and 40 give a column with 0 and 20, and 40 begins the next.
    for (qsizetype from = 0; from < shown.size();) {
        qsizetype to = from + 1;
        while (to < shown.size() && shown[to]->designLeft() - shown[from]->designLeft() <= kSameColumn)
            ++to;
        // Empty fields are left out, so that they have no say in the column's size.
        QVector<ColumnName> names;
        for (qsizetype i = from; i < to; ++i)
            for (int slot : {1, 2})
                if (!shown[i]->name(slot)->text().isEmpty())
                    names.append(shown[i]->name(slot)->columnName());
        QFont f = designed;
        f.setPointSizeF(columnPoints(names, designed, scale.readable));
        for (qsizetype i = from; i < to; ++i)
            for (int slot : {1, 2}) {
                BoxField* field = shown[i]->name(slot);
                // Setting a font makes a label measure itself again, so an equal one is not set.
                if (field->font() != f)
                    field->setFont(f);
                fields.append(field);
            }
        from = to;
    }
    // Must wait until the columns have their fonts, because the names are measured with each
    // field's current font.
    tellFieldNamesApart(fields);
}

// Takes the list by value because it removes entries from it: fields without parts, and those
// whose text no longer is the name built from them.
void tellFieldNamesApart(QVector<BoxField*> fields)
{
    fields.removeIf([](BoxField* f) { return f->playerName().isEmpty() || f->playerName().text() != f->text(); });
    QVector<NameField> names;
    for (BoxField* f : fields)
        names.append({&f->playerName(), f->fontMetrics(), f->textWidth()});
    kordavin::tellNamesApart(names);
    // The label's text stays the same while its shortened form may differ, so the repaint has to
    // be asked for.
    for (BoxField* f : fields)
        f->update();
}

// A place without a game number takes its position instead: index 4 becomes game 5.
GameBoxWidget::GameBoxWidget(int index, Style style, int resultDigits, const BoxShape& shape, const BoxPlace& place,
                             QWidget* parent, const LayoutScale& scale)
    : QWidget(parent), index_(index), game_(place.game > 0 ? place.game : index + 1), style_(style),
      digits_(resultDigits), shape_(shape), place_(place)
{
    setObjectName(QStringLiteral("GameBox(%1)").arg(index));
    caption_ = new ElidingLabel(this);
    caption_->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    // Red on the screen, black in print and in compact boxes. A colour given by the place
    // overrides both screen cases, but never the print.
    QColor captionColour = style == Style::Print ? QColor(Qt::black) : QColor(0xFF, 0, 0);
    if (shape.compact)
        captionColour = Qt::black;
    if (place.captionColor.isValid() && style != Style::Print)
        captionColour = place.captionColor;
    QPalette cp = caption_->palette();
    cp.setColor(QPalette::WindowText, captionColour);
    caption_->setPalette(cp);
    if (shape.compact) {
        // The number sits close to its box; over it the pointer asks for details.
        caption_->setAlignment(place.number == NumberSide::Left ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
        caption_->setIndent(2);
        caption_->setCursor(Qt::WhatsThisCursor);
    }
    // The labels cover the box, so their mouse events are caught here and handled in
    // eventFilter().
    caption_->installEventFilter(this);

    name1_ = field(QStringLiteral("spieler1(%1)").arg(index));
    name2_ = field(QStringLiteral("spieler2(%1)").arg(index));
    result1_ = field(QStringLiteral("ergebnis1(%1)").arg(index), true);
    result2_ = field(QStringLiteral("ergebnis2(%1)").arg(index), true);
    refname_ = field(QStringLiteral("refname(%1)").arg(index));
    machine_ = field(QStringLiteral("automat(%1)").arg(index));
    runningTime_ = field(QStringLiteral("spieldauer(%1)").arg(index), true);
    playedTime_ = field(QStringLiteral("spielzeit(%1)").arg(index), true);
    for (BoxField* f : {name1_, name2_, result1_, result2_})
        f->installEventFilter(this);
    // Hidden until apply() knows which details the game has. Print and compact boxes never get
    // that far and keep them hidden.
    for (BoxField* f : {refname_, machine_, runningTime_, playedTime_})
        f->hide();
    if (style == Style::Print) {
        for (BoxField* f : {name1_, name2_, result1_, result2_})
            f->setBack(Qt::white);
    }
    setAttribute(Qt::WA_TranslucentBackground);
    // Comes last, because it places and sets fonts on all the fields created above.
    layOut(scale);
}

// Computes each place afresh from the twips, so it can be called again for any scale without
// rounding errors adding up. A changed shift takes effect only here.
void GameBoxWidget::layOut(const LayoutScale& scale)
{
    scale_ = scale;
    const GameBoxGeometry g = gameBoxGeometry(digits_, shape_, place_);
    // Every edge is scaled where it stands in the window, so that a field
    // meets a label level with it in the design at every scale.
    const QPoint origin = QPoint(place_.left, place_.top) + shift_;
    const QRect box = scale.rect(gameBoxArea(shape_, place_).translated(origin));
    setGeometry(box);
    // Scales in window coordinates, then moves the result back by the box's corner, since child
    // widgets are placed relative to the box.
    const auto at = [&](const QRect& r) { return scale.rect(r.translated(origin)).translated(-box.topLeft()); };
    captionRect_ = at(g.caption) & QRect(QPoint(), box.size());
    caption_->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25, true));
    // Needs the caption's rectangle and font, both set just above, as it measures the text.
    placeCaption();
    name1_->setGeometry(at(g.name1));
    name2_->setGeometry(at(g.name2));
    result1_->setGeometry(at(g.result1));
    result2_->setGeometry(at(g.result2));
    refname_->setGeometry(at(g.refname));
    machine_->setGeometry(at(g.machine));
    runningTime_->setGeometry(at(g.time));
    timeRect_ = at(g.time);
    plannedRect_ = at(g.planned);
    // A planned start shown before the new layout keeps its wider place.
    playedTime_->setGeometry(planned_ ? plannedRect_ : timeRect_);
    if (scale.fx > 1.0) {
        // The results keep their designed width at the right end of the
        // wider box; the names take the rest.
        const int designed = twipsToPx(g.result1.width());
        for (int slot : {1, 2}) {
            BoxField* r = result(slot);
            const QRect was = r->geometry();
            // right() is the last pixel inside, hence the + 1. A result from 100 to 139 with a
            // designed width of 24 moves its left edge to 116, and the name beside it grows by 16.
            const int left = was.right() + 1 - designed;
            r->setGeometry(left, was.top(), designed, was.height());
            BoxField* n = name(slot);
            n->resize(n->width() + left - was.left(), n->height());
        }
    }
    const QFont plain = scale.font(QStringLiteral("MS Sans Serif"), 8.25);
    for (BoxField* f : {name1_, name2_, result1_, result2_})
        f->setFont(plain);
    const QFont detail = scale.font(QStringLiteral("MS Sans Serif"), shape_.detailPoints);
    for (BoxField* f : {refname_, machine_, runningTime_, playedTime_})
        f->setFont(detail);
    // The mask follows the fields' geometry, so it is renewed after the last of them has moved.
    maskToFields();
}

// Cuts the box down to its fields. Outside the mask it neither paints nor takes clicks, so
// whatever lies behind the gaps stays in view and in reach.
void GameBoxWidget::maskToFields()
{
    QRegion fields;
    for (QWidget* f : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(name1_), static_cast<QWidget*>(name2_),
                       static_cast<QWidget*>(result1_), static_cast<QWidget*>(result2_)})
        fields += f->geometry();
    if (!shape_.compact) {
        for (BoxField* f : {machine_, refname_, runningTime_, playedTime_})
            fields += f->geometry();
        // Both places of the time field belong to the mask whichever is in use, so setPlanned()
        // can switch between them without renewing it.
        fields += timeRect_;
        fields += plannedRect_;
    }
    setMask(fields);
}

void GameBoxWidget::placeCaption()
{
    // The caption keeps the part of its designed place inside the box; one
    // read from its left takes as much more of the box's width as its text
    // needs. Past the box's edge the text ends in "…", never cut there with
    // no sign.
    QRect r = captionRect_;
    // With left 10, right 39 and a text 50 wide, the caption wants to reach 59; in a box 55 wide
    // it stops at 54.
    if (caption_->alignment() & Qt::AlignLeft)
        r.setRight(std::min(width() - 1, std::max(r.right(), r.left() + caption_->sizeHint().width() - 1)));
    caption_->setGeometry(r);
}

BoxField* GameBoxWidget::field(const QString& name, bool centred)
{
    auto* f = new BoxField(name, this);
    if (centred)
        f->setAlignment(Qt::AlignCenter);
    else
        f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return f;
}

void GameBoxWidget::clearFields()
{
    for (BoxField* f : {name1_, name2_, result1_, result2_, machine_, refname_, runningTime_, playedTime_})
        f->clear();
    // Nothing of an earlier fill stays: the names' parts go with their text.
    name1_->setPlayerName({});
    name2_->setPlayerName({});
    id1_ = id2_ = 0;
    // Also takes away the lock colours of the earlier fill.
    setState(GameBoxState::Waiting);
    for (BoxField* f : {name1_, name2_}) {
        QPalette p = f->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        f->setPalette(p);
    }
    setNamesEnabled(true);
}

// Colours all eight fields, a locked player's too, so setPlayerLocked() has to come after it.
void GameBoxWidget::setState(GameBoxState s)
{
    const QColor c = style_ == Style::Print ? QColor(Qt::white) : boxStateColor(s);
    for (BoxField* f : {name1_, name2_, result1_, result2_, machine_, refname_, runningTime_, playedTime_})
        f->setBack(c);
}

void GameBoxWidget::setPlayerLocked(int slot)
{
    const QColor c = boxStateColor(GameBoxState::Locked);
    name(slot)->setBack(c);
    result(slot)->setBack(c);
}


// Changes the flag and the pointer only: eventFilter() emits pressed() for a box that is not
// openable as well. A compact caption keeps its own pointer, which stands for the details.
void GameBoxWidget::setOpenable(bool openable)
{
    openable_ = openable;
    const QCursor cur = openable ? QCursor(Qt::PointingHandCursor) : QCursor(Qt::ArrowCursor);
    if (!shape_.compact)
        caption_->setCursor(cur);
    for (BoxField* f : {name1_, name2_, result1_, result2_})
        f->setCursor(cur);
}

// Slots count from 1, so a leader of 0 leaves both names black.
void GameBoxWidget::colourLeader(int leader)
{
    for (int slot : {1, 2}) {
        const bool leads = slot == leader;
        QPalette p = name(slot)->palette();
        p.setColor(QPalette::WindowText, leads ? QColor(0xFF, 0, 0) : QColor(Qt::black));
        name(slot)->setPalette(p);
    }
}

void GameBoxWidget::setNamesEnabled(bool on)
{
    name1_->setEnabled(on);
    name2_->setEnabled(on);
}

bool GameBoxWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        // The number of a compact box asks for details and answers the left button only; other
        // buttons are swallowed there.
        if (shape_.compact && watched == caption_) {
            if (me->button() == Qt::LeftButton)
                emit numberPressed(index_);
        } else {
            // The event's own timestamp goes along, the kind of value GameDialog::holdClicks()
            // measures a double click from.
            emit pressed(index_, me->button(), me->timestamp());
        }
        return true;
    }
    // The second click of a double click acts as a press on the box; it
    // must not reach the window, which would take the focus from the
    // dialog the first click opened.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            emit pressed(index_, Qt::LeftButton, static_cast<QMouseEvent*>(e)->timestamp());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Fills the box from scratch: everything old is cleared, then texts, state, details, and last the
// locks and the leader. Print boxes stop after the texts, compact ones skip the details.
void GameBoxWidget::apply(const GameBox& box, bool showReferees, bool timeManagement, const QString& now)
{
    data_ = box;
    clearFields();
    const GameRow& g = box.game;
    // A changed caption can need another width, and the mask has to follow it. An equal one spares
    // both steps.
    if (caption_->text() != box.caption) {
        caption_->setText(box.caption);
        placeCaption();
        maskToFields();
    }
    id1_ = g.player1.spielerid;
    id2_ = g.player2.spielerid;
    fillName(name1_, box.name1, g.player1);
    fillName(name2_, box.name2, g.player2);
    result1_->setText(box.result1);
    result2_->setText(box.result2);
    beginn_ = g.beginn;
    // Puts the time field back to its usual place and alignment, in case the last fill showed a
    // planned start there.
    setPlanned(false);
    if (style_ == Style::Print) {
        colourLeader(0);
        return;
    }
    if (shape_.compact) {
        // Names, results, state and locks only: the details are asked for.
        setState(baseState(box));
        showLocksAndLeader(box);
        return;
    }
    // An id of 0 means that no machine is assigned, whatever name the row holds; the referee below
    // is treated alike.
    machine_->setText(g.automatenid != 0 ? g.automat : QString());
    refname_->setText(g.refid != 0 ? g.refname : QString());
    runningTime_->setText(elapsedText(g.beginn, now));
    playedTime_->setText(elapsedText(g.beginn, g.ende));
    for (BoxField* f : {machine_, refname_, runningTime_, playedTime_})
        f->hide();

    setState(baseState(box));
    // Clock texts of the form hh:mm:ss sort as strings in the order of time, so this asks for any
    // time after midnight.
    if (!g.begun() && timeManagement && g.schedule > QLatin1String("00:00:00"))
        showPlannedStart(state().texts.TxtCirca + formatClockText(g.schedule));
    if (g.ended()) {
        refname_->setVisible(showReferees);
        // A game saved without a start has no played time to show.
        playedTime_->setVisible(playedTime_->text() != QLatin1String("00:00:00"));
    } else if (g.begun()) {
        runningTime_->show();
        (showReferees ? refname_ : machine_)->show();
    }
    // Stands after the branches above, which show these fields without looking at their text.
    if (machine_->text().isEmpty())
        machine_->hide();
    if (refname_->text().isEmpty())
        refname_->hide();
    showLocksAndLeader(box);
}

// Planned start and played time share one field; this switches its place and alignment, not its
// text.
void GameBoxWidget::setPlanned(bool planned)
{
    planned_ = planned;
    playedTime_->setGeometry(planned ? plannedRect_ : timeRect_);
    playedTime_->setAlignment(planned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
}

void GameBoxWidget::showPlannedStart(const QString& text)
{
    // A planned start takes the free width of the detail line.
    setPlanned(true);
    playedTime_->setText(text);
    playedTime_->show();
}

// The end is tested before the start, since a finished game normally has both. A locked box counts
// as waiting here, and showLocksAndLeader() then colours just the locked slots.
GameBoxState GameBoxWidget::baseState(const GameBox& box)
{
    // The box as a whole: locks colour single players only.
    if (box.game.ended())
        return GameBoxState::Finished;
    if (box.game.begun())
        return GameBoxState::Running;
    return box.state == GameBoxState::Locked ? GameBoxState::Waiting : box.state;
}

void GameBoxWidget::showLocksAndLeader(const GameBox& box)
{
    for (int slot : {1, 2})
        if (box.slotLocked[slot - 1])
            setPlayerLocked(slot);
    setOpenable(box.openable);
    colourLeader(box.leader);
}

// Counts from the start time kept by the last apply(), so the box needs no new data between two
// fills.
void GameBoxWidget::tick(const QString& now)
{
    if (!shape_.compact)
        runningTime_->setText(elapsedText(beginn_, now));
}

// The widgets belong to the parent; the returned struct only refers to them. Its notes run
// parallel to its boxes, with null where a box has no note, and byGame leads from a game number to
// the box's index.
SheetBoxes buildSheetBoxes(QWidget* parent, const SheetLayout& layout, GameBoxWidget::Style style, int resultDigits,
                           int shift, const LayoutScale& scale)
{
    SheetBoxes s;
    const QString noteText = QStringLiteral("  ") + state().texts.TxtBracket + QStringLiteral(" 1");
    s.notes.resize(layout.boxes.size());
    for (int i = 0; i < layout.boxes.size(); ++i) {
        auto* b = new GameBoxWidget(i, style, resultDigits, layout.shape, layout.boxes[i], parent);
        // The constructor has already laid the box out without the shift, so layOutSheetBoxes()
        // below is needed to bring it to its place.
        b->setShift(QPoint(0, shift));
        // Otherwise the box would appear together with its parent, before it is filled.
        b->hide();
        s.boxes.append(b);
        s.byGame.insert(b->game(), i);
        if (i >= layout.firstNoteBox && i <= layout.lastNoteBox) {
            auto* n = new QLabel(noteText, parent);
            n->setObjectName(QStringLiteral("raster1(%1)").arg(i));
            n->setStyleSheet(QStringLiteral("background: white; border: 1px solid #808080;"));
            s.notes[i] = n;
        }
    }
    layOutSheetBoxes(layout, s, scale);
    return s;
}

// Serves the first layout and each change of scale. A note takes over the shift of the box with
// the same index, so the two stay together.
void layOutSheetBoxes(const SheetLayout& layout, const SheetBoxes& s, const LayoutScale& scale)
{
    for (GameBoxWidget* b : s.boxes)
        b->layOut(scale);
    for (int i = 0; i < s.notes.size(); ++i) {
        if (!s.notes[i])
            continue;
        s.notes[i]->setGeometry(scale.rect(noteRect(layout, i).translated(s.boxes[i]->shift())));
        s.notes[i]->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25));
    }
}

void showNotes(const SheetLayout& layout, const SheetBoxes& s, const QVector<bool>& held, int lastGame)
{
    for (int i = 0; i < s.notes.size(); ++i)
        if (s.notes[i])
            s.notes[i]->setVisible(noteShown(layout, i, held, lastGame));
}

// Lines that the layout brings along are drawn as they are, whichever boxes are shown. Without
// them, each visible box that has a next one gets three strokes: out, upright and in.
void paintConnectors(QPainter& p, const SheetLayout& layout, const SheetBoxes& s, const QPoint& shift,
                     const LayoutScale& scale)
{
    p.setPen(QPen(Qt::black, 1));
    if (!layout.lines.isEmpty()) {
        for (const QPolygon& line : layout.lines) {
            QPolygon px;
            for (const QPoint& pt : line)
                px << scale.point(pt + shift);
            p.drawPolyline(px);
        }
        return;
    }
    for (int i = 0; i < s.boxes.size(); ++i) {
        // isVisible() also asks whether the parents are shown, unlike the isHidden() test in
        // fitSheetNames(). A negative next means that no line leads on from this box.
        if (!s.boxes[i]->isVisible() || layout.boxes[i].next < 0)
            continue;
        const Connector c = connector(layout, i);
        // Each stroke is a copy, shifted in twips before scaling, the same order in which layOut()
        // places the boxes.
        for (QLine l : {c.out, c.upright, c.in}) {
            l.translate(shift);
            p.drawLine(scale.point(l.p1()), scale.point(l.p2()));
        }
    }
}

}  // namespace kordavin::knockout

#include "moc_gamebox.cpp"
