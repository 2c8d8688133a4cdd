#include "test_support.h"
#include "own_files.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QLocale>
#include <QMetaType>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPixmap>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QToolTip>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace kordavin::test {

PromptScript::PromptScript() { install(); }

void PromptScript::setAnswering(bool on)
{
    if (on)
        install();
    else
        Prompt::setHandler({});
}

void PromptScript::install()
{
    Prompt::setHandler([this](const PromptRequest& r) -> QVariant {
        log_.append(r);
        if (r.kind == PromptRequest::Kind::Print && r.printer &&
            r.printer->outputFormat() == QPrinter::PdfFormat && !r.printer->outputFileName().isEmpty()) {
            if (!printDir_)
                printDir_ = std::make_unique<QTemporaryDir>();
            proposed_ << r.printer->outputFileName();
            r.printer->setOutputFileName(printDir_->filePath(QFileInfo(r.printer->outputFileName()).fileName()));
            printed_ << r.printer->outputFileName();
        }
        if (!replies_.isEmpty())
            return replies_.takeFirst();
        switch (r.kind) {
        case PromptRequest::Kind::Message:
        case PromptRequest::Kind::Question:
        case PromptRequest::Kind::Captions: return 1;
        case PromptRequest::Kind::Popup: return -1;
        case PromptRequest::Kind::OpenFile:
        case PromptRequest::Kind::SaveFile: return QString();
        case PromptRequest::Kind::Print: return true;
        }
        return {};
    });
}

PromptScript::~PromptScript() { Prompt::setHandler({}); }

namespace {

void lookForBox(int key, std::shared_ptr<bool> answered, std::shared_ptr<QString> text, int triesLeft)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        if (triesLeft > 0)
            QTimer::singleShot(0, qApp, [=] { lookForBox(key, answered, text, triesLeft - 1); });
        return;
    }
    *text = box->text();
    *answered = true;
    QTest::keyClick(box, Qt::Key(key));
}

}  // namespace

BoxAnswer::BoxAnswer(int key)
{
    QTimer::singleShot(0, qApp, [key, answered = answered_, text = text_] { lookForBox(key, answered, text, 10000); });
}

namespace {

struct Capture {
    QByteArray category;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};
Capture& capture()
{
    static Capture c;
    return c;
}
}  // namespace

LogCapture::LogCapture(const char* category)
{
    capture().category = category;
    capture().lines.clear();
    capture().previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        if (c.category && capture().category == c.category)
            capture().lines << m;
    });
}

LogCapture::~LogCapture() { qInstallMessageHandler(capture().previous); }
const QStringList& LogCapture::lines() const { return capture().lines; }

