#include "master_data_form.h"

#include "foundation/db.h"
#include "foundation/fitgrid.h"
#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace kordavin {

// ================================================================ colours

void ListPalette::apply(FlexGrid* grid)
{
    if (!grid)
        return;
    grid->setFixedColors(colorFromBgr(BackColorFixed), colorFromBgr(ForeColorFixed));
    grid->setBodyColors(colorFromBgr(BackColor), colorFromBgr(ForeColor), QColor(0x80, 0x80, 0x80),
                        QColor(0xC0, 0xC0, 0xC0));
    grid->setSelectionColors(colorFromBgr(BackColorSel), colorFromBgr(ForeColorSel));
}

// ================================================================ sheet mode

QString sheetModeText(SheetMode m)
{
    switch (m) {
    case SheetMode::Add: return QStringLiteral("A");
    case SheetMode::Update: return QStringLiteral("U");
    case SheetMode::Delete: return QStringLiteral("D");
    case SheetMode::None: break;
    }
    return {};
}

SheetMode sheetModeFromText(const QString& t)
{
    if (t == QLatin1String("A"))
        return SheetMode::Add;
    if (t == QLatin1String("U"))
        return SheetMode::Update;
    if (t == QLatin1String("D"))
        return SheetMode::Delete;
    return SheetMode::None;
}

// ================================================================ sort state

SortState::SortState(QString defaultOrder, QVector<SortKey> keys, int sortColumn, int previousColumn,
                     Unsortable unsortable)
    : default_(std::move(defaultOrder)),
      order_(default_),
      keys_(std::move(keys)),
      column_(sortColumn),
      previous_(previousColumn),
      unsortable_(unsortable)
{
}

bool SortState::isSortable(int col) const
{
    for (const SortKey& k : keys_)
        if (k.column == col)
            return true;
    return false;
}

bool SortState::isKnownOrder(const QString& text) const
{
    if (text == default_)
        return true;
    for (const SortKey& k : keys_)
        if (text == k.ascending || text == k.descending)
            return true;
    return false;
}

bool SortState::click(int col)
{
    const SortKey* key = nullptr;
    for (const SortKey& k : keys_)
        if (k.column == col)
            key = &k;
    if (!key) {
        if (unsortable_ == Unsortable::RevertToPrevious)
            column_ = previous_;
        return false;
    }
    previous_ = column_;
    column_ = col;
    if (ascending_ && column_ == previous_) {
        order_ = key->descending;
        ascending_ = false;
    } else {
        order_ = key->ascending;
        ascending_ = true;
    }
    return true;
}

// ================================================================ sort marker

namespace {

QIcon markerIcon(bool ascending)
{
    static QIcon up, down;
    QIcon& icon = ascending ? down : up;
    if (icon.isNull()) {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF tri;
        if (ascending)
            tri << QPointF(1, 3) << QPointF(11, 3) << QPointF(6, 9);  // pointing down
        else
            tri << QPointF(1, 9) << QPointF(11, 9) << QPointF(6, 3);  // pointing up
        p.drawPolygon(tri);
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

}  // namespace

void drawSortMarker(FlexGrid* grid, int sortColumn, bool ascending, MarkerBlanks blanks)
{
    if (!grid)
        return;
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->setHeaderIcon(c, QIcon());
        grid->setCellAlignment(0, c, Qt::AlignCenter);
    }
    if (sortColumn < 0 || sortColumn >= grid->Cols())
        return;
    const QString text = grid->TextMatrix(0, sortColumn);
    const QString blanksText = QStringLiteral("    ");
    grid->setTextMatrix(0, sortColumn, blanks == MarkerBlanks::After ? text + blanksText : blanksText + text);
    grid->setHeaderIcon(sortColumn, markerIcon(ascending));
    grid->setCellAlignment(0, sortColumn, Qt::AlignLeft | Qt::AlignVCenter);
}

// ================================================================ row fitting

namespace {

QFont listFont()
{
    QFont f = QApplication::font();
    QString name;
    double size = 0;
    if (kdb::Db::isOpen()) {
        if (auto rows = kdb::Db::query(QStringLiteral(
                "select sy_FlexGridFontName, sy_FlexGridFontSize from a_system ORDER BY rowid"))) {
            while (rows->next()) {
                name = rows->value(0).toString();
                size = rows->value(1).toDouble();
            }
        }
    }
    if (!name.isEmpty())
        f.setFamily(fonts::family(name));
    if (size > 0)
        f.setPointSizeF(size);
    return f;
}

}  // namespace

int fitListRows(FlexGrid* grid, int lastVisibleRow, QLabel* measuringLabel)
{
    if (!grid)
        return 0;
    const QFont font = listFont();
    grid->setGridFont(font);
    QFont bold = font;
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);

