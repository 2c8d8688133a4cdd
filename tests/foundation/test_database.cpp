// The database layer: creation from the shipped files, defaults, flags,
// bound values, German order, and statements that fail without harm.
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/german_collation.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlRecord>

using namespace kordavin;
using namespace kordavin::test;
using kdb::Db;

namespace {

// Every table and column the shipped schema declares.
QMap<QString, QStringList> declaredTables()
{
    QFile f(kordavin::test::sourceFile(QStringLiteral("data/schema.sql")));
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    QMap<QString, QStringList> out;
    // The first group takes the table's name, the second everything up to the closing ");". The
    // body may hold no semicolon, so a statement with one inside its columns, even in a comment,
    // does not match and its table is left out of the map.
    QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+) \\(([^;]*)\\);"));
    auto it = table.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QStringList cols;
        for (const QString& line : m.captured(2).split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (t.isEmpty() || t.startsWith(QStringLiteral("--")))
                continue;
            // The first word of a line counts as the column's name: "Setzung INTEGER DEFAULT 99,"
            // gives "Setzung". This relies on the schema giving each column a line of its own; a
            // table constraint on its own line would come out as a column too.
            cols << t.section(QLatin1Char(' '), 0, 0);
        }
        out.insert(m.captured(1), cols);
    }
    return out;
}

// One SHA-1 over the values of the tables listed in sqlite_master. Tables go in by name and rows
// by rowid, so the same data gives the same hash at each call. Table and column names are not
// hashed, and a NULL counts like an empty text, as toString() turns both into "".
QByteArray contentHash()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto tables = Db::query(QStringLiteral("select name from sqlite_master where type = 'table' ORDER BY name"));
    QStringList names;
    while (tables->next())
        names << tables->value(0).toString();
    for (const QString& n : names) {
        auto rows = Db::query(QStringLiteral("select * from \"%1\" ORDER BY rowid").arg(n));
        if (!rows)
            continue;
        while (rows->next()) {
            const QSqlRecord r = rows->record();
            // The separator after each value keeps neighbouring values apart: without it, "ab" and
            // "c" would hash the same as "a" and "bc".
            for (int i = 0; i < r.count(); ++i)
                h.addData(r.value(i).toString().toUtf8() + '\x1f');
        }
    }
    return h.result();
}

}  // namespace

// Adds nothing to the fixture; the class only gives these tests a suite name of their own.
class Database : public DbFixture {};

TEST_F(Database, NewDatabaseHasEveryDeclaredTableAndColumnAndTheShippedRows)
{
    const auto tables = declaredTables();
    // Guards the loop below: if the pattern in declaredTables() stopped matching the schema's
    // layout, the map would be empty or short and the loop would pass without checking much.
    ASSERT_GT(tables.size(), 40);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        // QSqlDatabase::record() gives an empty record for a table that does not exist, so the
        // assertion stops here instead of reporting every column of it. The check goes one way
        // only: a table or column the schema file does not declare goes unnoticed.
        const QSqlRecord rec = Db::connection().record(it.key());
        ASSERT_FALSE(rec.isEmpty()) << it.key().toStdString();
        for (const QString& c : it.value())
            EXPECT_TRUE(rec.contains(c)) << it.key().toStdString() << "." << c.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);
    EXPECT_EQ(count(QStringLiteral("a_tarvolin"), QStringLiteral("id = 1")), 1);
    EXPECT_EQ(state().ResultDigits, 2);
    EXPECT_EQ(state().LanguageIndex, 1);
    EXPECT_EQ(state().CurrencyMark, QStringLiteral("€"));
    // The condition leaves out the language column lg_lgidx, so more than one row is expected for
    // this one label.
    EXPECT_GT(count(QStringLiteral("a_language"), QStringLiteral("lg_form = 'app_titel' AND lg_lblidx = 64")), 1);
}

TEST_F(Database, OpeningAgainChangesNothing)
{
    // Hash and size complement each other: the hash sees a value changed in place, the size sees
    // growth that leaves the rows alike, such as added index pages. The database is not closed
    // before the second opening.
    const QByteArray before = contentHash();
    const qint64 size = QFileInfo(dbPath()).size();
    ASSERT_TRUE(Module1::OpenDatabase());
    EXPECT_EQ(contentHash(), before);
    EXPECT_EQ(QFileInfo(dbPath()).size(), size);
}

