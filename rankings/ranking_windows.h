// The ranking windows: the cumulative single and team ranking of a ranking
// list (frmRLEinzel, frmRLTeam, opened by the rankings desk) and the single
// and team ranking of one tournament (frmEinzelrangliste, frmTeamrangliste).
//
// Each window reads the id it is for from DeskSelection once, when it is
// created, and keeps it: a later click on a desk does not redirect it. Its
// load (rebuild, then fill) runs before the window is on the screen; a
// rebuild shows its progress above the window the user works in, and the
// window comes once it has its ranking. On a file that
// cannot be written a ranking that needs a rebuild is computed as the
// rebuild would store it and shown, and the user is told that it was not
// stored.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/progress.h"
#include "foundation/window_registry.h"
#include "rankings/rankings_data.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::rankings {

struct RankingColumn {
    QString header;
    int widthTwips = 0;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

class RankingWindow : public KWindow {
    Q_OBJECT
public:
    // The id the window was opened for (a list's or a tournament's).
    qint64 openedFor() const { return id_; }
    QString name() const { return name_; }  // the list's or tournament's name

    FlexGrid* grid() const { return grid_; }
    QLabel* header() const { return header_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return ende_; }
    bool hasRows() const { return hasRows_; }
    bool loaded() const { return loaded_; }
    bool building() const { return building_; }

    // The load: rebuild (where the window has one) and fill. Runs once, as
    // the window opens, before it is shown (loadBeforeShown).
    void load();
    void loadBeforeShown() override;
    // Prints the grid under "<title> <name>".
    bool Print();
    void Close();

protected:
    struct Design {
        QString windowName;
        QString printTitleKey;   // text key of the print title
        QString printTitle;      // designed print title ("Einzelrangliste ")
        QVector<RankingColumn> columns;
        bool translatedHeaders = true;  // key: window name + "MSFlexGrid1"
        bool besideRankingDesk = true;  // the list windows; else the tournament windows
    };
    RankingWindow(const Design& design, QWidget* parent);

    // Reads the name; rebuilds the stored ranking. False when it failed.
    virtual QString readName() = 0;
    virtual bool rebuild() { return true; }
    // Whether the stored ranking needs no rebuild (nothing it is built from
    // changed since the last one). A window without a ranking of its own
    // shows the results as they are.
    virtual bool current() { return true; }
    // The number of results the rebuild works through (progress total).
    virtual qint64 workTotal() { return 0; }
    // The rows, each the cells of the columns; nothing when it failed.
    virtual std::optional<QVector<QStringList>> rows() { return std::nullopt; }
    // Fills the grid with the rows; false when reading them failed. A long
    // list fills straight from its statement instead of through rows().
    virtual bool fillRows(FlexGrid* grid);
    virtual QString headerText() const = 0;

    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    Design design_;
    qint64 id_ = 0;
    QString name_;
    RankingSource source_ = RankingSource::Stored;

private:
    void fill(bool withRows);
    void layOut();

    FlexGrid* grid_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* tableTitle_ = nullptr;  // headertabelle (tournament windows)
    QLabel* label1_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ende_ = nullptr;
    bool hasRows_ = false;
    bool loaded_ = false;
    bool building_ = false;
    bool closeRequested_ = false;
};

// frmRLEinzel: per player the points over the list's counted tournaments.
class SingleRankingWindow : public RankingWindow {
    Q_OBJECT
public:
    explicit SingleRankingWindow(QWidget* parent = nullptr);

protected:
    QString readName() override;
    bool rebuild() override;
    bool current() override;
    qint64 workTotal() override;
    bool fillRows(FlexGrid* grid) override;
    QString headerText() const override;
};

// frmRLTeam: per team the points of its members' results.
class TeamRankingWindow : public RankingWindow {
    Q_OBJECT
public:
    explicit TeamRankingWindow(QWidget* parent = nullptr);

protected:
    QString readName() override;
    bool rebuild() override;
    bool current() override;
    qint64 workTotal() override;
    std::optional<QVector<QStringList>> rows() override;
    QString headerText() const override;
};

// frmEinzelrangliste: every result of one tournament with points.
class TournamentSingleRankingWindow : public RankingWindow {
    Q_OBJECT
public:
    explicit TournamentSingleRankingWindow(QWidget* parent = nullptr);

protected:
    QString readName() override;
    // The placings it lists are brought in step with the games first.
    bool rebuild() override;
    bool current() override;
    bool fillRows(FlexGrid* grid) override;
    QString headerText() const override;

private:
    QString caption_;  // DeskCaption when opened
};

// frmTeamrangliste: the tournament's teams with their points.
class TournamentTeamRankingWindow : public RankingWindow {
    Q_OBJECT
public:
    explicit TournamentTeamRankingWindow(QWidget* parent = nullptr);

protected:
    QString readName() override;
    bool rebuild() override;
    bool current() override;
    std::optional<QVector<QStringList>> rows() override;
    QString headerText() const override;

private:
    QString caption_;
};

}  // namespace kordavin::rankings
