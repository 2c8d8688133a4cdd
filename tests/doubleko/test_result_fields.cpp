// The result fields of the game dialog in every bracket window, typed into
// as an organiser types: after a message of the dialog the next entry
// replaces the old one, and only the digits 0 to 9 get into a field, whether
// typed or pasted. Keys go to the window as the window system sends them,
// to whichever field the window has given its focus.
#include "dko_window_fixture.h"

#include "knockout/game_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace kordavin::kotest {
namespace {

using namespace knockout;

struct Sheet {
    const char* window;
    const char* modus;
    int entrants;
    qint32 gruppe;
};

// Every bracket window: the single knock-out, the double knock-out of 16,
// both sheets of 32 and both sheets of 64.
const Sheet kSheets[] = {
    {"frmKORaster16", "KO", 16, 1},        {"frmDKORaster16_fs", "DKO", 16, 1},
    {"frmDKORaster321_fs", "DKO", 32, 21}, {"frmDKORaster322_fs", "DKO", 32, 20},
    {"frmDKORaster641_fs", "DKO", 64, 61}, {"frmDKORaster642_fs", "DKO", 64, 60},
};

class ResultFields : public DkoWindowFixture {
protected:
    void TearDown() override
    {
        prompts_->setAnswering(true);
        QApplication::clipboard()->clear();
        DkoWindowFixture::TearDown();
    }
    // The window of the sheet, active, with the dialog of its first game
    // open (two players put into it).
    BracketWindow* openDialog(const Sheet& s)
    {
        round_ = makeRound({.modus = QString::fromLatin1(s.modus), .entrants = s.entrants});
        gruppe_ = s.gruppe;
        const QVector<GameRow> games = readSheetGames(round_.sheet(s.gruppe));
        if (games.isEmpty()) {
            ADD_FAILURE() << "no games on sheet " << s.gruppe;
            return nullptr;
        }
        game_ = games.first().spielid;
        putPlayer(round_, s.gruppe, game_, 1, round_.players[0]);
        putPlayer(round_, s.gruppe, game_, 2, round_.players[1]);
        auto* w = openOn<BracketWindow>(round_, s.gruppe, QString::fromLatin1(s.window), 11520);
        if (!w)
            return nullptr;
        test::activate(w);
        w->OpenGame(game_);
        EXPECT_TRUE(w->dialogGame());
        return w;
    }
    GameRow stored() { return row(round_, gruppe_, game_); }
    // Types 9 Tab 9 Enter into the open dialog and answers the program's own
    // draw question with `key`.
    void answerTheDrawQuestion(BracketWindow* w, int key)
    {
        test::typeKeysInto(w, QStringLiteral("9"));
        test::hitKeyIn(w, Qt::Key_Tab);
        test::typeKeysInto(w, QStringLiteral("9"));
        prompts_->setAnswering(false);
        test::BoxAnswer answer(key);
        test::hitKeyIn(w, Qt::Key_Return);
        prompts_->setAnswering(true);
        EXPECT_TRUE(answer.answered()) << "no draw question";
        EXPECT_TRUE(answer.text().contains(QStringLiteral("9 : 9"))) << answer.text().toStdString();
    }