TEST_F(Database, InsertNamingOnlyKeysTakesTheDefaults)
{
    struct Case {
        const char* table;
        const char* column;
        QVariant expected;
    };
    const Case cases[] = {
        {"T_Spieler", "Setzung", 99},       {"T_Spieler", "Gruppe", 0},
        {"T_Spieler", "sgbezahlt", 0},      {"T_Spieler", "playing", 0},
        {"T_Spieler", "lostgames", 0},      {"T_Spieler", "losttime", kdb::kNoTime},
        {"T_Spieler", "Nachname", QString()},
        {"T_KOSchema", "Setzung1", 99},     {"T_KOSchema", "Setzung2", 99},
        {"T_KOSchema", "Games1", 0},        {"T_KOSchema", "Beginn", kdb::kNoTime},
        {"T_KOSchema", "Ende", kdb::kNoTime}, {"T_KOSchema", "Freilos", 0},
        {"T_KOSchema", "Spielid_Gewinner", QString()},
        {"T_Gruppen", "Setzung", 99},       {"T_Gruppen", "Pos", 0},
        {"T_Tabelle", "rlpoints", 0},       {"T_Tabelle", "kzdv", QString()},
        {"T_Automaten", "frei", 0},         {"T_Automaten", "uhrzeitfrei", kdb::kNoTime},
        {"Pokalanrunden", "Gruppen", 0},    {"Pokalanrunden", "gestartet", 0},
        {"Pokalanrunden", "timebeginn", kdb::kNoTime},
    };
    // A table name cannot be a bound value, so it is put into the text, while the two keys are
    // bound. Each table gets exactly one row for tournament 7, which is what lets the query below
    // select by Pokalanid alone.
    for (const char* t : {"T_Spieler", "T_KOSchema", "T_Gruppen", "T_Tabelle", "T_Automaten", "Pokalanrunden"})
        sql(QStringLiteral("insert into %1 (Pokalanid, Rundenid) values (?, ?)").arg(QLatin1String(t)), {7, 1});
    for (const Case& c : cases) {
        const QVariant v = scalar(QStringLiteral("select %1 from %2 WHERE Pokalanid = 7")
                                      .arg(QLatin1String(c.column), QLatin1String(c.table)));
        // This has to be checked apart from the value: toString() gives "" for a NULL as well, so
        // a NULL Nachname would otherwise pass for the expected empty text.
        EXPECT_FALSE(v.isNull()) << c.table << "." << c.column;
        EXPECT_EQ(v.toString(), c.expected.toString()) << c.table << "." << c.column;
    }
}

