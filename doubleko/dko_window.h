// The base of every double knock-out window: a bracket window that fills the
// screen and stays on top, laid out from its DkoSheet table, with the seed
// labels, the loser-entry labels and their panel, and the coin list kept by
// its refresh. A window of the family is its table and nothing else.
#pragma once

#include "doubleko/dko_sheet.h"
#include "knockout/bracket_window.h"
#include "knockout/bracket_window_print.h"

#include <QLabel>
#include <QMap>

class QFrame;
class QGroupBox;

namespace kordavin::doubleko {

// A name field of the loser-entry panel: the player of a place, or the two
// players of the game that feeds it. Its text is the names whole (and its
// tooltip, where they do not fit); it shows them shortened by their parts,
// as the game boxes do, each name of a pair within its share of the field.
class LoserPanelName : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setNames(const QVector<ShownName>& names);
    QVector<ShownName>& names() { return names_; }
    int textWidth() const { return contentsRect().width() - 2 * margin(); }
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVector<ShownName> names_;
};

class DoubleKoWindow : public knockout::BracketWindow {
    Q_OBJECT
public:
    const DkoSheet& dkoSheet() const { return sheet_; }

    void ShowLoserSource(qint32 game);     // LostIdx click
    void HideLoserSource();                // the mouse crossed the background
    void ShowGameInfo(qint32 game);        // a click on the number of a compact box
    void HideGameInfo();
    void SettleCoinMoney(int row);         // coin list double click
    bool PrintCoinList();                  // cmd_print

    QLabel* loserLabel(qint32 game) const { return lostIdx_.value(game); }
    QLabel* seedLabel(int index) const { return seeds_.value(index); }
    QLabel* sheetLabel(const QString& name) const;
    QFrame* loserPanel() const { return frame2_; }
    LoserPanelName* loserPanelName(int slot) const { return dspSpieler_[slot == 2 ? 1 : 0]; }
    QLabel* loserPanelLegs(int slot) const { return dspErg_[slot == 2 ? 1 : 0]; }
    QGroupBox* infoPanel() const { return frame3_; }
    QLabel* infoLine(int index) const { return index >= 0 && index < 7 ? info_[index] : nullptr; }
    QGroupBox* refereeFrame() const { return refFrame_; }
    FlexGrid* coinList() const { return grid4_; }
    QPushButton* coinPrintButton() const { return cmdPrint_; }
    const CoinState& coinState() const { return coin_; }

protected:
    DoubleKoWindow(const DkoSheet& sheet, QWidget* parent = nullptr);

    void buildParts() override;
    void layOutParts() override;
    void afterLayout() override;
    std::function<void()> readParts() override;
    void adjustView(knockout::SheetView& view) override;
    void afterRefresh() override;
    void dialogOpened() override;
    DialogCompanion dialogCompanion() const override;
    QVector<QWidget*> panelsBesideLists() const override;
    void dialogClosed(bool saved) override;
    void gameNumberPressed(qint32 game) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseOverGround() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintSheet(QPainter& p) override;

private:
    void stackSideLists();
    // The coin list and the side column after the lists were filled or laid
    // out anew; the referee frame fitted to its list.
    void finishSideColumn();
    // The round charges coin money and the sheet keeps placings or shows
    // the coin list.
    bool keepsCoinMoney() const;
    void placeRefereeFrame();
    void fillCoinList();
    QWidget* sidePart(SidePart part) const;
    bool coversPanel(const QRect& r) const;  // a button, list, the clock or the header

    const DkoSheet& sheet_;
    QVector<QPolygon> lines_;
    QVector<QLabel*> seeds_;
    QVector<QLabel*> labels_;
    QMap<qint32, QLabel*> lostIdx_;
    QFrame* frame2_ = nullptr;
    LoserPanelName* dspSpieler_[2] = {nullptr, nullptr};
    QLabel* dspErg_[2] = {nullptr, nullptr};
    QGroupBox* frame3_ = nullptr;
    QLabel* info_[7] = {};
    QGroupBox* refFrame_ = nullptr;
    FlexGrid* grid4_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    CoinState coin_;
    bool shown_ = false;
    qint32 panelGame_ = 0;  // the game the loser-entry panel shows
    qint32 infoGame_ = 0;   // the game the information panel shows
};

// The print version of a double knock-out sheet: black on white, captions,
// names, legs, loser-entry labels, the second final when it is due and the
// planned starts; one landscape page through the printer seam.
class DoubleKoPrintVersion : public knockout::PrintVersionWindow {
    Q_OBJECT
public:
    void FillBracket();
    bool PrintSheet();  // prints and closes; false when nothing was printed

    knockout::GameBoxWidget* box(int index) const { return s_.boxes.value(index); }
    QLabel* loserLabel(qint32 game) const { return lostIdx_.value(game); }
    QLabel* timeLine() const { return uhr_; }
    QLabel* header() const { return heading(); }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return ende_; }

protected:
    DoubleKoPrintVersion(const DkoSheet& sheet, QWidget* parent = nullptr);
    void mousePressEvent(QMouseEvent* e) override;
    void layOut() override;
    void fitNames() override;
    void paintDrawing(QPainter& p) override;
    QVector<QWidget*> buttons() const override;

private:
    const DkoSheet& sheet_;
    SheetRef ref_;
    QVector<QPolygon> lines_;
    knockout::SheetBoxes s_;
    QMap<qint32, QLabel*> lostIdx_;
    QLabel* uhr_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    QVector<QPair<QLabel*, SheetLabel>> labels_;
    knockout::PrintVersionParts parts_;
};

}  // namespace kordavin::doubleko
