// frmGruppenauslosung: the group sizes of a round-robin round and its group
// draw; frmRRErstellung: the schedule of all its groups. Both end with the
// finished label, a 2000 ms pause and the rebuilt Control Desk.
#pragma once

#include "foundation/window_registry.h"
#include "groups/group_data.h"

#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordavin {
class ProgressBox;
class KeyPreview;
class HoverBold;
}

namespace kordavin::groups {

class frmGruppenauslosung : public KWindow {
    Q_OBJECT
public:
    explicit frmGruppenauslosung(QWidget* parent = nullptr);

    QLineEdit* gruppen() const { return gruppen_; }
    QPushButton* startButton() const { return check_; }
    QLabel* label(int i) const { return ml_.value(i); }
    QLabel* errmsg() const { return errmsg_; }
    // Row i of the result: "<groups> Gruppen a <players> Spieler".
    QString sizeRow(int i) const;
    bool sizeRowVisible(int i) const;
    ProgressBox* progress() const { return progress_; }

    void CalculateGroupSizes();  // cmd_calc, Enter
    void GroupDraw();            // check_auslosung

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Centres the column of parts on the window's width and stands each
    // whole below the one above it (a heading or warning that takes more
    // lines pushes the rest down).
    void layOutColumn();
    QVector<QWidget*> centred_;
    QLabel* header_ = nullptr;
    RoundKey round_;
    int entrants_ = 0;
    QVector<QLabel*> ml_;
    QGroupBox* frame6_ = nullptr;
    QLabel* anzspl_ = nullptr;
    QLineEdit* gruppen_ = nullptr;
    QPushButton* calc_ = nullptr;
    QLabel* anzgrp_[2] = {};
    QLabel* txtgrp_[2] = {};
    QLabel* anzspl1_[2] = {};
    QLabel* txtspl_[2] = {};
    QLabel* errmsg_ = nullptr;
    QString errTooLarge_, errCount_;
    QPushButton* check_ = nullptr;
    ProgressBox* progress_ = nullptr;
    KeyPreview* keys_ = nullptr;
    HoverBold* hover_ = nullptr;
};

class frmRRErstellung : public KWindow {
    Q_OBJECT
public:
    explicit frmRRErstellung(QWidget* parent = nullptr);

    QPushButton* startButton() const { return check_; }
    QLabel* label(int i) const { return ml_.value(i); }
    ProgressBox* progress() const { return progress_; }

    void RoundRobinSchedule();  // check_erstellung

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Centres the column of parts on the window's width and stands each
    // whole below the one above it (a heading or warning that takes more
    // lines pushes the rest down).
    void layOutColumn();
    QVector<QWidget*> centred_;
    RoundKey round_;
    QVector<QLabel*> ml_;
    QPushButton* check_ = nullptr;
    ProgressBox* progress_ = nullptr;
    HoverBold* hover_ = nullptr;
};

}  // namespace kordavin::groups
