// The shipped bracket templates: the file is what the generator writes, a new
// database holds the rows, the rows keep the structural rules and the links
// that the bracket windows show, and every round of every size plays out to
// sound final places.
#include "bracket_simulation.h"
#include "bracket_template_rows.h"
#include "foundation/db_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <random>

// The tests' helpers have names of their own, apart from those of the other
// knock-out tests they are compiled with.
namespace kordavin::kotest::bracket_templates {

using namespace kordavin::brackets;

namespace {

QString dataFile(const QString& name)
{
    return kordavin::test::sourceFile(QStringLiteral("data/") + name);
}

// An unreadable file and an empty one both give an empty array, so callers check for emptiness or
// let a comparison fail on it.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every template table the program uses.
const QStringList kTables = {
    "KOSchema0",  "KOSchema1",  "KOSchema21", "KOSchema22", "KOSchema41",  "KOSchema42",
    "KOSchema43", "KOSchema44", "KOSchema81", "KOSchema82", "KOSchema83",  "KOSchema84",
    "KOSchema85", "KOSchema86", "KOSchema87", "KOSchema88", "DKOSchema1",  "DKOSchema8",
    "DKOSchema20", "DKOSchema21", "DKOSchema60", "DKOSchema61"};

// The rows as a new database holds them, read back once.
struct Shipped {
    // Holds the first load failure; empty means that both scripts ran through. Tests that need the
    // rows assert on it first, so a load problem shows up as itself and not as a list of missing
    // games.
    QString error;
    QStringList templateTables;                      // every *KOSchema* table but T_KOSchema
    QHash<QString, QVector<TemplateGame>> tables;    // ORDER BY Spielid
    // The count of different Spielid values as SQL sees them, or -1 when the query gave no row.
    // Compared with the number of rows, it shows an id stored twice.
    QHash<QString, int> distinctGames;
};

// Runs the schema script and then the template script on an SQLite database in memory, and copies
// every template table into plain vectors. Afterwards the connection is gone, so the tests work on
// the copy alone and nothing is written to disk.
Shipped loadShipped()
{
    Shipped s;
    const QString name = QStringLiteral("bracket-templates-test");
    {
        // The inner block makes db and q end before removeDatabase is called: Qt warns and leaves
        // queries unusable when a connection is removed while a QSqlDatabase or QSqlQuery still
        // refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) {
            s.error = db.lastError().text();
            return s;
        }
        QString schema = QString::fromUtf8(readFile(dataFile(QStringLiteral("schema.sql"))));
        // This test needs no sorting of names; the plain case-blind collation stands in.
        schema.replace(QStringLiteral("COLLATE GERMAN"), QStringLiteral("COLLATE NOCASE"));
        const QString rows = QString::fromUtf8(readFile(dataFile(QStringLiteral("50_bracket_templates.sql"))));
        // A missing file reads as empty text. Setting the error here also keeps the loop below
        // from running any statement of the one script that was found.
        if (schema.isEmpty() || rows.isEmpty())
            s.error = QStringLiteral("data/schema.sql or data/50_bracket_templates.sql is missing");
        QSqlQuery q(db);
        // The schema comes first because the INSERT statements need its tables. After the first
        // error the isEmpty test skips the remaining statements, so the message names the
        // statement that failed and not a later one that failed because of it.
        for (const QString& st : kdb::detail::splitScript(schema) + kdb::detail::splitScript(rows)) {
            if (s.error.isEmpty() && !q.exec(st))
                s.error = q.lastError().text() + QStringLiteral(" in: ") + st.left(200);
        }
        // The leading % also finds the DKOSchema tables. T_KOSchema fits the pattern too but is
        // not a template table, so it is excluded by name. Reading the names from the database,
        // not from kTables, lets a test notice a table nobody expected.
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%KOSchema%' "
                              "AND name <> 'T_KOSchema' ORDER BY name"));
        while (q.next())
            s.templateTables << q.value(0).toString();
        for (const QString& table : std::as_const(s.templateTables)) {
            QVector<TemplateGame> games;
            // The order by Spielid matters to the tests: they compare whole lists with
            // expectedGames, and they take the last row as the highest game. The values below are
            // read by column position, so this column list and the indexes 0 to 6 must change
            // together.
            q.exec(QStringLiteral("SELECT Spielid, Spielerid1, Spielerid2, Spielid_Gewinner, Spielid_Verlierer, "
                                  "Tabelle_Gewinner, Tabelle_Verlierer FROM %1 ORDER BY Spielid")
                       .arg(table));
            while (q.next()) {
                TemplateGame g;
                g.spielid = q.value(0).toInt();
                g.spielerid1 = q.value(1).toInt();
                g.spielerid2 = q.value(2).toInt();
                g.winnerLink = q.value(3).toString();
                g.loserLink = q.value(4).toString();
                g.placeWinner = q.value(5).toInt();
                g.placeLoser = q.value(6).toInt();
                games << g;
            }
            s.tables.insert(table, games);
            q.exec(QStringLiteral("SELECT COUNT(DISTINCT Spielid) FROM %1").arg(table));
            s.distinctGames.insert(table, q.next() ? q.value(0).toInt() : -1);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return s;
}

// Loads on the first call and keeps the result for the rest of the run. The object is const and
// never rebuilt, so references and pointers into its tables, as rowsOf and gameOf hand them out,
// stay valid.
const Shipped& shipped()
{
    static const Shipped s = loadShipped();
    return s;
}

// An unknown table gives a static empty vector, so the returned reference is valid in either case.
// A test that loops over the rows would pass without checking anything then, which is why some
// tests assert that the list is not empty.
const QVector<TemplateGame>& rowsOf(const QString& table)
{
    static const QVector<TemplateGame> none;
    const auto it = shipped().tables.constFind(table);
    return it == shipped().tables.constEnd() ? none : *it;
}

// Returns null when the table or the game is missing, so callers check before they use it. With an
// id stored twice the first row would be found; that ids are unique is tested separately.
const TemplateGame* gameOf(const QString& table, int game)
{
    for (const TemplateGame& g : rowsOf(table))
        if (g.spielid == game)
            return &g;
    return nullptr;
}

// Gives the simulation access to the shipped rows. Unlike rowsOf it answers an unknown table with
// null, so that the draw can tell a missing template from an empty one.
TemplateLookup shippedLookup()
{
    return [](const QString& table) -> const QVector<TemplateGame>* {
        const auto it = shipped().tables.constFind(table);
        return it == shipped().tables.constEnd() ? nullptr : &*it;
    };
}

// Both ends are included: range(9, 12) is 9, 10, 11, 12. When from is greater than to the result
// is empty.
QVector<int> range(int from, int to)
{
    QVector<int> v;
    for (int i = from; i <= to; ++i)
        v << i;
    return v;
}

// The games each template holds: those the window of its sheet shows.
QVector<int> expectedGames(const QString& table)
{
    if (table == "KOSchema0")
        return range(9, 15);
    if (table == "KOSchema1")
        return range(1, 15);
    if (table.startsWith("KOSchema2"))
        return range(1, 8);
    if (table.startsWith("KOSchema4"))
        return range(1, 12);
    if (table.startsWith("KOSchema8"))
        return range(1, 14);
    if (table == "DKOSchema1")
        return range(1, 33);
    if (table == "DKOSchema8")
        return {1, 2, 3, 4, 9, 10, 15, 16, 19, 20, 21, 24, 25, 30, 31, 32, 33};
    if (table == "DKOSchema21")
        return range(1, 16);
    if (table == "DKOSchema20")
        return range(17, 65);
    if (table == "DKOSchema61")
        return range(1, 64) + range(89, 96) + range(109, 112) + QVector<int>{119, 120, 124, 126, 127};
    // Games 126 and 127 stand in this list and in that of DKOSchema61. They are different games,
    // because a game is known by its sheet and number together: 60-126 is not 61-126.
    if (table == "DKOSchema60")
        return range(65, 88) + range(97, 108) + range(113, 118) + range(121, 123) + QVector<int>{125, 126, 127};
    return {};
}

// The games whose slots the draw fills.
QVector<int> firstRoundGames(const QString& table)
{
    // KOSchema0 has to be asked for before the prefix test below, which would match it as well and
    // answer games 1 to 8, none of which it holds.
    if (table == "KOSchema0")
        return range(9, 12);
    if (table.startsWith("KOSchema"))
        return range(1, 8);
    if (table == "DKOSchema1")
        return range(1, 8);
    if (table == "DKOSchema8")
        return range(1, 4);
    if (table == "DKOSchema21")
        return range(1, 16);
    if (table == "DKOSchema61")
        return range(1, 32);
    // DKOSchema20 and DKOSchema60 end here on purpose: no slot of theirs is filled by the draw,
    // and all their players arrive through links from the other sheet.
    return {};
}

// The names of the single knock-out templates begin with KOSchema, so the leading D is enough to
// tell the two kinds apart.
bool isDoubleKnockOut(const QString& table) { return table.startsWith("DKO"); }

// A round as the draw builds it: its sheets, their templates, and whether the
// draw fills the sheet's first round.
struct SheetOfRound {
    int sheet;
    QString table;
    // False for a sheet that gets its players only through links. KOSchema1 can be either: drawn
    // in a round of 16, but filled by the group sheets in a round of 32.
    bool drawn;
};
using RoundLayout = QVector<SheetOfRound>;

// Lists one round for each bracket size, with the sheets that sheetPlan gives it, and three
// single-sheet rounds for explicit groups. Those three are written out by hand and stand on sheet
// 1, because that is the sheet their templates' links name.
QVector<std::pair<QString, RoundLayout>> roundLayouts()
{
    QVector<std::pair<QString, RoundLayout>> out;
    auto add = [&](const QString& name, Mode mode, int entrants) {
        RoundLayout layout;
        // A draw group above 0 is what marks a sheet as filled by the draw; the other planned
        // sheets wait for players from links.
        for (const PlannedSheet& ps : sheetPlan(mode, entrants))
            layout << SheetOfRound{ps.sheet, ps.table, ps.drawGroup > 0};
        out.append({name, layout});
    };
    add("knock-out of 8", Mode::KnockOut, 8);
    add("knock-out of 16", Mode::KnockOut, 16);
    add("knock-out of 32", Mode::KnockOut, 32);
    add("knock-out of 64", Mode::KnockOut, 64);
    add("knock-out of 128", Mode::KnockOut, 128);
    add("double knock-out of 16", Mode::DoubleKnockOut, 16);
    add("double knock-out of 32", Mode::DoubleKnockOut, 32);
    add("double knock-out of 64", Mode::DoubleKnockOut, 64);
    out.append({"explicit group of 8", RoundLayout{{1, "KOSchema0", true}}});
    out.append({"explicit group of 16", RoundLayout{{1, "KOSchema1", true}}});
    out.append({"explicit double knock-out group", RoundLayout{{1, "DKOSchema8", true}}});
    return out;
}

// ---------------------------------------------------------------- the file

TEST(BracketTemplateFile, IsWhatTheGeneratorWrites)
{
    // The comparison is byte for byte, so a changed line ending or a missing last newline fails
    // too. The work after the early return only serves to point at the first line that differs.
    const QByteArray file = readFile(dataFile(QStringLiteral("50_bracket_templates.sql")));
    const QByteArray generated = bracketTemplateSql().toUtf8();
    if (file == generated)
        return;
    const QList<QByteArray> a = file.split('\n'), b = generated.split('\n');
    int line = 0;
    // Stops at the first different line or at the end of the shorter text. If the file is the
    // generator's output cut off after 100 lines, line ends beyond the file's last entry and the
    // message prints <end> for that side.
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    FAIL() << "data/50_bracket_templates.sql differs from the generator's output at line " << line + 1
           << "\n  file:      " << (line < a.size() ? a[line].toStdString() : std::string("<end>"))
           << "\n  generator: " << (line < b.size() ? b[line].toStdString() : std::string("<end>"))
           << "\nRun gen_bracket_templates > data/50_bracket_templates.sql after changing the tables.";
}

TEST(BracketTemplateFile, HoldsOneInsertPerLine)
{
    // The three numbers that may be negative are Spielid, Spielerid1 and Spielerid2; the player
    // columns need the sign because first-round slots hold -1. The links may be empty strings, and
    // the two places are never negative.
    static const QRegularExpression insert(QStringLiteral(
        "^INSERT INTO (D?KOSchema[0-9]+) \\(Spielid, Spielerid1, Spielerid2, Spielid_Gewinner, "
        "Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer\\) VALUES \\((-?[0-9]+, ){3}'[0-9-]*', "
        "'[0-9-]*', [0-9]+, [0-9]+\\);$"));
    const QStringList lines = QString::fromUtf8(readFile(dataFile(QStringLiteral("50_bracket_templates.sql"))))
                                  .split(QLatin1Char('\n'));
    // A missing file reads as empty text, which splits into one empty line, so the test ends here
    // with 1 against 300 and not with a puzzling count further down.
    ASSERT_GT(lines.size(), 300);
    int inserts = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.isEmpty() || l.startsWith(QStringLiteral("-- ")))
            continue;
        EXPECT_TRUE(insert.match(l).hasMatch()) << "line " << i + 1 << ": " << l.toStdString();
        // The pattern asks for a semicolon at the end of the line but is only one guard; the count
        // states on its own that a line carries exactly one statement.
        EXPECT_EQ(l.count(QLatin1Char(';')), 1) << "line " << i + 1;
        ++inserts;
    }
    // Each game of each template in the code must have its own line. Together with the pattern
    // above this notices a line lost or doubled in the file even when every remaining line is well
    // formed.
    int rows = 0;
    for (const BracketTemplate& t : bracketTemplates())
        rows += int(t.games.size());
    EXPECT_EQ(inserts, rows);
}

