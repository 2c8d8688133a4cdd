/*
 * Builds the list grid, labels and picture buttons of a result window and keeps grid and buttons
 * laid out together. A derived window resets the grid, adds its rows, fits them, and last hands
 * over the buttons that stand beside the list. That order matters, because fitting measures the
 * rows present and the button layout starts from the fitted grid. Resetting also hides the grid,
 * so the derived window has to show it again itself. A later size change repeats the layout from
 * the remembered buttons.
 */
#include "results/result_window.h"

#include "foundation/fitcolumns.h"
#include "foundation/fitgrid.h"
#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin::results {

ResultWindow::ResultWindow(const QString& name, QWidget* parent) : KWindow(name, parent)
{
    setAutoFillBackground(true);
    grid_ = new FlexGrid(this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->hide();
    label1_ = designedLabel(QStringLiteral("Label1"), fonts::font(QStringLiteral("Arial"), 9), 0, 0, 5535, 375);
    label1_->hide();
}

void ResultWindow::readOnlyClicks()
{
    connect(grid_, &FlexGrid::cellClickedAt, this, [this](int, int) { grid_->clearSelectionRows(); });
}

QString ResultWindow::buttonText(const QString& key, const QString& designed)
{
    QString word = designed;
    mod_language::GetButtonText(word, key);
    return word;
}

// The word is painted into the icon and the button's own text stays empty; code that needs the
// word reads the pictureText property or, trimmed, the tooltip.
QPushButton* ResultWindow::faceButton(const QString& name, const QString& word, int left, int top, int width)
{
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, 375));
    b->setAutoDefault(false);
    b->setProperty("pictureText", word);
    const QSize sz(twipsToPx(width) - 6, twipsToPx(375) - 6);
    QPixmap pm(sz);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(b->font());
    p.setPen(Qt::black);
    p.drawText(QRect(twipsToPx(250) - 8, twipsToPx(70) - 6, sz.width(), sz.height()), Qt::AlignLeft | Qt::AlignTop,
               word);
    // The painter has to let go of the pixmap before the icon takes its copy.
    p.end();
    b->setIcon(QIcon(pm));
    b->setIconSize(sz);
    b->setToolTip(word.trimmed());
    return b;
}

QLabel* ResultWindow::designedLabel(const QString& name, const QFont& font, int left, int top, int width, int height)
{
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setFont(font);
    l->setGeometry(twipsRect(left, top, width, height));
    return l;
}

QLabel* ResultWindow::captionHeader(int left, int top)
{
    QLabel* h = designedLabel(QStringLiteral("header"), fonts::font(QStringLiteral("Palatino Linotype"), 14.25, true, true),
                              left, top, 9255, 435);
    QPalette pal = h->palette();
    pal.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    h->setPalette(pal);
    h->setText(state().desk.DeskCaption);
    // A long caption keeps its full width.
    h->resize(qMax(h->width(), h->sizeHint().width()), h->height());
    return h;
}

// The widths alone set the column count. Alignments may be fewer, and such columns are not
// touched; missing headers become empty texts, so six widths with four headers get two blank ones.
void ResultWindow::resetGrid(const QVector<int>& widths, const QVector<Qt::Alignment>& alignments,
                             const QStringList& headers)
{
    grid_->hide();
    grid_->setRows(1);
    grid_->setCols(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        grid_->setColWidth(c, widths[c]);
        if (c < alignments.size())
            grid_->setColAlignment(c, alignments[c]);
    }
    QStringList h = headers;
    while (h.size() < widths.size())
        h << QString();
    grid_->setHeader(h);
}

void ResultWindow::fitGrid(int lastVisibleRow, bool twice)
{
    // Names, clubs, teams and amounts show whole.
    QVector<int> columns;
    for (int c = 0; c < grid_->Cols(); ++c)
        columns << c;
    FitColumnsToText(grid_, columns);
    Module1::FitGridRows(grid_, label1_, lastVisibleRow, -1, -1, true, false);
    if (twice)
        Module1::FitGridRows(grid_, label1_, lastVisibleRow, -1, -1, true, false);
    // The column sum is in twips and the frame in pixels, so the frame is added after the
    // conversion.
    const int frame = 2 * grid_->frameWidth();
    const int sum = registration::columnSum(grid_);
    // A list of exactly the visible height stays whole. The extra 300 twips of a cut list make
    // room for the scroll bar beside the columns.
    if (grid_->Height() > state().GridVisibleHeight) {
        grid_->setHeight(state().GridVisibleHeight);
        grid_->setFixedWidth(twipsToPx(sum + 300) + frame);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        grid_->setFixedWidth(twipsToPx(sum) + frame);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ResultWindow::buttonsRightOfGrid(const QVector<QPushButton*>& buttons)
{
    // A second call replaces the earlier buttons, so a window may refill its grid without listing
    // them twice.
    besideButtons_.clear();
    for (QPushButton* b : buttons)
        besideButtons_ << b;
    keepFilledWidths(grid_);
    layOutBesideButtons();
}

void ResultWindow::layOutBesideButtons()
{
    // Size changes can come before the buttons are handed over; the grid is then left as it is.
    if (besideButtons_.isEmpty())
        return;
    fitListBesideButtons(this, grid_, besideButtons_, 300);
}

void ResultWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutBesideButtons();
}

void ResultWindow::closeSelf() { registration::closeWindow(this); }

}  // namespace kordavin::results

#include "moc_result_window.cpp"