    // One line of the list font plus a fifth of the height of "Wg" in the
    // program's default font.
    int rowPx = 0;
    if (measuringLabel) {
        const QFont remembered = measuringLabel->font();
        measuringLabel->setFont(font);
        rowPx = twipsToPx(Module1::FittedRowHeight(measuringLabel));
        measuringLabel->setFont(remembered);
    }
    if (rowPx <= 0)
        rowPx = QFontMetrics(font).height() + QFontMetrics(QApplication::font()).height() / 5;
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowPx);
    grid->horizontalHeader()->setFixedHeight(rowPx);

    // Highlight style: red on yellow selection, odd rows in the window
    // colour, even rows pale yellow.
    const QColor window = colorFromBgr(0x80000005);
    grid->setBodyColors(window, colorFromBgr(ListPalette::ForeColor), QColor(0x80, 0x80, 0x80),
                        QColor(0xC0, 0xC0, 0xC0));
    grid->setSelectionColors(colorFromBgr(0x00FFFF), colorFromBgr(0x0000FF));
    grid->setStripeColors(window, colorFromBgr(0xE1FFFF));

    // The heights count the frame as Qt draws it, so twipsToPx() of them is
    // the grid's pixel height exactly: a list cut to the visible height shows
    // no sliver of the row below.
    const int framePx = 2 * grid->frameWidth();
    const int rows = grid->Rows();  // header included
    const int visible = qMin(rows, lastVisibleRow + 1);
    state().GridVisibleHeight = pxToTwips(framePx + visible * rowPx);
    return pxToTwips(framePx + rows * rowPx);
}

// ================================================================ reselect

void ReselectRow(FlexGrid* grid, int row, int topRow)
{
    if (!grid)
        return;
    grid->setFocus(Qt::OtherFocusReason);
    const int n = grid->dataRows();
    if (row <= 0 || n == 0)
        return;
    row = qMin(row, n);
    grid->doItemsLayout();
    if (topRow >= 1)
        grid->setTopRow(qMin(topRow, n));
    grid->setRow(row);
}

// ================================================================ fields

void setFieldColor(QWidget* field, std::uint32_t bbggrr)
{
    if (!field)
        return;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colorFromBgr(bbggrr));
    field->setPalette(p);
}

QColor fieldColor(const QWidget* field)
{
    return field ? field->palette().color(QPalette::Base) : QColor();
}

void RequiredFieldMark(QWidget* owner, QWidget* field)
{
    setFieldColor(field, state().FieldColorError);
    Prompt::message(owner, state().texts.MsgInputRequired, PromptIcon::Warning);
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

namespace {

class ColourResetFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The mark stays while the message about it is shown (the field's
        // window gives the focus to the message box) and goes when the user
        // leaves the field for another one.
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                setFieldColor(qobject_cast<QWidget*>(watched), state().FieldColorNormal);
        }
        return false;
    }
};

}  // namespace

void InputColourReset(QWidget* field)
{
    if (field)
        field->installEventFilter(new ColourResetFilter(field));
}

// ================================================================ hover

namespace {
void setBold(QPushButton* b, bool on)
{
    if (!b || b->font().bold() == on)
        return;
    QFont f = b->font();
    f.setBold(on);
    b->setFont(f);
}
}  // namespace

void HoverBold::addButton(QPushButton* b)
{
    if (!b)
        return;
    buttons_.append(b);
    b->installEventFilter(this);
}

void HoverBold::addResetArea(QWidget* w)
{
    if (!w)
        return;
    areas_.append(w);
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void HoverBold::reset()
{
    for (const auto& b : buttons_)
        setBold(b, false);
}

bool HoverBold::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
        for (const auto& b : buttons_)
            if (b == watched) {
                setBold(b, true);
                return false;
            }
        if (e->type() == QEvent::MouseMove)
            for (const auto& a : areas_)
                if (a == watched) {
                    reset();
                    break;
                }
    }
    return false;
}

// ================================================================ keys