// ---------------------------------------------------------------- the database

TEST(BracketTemplateRows, LoadIntoANewDatabase)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    QStringList expected = kTables;
    expected.sort();
    QStringList found = shipped().templateTables;
    // Both lists are sorted the same way in Qt, so the test does not depend on whether SQLite and
    // Qt order the names alike. Equal lists mean no template table is missing and none is there
    // that kTables does not name.
    found.sort(Qt::CaseSensitive);
    EXPECT_EQ(found, expected);
}

TEST(BracketTemplateRows, ReadBackAsTheTablesWriteThem)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    // The size check comes first because the loop goes through the templates of the code only; a
    // table that kTables names but the code lacks would otherwise pass unseen. The games must be
    // in ascending order in the code as well, since the rows are read back sorted by Spielid.
    ASSERT_EQ(bracketTemplates().size(), kTables.size());
    for (const BracketTemplate& t : bracketTemplates()) {
        EXPECT_TRUE(rowsOf(t.table) == t.games) << t.table.toStdString();
    }
}

// ---------------------------------------------------------------- structure

TEST(BracketTemplateStructure, EachTableHoldsItsWindowsGamesOnce)
{
    for (const QString& table : kTables) {
        QVector<int> games;
        for (const TemplateGame& g : rowsOf(table))
            games << g.spielid;
        EXPECT_EQ(games, expectedGames(table)) << table.toStdString();
        // The distinct count comes from SQL and the row count from the copy, so this also notices
        // a copy that read fewer or more rows than the table has games.
        EXPECT_EQ(shipped().distinctGames.value(table), rowsOf(table).size()) << table.toStdString();
    }
}