    KoRound round_;
    qint32 gruppe_ = 0;
    qint32 game_ = 0;
};

// Fault: after the draw question was answered No, field 1 was selected but
// Tab left field 2's old entry in place: 9, Tab, 9, Enter, No, 3, Tab, 1,
// Enter saved 3:91. Without a window manager nobody made the window active
// again after the box, and the focus moved without the field hearing of it.
TEST_F(ResultFields, AfterTheDrawQuestionTheNextEntryReplacesTheOld)
{
    for (int digits : {2, 3}) {
        state().ResultDigits = digits;
        for (const Sheet& s : kSheets) {
            SCOPED_TRACE(testing::Message() << s.window << ", " << digits << " digits");
            BracketWindow* w = openDialog(s);
            ASSERT_TRUE(w);
            // The program's own box, answered No by Esc.
            answerTheDrawQuestion(w, Qt::Key_Escape);
            flush();  // what the window system has to say after the box
            ASSERT_TRUE(w->dialogGame()) << "the dialog stays for the correction";
            test::typeKeysInto(w, QStringLiteral("3"));
            test::hitKeyIn(w, Qt::Key_Tab);
            test::typeKeysInto(w, QStringLiteral("1"));
            EXPECT_EQ(w->dialog()->resultText(1).remove(QLatin1Char('_')), "3");
            EXPECT_EQ(w->dialog()->resultText(2).remove(QLatin1Char('_')), "1");
            test::hitKeyIn(w, Qt::Key_Return);
            flush();
            EXPECT_FALSE(w->dialogGame());
            EXPECT_EQ(stored().games1, 3);
            EXPECT_EQ(stored().games2, 1);
            WindowRegistry::closeAll();
            flush();
        }
    }
}

// Fault: the draw question had Yes as its default, and a hurried second
// Enter saved the draw. Enter answers No: the dialog stays and nothing is
// saved; only a deliberate Yes saves the draw.
TEST_F(ResultFields, EnterAtTheDrawQuestionSavesNothing)
{
    state().ResultDigits = 2;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.window);
        BracketWindow* w = openDialog(s);
        ASSERT_TRUE(w);
        answerTheDrawQuestion(w, Qt::Key_Return);
        flush();
        EXPECT_TRUE(w->dialogGame()) << "the dialog closed";
        EXPECT_EQ(stored().games1, 0);
        EXPECT_EQ(stored().games2, 0);
        prompts_->answer(1);  // Yes, deliberately
        test::hitKeyIn(w, Qt::Key_Return);
        flush();
        EXPECT_FALSE(w->dialogGame());
        EXPECT_EQ(stored().games1, 9);
        EXPECT_EQ(stored().games2, 9);
        WindowRegistry::closeAll();
        flush();
    }
}

// Fault: after a message that leaves the focus where it was (the game was
// changed meanwhile), the field kept its cursor behind the typed digit and
// the next digit was appended to the old entry.
TEST_F(ResultFields, AfterAMessageTheFieldThatKeepsTheFocusIsSelected)
{
    state().ResultDigits = 2;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.window);
        BracketWindow* w = openDialog(s);
        ASSERT_TRUE(w);
        test::typeKeysInto(w, QStringLiteral("3"));
        test::hitKeyIn(w, Qt::Key_Tab);
        test::typeKeysInto(w, QStringLiteral("1"));
        ASSERT_TRUE(saveThroughDialog(round_, gruppe_, game_, QStringLiteral("2"), QStringLiteral("0")).ok);
        prompts_->setAnswering(false);
        test::BoxAnswer ok(Qt::Key_Return);
        test::hitKeyIn(w, Qt::Key_Return);
        prompts_->setAnswering(true);
        ASSERT_TRUE(ok.answered());
        EXPECT_TRUE(ok.text().contains(QString::fromUtf8("inzwischen geändert"))) << ok.text().toStdString();
        flush();
        ASSERT_TRUE(w->dialogGame());
        EXPECT_EQ(test::focused(), w->dialog()->result(2));
        test::typeKeysInto(w, QStringLiteral("4"));
        EXPECT_EQ(w->dialog()->resultText(2).remove(QLatin1Char('_')), "4");
        WindowRegistry::closeAll();
        flush();
    }
}

