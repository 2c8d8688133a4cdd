#include "frame.h"

#include "demomdi.h"
#include "foundation/db.h"
#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QtMath>

namespace kordavin::frame {

namespace {
QPointer<DemoMDI>& mainPtr()
{
    static QPointer<DemoMDI> p;
    return p;
}
std::function<void()>& quitFn()
{
    static std::function<void()> f;
    return f;
}
QString& folderOverride()
{
    static QString f;
    return f;
}
std::function<bool(const QUrl&)>& openerFn()
{
    static std::function<bool(const QUrl&)> f;
    return f;
}
}  // namespace

DemoMDI* mainWindow() { return mainPtr().data(); }

DemoMDI* loadMainWindow()
{
    auto* w = new DemoMDI();
    mainPtr() = w;
    w->load();
    return w;
}

void ReloadMainWindow(QWidget* caller)
{
    // The calling window closes first (its deletion waits until its handler
    // has returned), then the main window with every child window.
    if (caller)
        caller->close();
    if (DemoMDI* old = mainPtr().data()) {
        old->unload();
        old->hide();
        old->deleteLater();
    }
    mainPtr().clear();
    loadMainWindow();
}

bool mayReloadMainWindow() { return WindowRegistry::mayCloseAll(); }

bool SwitchLanguage(int languageIndex, QWidget* caller)
{
    if (!mayReloadMainWindow())
        return false;
    // The texts of the language chosen are read before anything changes:
    // where they cannot be read, every window stays as it is, in the
    // language it shows (the user has heard why, once).
    if (!kdb::Db::reading([languageIndex] { mod_language::loadLanguage(languageIndex); }))
        return false;
    // A file that cannot be written cannot keep the choice: the language
    // changes until the program ends, and the user hears so.
    const bool kept = !kdb::Db::isReadOnly();
    if (kept && !kdb::Db::exec(QStringLiteral("Update a_system set sy_lgidx = ? WHERE sy_id = 1"), {languageIndex}))
        return false;
    state().SessionLanguage = kept ? 0 : languageIndex;
    state().LanguageIndex = languageIndex;
    mod_language::LoadGlobalTexts();
    ReloadMainWindow(caller);
    if (!kept)
        // Over the main window in the language chosen; in that language
        // also where the file's texts are older than this one.
        Prompt::message(mainWindow(),
                        mod_language::text(QStringLiteral("msgboxsprachenichtgespeichert"),
                                           languageIndex == 2
                                               ? QStringLiteral("The database is read-only: the language chosen "
                                                                "applies until the program is closed and is not saved.")
                                               : QStringLiteral("Die Datenbank ist schreibgeschützt: Die gewählte "
                                                                "Sprache gilt, bis das Programm beendet wird, und wird "
                                                                "nicht gespeichert.")),
                        PromptIcon::Information);
    return true;
}

void quitProgram()
{
    if (quitFn()) {
        quitFn()();
        return;
    }
    // Leaves the event loop without closing any window first.
    QCoreApplication::exit(0);
}

void setQuitHandler(std::function<void()> h) { quitFn() = std::move(h); }

QString programFolder()
{
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void setProgramFolder(const QString& folder) { folderOverride() = folder; }

bool openExternal(const QUrl& url)
{
    if (openerFn())
        return openerFn()(url);
    return QDesktopServices::openUrl(url);
}

void setExternalOpener(std::function<bool(const QUrl&)> f) { openerFn() = std::move(f); }

// ---------------------------------------------------------------- artwork

namespace {

// A dartboard: twenty segments, double and treble rings, outer and inner bull.
void paintDartboard(QPainter& p, const QPointF& c, double r)
{
    const QColor black(0x1b, 0x1b, 0x1b), cream(0xf1, 0xe3, 0xc2);
    const QColor red(0xc8, 0x1e, 0x2a), green(0x1b, 0x8a, 0x4a);
    p.save();
    p.setPen(Qt::NoPen);
    // the black surround with its numbers ring
    QRadialGradient rim(c, r * 1.22);
    rim.setColorAt(0.0, QColor(0x25, 0x25, 0x25));
    rim.setColorAt(1.0, QColor(0x0c, 0x0c, 0x0c));
    p.setBrush(rim);
    p.drawEllipse(c, r * 1.22, r * 1.22);

    const double rings[] = {1.0, 0.93, 0.62, 0.55, 0.0};  // double, single, treble, single
    for (int s = 0; s < 20; ++s) {
        const double a0 = 90.0 - 9.0 - s * 18.0;
        for (int k = 0; k < 4; ++k) {
            QPainterPath path;
            const double ro = r * rings[k], ri = r * rings[k + 1];
            const QRectF outer(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro);
            const QRectF inner(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri);
            path.arcMoveTo(outer, a0);
            path.arcTo(outer, a0, 18.0);
            if (ri > 0)
                path.arcTo(inner, a0 + 18.0, -18.0);
            else
                path.lineTo(c);
            path.closeSubpath();
            const bool dark = s % 2 == 0;
            QColor col = (k == 0 || k == 2) ? (dark ? red : green) : (dark ? black : cream);
            p.setBrush(col);
            p.drawPath(path);
        }
    }
    // wires
    p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8, 150), qMax(1.0, r / 160.0)));
    p.setBrush(Qt::NoBrush);
    for (double k : {1.0, 0.93, 0.62, 0.55})
        p.drawEllipse(c, r * k, r * k);
    p.setBrush(green);
    p.drawEllipse(c, r * 0.09, r * 0.09);
    p.setBrush(red);
    p.drawEllipse(c, r * 0.04, r * 0.04);
    // the numbers
    static const int numbers[] = {20, 1, 18, 4, 13, 6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5};
    QFont f = fonts::font(QStringLiteral("Arial"), 10, true);
    f.setPixelSize(qMax(8, int(r * 0.11)));
    p.setFont(f);
    p.setPen(QColor(0xe8, 0xe8, 0xe8));
    for (int s = 0; s < 20; ++s) {
        const double ang = qDegreesToRadians(90.0 - s * 18.0);
        const QPointF at(c.x() + std::cos(ang) * r * 1.11, c.y() - std::sin(ang) * r * 1.11);
        const QRectF box(at.x() - r * 0.1, at.y() - r * 0.08, r * 0.2, r * 0.16);
        p.drawText(box, Qt::AlignCenter, QString::number(numbers[s]));
    }
    p.restore();
}

}  // namespace