// In a template -1 stands in both slots of a first-round game and 0 in all later slots. This holds
// for the template whatever round uses it: KOSchema1 has -1 in games 1 to 8 even where group
// sheets feed those games.
TEST(BracketTemplateStructure, ByesStandExactlyInTheFirstRound)
{
    for (const QString& table : kTables) {
        const QVector<int> first = firstRoundGames(table);
        for (const TemplateGame& g : rowsOf(table)) {
            const int expected = first.contains(g.spielid) ? -1 : 0;
            EXPECT_EQ(g.spielerid1, expected) << table.toStdString() << " game " << g.spielid;
            EXPECT_EQ(g.spielerid2, expected) << table.toStdString() << " game " << g.spielid;
        }
    }
}

// A link is written sheet-game-slot, so 1-19-2 means sheet 1, game 19, slot 2. Empty links are
// allowed here; the test of the places checks that a player without a link gets a place.
TEST(BracketTemplateStructure, LinksAreCanonicalAndKnockOutHasNoLoserLinks)
{
    for (const QString& table : kTables) {
        for (const TemplateGame& g : rowsOf(table)) {
            for (const QString& link : {g.winnerLink, g.loserLink}) {
                if (link.isEmpty())
                    continue;
                const auto parsed = parseGameLink(link);
                ASSERT_TRUE(parsed.has_value()) << table.toStdString() << " game " << g.spielid << ": '"
                                                << link.toStdString() << "'";
                // Writing the parsed link back must give the same text. Other tests compare links
                // as strings, for example when they look for the games that feed a final, and
                // would miss a link that has the right meaning in another spelling.
                EXPECT_EQ(formatGameLink(parsed->sheet, parsed->game, parsed->slot), link);
            }
            if (!isDoubleKnockOut(table)) {
                EXPECT_TRUE(g.loserLink.isEmpty()) << table.toStdString() << " game " << g.spielid;
            }
        }
    }
}