// Fault: a result field took "½" and any other sign of the Unicode number
// category, and the save stored 0 without a word.
TEST_F(ResultFields, OnlyTheDigitsZeroToNineGetIntoAResultField)
{
    state().ResultDigits = 2;
    struct Typing {
        const char* what;
        QString typed;   // typed into field 1, after it the Tab and "1" into field 2
        QString pasted;  // or pasted into field 1 by Ctrl+V
        int stored1;
    };
    const Typing typings[] = {
        {"one half", QString::fromUtf8("½"), {}, 0},
        {"arabic-indic three", QString::fromUtf8("٣"), {}, 0},
        {"superscript two", QString::fromUtf8("²"), {}, 0},
        {"digit, then one half", QString::fromUtf8("2½"), {}, 2},
        {"pasted 1½", {}, QString::fromUtf8("1½"), 0},
        {"pasted fullwidth 7", {}, QString::fromUtf8("７"), 0},
        {"pasted 12", {}, QStringLiteral("12"), 12},
    };
    for (const Sheet& s : kSheets) {
        for (const Typing& t : typings) {
            SCOPED_TRACE(testing::Message() << s.window << ", " << t.what);
            BracketWindow* w = openDialog(s);
            ASSERT_TRUE(w);
            QLineEdit* field1 = w->dialog()->result(1);
            if (t.pasted.isEmpty()) {
                test::typeKeysInto(w, t.typed);
            } else {
                QApplication::clipboard()->setText(t.pasted);
                test::hitKeyIn(w, Qt::Key_V, Qt::ControlModifier);
            }
            for (const QChar c : field1->displayText())
                EXPECT_TRUE((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
                    << field1->displayText().toStdString();
            test::hitKeyIn(w, Qt::Key_Tab);
            test::typeKeysInto(w, QStringLiteral("1"));
            prompts_->clear();
            test::hitKeyIn(w, Qt::Key_Return);
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            EXPECT_EQ(stored().games1, t.stored1);
            EXPECT_EQ(stored().games2, 1);
            WindowRegistry::closeAll();
            flush();
        }
    }
}

// What the save cannot read (an entry put into the field by other means
// than typing) is refused with a message and the field, never stored as 0.
TEST_F(ResultFields, AnEntryTheSaveCannotReadIsRefusedNotStoredAsZero)
{
    state().ResultDigits = 2;
    for (const auto& [result1, result2, field] :
         {std::tuple{QString::fromUtf8("½"), QStringLiteral("1"), EntryField::Result1},
          std::tuple{QStringLiteral("3"), QString::fromUtf8("1٣"), EntryField::Result2},
          std::tuple{QStringLiteral("-1"), QStringLiteral("2"), EntryField::Result1}}) {
        SCOPED_TRACE(result1.toStdString() + ":" + result2.toStdString());
        GameEntry e;
        e.result1 = result1;
        e.result2 = result2;
        e.beginn = e.ende = QStringLiteral("00:00:00");
        const SaveResult r = validateEntry(e);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.field, field);
        EXPECT_TRUE(r.message.contains(QStringLiteral("0 bis 9"))) << r.message.toStdString();
    }
    // The empty field and the placeholders keep their meaning: no result.
    for (const QString& empty : {QString(), QStringLiteral("__"), QStringLiteral("_")})
        EXPECT_EQ(readResult(empty), 0) << empty.toStdString();
    EXPECT_EQ(readResult(QStringLiteral("_7")), 7);
    EXPECT_EQ(readResult(QStringLiteral("12_")), 12);
    EXPECT_FALSE(readResult(QString::fromUtf8("٣")));

    // Through a window: the message is shown once, the field is marked, and
    // nothing is written.
    BracketWindow* w = openDialog(kSheets[0]);
    ASSERT_TRUE(w);
    w->dialog()->result(1)->setValidator(nullptr);  // as if a keyboard layout slipped past the field
    w->dialog()->result(1)->setText(QString::fromUtf8("½"));
    w->dialog()->result(2)->setFocus();
    test::typeKeysInto(w, QStringLiteral("1"));
    prompts_->clear();
    test::hitKeyIn(w, Qt::Key_Return);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("\"½\""))) << prompts_->lastText().toStdString();
    EXPECT_TRUE(w->dialogGame());
    EXPECT_EQ(test::focused(), w->dialog()->result(1));
    EXPECT_EQ(stored().ende, "00:00:00");
    EXPECT_EQ(stored().games2, 0);
}

}  // namespace
}  // namespace kordavin::kotest