TEST_F(Database, FlagStoredAsMinusOneCountsAsTrueAndSortsFirst)
{
    // The false row goes in first, so finding "A" on top below shows the sorting and not the order
    // of insertion: true is stored as -1 and false as 0, and ascending order puts -1 first.
    sql(QStringLiteral("insert into Automaten (a_desc, a_available) values (?, ?)"), {QStringLiteral("B"), kdb::flag(false)});
    sql(QStringLiteral("insert into Automaten (a_desc, a_available) values (?, ?)"), {QStringLiteral("A"), kdb::flag(true)});
    EXPECT_EQ(scalar(QStringLiteral("select a_available from Automaten WHERE a_desc = 'A'")).toInt(), -1);
    auto rows = Db::query(QStringLiteral("select a_desc, a_available from Automaten ORDER BY a_available ASC"));
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->value(0).toString(), QStringLiteral("A"));
    EXPECT_TRUE(kdb::isTrue(rows->value(1)));
    ASSERT_TRUE(rows->next());
    EXPECT_FALSE(kdb::isTrue(rows->value(1)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Automaten WHERE a_available <> 0")).toInt(), 1);
}

TEST_F(Database, ApostropheIsStoredAsTyped)
{
    // Pasted between quotes into a statement, this text would end the literal after "Dart" and
    // leave the rest to be read as SQL. As a bound value it has to come back character for
    // character, and the comparison in the where clause has to find it as well.
    const QString name = QStringLiteral("Dart's Cup'; drop table Spieler; --");
    sql(QStringLiteral("insert into Pokalane (Pokalanbezeichnung) values (?)"), {name});
    EXPECT_EQ(scalar(QStringLiteral("select Pokalanbezeichnung from Pokalane")).toString(), name);
    EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanbezeichnung = ?"), {name}), 1);
    EXPECT_GE(count(QStringLiteral("Spieler")), 0);
}

TEST_F(Database, NamesSortAndCompareTheGermanWay)
{
    for (const char* n : {"Zander", "van Dam", "Ärger", "adler", "Becker", "Müller", "muller", "Mayer", "de Boer", "Öztürk", "Ost", "Strauß", "Strauss"})
        sql(QStringLiteral("insert into Spieler (m_nname, m_male, m_female) values (?, 0, 0)"), {QString::fromUtf8(n)});
    QStringList order;
    auto rows = Db::query(QStringLiteral("select m_nname from Spieler ORDER BY m_nname COLLATE GERMAN"));
    while (rows->next())
        order << rows->value(0).toString();
    // Two levels decide. "Mayer" comes before "muller" by base letters (a before u); "muller" and
    // "Müller" share the base letters "muller", so their lowered text decides, with u before ü. In
    // the same way "Strauss" comes before "Strauß", as ß counts as "ss" first and only then as a
    // letter after s.
    EXPECT_EQ(order.join(QLatin1Char(',')),
              QString::fromUtf8("adler,Ärger,Becker,de Boer,Mayer,muller,Müller,Ost,Öztürk,Strauss,Strauß,van Dam,Zander"));

    // A lower bound of "M" lists the names from M on, whatever their case.
    QStringList fromM;
    rows = Db::query(QStringLiteral("select m_nname from Spieler WHERE m_nname COLLATE GERMAN >= ? ORDER BY m_nname COLLATE GERMAN"), {QStringLiteral("M")});
    while (rows->next())
        fromM << rows->value(0).toString();
    EXPECT_EQ(fromM.first(), QStringLiteral("Mayer"));
    EXPECT_FALSE(fromM.contains(QStringLiteral("de Boer")));   // a plain byte order would list it
    EXPECT_FALSE(fromM.contains(QStringLiteral("adler")));
    // Case alone does not make two names different.
    EXPECT_EQ(count(QStringLiteral("Spieler"), QStringLiteral("m_nname = ? COLLATE GERMAN"), {QStringLiteral("MÜLLER")}), 1);
    // SQLite's own LIKE ignores case for ASCII letters only, so Ü and ü match only once both sides
    // are folded. GFOLD keeps the umlaut: the pattern becomes "%üll%", which finds "Müller" but
    // not "muller", hence one row.
    EXPECT_EQ(count(QStringLiteral("Spieler"), QStringLiteral("GFOLD(m_nname) LIKE GFOLD(?)"), {QStringLiteral("%ÜLL%")}), 1);

    // By base letters this is "arger" against "arzt", and g comes before z. A comparison by code
    // points would put Ä (0xC4) after A (0x41) and turn the result around.
    EXPECT_LT(germanCompare(QString::fromUtf8("Ärger"), QStringLiteral("Arzt")), 0);
    EXPECT_EQ(germanCompare(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
}

// The German order in the database agrees with the plain definition (base
// letters without accents and case first, then the lowered text) for every
// Latin-1 letter and for names that share an ASCII start.
TEST_F(Database, GermanOrderAgreesWithItsDefinitionForEveryLatinLetter)
{
    // The first level of the order: each character is decomposed, its combining marks are dropped
    // and the rest is lowered, so "Möller" becomes "moller". A letter without a decomposition,
    // such as Ø, is only lowered and stays a letter of its own.
    auto primary = [](const QString& t) {
        QString out;
        for (QChar c : t) {
            // Unicode decomposition does not split ß, so it has to be spelled out as "ss" by hand.
            if (c == QChar(0xDF)) {
                out += QStringLiteral("ss");
                continue;
            }
            for (QChar d : QString(c).normalized(QString::NormalizationForm_D))
                if (d.category() != QChar::Mark_NonSpacing)
                    out += d.toLower();
        }
        return out;
    };
    // The lowered text is looked at only where the base letters tie. "Moller" and "MOLLER" tie on
    // both levels, so neither is less than the other.
    auto less = [&](const QString& a, const QString& b) {
        const int p = primary(a).compare(primary(b));
        return p != 0 ? p < 0 : a.toLower().compare(b.toLower()) < 0;
    };
    QStringList names;
    // Each of the 64 code points from 0xC0 to 0xFF is tried inside a word and at its start, which
    // gives 128 names; the range also holds the signs × and ÷. The seven names added after the
    // loop are plain ASCII and mix with them in the order.
    for (char16_t u = 0xC0; u <= 0xFF; ++u) {
        names << QStringLiteral("Mo") + QChar(u) + QStringLiteral("ller");
        names << QChar(u) + QStringLiteral("b");
    }
    names << QStringLiteral("Moller") << QStringLiteral("MOLLER") << QStringLiteral("Mozart") << QStringLiteral("Mo")
          << QStringLiteral("Ab") << QStringLiteral("ab") << QStringLiteral("Zb");
    for (const QString& n : names)
        sql(QStringLiteral("insert into Spieler (m_nname) values (?)"), {n});
    QStringList fromDb;
    auto rows = Db::query(QStringLiteral("select m_nname from Spieler ORDER BY m_nname COLLATE GERMAN, m_id"));
    while (rows->next())
        fromDb << rows->value(0).toString();
    ASSERT_EQ(fromDb.size(), names.size());
    // Comparing neighbours is enough, as the order is transitive. The check asks only that no name
    // is less than the one before it, so names that tie may stand in either order.
    for (int i = 1; i < fromDb.size(); ++i)
        EXPECT_FALSE(less(fromDb[i], fromDb[i - 1])) << fromDb[i - 1].toStdString() << " / " << fromDb[i].toStdString();
    // GFOLD lowers the case and keeps the accent, unlike the first level of the collation: "ÄBC"
    // becomes "äbc" and not "abc".
    EXPECT_EQ(scalar(QStringLiteral("select GFOLD(?) || '|' || GFOLD(?)"), {QStringLiteral("ABC"), QString::fromUtf8("ÄBC")})
                  .toString(),
              QString::fromUtf8("abc|äbc"));
}

TEST_F(Database, FailedStatementInsideAnActionLeavesTheDataAsItWas)
{
    sql(QStringLiteral("insert into Pokalane (Pokalanbezeichnung) values (?)"), {QStringLiteral("Stadtpokal")});
    const int before = prompts_->count();
    const bool ok = Db::transaction([] {
        // The delete succeeds before the insert fails, so there is a real change to take back;
        // with the failing statement first, the count below would prove nothing about the
        // rollback.
        return Db::exec(QStringLiteral("delete from Pokalane"))
               && Db::exec(QStringLiteral("insert into no_such_table (x) values (?)"), {1});
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(count(QStringLiteral("Pokalane")), 1);
    // The user is told once, clearly.
    ASSERT_EQ(prompts_->count(), before + 1);
    EXPECT_EQ(prompts_->log().last().icon, PromptIcon::Critical);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("nichts geändert")));

    // A work function that gives up rolls back as well, without a message.
    EXPECT_FALSE(Db::transaction([] { return Db::exec(QStringLiteral("delete from Pokalane")) && false; }));
    EXPECT_EQ(count(QStringLiteral("Pokalane")), 1);
    EXPECT_EQ(prompts_->count(), before + 1);

    // A lone failing statement reports and returns nothing.
    EXPECT_FALSE(Db::query(QStringLiteral("select nothing from nowhere")).has_value());
    EXPECT_EQ(prompts_->count(), before + 2);
}

// Fault: inner work that had told the user and given up made the outer
// transaction show a second, empty box; a commit step that gave up without a
// failing statement rolled back in silence; and the steps ran once, so work a
// step made due for another was still due after the commit.
TEST_F(Database, ATransactionTellsOnceWithItsReasonAndLeavesNothingDue)
{
    // Work asks for something (asked); one step makes it due, another,
    // which runs before it, does what is due.
    sql(QStringLiteral("CREATE TABLE asked (n INTEGER)"));
    sql(QStringLiteral("CREATE TABLE due (n INTEGER)"));
    sql(QStringLiteral("CREATE TABLE done (n INTEGER)"));
    // Picks what the second commit step does in each case. The two GivesUp values differ only in
    // whether the step has words for the user; with NeverRests it writes another row each time it
    // runs, so none of its runs leaves the data unchanged.
    enum class Step { Fine, GivesUp, GivesUpWithoutText, NeverRests };
    Step step = Step::Fine;
    // Registered first, so it runs ahead of the step that feeds it. With 7 in "asked", the first
    // round finds "due" empty here and the other step then moves 7 there; only a second round
    // brings it into "done".
    const int doer = Db::addCommitStep(
        [] {
            return Db::exec(QStringLiteral("INSERT INTO done SELECT n FROM due")) &&
                   Db::exec(QStringLiteral("DELETE FROM due"));
        },
        [] { return QString(); });
    // The first function does the step's work, the second supplies the reason shown when it gives
    // up. Both capture "step" by reference, so each case below changes their behaviour without
    // registering them again.
    const int asker = Db::addCommitStep(
        [&] {
            switch (step) {
            case Step::GivesUp:
            case Step::GivesUpWithoutText:
                return false;
            case Step::NeverRests:
                return Db::exec(QStringLiteral("INSERT INTO asked (n) VALUES (1)"));
            case Step::Fine:
                break;
            }
            return Db::exec(QStringLiteral("INSERT INTO due SELECT n FROM asked")) &&
                   Db::exec(QStringLiteral("DELETE FROM asked"));
        },
        [&] { return step == Step::GivesUpWithoutText ? QString() : QStringLiteral("Die Liste blieb stehen."); });
    // The steps refer to local variables of this test. The guard removes them also when an
    // assertion leaves the test early; otherwise a later commit would call functions whose
    // captured variables are gone.
    const auto removeSteps = qScopeGuard([&] {
        Db::removeCommitStep(doer);
        Db::removeCommitStep(asker);
    });
    // Stores the case's own description as the tournament's name, so each case can later count its
    // own row and no other's.
    const auto insert = [](const char* what) {
        return Db::exec(QStringLiteral("INSERT INTO Pokalane (Pokalanbezeichnung) VALUES (?)"), {QString::fromUtf8(what)});
    };
    // Inner work that has already shown its own message before it returns false: the transaction
    // around it must add no second one.
    const auto toldAndGaveUp = [] {
        Prompt::message(nullptr, QStringLiteral("Der Spieler fehlt."), PromptIcon::Warning);
        return false;
    };
    struct Case {
        const char* what;
        Step step;
        bool alone;  // the work is a lone write, outside a transaction
        std::function<bool(const char* what)> work;
        bool stored;
        const char* told;  // part of the one message, or none
    };
    // In the second case the comma operator drops the inner transaction's false and the outer work
    // returns true. Nothing may be stored all the same: once inner work has given up, the outer
    // transaction cannot succeed.
    const Case cases[] = {
        {"inner work that told the user and gave up", Step::Fine, false,
         [&](const char* w) { return insert(w) && Db::transaction(toldAndGaveUp); }, false, "Der Spieler fehlt."},
        {"the same, and the outer work going on", Step::Fine, false,
         [&](const char* w) { return insert(w) && (Db::transaction(toldAndGaveUp), true); }, false,
         "Der Spieler fehlt."},
        {"a statement failing in inner work", Step::Fine, false,
         [&](const char* w) {
             return insert(w) && Db::transaction([] { return Db::exec(QStringLiteral("DELETE FROM no_such_table")); });
         },
         false, "nichts geändert"},
        {"a step that gives up", Step::GivesUp, false, insert, false, "Die Liste blieb stehen."},
        {"a step that gives up with no words of its own", Step::GivesUpWithoutText, false, insert, false,
         "nichts geändert"},
        {"a step that never comes to rest", Step::NeverRests, false, insert, false, "Die Liste blieb stehen."},
        {"a lone write whose step gives up", Step::GivesUp, true, insert, false, "Die Liste blieb stehen."},
        {"work whose step makes work due for a step before it", Step::Fine, false,
         [&](const char* w) { return insert(w) && Db::exec(QStringLiteral("INSERT INTO asked (n) VALUES (7)")); },
         true, nullptr},
        {"a lone write the same", Step::Fine, true,
         [&](const char*) { return Db::exec(QStringLiteral("INSERT INTO asked (n) VALUES (8)")); }, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step = c.step;
        prompts_->clear();
        // A lone write is called directly, with no transaction around it, so its commit steps have
        // to run for the single statement.
        const bool ok = c.alone ? c.work(c.what) : Db::transaction([&] { return c.work(c.what); });
        EXPECT_EQ(ok, c.stored);
        // A lone case expects no row here either way: one is rolled back by its step, and the
        // other writes only to "asked" and never to Pokalane.
        EXPECT_EQ(count(QStringLiteral("Pokalane"), QStringLiteral("Pokalanbezeichnung = ?"), {QString::fromUtf8(c.what)}),
                  c.stored && !c.alone ? 1 : 0);
        // Asserted before the text is looked at, so that the text checked below belongs to the one
        // message of this case and not to the last of several.
        ASSERT_EQ(prompts_->count(), c.told ? 1 : 0) << prompts_->lastText().toStdString();
        if (c.told) {
            EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8(c.told))) << prompts_->lastText().toStdString();
        }
        // Nothing is left due after a commit, and nothing of a rollback stays.
        EXPECT_EQ(count(QStringLiteral("asked")) + count(QStringLiteral("due")), 0);
    }
    // One number comes from each of the two cases that succeed. Seeing each just once shows that
    // the repeated rounds did not carry a row over twice and that the cases rolled back left
    // nothing in "done".
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(n, ' ') FROM (SELECT n FROM done ORDER BY n)")).toString(),
              QStringLiteral("7 8"));
}

TEST_F(Database, DamagedFileIsReportedAndNotOverwritten)
{
    // The fixture's own database is closed first, and the damaged file lies in a folder of its
    // own, so the refused opening has nothing to do with the fixture's file.
    Db::close();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pokalan_ml.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no database at all, just some text from a careless copy");
    // Closing writes the buffered text out, so the opening below meets the whole text and not an
    // empty file.
    f.close();
    Db::setDatabaseFile(path);
    EXPECT_FALSE(Module1::OpenDatabase());
    EXPECT_FALSE(prompts_->log().isEmpty());
    EXPECT_EQ(prompts_->log().last().icon, PromptIcon::Critical);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().startsWith("this is no database"));
}