// The index in a pair table is the game number, and entry 0 is not used, so the loop starts at 1.
// For each table the entries within the position range must be exactly the first-round games, and
// each position must occur once, so that no entrant is drawn twice or left out.
TEST(BracketTemplateStructure, PairTablesOpenExactlyTheFirstRound)
{
    struct Case {
        QString table;
        QVector<PositionPair> pairs;
        int firstPos, lastPos;
    };
    const QVector<Case> cases = {
        {"KOSchema0", drawPairTable(Mode::KnockOut, 8), 17, 24},
        {"KOSchema1", drawPairTable(Mode::KnockOut, 16), 1, 16},
        {"KOSchema21", drawPairTable(Mode::KnockOut, 32), 1, 16},
        {"DKOSchema1", drawPairTable(Mode::DoubleKnockOut, 16), 1, 16},
        {"DKOSchema21", drawPairTable(Mode::DoubleKnockOut, 32), 1, 32},
        {"DKOSchema61", drawPairTable(Mode::DoubleKnockOut, 64), 1, 64},
        {"DKOSchema8", groupDrawPairTable(Mode::DoubleKnockOut), 1, 8},
        {"KOSchema0", groupDrawPairTable(Mode::KnockOut), 17, 24},
        {"KOSchema1", groupDrawPairTable(Mode::KnockOut), 1, 16},
    };
    for (const Case& c : cases) {
        QVector<int> opened;
        QMap<int, int> seen;
        for (int k = 1; k < c.pairs.size(); ++k) {
            const PositionPair p = c.pairs[k];
            // Testing the first position is enough. The two must add up to firstPos + lastPos,
            // which puts the second into the range as well: with positions 17 to 24 the sum is 41,
            // so 18 meets 23. In a range from 1 to 16 the sum is 17, and 3 meets 14.
            const bool inRange = p.first >= c.firstPos && p.first <= c.lastPos;
            if (inRange) {
                opened << k;
                EXPECT_EQ(p.first + p.second, c.firstPos + c.lastPos) << c.table.toStdString() << " game " << k;
                ++seen[p.first];
                ++seen[p.second];
            }
        }
        EXPECT_EQ(opened, firstRoundGames(c.table)) << c.table.toStdString();
        for (int pos = c.firstPos; pos <= c.lastPos; ++pos)
            EXPECT_EQ(seen.value(pos), 1) << c.table.toStdString() << " position " << pos;
    }
}

// In every round: links name games of the round, a link within a sheet leads
// to a higher game (one ascending bye sweep carries a bye all the way), every
// slot the draw does not fill is fed by exactly one link, and the drawn
// first-round slots by none.
TEST(BracketTemplateStructure, EverySlotIsFedOnceInEveryRound)
{
    for (const auto& [name, layout] : roundLayouts()) {
        // The map points into layout, which is not changed while the map is in use.
        QHash<int, const SheetOfRound*> sheets;
        for (const SheetOfRound& s : layout)
            sheets.insert(s.sheet, &s);
        // Counts the links into each slot, with sheet, game and slot as the key. All sheets of the
        // round must be counted before any slot is judged, since a slot may be fed from another
        // sheet; hence the two passes over the layout.
        QMap<std::tuple<int, int, int>, int> fed;
        for (const SheetOfRound& s : layout) {
            ASSERT_FALSE(rowsOf(s.table).isEmpty()) << s.table.toStdString();
            for (const TemplateGame& g : rowsOf(s.table)) {
                for (const QString& link : {g.winnerLink, g.loserLink}) {
                    const auto t = parseGameLink(link);
                    if (!t)
                        continue;
                    const QString from = QStringLiteral("%1 %2 game %3").arg(name, s.table).arg(g.spielid);
                    // Has to stop the test on failure, because the next check follows the pointer
                    // stored for this sheet, and for an unknown sheet that pointer would be null.
                    ASSERT_TRUE(sheets.contains(t->sheet)) << from.toStdString() << " -> " << link.toStdString();
                    EXPECT_NE(gameOf(sheets.value(t->sheet)->table, t->game), nullptr)
                        << from.toStdString() << " -> " << link.toStdString();
                    // The order of numbers counts only within a sheet. Links between sheets may
                    // lead to a lower number: game 9 of KOSchema42 leads to game 5 of sheet 1.
                    if (t->sheet == s.sheet) {
                        EXPECT_GT(t->game, g.spielid) << from.toStdString() << " -> " << link.toStdString();
                    }
                    ++fed[{t->sheet, t->game, t->slot}];
                }
            }
        }
        for (const SheetOfRound& s : layout) {
            const QVector<int> first = firstRoundGames(s.table);
            for (const TemplateGame& g : rowsOf(s.table)) {
                // Both conditions are needed. In the knock-out of 32, sheet 1 uses KOSchema1,
                // whose games 1 to 8 are first-round games of the template but are not drawn, so
                // each of their slots still needs its one link. A slot with no entry in fed counts
                // as 0.
                const int expected = (s.drawn && first.contains(g.spielid)) ? 0 : 1;
                for (int slot = 1; slot <= 2; ++slot)
                    EXPECT_EQ(fed.value({s.sheet, g.spielid, slot}), expected)
                        << name.toStdString() << ": slot " << s.sheet << "-" << g.spielid << "-" << slot;
            }
        }
    }
}