int keyCode(const QKeyEvent* e)
{
    if (!e)
        return 0;
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    if (k == Qt::Key_Escape)
        return 27;
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return k - Qt::Key_A + 1;
    const QString t = e->text();
    if (!t.isEmpty() && t.at(0).unicode() >= 32)
        return t.at(0).unicode();
    return 0;
}

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !window_ || !handler_)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != window_ && !window_->isAncestorOf(w)))
        return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const int code = keyCode(ke);
    if (code == 0)
        return false;
    // A key the handler passes on may travel up to the parents and come
    // by again; the handler only acts when it consumes, so that is harmless.
    return handler_(code, ke);
}

// ================================================================ data sheet

DataSheet::DataSheet(QWidget* parent, const QString& name) : QGroupBox(parent)
{
    setObjectName(name);
    setTitle(QStringLiteral("Datenblatt"));
    vwkz_ = new QLineEdit(this);
    vwkz_->setObjectName(QStringLiteral("vwkz"));
    vwkz_->setMaxLength(10);
    vwkz_->hide();
    vwind_ = new QLineEdit(this);
    vwind_->setObjectName(QStringLiteral("vwind"));
    vwind_->hide();
    save_ = new QPushButton(QStringLiteral("Speichern <Enter>"), this);
    save_->setObjectName(QStringLiteral("but_save"));
    save_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen <Esc>"), this);
    cancel_->setObjectName(QStringLiteral("but_cancel"));
    cancel_->setAutoDefault(false);
    setMouseTracking(true);
    guard_ = new SheetGuard(this);
}

SheetMode DataSheet::mode() const { return sheetModeFromText(vwkz_->text()); }
void DataSheet::setMode(SheetMode m) { vwkz_->setText(sheetModeText(m)); }
QString DataSheet::key() const { return vwind_->text(); }
void DataSheet::setKey(const QString& k) { vwind_->setText(k); }

QLineEdit* DataSheet::addField(int index, int left, int top, int width, int height, int maxLength)
{
    if (index < 0)
        return nullptr;
    if (QLineEdit* f = field(index))
        return f;
    auto* f = new QLineEdit(this);
    f->setObjectName(QStringLiteral("txtfld1(%1)").arg(index));
    f->setGeometry(twipsRect(left, top, width, height));
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    InputColourReset(f);
    if (index >= fields_.size())
        fields_.resize(index + 1);
    fields_[index] = f;
    return f;
}

QLineEdit* DataSheet::field(int index) const { return fields_.value(index); }

QVector<QLineEdit*> DataSheet::fields() const
{
    QVector<QLineEdit*> out;
    for (QLineEdit* f : fields_)
        if (f)
            out << f;
    return out;
}

QLabel* DataSheet::addLabel(int index, const QString& designed, int left, int top, int width)
{
    auto* l = new QLabel(designed, this);
    l->setObjectName(QStringLiteral("ml_label(%1)").arg(index));
    l->setGeometry(twipsRect(left, top, width, 240));
    return l;
}

void DataSheet::placeButtons(int saveLeft, int cancelLeft, int top)
{
    save_->setGeometry(twipsRect(saveLeft, top, 1815, 300));
    cancel_->setGeometry(twipsRect(cancelLeft, top, 1815, 300));
}

void DataSheet::selectFieldTexts()
{
    for (QLineEdit* f : fields())
        f->deselect();
    if (QLineEdit* first = field(0))
        first->setSelection(0, qMin(50, int(first->text().size())));
}

void DataSheet::finishLayout()
{
    // The frame's title is bold; its controls keep a normal weight (a font
    // set on a child only overrides what it states, so state the weight).
    QFont normal = QApplication::font();
    normal.setPointSizeF(9);
    normal.setBold(false);
    QFont f = QApplication::font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setFont(normal);
}

// ================================================================ the window

namespace {
// The least margin left and right of what the window shows.
constexpr int kNarrowMarginTwips = 120;
}  // namespace

MasterDataForm::MasterDataForm(const ListSpec& spec, QWidget* parent)
    : KWindow(spec.windowName, parent), spec_(spec)
{
    setWindowTitle(spec_.designedCaption);
    setMouseTracking(true);
    setWindowState(Qt::WindowMaximized);
    buildList();
}

MasterDataForm::~MasterDataForm() = default;