TEST(NullSafeValue, GivesTheDefaultOfTheColumnKind)
{
    using FeldInhalt::FieldKind;
    using FeldInhalt::NullSafeValue;
    struct Case {
        QVariant in;
        FieldKind kind;
        QVariant out;
    };
    const Case cases[] = {
        {QVariant(), FieldKind::Other, QString()},
        {QVariant(), FieldKind::Long, 0},
        {QVariant(), FieldKind::Single, 0},
        {QVariant(), FieldKind::YesNo, false},
        {QVariant(QString()), FieldKind::Other, QString()},
        {QVariant(0), FieldKind::Long, 0},
        {QVariant(QStringLiteral("x")), FieldKind::Other, QStringLiteral("x")},
        {QVariant(-1), FieldKind::YesNo, -1},
    };
    // Values are compared as text, so the -1 given as a YesNo has to come back as "-1": a value
    // that is not null keeps its form and is not turned into "true".
    for (const Case& c : cases) {
        const QVariant v = NullSafeValue(c.in, c.kind);
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toString(), c.out.toString());
    }
    // The text comparison above cannot tell a bool from the string "false", so the type of the
    // default is checked on its own.
    EXPECT_EQ(NullSafeValue(QVariant(), FieldKind::YesNo).typeId(), QMetaType::Bool);
    EXPECT_EQ(NullSafeValue(QVariant(), FieldKind::Other).typeId(), QMetaType::QString);
}

TEST(OleColor, SystemColoursAreResolvedOthersPassThrough)
{
    // Without the high bit the number is already a colour and comes back unchanged. With it, the
    // number names a system colour; only the cleared top byte is checked then, not which colour it
    // became.
    EXPECT_EQ(OleColorToRgb(0xE1FFFF), 0xE1FFFFu);
    EXPECT_EQ(OleColorToRgb(0x80000018) & 0xFF000000u, 0u);
}