// The links and placings that the bracket windows show in their labels and
// drawings, and that the final table, the second-final rule and the place
// games rely on.
TEST(BracketTemplateStructure, KeepTheLinksTheWindowsShow)
{
    struct Fixed {
        QString table;
        int game;
        // Chooses which link of the game is meant: the loser's if true, the winner's if false.
        bool loser;
        QString link;
    };
    QVector<Fixed> fixed = {
        // 16 places: loser-entry labels beside games 17-20, 25, 26 and 29; the final's two links.
        {"DKOSchema1", 9, true, "1-19-2"},   {"DKOSchema1", 10, true, "1-20-2"},
        {"DKOSchema1", 11, true, "1-17-2"},  {"DKOSchema1", 12, true, "1-18-2"},
        {"DKOSchema1", 21, true, "1-25-2"},  {"DKOSchema1", 22, true, "1-26-2"},
        {"DKOSchema1", 27, true, "1-29-2"},  {"DKOSchema1", 30, false, "1-33-1"},
        {"DKOSchema1", 30, true, "1-33-2"},  {"DKOSchema8", 30, false, "1-33-1"},
        {"DKOSchema8", 30, true, "1-33-2"},  {"DKOSchema8", 9, true, "1-19-2"},
        {"DKOSchema8", 10, true, "1-20-2"},  {"DKOSchema8", 21, true, "1-25-2"},
        // 32 places, sheet 20: loser-entry labels right of the slot-2 fields of games 37-44, beside 51-54, 58, 59, 61.
        {"DKOSchema20", 23, true, "20-37-2"}, {"DKOSchema20", 24, true, "20-38-2"},
        {"DKOSchema20", 21, true, "20-39-2"}, {"DKOSchema20", 22, true, "20-40-2"},
        {"DKOSchema20", 19, true, "20-41-2"}, {"DKOSchema20", 20, true, "20-42-2"},
        {"DKOSchema20", 17, true, "20-43-2"}, {"DKOSchema20", 18, true, "20-44-2"},
        {"DKOSchema20", 35, true, "20-51-2"}, {"DKOSchema20", 36, true, "20-52-2"},
        {"DKOSchema20", 33, true, "20-53-2"}, {"DKOSchema20", 34, true, "20-54-2"},
        {"DKOSchema20", 45, true, "20-58-2"}, {"DKOSchema20", 46, true, "20-59-2"},
        {"DKOSchema20", 55, true, "20-61-2"}, {"DKOSchema20", 55, false, "20-62-1"},
        {"DKOSchema20", 61, false, "20-62-2"}, {"DKOSchema20", 62, false, "20-65-1"},
        {"DKOSchema20", 62, true, "20-65-2"},
        // 64 places: loser-entry labels of the losers' sheet, the way into the final.
        {"DKOSchema61", 109, true, "60-114-2"}, {"DKOSchema61", 110, true, "60-113-2"},
        {"DKOSchema61", 111, true, "60-116-2"}, {"DKOSchema61", 112, true, "60-115-2"},
        {"DKOSchema61", 119, true, "60-121-2"}, {"DKOSchema61", 120, true, "60-122-2"},
        {"DKOSchema61", 124, true, "60-125-2"}, {"DKOSchema61", 124, false, "61-126-1"},
        {"DKOSchema60", 125, false, "61-126-2"}, {"DKOSchema61", 126, false, "61-127-1"},
        {"DKOSchema61", 126, true, "61-127-2"},
    };
    // 32 places, sheet 21: destination labels "17 + k" and "25 + k".
    for (int k = 0; k < 8; ++k)
        for (int slot = 1; slot <= 2; ++slot) {
            // Two neighbouring games meet again in one game, the odd one in slot 1 and the even
            // one in slot 2, with their winners and losers kept apart. For k = 3 and slot = 2 this
            // is game 8: its winner goes to 20-20-2 and its loser to 20-28-2.
            fixed.append({"DKOSchema21", 2 * k + slot, false, QStringLiteral("20-%1-%2").arg(17 + k).arg(slot)});
            fixed.append({"DKOSchema21", 2 * k + slot, true, QStringLiteral("20-%1-%2").arg(25 + k).arg(slot)});
        }
    // 64 places: route labels 72..65 and 80..73 beside games 33-48 (slot 1), the
    // feeder labels 56..49 and 64..57 (slot 2), the loser-entry labels 89-96.
    for (int i = 0; i < 8; ++i) {
        // The targets run downwards while the games run upwards. For i = 0 game 33 leads to
        // 60-72-1, for i = 7 game 40 leads to 60-65-1; games 41 to 48 go to 80 down to 73 in the
        // same way.
        fixed.append({"DKOSchema61", 33 + i, false, QStringLiteral("60-%1-1").arg(72 - i)});
        fixed.append({"DKOSchema61", 41 + i, false, QStringLiteral("60-%1-1").arg(80 - i)});
        fixed.append({"DKOSchema61", 89 + i, true, QStringLiteral("60-%1-2").arg(97 + i)});
    }
    // Here the targets run upwards, against the order of the slot-1 links above. So game 72 of
    // sheet 60 brings together the winner of game 33 and the loser of game 56 (j = 7), and game 65
    // the winner of 40 and the loser of 49.
    for (int j = 0; j < 16; ++j)
        fixed.append({"DKOSchema61", 49 + j, true, QStringLiteral("60-%1-2").arg(65 + j)});
    // Single knock-out group sheets: the survivors spread over sheet 1 in the
    // order of the pair table's first column.
    const QMap<int, QVector<int>> sheetOne = {
        {21, {1, 2, 3, 4}}, {22, {5, 6, 7, 8}}, {41, {1, 2}}, {44, {3, 4}}, {42, {5, 6}}, {43, {7, 8}},
        {81, {1}}, {88, {2}}, {85, {3}}, {84, {4}}, {82, {5}}, {87, {6}}, {86, {7}}, {83, {8}}};
    for (auto it = sheetOne.cbegin(); it != sheetOne.cend(); ++it) {
        // The number of sheet-1 games a sheet feeds tells where its last round begins: four games
        // need eight winners, from game 1 on; two need four, from game 9; one needs two, from game
        // 13. For KOSchema42 with {5, 6}, games 9 to 12 lead to 1-5-1, 1-5-2, 1-6-1 and 1-6-2.
        const int lastRound = it.value().size() == 4 ? 1 : it.value().size() == 2 ? 9 : 13;
        for (int i = 0; i < 2 * int(it.value().size()); ++i)
            fixed.append({QStringLiteral("KOSchema%1").arg(it.key()), lastRound + i, false,
                          QStringLiteral("1-%1-%2").arg(it.value()[i / 2]).arg(i % 2 + 1)});
    }
    for (const Fixed& f : fixed) {
        const TemplateGame* g = gameOf(f.table, f.game);
        ASSERT_NE(g, nullptr) << f.table.toStdString() << " game " << f.game;
        // A link changed on purpose has to be changed in this list and in the window that shows
        // it, because the labels and drawings repeat the same numbers.
        EXPECT_EQ(f.loser ? g->loserLink : g->winnerLink, f.link)
            << f.table.toStdString() << " game " << f.game << (f.loser ? " loser" : " winner");
    }

    // The losers' sheet of 64 places as it draws its games: pairs, rows and columns.
    const QVector<std::pair<QVector<int>, int>> drawn = {
        {{71, 72}, 84}, {{69, 70}, 83}, {{67, 68}, 82}, {{65, 66}, 81}, {{79, 80}, 88}, {{77, 78}, 87},
        {{75, 76}, 86}, {{73, 74}, 85}, {{84}, 104}, {{83}, 103}, {{82}, 102}, {{81}, 101}, {{88}, 100},
        {{87}, 99}, {{86}, 98}, {{85}, 97}, {{103, 104}, 108}, {{101, 102}, 107}, {{99, 100}, 106},
        {{97, 98}, 105}, {{108}, 116}, {{107}, 115}, {{106}, 114}, {{105}, 113}, {{115, 116}, 118},
        {{113, 114}, 117}, {{118}, 121}, {{117}, 122}, {{121, 122}, 123}, {{123}, 125}};
    for (const auto& [from, to] : drawn)
        for (int game : from) {
            const TemplateGame* g = gameOf("DKOSchema60", game);
            ASSERT_NE(g, nullptr) << game;
            // Only the number of the target game is compared here, as that is what the drawn lines
            // show; the slot is left to the other checks.
            const auto t = parseGameLink(g->winnerLink);
            ASSERT_TRUE(t.has_value()) << game;
            EXPECT_EQ(t->game, to) << "DKOSchema60 game " << game;
        }

    // Group sheets end with game 8, 12 or 14 (the sheet-1 note stands after
    // it); only the last round leaves the sheet.
    for (const QString& table : kTables) {
        if (!table.startsWith("KOSchema") || table == "KOSchema0" || table == "KOSchema1")
            continue;
        // The rows are sorted, so the last one has the highest number. An empty table gives 0,
        // which fails the next check and does not touch a row that is not there.
        const int last = rowsOf(table).isEmpty() ? 0 : rowsOf(table).last().spielid;
        EXPECT_TRUE(last == 8 || last == 12 || last == 14) << table.toStdString();
        for (const TemplateGame& g : rowsOf(table)) {
            const auto t = parseGameLink(g.winnerLink);
            ASSERT_TRUE(t.has_value()) << table.toStdString() << " game " << g.spielid;
            // The last round begins after game 0, 8 or 12. On a sheet of 8 games every game leads
            // to sheet 1; on one of 12 only games 9 to 12 do, and games 1 to 8 must stay on their
            // own sheet.
            const bool lastRound = g.spielid > (last == 8 ? 0 : last == 12 ? 8 : 12);
            EXPECT_EQ(t->sheet == 1, lastRound) << table.toStdString() << " game " << g.spielid;
        }
    }
}

