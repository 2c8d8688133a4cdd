// What every test needs: a fresh database in a temporary folder, prompts that
// are answered from a script and recorded, pauses that take no time.
#pragma once

#include "foundation/seams.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

struct sqlite3;

namespace kordavin::test {

// A file of the source folder (fixtures, shipped data), by its path in it.
QString sourceFile(const QString& path);

// Lets posted events and deferred deletions run.
void settle();

// Records every prompt and answers from a queue; with the queue empty a
// message is acknowledged, a question answered Yes, a caption box with its
// first button, a popup with no choice, a file dialog cancelled and a print
// dialog accepted. A print dialog that proposes a PDF file (no printer set up)
// writes it into a temporary folder of the script, never into the user's.
class PromptScript {
public:
    PromptScript();
    ~PromptScript();
    void answer(const QVariant& reply) { replies_.append(reply); }
    const QVector<PromptRequest>& log() const { return log_; }
    int count() const { return int(log_.size()); }
    QString lastText() const { return log_.isEmpty() ? QString() : log_.last().text; }
    void clear() { log_.clear(); replies_.clear(); }
    // The PDF files the print dialogs proposed, as proposed, and where they went.
    const QStringList& proposedFiles() const { return proposed_; }
    const QStringList& printedFiles() const { return printed_; }
    // While off, the program shows its real message boxes (answer them
    // with BoxAnswer); nothing is recorded then.
    void setAnswering(bool on);

private:
    void install();
    QVector<PromptRequest> log_;
    QVector<QVariant> replies_;
    QStringList proposed_, printed_;
    std::unique_ptr<QTemporaryDir> printDir_;
};

// Answers the next real message box of the program by a key pressed on it
// (Escape: No or Cancel), as a person does, once the box has come up; the
// box is looked for at each turn of the event loop, a bounded number of times.
class BoxAnswer {
public:
    explicit BoxAnswer(int key);
    bool answered() const { return *answered_; }
    QString text() const { return *text_; }  // what the box said

private:
    std::shared_ptr<bool> answered_ = std::make_shared<bool>(false);
    std::shared_ptr<QString> text_ = std::make_shared<QString>();
};

// How a test puts the database file under the program: writable with a
// rollback journal, writable in WAL mode, or read-only.
enum class FileKind { Writable, Wal, ReadOnly };
const char* nameOf(FileKind kind);

// Another program that writes the database file beside the program, on a
// connection of its own that never waits for a lock (a commit that meets
// one fails, as the stock sqlite3 tool's does). Opened while the file can
// be written, so it goes on writing once the file is made read-only.
class AnotherWriter {
public:
    // One statement of a change, its values bound in order.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // The statements of the change with the number `n`, run as one commit.
    using Change = std::function<QVector<Statement>(int n)>;
    AnotherWriter(const QString& file, Change change);
    ~AnotherWriter();
    AnotherWriter(const AnotherWriter&) = delete;
    AnotherWriter& operator=(const AnotherWriter&) = delete;
    // Commits the next change; false when it did not land (the file held).
    bool commit();
    // While it lives (or until stopped), before each statement that the
    // connection `program` begins (as SQLite traces them; where `only` is
    // given, only those whose SQL text is that), commits the next change,
    // at most `budget` times in all (-1: without end).
    void commitBeforeEveryStatementOf(sqlite3* program, const char* only = nullptr, int budget = -1);
    void stop();
    void setBudget(int budget) { budget_ = budget; }
    // The number of the last change that landed (0: none yet).
    int landed() const { return landed_; }
    // Tries to take the file as a write does, and gives it back at once:
    // true when no other connection held it.
    bool couldTakeTheFile();

private:
    static int traced(unsigned, void* self, void*, void* sql);
    sqlite3* db_ = nullptr;
    sqlite3* traced_ = nullptr;
    Change change_;
    const char* only_ = nullptr;
    int budget_ = 0;
    int tried_ = 0;
    int landed_ = 0;
    bool inCommit_ = false;
};

// Puts back what the process keeps from one test to the next as the program
// starts with it: the shared state, the texts read from a database, the
// seams (prompts, pauses, clock, chance, printer, screen) and the default
// locale. Every test starts from it, with or without a database.
void resetProcessState();

// A new database, created from the shipped schema and rows, opened as the
// program's database. Language German, FieldCapacity 64, global texts loaded.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dbPath() const;
    // Runs a statement that must succeed.
    void sql(const QString& statement, const QVariantList& values = {});
    // Runs a statement that must succeed straight on the connection, as
    // another program (or a file written before) would have written it: no
    // commit step brings what derives from it in step.
    void rawSql(const QString& statement, const QVariantList& values = {});
    QVariant scalar(const QString& statement, const QVariantList& values = {});
    qint64 count(const QString& table, const QString& where = {}, const QVariantList& values = {});
    // Closes the database and puts a writable copy of `source` in its place
    // (not opened yet); false when it could not be copied.
    bool replaceDatabaseFile(const QString& source);
    // A file of the first layout, made before the database carried a version.
    static QString oldProgramFile();
    // Closes the program's file, puts a copy of `played` in its place as
    // `kind` with another program writing `change` beside it (opened while
    // the file can be written), and opens it; nothing when the program
    // could not open it.
    std::unique_ptr<AnotherWriter> reopenAs(const QString& played, FileKind kind, AnotherWriter::Change change);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<PromptScript> prompts_;
    QVector<int> pauses_;
};