void MasterDataForm::buildList()
{
    const int left = spec_.gridLeftTwips;
    const int top = spec_.gridTopTwips;

    title_ = new QLabel(spec_.designedTitle, this);
    title_->setObjectName(QStringLiteral("ml_label(0)"));
    QFont tf(QStringLiteral("Verdana"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    title_->setFont(tf);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, colorFromBgr(0x404040));
    title_->setPalette(tp);
    title_->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    if (spec_.hasSearch) {
        searchLabel_ = new QLabel(QStringLiteral("Anz-Start / Suche Name ( *... )"), this);
        searchLabel_->setObjectName(QStringLiteral("ml_label(1)"));
        searchLabel_->setGeometry(twipsRect(left, top - 840, 4000, 240));
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("dspstart"));
        search_->setGeometry(twipsRect(left, top - 600, 2415, 285));
        refresh_ = new QPushButton(QStringLiteral("Refresh"), this);
        refresh_->setObjectName(QStringLiteral("cmd_refresh"));
        refresh_->setAutoDefault(false);
        refresh_->setGeometry(twipsRect(left + 2535, top - 600, 1000, 285));
        connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
        class SearchFocus : public QObject {
        public:
            SearchFocus(QObject* p, bool* flag) : QObject(p), flag_(flag) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::FocusIn)
                    *flag_ = true;
                else if (e->type() == QEvent::FocusOut)
                    *flag_ = false;
                return false;
            }
            bool* flag_;
        };
        search_->installEventFilter(new SearchFocus(search_, &searchFocus_));
    }

    label1_ = new QLabel(QStringLiteral("Label1"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(QFont(QStringLiteral("Arial"), 9));
    label1_->hide();

    grid_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid_->move(twipsToPx(left), twipsToPx(top));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    connect(grid_, &FlexGrid::headerClicked, this, [this](int col) { HeaderSort(col); });
    connect(grid_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Change(); });

    auto makeButton = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd_ = makeButton("cmd_add", "Hinzufügen <Ctrl-N>");
    cmdUpd_ = makeButton("cmd_upd", "Ändern <Enter>");
    cmdDel_ = makeButton("cmd_del", "Löschen <Ctrl-D>");
    cmdEnde_ = makeButton("cmd_ende", "Beenden <Ctrl-X>");
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { Add(); });
    connect(cmdUpd_, &QPushButton::clicked, this, [this] { Change(); });
    connect(cmdDel_, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { Close(); });

    sheet_ = spec_.makeSheet ? spec_.makeSheet(this) : new DataSheet(this);
    sheet_->hide();
    connect(sheet_->saveButton(), &QPushButton::clicked, this, [this] { Save(); });
    connect(sheet_->cancelButton(), &QPushButton::clicked, this, [this] { Cancel(); });

    hover_ = new HoverBold(this);
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        hover_->addButton(b);
    if (refresh_)
        hover_->addButton(refresh_);
    hover_->addResetArea(this);
    hover_->addResetArea(sheet_);
}

QPushButton* MasterDataForm::addListButton(const QString& name, const QString& caption, int extraGapTwips)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    extraButtons_.append(b);
    extraGaps_.append(extraGapTwips);
    hover_->addButton(b);
    return b;
}

void MasterDataForm::load()
{
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return ShortcutKeys(code); });
    sort_ = SortState(spec_.defaultOrder, spec_.sortKeys);
    reselect_ = 0;
    TranslateForm();
    FillGrid();
    sheet_->hide();
    EnableListButtons();
}

void MasterDataForm::TranslateForm()
{
    ListPalette::apply(grid_);
    mod_language::TranslateForm(this, spec_.windowName);
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_})
        mod_language::TranslateButton(b);
    for (QPushButton* b : extraButtons_)
        mod_language::TranslateButton(b);
    mod_language::TranslateButton(sheet_->saveButton());
    mod_language::TranslateButton(sheet_->cancelButton());
    mod_language::TranslateFrame(sheet_);
}

QString MasterDataForm::searchText() const { return search_ ? search_->text() : QString(); }

int applyListColumns(FlexGrid* grid, const QVector<ListColumn>& columns, Qt::Alignment fallback)
{
    const int cols = int(columns.size());
    grid->setCols(cols);
    int widthPx = 0;
    for (int c = 0; c < cols; ++c) {
        const ListColumn& col = columns[c];
        grid->setColWidth(c, col.widthTwips);
        if (const Qt::Alignment a = col.align ? col.align : fallback)
            grid->setColAlignment(c, a);
        widthPx += col.widthTwips > 0 ? twipsToPx(col.widthTwips) : 0;
    }
    return widthPx;
}