// The template that holds sheet `sheet` of the round a template belongs to.
QString tableOfSheet(const QString& fromTable, int sheet)
{
    // Apart from sheet 1 the sheet number is the end of the table's name, so sheet 60 of a double
    // knock-out is DKOSchema60. Sheet 1 depends on the round: KOSchema0, DKOSchema1 and DKOSchema8
    // are their own sheet 1, and the group sheets of a single knock-out lead to KOSchema1.
    if (sheet == 1)
        return (fromTable == "KOSchema0" || fromTable == "DKOSchema1" || fromTable == "DKOSchema8") ? fromTable
                                                                                               : QStringLiteral("KOSchema1");
    return (isDoubleKnockOut(fromTable) ? QStringLiteral("DKOSchema%1") : QStringLiteral("KOSchema%1")).arg(sheet);
}

TEST(BracketTemplateStructure, FinalsAndPlaceGamesGiveTheirPlaces)
{
    for (const QString& table : kTables) {
        for (const TemplateGame& g : rowsOf(table)) {
            const QString at = QStringLiteral("%1 game %2").arg(table).arg(g.spielid);
            // A final gives 1 and 2; a place game its two places.
            if (g.placeWinner > 0) {
                // The loser stands directly behind the winner: a final gives 1 and 2, a game for
                // place 5 gives 5 and 6. A game whose winner plays on without a place has 0 here
                // and is not checked.
                EXPECT_EQ(g.placeLoser, g.placeWinner == 1 ? 2 : g.placeWinner + 1) << at.toStdString();
            }
            // The losers of the games that feed a place game get its better
            // place at once, in case the place game falls to a bye.
            if (const auto lost = parseGameLink(g.loserLink)) {
                // Follows the loser to the next game. If that game decides, say, place 7, this
                // game must already give its loser a 7. A target that gives place 1 is the second
                // final and falls under neither branch; the loser's place 2 is covered by the
                // check above.
                const TemplateGame* target = gameOf(tableOfSheet(table, lost->sheet), lost->game);
                ASSERT_NE(target, nullptr) << at.toStdString();
                if (target->placeWinner > 1) {
                    EXPECT_EQ(g.placeLoser, target->placeWinner) << at.toStdString();
                } else if (target->placeWinner == 0) {  // still in the race: no place yet
                    EXPECT_EQ(g.placeLoser, 0) << at.toStdString();
                }
            }
            // Whoever goes nowhere from a game is placed by it.
            if (g.winnerLink.isEmpty()) {
                // Without a link nothing later could give the player a place, so a 0 here would
                // leave an entrant unplaced at the end of the round.
                EXPECT_GT(g.placeWinner, 0) << at.toStdString();
            }
            if (g.loserLink.isEmpty()) {
                EXPECT_GT(g.placeLoser, 0) << at.toStdString();
            }
        }
    }
    // The second final: both links of the final lead into it; slot 1 of the
    // final comes from the winners' side (a game whose loser drops to the
    // losers' side), slot 2 from the losers' side (a game whose loser is 3rd).
    struct Final {
        // The template that holds the final must come first, because the final and the second
        // final are looked up in tables.first(). The others are needed to find the games that feed
        // the final from another sheet.
        QStringList tables;  // the templates of the round
        int sheet;
        int game;
    };
    const QVector<Final> finals = {{{"DKOSchema1"}, 1, 30},
                                   {{"DKOSchema8"}, 1, 30},
                                   {{"DKOSchema20", "DKOSchema21"}, 20, 62},
                                   {{"DKOSchema61", "DKOSchema60"}, 61, 126}};
    for (const Final& f : finals) {
        const TemplateGame* fin = gameOf(f.tables.first(), f.game);
        ASSERT_NE(fin, nullptr);
        const auto w = parseGameLink(fin->winnerLink), l = parseGameLink(fin->loserLink);
        ASSERT_TRUE(w && l) << f.tables.first().toStdString();
        // The winner of the final takes slot 1 of the second final and the loser slot 2 of the
        // same game. With 16 places, game 30 leads to 1-33-1 and 1-33-2.
        EXPECT_EQ(*w, (GameLink{f.sheet, w->game, 1}));
        EXPECT_EQ(*l, (GameLink{f.sheet, w->game, 2}));
        const TemplateGame* second = gameOf(f.tables.first(), w->game);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->winnerLink.isEmpty() && second->loserLink.isEmpty());
        EXPECT_EQ(second->placeWinner, 1);
        // The final gives place 1 although its winner has a link as well, so places are set even
        // if the second final is not played.
        EXPECT_EQ(fin->placeWinner, 1);
        // Searches all templates of the round for the one game whose winner enters this slot. With
        // 32 places slot 1 comes from game 55, whose loser drops to 20-61-2, and slot 2 from game
        // 61, whose loser is third.
        for (int slot = 1; slot <= 2; ++slot) {
            const QString link = formatGameLink(f.sheet, f.game, slot);
            int feeders = 0;
            for (const QString& t : f.tables)
                for (const TemplateGame& g : rowsOf(t)) {
                    if (g.winnerLink != link)
                        continue;
                    ++feeders;
                    if (slot == 1) {
                        EXPECT_FALSE(g.loserLink.isEmpty()) << t.toStdString() << ": slot 1 from the winners' side";
                    } else {
                        EXPECT_EQ(g.placeLoser, 3) << t.toStdString() << ": slot 2 from the losers' final";
                    }
                }
            EXPECT_EQ(feeders, 1) << f.tables.first().toStdString() << " slot " << slot;
        }
    }
}

