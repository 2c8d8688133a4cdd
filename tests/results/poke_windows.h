// Works a window the way an impatient organiser would: every row of every
// list clicked and double-clicked, every field filled with the same rubbish,
// every visible and enabled button pressed (twice), and the window closed.
// None of it may crash or hang; what it writes is for the caller to check.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/seams.h"
#include "foundation/window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kordavin::test {

// What people type where a number or a name belongs.
inline const QStringList& rubbishTexts()
{
    static const QStringList texts{QString(), QStringLiteral("abc"), QStringLiteral("99999999999999999999"),
                                   QStringLiteral("-1,5"), QStringLiteral("O'Brien Müßig'; DROP TABLE T_Tabelle; --")};
    return texts;
}

inline void pokeWindow(const QString& name, const QString& rubbish)
{
    QTemporaryDir pdfDir;
    PrinterSeam::setPdfOutput(pdfDir.filePath(QStringLiteral("poke.pdf")));
    // Work a window queues for later (a load that shows its progress) runs too.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    };
    QPointer<QWidget> w = WindowRegistry::show(name);
    ASSERT_TRUE(w) << name.toStdString();
    settle();

    QList<QPointer<FlexGrid>> grids;
    for (FlexGrid* g : w->findChildren<FlexGrid*>())
        grids << g;
    for (const QPointer<FlexGrid>& g : grids) {
        for (int r = 1; g && w && r <= g->dataRows(); ++r) {
            g->setRow(r);
            emit g->cellClickedAt(r, 1);
            if (g)
                emit g->cellDoubleClickedAt(r, 1);
            settle();
        }
        if (g && w)
            emit g->headerClicked(1);
    }
    if (!w)
        return;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!e->isReadOnly())
            e->setText(rubbish);
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        buttons << b;
    for (const QPointer<QAbstractButton>& b : buttons) {
        for (int twice = 0; twice < 2 && b && w; ++twice) {
            if (b->isVisible() && b->isEnabled())
                b->click();
            settle();
        }
    }
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrinterSeam::setPdfOutput({});
}

}  // namespace kordavin::test