void sizeList(FlexGrid* grid, int allRowsTwips, int columnsPx)
{
    int heightTwips = allRowsTwips;
    if (allRowsTwips > state().GridVisibleHeight) {
        heightTwips = state().GridVisibleHeight;
        columnsPx += twipsToPx(300);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    grid->setFixedSize(columnsPx + 2 * grid->frameWidth(), twipsToPx(heightTwips));
}

bool MasterDataForm::FillGrid()
{
    const int topRow = grid_->TopRow();
    const SheetMode mode = sheet_->mode();
    int sheetRow = 0;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid_->refill([&] {
        grid_->clearData();
        const int cols = int(spec_.columns.size());
        const int widthPx = applyListColumns(grid_, spec_.columns);
        for (int c = 0; c < cols; ++c)
            grid_->setTextMatrix(0, c, spec_.writeDesignedHeaders ? spec_.columns[c].header : QString());
        mod_language::TranslateGridHeader(spec_.windowName, grid_);

        sheetRow = addListRows(grid_);

        sizeList(grid_, fitListRows(grid_, spec_.lastVisibleRow, label1_), widthPx);

        drawSortMarker(grid_, sort_.sortColumn(), sort_.ascending());
        grid_->clearSelectionRows();
    });
    if (!filled)
        return false;
    if (mode != SheetMode::Delete && sheetRow > 0)
        reselect_ = sheetRow;
    layoutAfterFill();
    if (reselect_ > 0)
        ReselectRow(grid_, reselect_, topRow);
    return true;
}

void MasterDataForm::layoutAfterFill()
{
    const int gridRightPx = grid_->x() + grid_->width();
    const int buttonLeftPx = gridRightPx + twipsToPx(spec_.buttonGapTwips);
    const int w = twipsToPx(2100), h = twipsToPx(300);  // "Hinzufügen <Ctrl-N>" whole
    int topPx = grid_->y();
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_}) {
        b->setGeometry(buttonLeftPx, topPx, w, h);
        topPx += twipsToPx(spec_.buttonSpacingTwips);
    }
    for (int i = 0; i < extraButtons_.size(); ++i) {
        topPx += twipsToPx(extraGaps_[i]);
        extraButtons_[i]->setGeometry(buttonLeftPx, topPx, w, h);
        topPx += twipsToPx(spec_.buttonSpacingTwips);
    }
    title_->setGeometry(grid_->x(), grid_->y() - twipsToPx(300), grid_->width(), twipsToPx(270));
    placeSheet();

    const int right = contentWidth() + 2 * twipsToPx(kNarrowMarginTwips);
    const int bottom = qMax(topPx, sheet_->y() + sheet_->height()) + twipsToPx(600);
    listWidth_ = grid_->width();
    growTo(QSize(right, bottom));
    fitListToWidth();
    placeOnWidth();
}