// ---------------------------------------------------------------- the simulation

QString describe(const QString& round, int seed, const SimulationReport& r)
{
    return QStringLiteral("%1, seed %2: %3").arg(round).arg(seed).arg(r.errors.join(QStringLiteral("; ")));
}

// Plays `rounds` for every number of entrants and `seeds` random seeds;
// returns the first failures.
QStringList playEverySize(Mode mode, int from, int to, int seeds, const TemplateLookup& lookup)
{
    QStringList failures;
    // Both loops give up after five failures: one broken link tends to fail in many sizes, and a
    // longer list would tell no more.
    for (int n = from; n <= to && failures.size() < 5; ++n) {
        for (int seed = 0; seed < seeds && failures.size() < 5; ++seed) {
            // Each pair of size and seed has its own start value, so a failure can be repeated
            // from the numbers in its message: size 5 with seed 2 starts from 39597. The draw and
            // the games take their numbers from the same generator, so the draw must come first to
            // repeat a run.
            std::mt19937 rng(unsigned(n * 7919 + seed));
            QString error;
            RoundState round = drawRound(mode, n, lookup, rng, &error);
            const QString name = QStringLiteral("%1 of %2").arg(mode == Mode::KnockOut ? "knock-out" : "double knock-out").arg(n);
            if (!error.isEmpty()) {
                failures << name + QStringLiteral(": draw: ") + error;
                continue;
            }
            MemoryRoundDriver driver(mode, round);
            // The entrants and the size of the bracket are passed separately, because a field that
            // does not fill its bracket is played with byes.
            const SimulationReport r = simulateRound(driver, mode, n, fieldSizeFor(mode, n), rng);
            if (!r.errors.isEmpty())
                failures << describe(name, seed, r);
        }
    }
    return failures;
}