// What the program writes to its log under one category while the capture
// lives (the database's is "kordavin.db").
class LogCapture {
public:
    explicit LogCapture(const char* category = "kordavin.db");
    ~LogCapture();
    const QStringList& lines() const;
};

// A home folder of the test's own, holding a documents folder, while it
// lives: what the program proposes there never reaches the user's own.
class HomeFolder {
public:
    HomeFolder();
    ~HomeFolder();
    QString documents() const;

private:
    QTemporaryDir dir_;
    QByteArray home_, config_;
    bool hadConfig_ = false;
};

// Another program on the database file (a stock sqlite3, say): a connection
// of its own, while it lives, that waits for a lock at most `busyTimeoutMs`
// (0: a statement that meets one fails at once, as sqlite3 does).
class OtherProgram {
public:
    explicit OtherProgram(const QString& file, int busyTimeoutMs = 5000);
    ~OtherProgram();
    // Runs a statement to its end; false when it failed.
    bool run(const QString& sql, const QVariantList& values = {});
    // Holds the file as a write under way does (BEGIN EXCLUSIVE): no other
    // connection reads it until release().
    bool hold();
    void release();
    bool held() const { return held_; }

private:
    QString name_;
    bool held_ = false;
};

// The SHA-1 of a file's content (empty when it cannot be read).
QByteArray fileHash(const QString& path);

// The leaf pages of a b-tree (a table's or an index's, by its root page) in
// a database file, left to right, read from the file itself.
QVector<int> leafPages(const QString& file, int rootPage);
// Overwrites pages of a database file with bytes that are no page, as a
// failing disk leaves them; false when the file could not be written.
bool overwritePages(const QString& file, const QVector<int>& pages);

// Everything the open database holds, as SQLite itself lists it: the rows of
// sqlite_master, PRAGMA user_version and every row of every table (its rowid
// and each value with its type), by table name. What differs between two
// such pictures: one line per table that changed, with its first change.
QMap<QString, QStringList> databaseContent();
QStringList contentChanges(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after);

// The German texts of the text table that are not also English ones (the
// texts an English user must never see), longer than three letters.
QSet<QString> germanOnlyTexts();
// What of `shown` (a title, a label, a heading, a file name) an English user
// should not see: a German-only text, whole or as one of the parts that
// " - ", " / " and line breaks join, or the internal name of a window
// ("frmXxx"); empty when nothing.
QString untranslatedPart(const QString& shown, const QSet<QString>& germanOnly);

// Saves a window's picture to <build>/screenshots/<name>.png and returns the path.
QString grabToPng(class QWidget* w, const QString& name);

// The ink of a rendered page (a PDF page as a picture): the rectangle from
// the leftmost, topmost, rightmost and lowest pixel that is neither
// transparent nor white. Null for a blank page.
QRect inkedPixels(const class QImage& rendered);

// Real input, as a person gives it: the window made the active one, a left
// click (or double click) of the mouse through the window at the place of the
// widget (its middle, or `at`), reaching whatever lies on top there; keys
// typed into whatever widget has the focus.
void activate(QWidget* window);
void click(QWidget* w, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget* w, QPoint at = {});
// A click on an item of a tree, as a person makes it: its branch opened,
// the item scrolled into view and clicked in its middle.
void clickItem(class QTreeWidget* tree, class QTreeWidgetItem* item);
void typeKeys(const QString& text);
void hitKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
QWidget* focused();

// Keys as the window system delivers them: to the window of `w`, whether it
// is the active one or not, and from there to the widget that window has
// given its focus.
void typeKeysInto(QWidget* w, const QString& text);
void hitKeyIn(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Mouse input with the times the events carry, as the window system stamps
// them (milliseconds): what the program decides by those times is decided
// the same way on any machine, however busy. A press and a release at `ms`;
// a second press near an earlier one within the double-click interval makes
// a double click, as it does for a person.
void clickAt(QWidget* w, ulong ms, QPoint at = {});
// A time after every mouse event sent so far, by these helpers or by click().
ulong mouseTimeNow();

// What a person sees of `part` in `window`: its rectangle in the window's
// coordinates as far as the window and every widget it stands in show it;
// and whether that is the whole of it.
QRect seenOf(QWidget* window, QWidget* part);
bool wholeInView(QWidget* window, QWidget* part);

// One notch of the mouse wheel with the mouse resting in the middle of
// `over`, as the window system gives it: to the window, which hands it to
// whatever lies on top there, and from there up to what takes it.
void turnWheel(QWidget* over, bool down);

// The tooltip a resting mouse shows at `at` (in `window`'s coordinates): the
// help event goes where the mouse's events go there (past widgets that let
// the mouse through), and the tooltip's text is read back; empty when none
// shows. The tooltip is hidden again.
QString tooltipAt(QWidget* window, QPoint at);

}  // namespace kordavin::test