void MasterDataForm::fitListToWidth()
{
    if (listWidth_ <= 0)
        return;
    int buttons = 0;
    for (QPushButton* b : listButtons())
        buttons = qMax(buttons, b->width());
    const int gap = twipsToPx(spec_.buttonGapTwips);
    const int room = width() - 2 * twipsToPx(kNarrowMarginTwips) - gap - buttons;
    const int width = qMin(listWidth_, qMax(twipsToPx(2400), room));
    const bool cut = width < listWidth_;
    grid_->setHorizontalScrollBarPolicy(cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The bar across may cover the last row: then the list scrolls down too.
    if (cut && grid_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_->setFixedWidth(width);
    title_->resize(width, title_->height());
    const int left = grid_->x() + width + gap;
    for (QPushButton* b : listButtons())
        b->move(left, b->y());
}

int MasterDataForm::contentWidth() const
{
    int right = qMax(grid_->x() + grid_->width(), sheet_->x() + sheet_->width());
    for (QPushButton* b : listButtons())
        right = qMax(right, b->geometry().right() + 1);
    return right - grid_->x();
}

void MasterDataForm::placeOnWidth()
{
    // The designed margin left of the list where the window has as much to
    // spare on the right too; a narrower window (a small screen) shares what
    // it has between both sides, down to a narrow margin, so that the list,
    // its buttons and the sheet stay whole in view.
    const int left = qMin(twipsToPx(spec_.gridLeftTwips),
                          qMax(twipsToPx(kNarrowMarginTwips), (width() - contentWidth()) / 2));
    const int dx = left - grid_->x();
    if (dx == 0)
        return;
    QVector<QWidget*> moved = {grid_, title_, sheet_, searchLabel_, search_, refresh_};
    for (QPushButton* b : listButtons())
        moved << b;
    for (QWidget* w : moved)
        if (w)
            w->move(w->x() + dx, w->y());
}

void MasterDataForm::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    if (grid_ && sheet_) {
        fitListToWidth();
        placeOnWidth();
    }
}

void MasterDataForm::placeSheet()
{
    // Below the list; a short list whose buttons reach over the sheet's
    // width (the machines) puts it below the last button instead.
    const int gap = twipsToPx(spec_.sheetGapTwips);
    int top = grid_->y() + grid_->height() + gap;
    for (QPushButton* b : listButtons())
        if (b->x() < grid_->x() + sheet_->width())
            top = qMax(top, b->y() + b->height() + gap);
    sheet_->move(grid_->x(), top);
}

bool MasterDataForm::listMode() const { return sheet_->isHidden(); }

void sortListWithSheet(int col, SortState& sort, int& reselect, DataSheet* sheet, const std::function<bool()>& fill)
{
    RefillChange change;
    if (!change.keep(sort).click(col))
        return;
    change.keep(reselect) = 0;
    change.keep(sheet->mode(), [sheet](SheetMode m) { sheet->setMode(m); });
    sheet->setMode(SheetMode::None);
    // Not read: the list stays in the order it shows.
    change.refill(fill);
}

void MasterDataForm::HeaderSort(int col)
{
    sortListWithSheet(col, sort_, reselect_, sheet_, [this] { return FillGrid(); });
}

int MasterDataForm::addListRows(FlexGrid* grid)
{
    const std::optional<QVector<QStringList>> rows = listRows();
    if (!rows)
        return -1;
    int found = 0;
    for (int r = 0; r < rows->size(); ++r) {
        grid->AddRow(rows->at(r));
        if (matchesSheet(r, rows->at(r)))
            found = grid->dataRows();
    }
    return found;
}

bool MasterDataForm::matchesSheet(int, const QStringList& cells) const
{
    const QLineEdit* name = sheet_->field(0);
    return name && cells.value(1) == name->text();
}

void MasterDataForm::openSheet()
{
    placeSheet();
    sheet_->show();
    sheet_->raise();
    DisableListButtons();
    if (QWidget* f = sheet_->field(0))
        f->setFocus(Qt::OtherFocusReason);
    sheet_->guard()->opened();
}

void MasterDataForm::Add()
{
    sheet_->setMode(SheetMode::Add);
    sheet_->setKey(QStringLiteral("0"));
    // What the sheet offers (its lists to choose from) is read whole, or the
    // sheet does not open; the user hears why once.
    if (!kdb::Db::reading([this] { prepareAdd(); }))
        return;
    sheet_->selectFieldTexts();
    openSheet();
}

void MasterDataForm::Change()
{
    if (!grid_->isEnabled())
        return;
    const int row = grid_->RowSel();
    if (row <= 0) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    // The record and what the sheet offers are read whole, or the sheet does
    // not open (the user hears why once); a record that is gone changes
    // nothing.
    bool prepared = false;
    if (!kdb::Db::reading([&] { prepared = prepareChange(row); }) || !prepared)
        return;
    if (spec_.changeSetsReselectRow)
        reselect_ = row;
    sheet_->setMode(SheetMode::Update);
    sheet_->setKey(grid_->TextMatrix(row, 0));
    sheet_->selectFieldTexts();
    openSheet();
}

bool MasterDataForm::checkRequired()
{
    for (QLineEdit* f : requiredFields()) {
        if (f && f->text().isEmpty()) {
            RequiredFieldMark(this, f);
            return false;
        }
    }
    return true;
}

void MasterDataForm::Save()
{
    if (sheet_->isHidden())
        return;
    if (!checkRequired())
        return;
    const SheetMode mode = sheet_->mode();
    if (mode == SheetMode::Add || mode == SheetMode::Update) {
        if (!writeRecord())
            return;  // the user was told; the sheet keeps what was typed
    }
    sheet_->hide();
    EnableListButtons();
    FillGrid();
    grid_->setFocus(Qt::OtherFocusReason);
}

void MasterDataForm::Cancel()
{
    sheet_->hide();
    EnableListButtons();
    grid_->setFocus(Qt::OtherFocusReason);
}

QString MasterDataForm::deleteName(int row) const { return grid_->TextMatrix(row, 1); }

void MasterDataForm::Delete()
{
    const int row = grid_->RowSel();
    if (row <= 0) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    reselect_ = row - 1;
    sheet_->setMode(SheetMode::Delete);
    sheet_->setKey(grid_->TextMatrix(row, 0));
    prepareDelete(row);
    const QString question = state().texts.MsgDelete + QLatin1Char(' ') + deleteName(row);
    if (Prompt::question(this, question)) {
        if (deleteRecord(row)) {
            sheet_->hide();
            EnableListButtons();
            FillGrid();
        }
    }
    grid_->setFocus(Qt::OtherFocusReason);
}

void MasterDataForm::Refresh()
{
    reselect_ = 0;
    for (int i : {0, 1})
        if (QLineEdit* f = sheet_->field(i))
            f->clear();
    FillGrid();
    grid_->setFocus(Qt::OtherFocusReason);
}

void MasterDataForm::Close()
{
    WindowRegistry::WindowBarRemove(this);
    if (WindowRegistry::find(objectName()) == this)
        WindowRegistry::close(objectName());
    else
        close();
}

QVector<QPushButton*> MasterDataForm::listButtons() const
{
    return QVector<QPushButton*>{cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_} + extraButtons_;
}

QVector<QWidget*> MasterDataForm::listControls() const
{
    QVector<QWidget*> out{grid_};
    for (QPushButton* b : listButtons())
        out << b;
    if (refresh_)
        out << refresh_;
    if (search_)
        out << search_;
    return out;
}

void MasterDataForm::EnableListButtons()
{
    for (QWidget* w : listControls())
        w->setEnabled(true);
}

void MasterDataForm::DisableListButtons()
{
    for (QWidget* w : listControls())
        w->setEnabled(false);
}

bool MasterDataForm::ShortcutKeys(int code)
{
    const bool sheetOpen = !sheet_->isHidden();
    if (spec_.hasSearch) {
        if (code == 13 && searchFocus_) {
            Refresh();
            return true;
        }
        if (code == 27 && searchFocus_) {
            grid_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (code == 27 && !searchFocus_ && !sheetOpen) {
            search_->clear();
            search_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (code == 14 && cmdAdd_->isEnabled()) {
        Add();
        return true;
    }
    if (code == 13 && cmdUpd_->isEnabled()) {
        Change();
        return true;
    }
    if (code == 4 && cmdDel_->isEnabled()) {
        Delete();
        return true;
    }
    if (code == 24 && cmdEnde_->isEnabled()) {
        Close();
        return true;
    }
    if (code == 13 && sheetOpen) {
        Save();
        return true;
    }
    if (code == 27 && sheetOpen) {
        // Esc cancels; typed changes go only once the user said so.
        sheet_->guard()->escape(this, [this] { Save(); }, [this] { Cancel(); });
        return true;
    }
    return false;
}

bool MasterDataForm::mayClose() { return sheet_->guard()->mayLeave(this, [this] { Save(); }); }

// ================================================================ name lists

NameListForm::NameListForm(const ListSpec& spec, const QString& nameCaption, int shortMaxLength,
                           QWidget* parent)
    : MasterDataForm(spec, parent)
{
    DataSheet* f = sheet();
    f->resize(twipsToPx(3975), twipsToPx(2535));
    f->addLabel(1, nameCaption, 120, 480);
    f->addField(0, 120, 720, kNameColumnTwips);  // a name of 30 characters shows whole
    f->addLabel(2, QStringLiteral("Kurzbezeichnung"), 120, 1080);
    f->addField(1, 120, 1320, 2415, 270, shortMaxLength);
    f->placeButtons(120, 2040, 2040);
    f->finishLayout();
}

void NameListForm::prepareAdd()
{
    sheet()->field(0)->clear();
    sheet()->field(1)->clear();
}

bool NameListForm::prepareChange(int row)
{
    sheet()->field(0)->setText(grid()->TextMatrix(row, 1));
    sheet()->field(1)->setText(grid()->TextMatrix(row, 2));
    return true;
}

QVector<QLineEdit*> NameListForm::requiredFields() const { return {sheet()->field(0), sheet()->field(1)}; }

}  // namespace kordavin

#include "moc_master_data_form.cpp"