QPixmap SharedBackground(const QSize& size, bool withName)
{
    // Painting the board takes a while: the last few pictures are kept (the
    // named ones with their tagline, which follows the language). A few, not
    // one of each kind: the work area's background, the language window's
    // and each new window's icon are asked for by turns, each at its own
    // size, and one kept picture was painted anew at nearly every turn.
    struct Kept {
        QPixmap picture;
        bool withName = false;
        QString tagline;
    };
    static QList<Kept> kept;  // the one used last first
    constexpr qsizetype kKept = 4;
    const QString tagline =
        withName ? mod_language::text(QStringLiteral("frmLanguagezeile"), QStringLiteral("E-Dart · Pokal · Rangliste"))
                 : QString();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (k.withName == withName && k.picture.size() == size && k.tagline == tagline) {
            kept.move(i, 0);
            return kept.constFirst().picture;
        }
    }
    const auto keep = [&](const QPixmap& pm) {
        kept.prepend({pm, withName, tagline});
        if (kept.size() > kKept)
            kept.removeLast();
        return pm;
    };
    QPixmap pm(size.isValid() && !size.isEmpty() ? size : QSize(800, 600));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(pm.size()));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(0x14, 0x2b, 0x45));
    g.setColorAt(0.55, QColor(0x1d, 0x3d, 0x5e));
    g.setColorAt(1.0, QColor(0x0d, 0x1c, 0x2e));
    p.fillRect(r, g);
    // soft light behind the board
    const double br = qMin(r.width(), r.height()) * 0.33;
    const QPointF centre(r.width() - br * 1.45, r.height() * 0.52);
    QRadialGradient glow(centre, br * 2.0);
    glow.setColorAt(0.0, QColor(255, 255, 255, 40));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
    paintDartboard(p, centre, br);
    if (!withName) {
        p.end();
        return keep(pm);
    }
    // the product's name
    QFont f = fonts::font(QStringLiteral("Verdana"), 10, true, true);
    f.setPixelSize(qMax(18, int(r.height() * 0.085)));
    p.setFont(f);
    const QRectF nameBox(r.width() * 0.06, r.height() * 0.36, r.width() * 0.5, r.height() * 0.14);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(nameBox.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kordavin"));
    p.setPen(QColor(0xf5, 0xf5, 0xf0));
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kordavin"));
    // a thin accent line under it
    p.setPen(QPen(QColor(0xc8, 0x1e, 0x2a), qMax(2.0, r.height() / 200.0)));
    const double y = nameBox.bottom() + 4;
    p.drawLine(QPointF(nameBox.left(), y), QPointF(nameBox.left() + r.width() * 0.32, y));
    QFont f2 = fonts::font(QStringLiteral("Verdana"), 10);
    f2.setPixelSize(qMax(11, int(r.height() * 0.028)));
    p.setFont(f2);
    p.setPen(QColor(0xc9, 0xd6, 0xe3));
    p.drawText(QRectF(nameBox.left(), y + 8, r.width() * 0.5, r.height() * 0.06),
               Qt::AlignLeft | Qt::AlignTop, tagline);
    p.end();
    return keep(pm);
}

QPixmap germanFlag(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    const int h = size.height();
    p.fillRect(0, 0, size.width(), h / 3, QColor(0, 0, 0));
    p.fillRect(0, h / 3, size.width(), h - 2 * (h / 3), QColor(0xdd, 0x00, 0x00));
    p.fillRect(0, h - h / 3, size.width(), h / 3, QColor(0xff, 0xce, 0x00));
    return pm;
}

QPixmap britishFlag(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(QColor(0x01, 0x21, 0x69));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    const double u = h / 30.0;  // the flag is 60 x 30 units
    p.setPen(QPen(Qt::white, 6 * u));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(0, h), QPointF(w, 0));
    p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 2 * u));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(0, h), QPointF(w, 0));
    p.fillRect(QRectF(w / 2 - 5 * u, 0, 10 * u, h), Qt::white);
    p.fillRect(QRectF(0, h / 2 - 5 * u, w, 10 * u), Qt::white);
    p.fillRect(QRectF(w / 2 - 3 * u, 0, 6 * u, h), QColor(0xc8, 0x10, 0x2e));
    p.fillRect(QRectF(0, h / 2 - 3 * u, w, 6 * u), QColor(0xc8, 0x10, 0x2e));
    return pm;
}

QPixmap usFlag(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const double w = size.width(), h = size.height();
    for (int i = 0; i < 13; i += 2)
        p.fillRect(QRectF(0, i * h / 13.0, w, h / 13.0), QColor(0xb2, 0x22, 0x34));
    p.fillRect(QRectF(0, 0, w * 0.4, h * 7 / 13.0), QColor(0x3c, 0x3b, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double cw = w * 0.4, ch = h * 7 / 13.0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col)
            p.drawEllipse(QPointF((col + 0.5 + (row % 2) * 0.0) * cw / 6.0, (row + 0.5) * ch / 5.0),
                          qMax(0.5, h / 50.0), qMax(0.5, h / 50.0));
    return pm;
}

}  // namespace kordavin::frame