HomeFolder::HomeFolder()
{
    home_ = qgetenv("HOME");
    config_ = qgetenv("XDG_CONFIG_HOME");
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    QDir(dir_.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qunsetenv("XDG_CONFIG_HOME");
}

HomeFolder::~HomeFolder()
{
    qputenv("HOME", home_);
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", config_);
}

QString HomeFolder::documents() const { return QDir(dir_.path()).filePath(QStringLiteral("Documents")); }

void resetProcessState()
{
    resetState();
    mod_language::clearCache();
    Prompt::setHandler({});
    wait::setPauseHandler({});
    Clock::setNow({});
    Random::setFixedSeed(std::nullopt);
    PrinterSeam::setPdfOutput({});
    PrinterSeam::setTestPrinter({});
    ScreenSeam::setAvailable(std::nullopt);
    QLocale::setDefault(QLocale::c());
}

namespace {

// A new database is created once per test program, from the shipped schema
// and rows as the program creates its file, and each test starts from a copy
// of it: a creation runs the whole schema and its rows (a third of a second
// under the sanitizers, for each of well over a thousand tests), a copy
// holds the same file.
void putNewDatabaseAt(const QString& path)
{
    static QTemporaryDir made;
    static const QString file = made.filePath(QStringLiteral("pokalan_ml.db"));
    if (!QFileInfo::exists(file)) {
        ASSERT_TRUE(made.isValid());
        kdb::Db::setDatabaseFile(file);
        const bool created = Module1::OpenDatabase();
        const QString why = kdb::Db::lastError();
        kdb::Db::close();
        kdb::Db::setDatabaseFile({});
        resetState();
        ASSERT_TRUE(created) << why.toStdString();
    }
    ASSERT_TRUE(QFile::copy(file, path)) << path.toStdString();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

}  // namespace

void DbFixture::SetUp()
{
    resetState();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    prompts_ = std::make_unique<PromptScript>();
    wait::setPauseHandler([this](int ms) { pauses_.append(ms); });
    ASSERT_NO_FATAL_FAILURE(putNewDatabaseAt(dbPath()));
    kdb::Db::setDatabaseFile(dbPath());
    ASSERT_TRUE(Module1::OpenDatabase()) << kdb::Db::lastError().toStdString();
    state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();
}

void DbFixture::TearDown()
{
    // The test is over: every window goes, and one that still holds typed
    // input gives it up (a data sheet's question: "discard").
    Prompt::setHandler([](const PromptRequest& r) {
        return QVariant(r.kind == PromptRequest::Kind::Captions ? 2 : 1);
    });
    WindowRegistry::closeAll();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window that stays open all the same (one that keeps a time it
    // cannot store, to be put right) goes too: the next test must not find
    // it open and take it for the window it opens.
    for (const QString& name : WindowRegistry::names())
        delete WindowRegistry::find(name);
    kdb::Db::close();
    kdb::Db::setDatabaseFile({});
    prompts_.reset();
    resetProcessState();
    dir_.reset();
}

bool DbFixture::replaceDatabaseFile(const QString& source)
{
    kdb::Db::close();
    QFile::remove(dbPath());
    if (!QFile::copy(source, dbPath()))
        return false;
    return QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Written by the build (kordavin_test_path in tests/CMakeLists.txt).
extern const char* const kSourceDir;

QString sourceFile(const QString& path) { return QString::fromUtf8(kSourceDir) + QLatin1Char('/') + path; }

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString DbFixture::oldProgramFile()
{
    return sourceFile(QStringLiteral("tests/foundation/fixtures/pokalan_ml_before_versioning.db"));
}

QString DbFixture::dbPath() const { return dir_->filePath(QStringLiteral("pokalan_ml.db")); }

void DbFixture::sql(const QString& statement, const QVariantList& values)
{
    ASSERT_TRUE(kdb::Db::exec(statement, values)) << statement.toStdString() << ": "
                                                 << kdb::Db::lastError().toStdString();
}

void DbFixture::rawSql(const QString& statement, const QVariantList& values)
{
    QSqlQuery q(kdb::Db::connection());
    ASSERT_TRUE(q.prepare(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant DbFixture::scalar(const QString& statement, const QVariantList& values)
{
    return kdb::Db::scalar(statement, values);
}

qint64 DbFixture::count(const QString& table, const QString& where, const QVariantList& values)
{
    QString s = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    return kdb::Db::scalar(s, values, -1).toLongLong();
}

namespace {

// QToolTip::hideText lets a tooltip fade out later; a tooltip read back must
// be the one this help event showed.
void hideTooltipNow()
{
    QToolTip::hideText();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label"))
            w->hide();
}

}  // namespace

QString tooltipAt(QWidget* window, QPoint at)
{
    hideTooltipNow();
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(window, at), window->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    hideTooltipNow();
    return text;
}

namespace {

// <build>/screenshots/<name>.
QString screenshotPath(const QString& name)
{
    QDir dir(QDir::current().filePath(QStringLiteral("screenshots")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

}  // namespace

QString ownFile(const QString& name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

QString keepToLookAt(const QString& file)
{
    const QString path = screenshotPath(QFileInfo(file).fileName());
    QFile in(file);
    QSaveFile out(path);
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
        out.write(in.readAll());
        out.commit();
    }
    return path;
}

namespace {

// The CRC of a PNG chunk (its type and data), as the format defines it.
quint32 pngCrc(const QByteArray& typeAndData)
{
    static const std::vector<quint32> table = [] {
        std::vector<quint32> t(256);
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char b : typeAndData)
        c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendBigEndian(QByteArray* out, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out->append(bytes, 4);
}

void appendChunk(QByteArray* out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typeAndData = QByteArray(type, 4) + data;
    out->append(typeAndData);
    appendBigEndian(out, pngCrc(typeAndData));
}

// A PNG file of an opaque picture: 8-bit RGB, each row unfiltered, the rows
// deflated at zlib's fastest level. A window's picture is mostly runs of one
// colour, which deflate packs well unfiltered; the PNG writer's own choice
// of a filter for each row took most of the time it spent on a picture.
QByteArray opaquePng(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    // Kept for the next picture, as the picture itself (grabToPng).
    static QByteArray rows;
    rows.resize((rowBytes + 1) * rgb.height());
    char* at = rows.data();
    for (int y = 0; y < rgb.height(); ++y) {
        *at++ = '\0';  // filter: none
        std::memcpy(at, rgb.constScanLine(y), size_t(rowBytes));
        at += rowBytes;
    }
    // qCompress writes a zlib stream behind 4 bytes of the data's length.
    const QByteArray deflated = qCompress(rows, 1).mid(4);
    QByteArray header;
    appendBigEndian(&header, quint32(rgb.width()));
    appendBigEndian(&header, quint32(rgb.height()));
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filter method 0, not interlaced
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(&png, "IHDR", header);
    appendChunk(&png, "IDAT", deflated);
    appendChunk(&png, "IEND", {});
    return png;
}

}  // namespace

// The picture replaces the one before whole: two runs of a test program at
// once write the same names, and a picture read back is a whole one.
QString grabToPng(QWidget* w, const QString& name)
{
    const QString path = screenshotPath(name + QStringLiteral(".png"));
    // Drawn on white, without an alpha channel, and written by opaquePng: a
    // window test saves hundreds of pictures, and Qt's PNG writer (an alpha
    // channel, a filter chosen for each row) took up to half of such a
    // test's time for files hardly smaller. The window is drawn as grab()
    // draws it, into one picture kept for the next (most pictures of a test
    // are of one size, and under AddressSanitizer each large picture made
    // anew costs fresh pages).
    static QImage shot;
    const qreal ratio = w->devicePixelRatioF();
    const QSize size = w->size() * ratio;
    if (size.isEmpty())
        return path;
    if (shot.size() != size)
        shot = QImage(size, QImage::Format_RGB32);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::white);
    w->render(&shot);
    // Written beside it under a name of this process's own, then put in its
    // place in one step. Not synced to the disk as QSaveFile does: a picture
    // is there to look at, and waiting for the disk cost a busy machine more
    // than writing it.
    const QString part = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return path;
    const bool written = file.write(opaquePng(shot)) > 0;
    file.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(part);
    return path;
}

namespace {

// Whether a pixel is ink: neither transparent nor white.
bool inkAt(QRgb px, bool premultiplied)
{
    if (qAlpha(px) < 8)
        return false;
    if (premultiplied)
        px = qUnpremultiply(px);
    return !(qRed(px) == 255 && qGreen(px) == 255 && qBlue(px) == 255);
}

}  // namespace

QRect inkedPixels(const QImage& rendered)
{
    // A page is mostly blank paper: a row, and a run of pixels in it, that
    // is blank as a whole is passed by at once; pixels are looked at
    // one by one only in a run that differs, from either end of a row up to
    // its first ink.
    QImage img = rendered;
    if (img.format() != QImage::Format_ARGB32 && img.format() != QImage::Format_ARGB32_Premultiplied &&
        img.format() != QImage::Format_RGB32)
        img = img.convertToFormat(QImage::Format_ARGB32);
    const bool premultiplied = img.format() == QImage::Format_ARGB32_Premultiplied;
    const int w = img.width();
    constexpr int kRun = 64;
    // Blank paper: opaque white, or (as a PDF page renders) transparent.
    const std::vector<QRgb> white(std::max(w, 1), 0xFFFFFFFFu), clear(std::max(w, 1), 0u);
    const auto whiteRun = [&](const QRgb* from, int n) {
        const size_t bytes = sizeof(QRgb) * size_t(n);
        return std::memcmp(from, clear.data(), bytes) == 0 || std::memcmp(from, white.data(), bytes) == 0;
    };
    int l = w, t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        if (w == 0 || whiteRun(line, w))
            continue;
        int first = -1;
        for (int x = 0; x < w && first < 0; x += kRun) {
            const int n = std::min(kRun, w - x);
            if (!whiteRun(line + x, n))
                for (int k = x; k < x + n && first < 0; ++k)
                    if (inkAt(line[k], premultiplied))
                        first = k;
        }
        if (first < 0)
            continue;
        int last = first;
        for (int end = w; end > first + 1 && last == first; end -= kRun) {
            const int from = std::max(first + 1, end - kRun);
            if (!whiteRun(line + from, end - from))
                for (int k = end - 1; k >= from && last == first; --k)
                    if (inkAt(line[k], premultiplied))
                        last = k;
        }
        l = std::min(l, first);
        r = std::max(r, last);
        t = std::min(t, y);
        b = y;
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

void activate(QWidget* window)
{
    QWidget* top = window->window();
    top->show();
    top->raise();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
}

namespace {

// Mouse input goes to the window, which hands it to whatever widget lies on
// top at that point, as the window system's input does.
QWindow* windowOf(QWidget* w, QPoint at, QPoint* inWindow)
{
    QWidget* top = w->window();
    *inWindow = w->mapTo(top, at.isNull() ? w->rect().center() : at);
    return top->windowHandle();
}

}  // namespace

void click(QWidget* w, QPoint at, Qt::MouseButton button)
{
    QPoint p;
    QWindow* win = windowOf(w, at, &p);
    ASSERT_TRUE(win) << "no window shown for " << w->objectName().toStdString();
    QTest::mouseClick(win, button, Qt::NoModifier, p);
}

QRect seenOf(QWidget* window, QWidget* part)
{
    QRect seen(part->mapTo(window, QPoint()), part->size());
    for (QWidget* p = part->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint()), p->size());
    return seen & window->rect();
}

bool wholeInView(QWidget* window, QWidget* part)
{
    return part->isVisibleTo(window) && seenOf(window, part).size() == part->size();
}

void turnWheel(QWidget* over, bool down)
{
    QWidget* top = over->window();
    const QPointF at = over->mapTo(top, over->rect().center());
    ASSERT_TRUE(top->windowHandle());
    QWheelEvent wheel(at, top->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(top->windowHandle(), &wheel);
    QApplication::processEvents();
}

void doubleClick(QWidget* w, QPoint at)
{
    QPoint p;
    QWindow* win = windowOf(w, at, &p);
    ASSERT_TRUE(win) << "no window shown for " << w->objectName().toStdString();
    QTest::mouseDClick(win, Qt::LeftButton, Qt::NoModifier, p);
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    ASSERT_TRUE(tree && item);
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    click(tree->viewport(), tree->visualItemRect(item).center());
}

QWidget* focused() { return QApplication::focusWidget(); }

namespace {

// One typed character: a key of its own where Latin-1 has one, else a key
// that only carries the text (as a keyboard layout or input method gives it).
void typeChar(QWidget* w, QChar c)
{
    if (c.unicode() < 256)
        QTest::keyClick(w, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeChar(QWindow* w, QChar c)
{
    if (c.unicode() < 256)
        QTest::keyClick(w, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        QWidget* w = focused();
        if (!w) {
            ADD_FAILURE() << "nothing has the focus for " << QString(c).toStdString();
            return;
        }
        typeChar(w, c);
    }
}

void typeKeysInto(QWidget* w, const QString& text)
{
    QWindow* win = w->window()->windowHandle();
    ASSERT_TRUE(win) << "no window shown for " << w->objectName().toStdString();
    for (const QChar c : text)
        typeChar(win, c);
}

void hitKeyIn(QWidget* w, int key, Qt::KeyboardModifiers modifiers)
{
    QWindow* win = w->window()->windowHandle();
    ASSERT_TRUE(win) << "no window shown for " << w->objectName().toStdString();
    QTest::keyClick(win, Qt::Key(key), modifiers);
}

ulong mouseTimeNow() { return ulong(QTest::lastMouseTimestamp) + 1; }

void clickAt(QWidget* w, ulong ms, QPoint at)
{
    QPoint p;
    QWindow* win = windowOf(w, at, &p);
    ASSERT_TRUE(win) << "no window shown for " << w->objectName().toStdString();
    const QPointF global = win->mapToGlobal(QPointF(p));
    qt_handleMouseEvent(win, p, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        int(ms));
    qt_handleMouseEvent(win, p, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                        int(ms));
    QApplication::processEvents();
    // QTest's own clicks come after these, never before.
    QTest::lastMouseTimestamp = std::max(QTest::lastMouseTimestamp, int(ms) + QTest::mouseDoubleClickInterval);
}

void hitKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* w = focused();
    if (!w) {
        ADD_FAILURE() << "nothing has the focus for key " << key;
        return;
    }
    QTest::keyClick(w, Qt::Key(key), modifiers);
}

OtherProgram::OtherProgram(const QString& file, int busyTimeoutMs)
{
    static int made = 0;
    name_ = QStringLiteral("other-program-%1").arg(++made);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    db.open();
}

OtherProgram::~OtherProgram()
{
    release();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool OtherProgram::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    const bool ok = q.exec();
    while (q.next()) {}
    return ok;
}

bool OtherProgram::hold()
{
    held_ = held_ || run(QStringLiteral("BEGIN EXCLUSIVE"));
    return held_;
}

void OtherProgram::release()
{
    if (held_)
        run(QStringLiteral("ROLLBACK"));
    held_ = false;
}

std::unique_ptr<AnotherWriter> DbFixture::reopenAs(const QString& played, FileKind kind, AnotherWriter::Change change)
{
    kdb::Db::close();
    const QString file = dbPath();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    if (!QFile::copy(played, file))
        return nullptr;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (kind == FileKind::Wal) {
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &h);
        const bool wal = sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(h);
        if (!wal)
            return nullptr;
    }
    auto other = std::make_unique<AnotherWriter>(file, std::move(change));
    if (kind == FileKind::ReadOnly)
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!Module1::OpenDatabase())
        return nullptr;
    // A WAL file stays so only where another program has it open as the
    // program opens it, as the other one here has.
    if (kind == FileKind::Wal) {
        QSqlQuery mode(kdb::Db::connection());
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode")) || !mode.next() ||
            mode.value(0).toString() != QStringLiteral("wal"))
            return nullptr;
    }
    return other;
}

const char* nameOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Writable: return "writable";
    case FileKind::Wal: return "WAL";
    case FileKind::ReadOnly: return "read-only";
    }
    return "";
}

AnotherWriter::AnotherWriter(const QString& file, Change change) : change_(std::move(change))
{
    sqlite3_open(QFile::encodeName(file).constData(), &db_);
    // Opened now, while the file can be written.
    sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
}

AnotherWriter::~AnotherWriter()
{
    stop();
    sqlite3_close(db_);
}

bool AnotherWriter::commit()
{
    const int n = ++tried_;
    bool ok = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const Statement& s : change_(n)) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        ok = ok && sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < s.values.size(); ++i) {
            const QVariant& v = s.values[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                ok = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
            } else {
                ok = sqlite3_bind_int64(st, i + 1, v.toLongLong()) == SQLITE_OK;
            }
        }
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    landed_ = n;
    return true;
}

int AnotherWriter::traced(unsigned, void* self, void*, void* sql)
{
    auto* w = static_cast<AnotherWriter*>(self);
    if (w->inCommit_ || w->budget_ == 0 || (w->only_ && qstrcmp(static_cast<const char*>(sql), w->only_) != 0))
        return 0;
    w->inCommit_ = true;
    if (w->commit() && w->budget_ > 0)
        --w->budget_;
    w->inCommit_ = false;
    return 0;
}

void AnotherWriter::commitBeforeEveryStatementOf(sqlite3* program, const char* only, int budget)
{
    stop();
    traced_ = program;
    only_ = only;
    budget_ = budget;
    sqlite3_trace_v2(program, SQLITE_TRACE_STMT, &AnotherWriter::traced, this);
}

void AnotherWriter::stop()
{
    if (traced_)
        sqlite3_trace_v2(std::exchange(traced_, nullptr), 0, nullptr, nullptr);
}

bool AnotherWriter::couldTakeTheFile()
{
    if (sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

namespace {

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

// The page size the file's header names (1 stands for 65536).
int pageSizeOf(const QByteArray& file)
{
    const quint32 size = bigEndian(file, 16, 2);
    return size == 1 ? 65536 : int(size);
}

// An interior page (type 5 of a table, 2 of an index) names its children at
// the start of its cells and its right-most child after its header; a leaf
// page has type 13 or 10.
QVector<int> leavesBelow(const QByteArray& file, int pageSize, int page)
{
    const qsizetype start = qsizetype(page - 1) * pageSize;
    const qsizetype header = start + (page == 1 ? 100 : 0);
    if (page < 1 || header >= file.size())
        return {};
    const int type = quint8(file.at(header));
    if (type == 13 || type == 10)
        return {page};
    if (type != 5 && type != 2)
        return {};
    QVector<int> out;
    const int cells = int(bigEndian(file, header + 3, 2));
    for (int c = 0; c < cells; ++c)
        out += leavesBelow(file, pageSize, int(bigEndian(file, start + bigEndian(file, header + 12 + 2 * c, 2), 4)));
    out += leavesBelow(file, pageSize, int(bigEndian(file, header + 8, 4)));
    return out;
}

}  // namespace

QVector<int> leafPages(const QString& file, int rootPage)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return leavesBelow(bytes, pageSizeOf(bytes), rootPage);
}

bool overwritePages(const QString& file, const QVector<int>& pages)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const int pageSize = pageSizeOf(f.read(100));
    for (const int page : pages) {
        if (!f.seek(qint64(page - 1) * pageSize) || f.write(QByteArray(pageSize, '\x5a')) != pageSize)
            return false;
    }
    return true;
}

QMap<QString, QStringList> databaseContent()
{
    QMap<QString, QStringList> out;
    const auto cell = [](const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::QByteArray)
            return QStringLiteral("x'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
        return QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
    };
    out[QStringLiteral("PRAGMA user_version")] << kdb::Db::scalar(QStringLiteral("PRAGMA user_version")).toString();
    QStringList tables;
    auto schema = kdb::Db::query(QStringLiteral("select type, name, tbl_name, sql from sqlite_master ORDER BY type, name"));
    while (schema && schema->next()) {
        out[QStringLiteral("sqlite_master")] << QStringList{schema->value(0).toString(), schema->value(1).toString(),
                                                            schema->value(2).toString(), schema->value(3).toString()}
                                                    .join(QLatin1Char('|'));
        if (schema->value(0).toString() == QLatin1String("table"))
            tables << schema->value(1).toString();
    }
    for (const QString& t : tables) {
        QStringList& rows = out[t];
        auto r = kdb::Db::query(QStringLiteral("select rowid, * from \"%1\" ORDER BY rowid").arg(t));
        if (!r) {
            rows << QStringLiteral("(unreadable)");
            continue;
        }
        while (r->next()) {
            QStringList cells;
            for (int i = 0; i < r->record().count(); ++i)
                cells << cell(r->value(i));
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList contentChanges(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after)
{
    QStringList out;
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString& t : names) {
        const QStringList a = before.value(t), b = after.value(t);
        if (a == b)
            continue;
        QString first;
        for (qsizetype i = 0; i < qMax(a.size(), b.size()) && first.isEmpty(); ++i)
            if (a.value(i) != b.value(i))
                first = QStringLiteral(": '%1' became '%2'").arg(a.value(i), b.value(i));
        out << QStringLiteral("%1 (%2 rows, then %3)%4").arg(t).arg(a.size()).arg(b.size()).arg(first);
    }
    return out;
}

QSet<QString> germanOnlyTexts()
{
    QSet<QString> english, german;
    auto rows = kdb::Db::query(QStringLiteral("select lg_lgidx, lg_text from a_language ORDER BY rowid"));
    while (rows && rows->next()) {
        const QString t = rows->value(1).toString().trimmed();
        (rows->value(0).toInt() == 2 ? english : german).insert(t);
    }
    QSet<QString> out;
    for (const QString& t : german)
        if (t.size() > 3 && !english.contains(t))
            out.insert(t);
    return out;
}

QString untranslatedPart(const QString& shown, const QSet<QString>& germanOnly)
{
    static const QRegularExpression objectName(QStringLiteral("\\bfrm[A-Z]\\w*"));
    if (const QRegularExpressionMatch m = objectName.match(shown); m.hasMatch())
        return m.captured();
    static const QRegularExpression joint(QStringLiteral("\\s+[-/]\\s+|\\n"));
    QStringList parts = shown.split(joint);
    parts.prepend(shown);
    for (const QString& p : parts)
        if (germanOnly.contains(p.trimmed()))
            return p.trimmed();
    return {};
}

}  // namespace kordavin::test