// Runs through all sizes from 2 to 128 with 12 draws each, 1524 rounds in all, so that byes turn
// up in many different places. The assertion first keeps a failed load from being reported as
// broken brackets.
TEST(BracketSimulation, KnockOutOfEverySizePlaysOut)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    const QStringList failures = playEverySize(Mode::KnockOut, 2, 128, 12, shippedLookup());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST(BracketSimulation, DoubleKnockOutOfEverySizePlaysOut)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    const QStringList failures = playEverySize(Mode::DoubleKnockOut, 2, 64, 30, shippedLookup());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// An explicit group may stand on a sheet other than 1 although its template is written for sheet
// 1. The test places groups on sheets 1 to 4 and checks before play that each link names the
// group's own sheet; a link left on sheet 1 would send players into another group.
TEST(BracketSimulation, ExplicitGroupSheetsPlayOutOnTheirOwnSheet)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    QStringList failures;
    for (Mode mode : {Mode::KnockOut, Mode::DoubleKnockOut}) {
        const int largest = mode == Mode::KnockOut ? 16 : 8;
        for (int n = 2; n <= largest; ++n) {
            for (int seed = 0; seed < 30; ++seed) {
                std::mt19937 rng(unsigned(n * 104729 + seed));
                // Takes the sheets in turn, seeds 0 to 3 giving sheets 1 to 4, so the 30 seeds
                // cover each sheet at least seven times for every size.
                const int sheet = 1 + seed % 4;
                QString error;
                RoundState round = drawGroupSheet(mode, n, sheet, shippedLookup(), rng, &error);
                const QString name = QStringLiteral("%1 group %2 of %3")
                                         .arg(mode == Mode::KnockOut ? "knock-out" : "double knock-out")
                                         .arg(sheet)
                                         .arg(n);
                ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
                for (const GameState& g : round)
                    for (const QString& link : {g.winnerLink, g.loserLink})
                        if (!link.isEmpty()) {
                            ASSERT_EQ(parseGameLink(link).value_or(GameLink{}).sheet, sheet) << name.toStdString();
                        }
                MemoryRoundDriver driver(mode, round);
                // The bracket follows from the template: 8 places for a double knock-out group and
                // for a knock-out group of up to 8, otherwise 16. A knock-out group of 9 is
                // therefore played in a bracket of 16.
                const int field = (mode == Mode::DoubleKnockOut || n <= 8) ? 8 : 16;
                const SimulationReport r = simulateRound(driver, mode, n, field, rng);
                if (!r.errors.isEmpty() && failures.size() < 5)
                    failures << describe(name, seed, r);
            }
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST(BracketSimulation, FullFieldsGetTheStandardPlaces)
{
    // The expected blocks written out, so that the simulation's own table is checked too.
    auto blocks = [](std::initializer_list<std::pair<int, int>> list) {
        // Maps a shared place to the number of entrants who get it. The entry {5, 4} means that
        // four entrants are placed 5th, so the next place given is 9.
        QMap<int, int> m;
        for (const auto& [place, count] : list)
            m[place] = count;
        return m;
    };
    const QMap<int, int> dko8 = blocks({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
    QMap<int, int> dko16 = dko8;
    // Each larger field keeps the places of the smaller one and adds the blocks behind them. No
    // key occurs twice, so the insert overwrites nothing, and the counts add up to the field: 8 +
    // 4 + 4 is 16.
    dko16.insert(blocks({{9, 4}, {13, 4}}));
    QMap<int, int> dko32 = dko16;
    dko32.insert(blocks({{17, 8}, {25, 8}}));
    QMap<int, int> dko64 = dko32;
    dko64.insert(blocks({{33, 16}, {49, 16}}));
    const QMap<int, int> ko8 = blocks({{1, 1}, {2, 1}, {3, 2}, {5, 4}});
    QMap<int, int> ko128 = ko8;
    // Each earlier round adds a block twice as large: 8 + 8 + 16 + 32 + 64 is 128.
    ko128.insert(blocks({{9, 8}, {17, 16}, {33, 32}, {65, 64}}));
    EXPECT_EQ(fullFieldPlaces(Mode::DoubleKnockOut, 8), dko8);
    EXPECT_EQ(fullFieldPlaces(Mode::DoubleKnockOut, 16), dko16);
    EXPECT_EQ(fullFieldPlaces(Mode::DoubleKnockOut, 32), dko32);
    EXPECT_EQ(fullFieldPlaces(Mode::DoubleKnockOut, 64), dko64);
    EXPECT_EQ(fullFieldPlaces(Mode::KnockOut, 8), ko8);
    EXPECT_EQ(fullFieldPlaces(Mode::KnockOut, 128), ko128);

    for (const auto& [mode, n, expected] :
         {std::tuple{Mode::KnockOut, 128, ko128}, std::tuple{Mode::DoubleKnockOut, 64, dko64},
          std::tuple{Mode::DoubleKnockOut, 16, dko16}}) {
        std::mt19937 rng(12345u + unsigned(n));
        QString error;
        MemoryRoundDriver driver(mode, drawRound(mode, n, shippedLookup(), rng, &error));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The number of entrants is also the size of the bracket, so there are no byes and the
        // counts of places must match the table exactly, whatever the draw.
        const SimulationReport r = simulateRound(driver, mode, n, n, rng);
        EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
        QMap<int, int> got;
        for (int place : r.places)
            ++got[place];
        EXPECT_EQ(got, expected) << n;
    }
}

// The simulation itself must notice a broken bracket.
TEST(BracketSimulation, NoticesBrokenTemplates)
{
    ASSERT_TRUE(shipped().error.isEmpty()) << shipped().error.toStdString();
    using Tables = QHash<QString, QVector<TemplateGame>>;
    // Gives a changeable reference to a game of the copied tables. If the game is not there the
    // test is marked as failed and a static dummy takes the change, so a wrong number in the list
    // below cannot pass for a breakage that was noticed.
    auto game = [](Tables& t, const QString& table, int spielid) -> TemplateGame& {
        for (TemplateGame& g : t[table])
            if (g.spielid == spielid)
                return g;
        static TemplateGame none;
        ADD_FAILURE() << table.toStdString() << " has no game " << spielid;
        return none;
    };
    struct Breakage {
        const char* what;
        std::function<void(Tables&)> change;
        Mode mode;
        // The range of entrants must be one whose bracket uses the changed template, or nothing
        // broken would be played: DKOSchema20 is in use from 17 to 32 entrants, DKOSchema61 from
        // 33 to 64.
        int from, to;
    };
    const QVector<Breakage> breakages = {
        {"feeder of the place-7 game without its provisional place",
         [&](Tables& t) { game(t, "DKOSchema1", 23).placeLoser = 0; }, Mode::DoubleKnockOut, 2, 16},
        {"losers' side finalist in slot 1 of the final",
         [&](Tables& t) {
             // The two links are exchanged together, so each slot of the final still has one
             // feeder and no player is lost. Only the sides are wrong, which a mere count of links
             // would not show.
             game(t, "DKOSchema1", 27).winnerLink = "1-30-2";
             game(t, "DKOSchema1", 29).winnerLink = "1-30-1";
         },
         Mode::DoubleKnockOut, 16, 16},
        {"two games sending a player into one slot",
         [&](Tables& t) { game(t, "DKOSchema20", 25).winnerLink = "20-38-1"; }, Mode::DoubleKnockOut, 17, 32},
        {"quarter-final loser without a place", [&](Tables& t) { game(t, "KOSchema1", 10).placeLoser = 0; },
         Mode::KnockOut, 9, 16},
        {"winner sent into a drawn slot", [&](Tables& t) { game(t, "KOSchema21", 3).winnerLink = "21-5-1"; },
         Mode::KnockOut, 17, 32},
        {"loser of the winners' side sent nowhere", [&](Tables& t) { game(t, "DKOSchema61", 50).loserLink = ""; },
         Mode::DoubleKnockOut, 33, 64},
    };
    for (const Breakage& b : breakages) {
        // A fresh copy for each breakage, so that no change reaches the next one. Qt's containers
        // share their data until one is written to, so the change goes into the copy and the
        // shipped rows stay as they are for the other tests.
        Tables tables = shipped().tables;
        b.change(tables);
        const TemplateLookup lookup = [&tables](const QString& t) -> const QVector<TemplateGame>* {
            const auto it = tables.constFind(t);
            return it == tables.constEnd() ? nullptr : &*it;
        };
        // Not every draw has to meet the broken spot, so ten seeds are played for each size. One
        // failure anywhere in the range is enough.
        const QStringList failures = playEverySize(b.mode, b.from, b.to, 10, lookup);
        EXPECT_FALSE(failures.isEmpty()) << b.what;
    }
}

}  // namespace

}  // namespace kordavin::kotest::bracket_templates
