// Player statements: search, sort orders, insert/update/delete.
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "masterdata/clubs.h"
#include "masterdata/machines.h"
#include "masterdata/players.h"
#include "masterdata/teams.h"
#include "test_support.h"

#include <functional>

using namespace kordavin;
using kordavin::players::PlayerRecord;

namespace {

// Rows go in through players::insert and come back through players::list, so each test checks the
// stored data and the statements together. The tests count on an empty Spieler table at the start:
// six inserts must list as exactly six names.
class PlayersData : public test::DbFixture {
protected:
    // Returns the new row's id. lastInsertId speaks of the latest insert, so it has to be read
    // before another statement inserts a row. EXPECT is used because gtest's ASSERT macros need a
    // function that returns void.
    qint64 addPlayer(const QString& nname, const QString& vname, const QString& plz = {},
                     const QString& ort = {})
    {
        PlayerRecord r;
        r.nname = nname;
        r.vname = vname;
        r.plz = plz;
        r.ort = ort;
        EXPECT_TRUE(players::insert(r));
        return kdb::Db::lastInsertId().toLongLong();
    }
    // Joins each row to "surname first name" in the order delivered, so one list comparison checks
    // both which rows were found and how they are sorted. If the list fails, the test is marked as
    // failed and an empty list comes back instead of an access to a missing value.
    QStringList names(const QString& search, const QString& order)
    {
        QStringList out;
        auto rows = players::list(search, order);
        EXPECT_TRUE(rows.has_value());
        if (rows)
            for (const auto& r : *rows)
                out << r.nname + QLatin1Char(' ') + r.vname;
        return out;
    }
};

TEST_F(PlayersData, StarSearchFindsTextInEitherNameIgnoringCaseAndUmlautCase)
{
    addPlayer(QStringLiteral("Meier"), QStringLiteral("Hans"));
    addPlayer(QStringLiteral("Schulz"), QStringLiteral("Heinz"));
    addPlayer(QStringLiteral("EICHEL"), QStringLiteral("Anna"));
    addPlayer(QStringLiteral("Braun"), QStringLiteral("Karl"));
    addPlayer(QStringLiteral("Öhler"), QStringLiteral("Jörg"));
    addPlayer(QStringLiteral("Vogel"), QStringLiteral("Björn"));

    // "ei" sits in the surname of Meier and EICHEL but in the first name of Schulz Heinz, so both
    // columns and both cases are covered. The hits come in surname order, not in the order of the
    // inserts.
    EXPECT_EQ(names(QStringLiteral("*ei"), players::defaultOrder()),
              (QStringList{QStringLiteral("EICHEL Anna"), QStringLiteral("Meier Hans"),
                           QStringLiteral("Schulz Heinz")}));
    // Upper-case umlauts find lower-case ones and the other way round.
    EXPECT_EQ(names(QStringLiteral("*ö"), players::defaultOrder()),
              (QStringList{QStringLiteral("Öhler Jörg"), QStringLiteral("Vogel Björn")}));
    // The longer text narrows the hits: Björn contains "ö" but not "öhl", so Vogel drops out.
    EXPECT_EQ(names(QStringLiteral("*ÖHL"), players::defaultOrder()), QStringList{QStringLiteral("Öhler Jörg")});
    // "*" alone lists everybody in name order.
    EXPECT_EQ(names(QStringLiteral("*"), QStringLiteral("m_plz DESC, m_nname ASC, m_vname ASC")).size(), 6);
}

TEST_F(PlayersData, StarSearchTakesPercentUnderscoreAndQuoteLiterally)
{
    // Prozent stands beside Pro%zent as a decoy: were % a wildcard, "o%z" would find both.
    addPlayer(QStringLiteral("Pro%zent"), QStringLiteral("A"));
    addPlayer(QStringLiteral("Prozent"), QStringLiteral("B"));
    addPlayer(QStringLiteral("Unter_strich"), QStringLiteral("C"));
    addPlayer(QStringLiteral("Unterstrich"), QStringLiteral("D"));
    addPlayer(QStringLiteral("O'Brien"), QStringLiteral("E"));
    addPlayer(QStringLiteral("Back\\slash"), QStringLiteral("F"));

    EXPECT_EQ(names(QStringLiteral("*o%z"), players::defaultOrder()), QStringList{QStringLiteral("Pro%zent A")});
    EXPECT_EQ(names(QStringLiteral("*r_s"), players::defaultOrder()), QStringList{QStringLiteral("Unter_strich C")});
    EXPECT_EQ(names(QStringLiteral("*'b"), players::defaultOrder()), QStringList{QStringLiteral("O'Brien E")});
    EXPECT_EQ(names(QStringLiteral("*k\\s"), players::defaultOrder()), QStringList{QStringLiteral("Back\\slash F")});
    // The searches with a quote and a backslash must also run without raising a message.
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(PlayersData, PrefixSearchListsSurnamesFromTheTextOnInGermanOrder)
{
    // The names go in unsorted and with mixed case, so the order checked below can only come from
    // the list statement.
    for (const char* n : {"Zander", "Adler", "Müller", "möller", "Maier", "Özdemir", "Ofen", "Nagel", "Becker",
                          "Mahler", "Lutz"})
        addPlayer(QString::fromUtf8(n), QStringLiteral("X"));

    // The text is a starting point, not a filter on the first letters: every surname sorting at or
    // after "M" is listed, down to Zander, while Adler, Becker and Lutz fall out. An umlaut sorts
    // with its base letter, so Ofen comes before Özdemir and möller stands between Maier and
    // Müller.
    EXPECT_EQ(names(QStringLiteral("M"), players::defaultOrder()),
              (QStringList{QStringLiteral("Mahler X"), QStringLiteral("Maier X"), QStringLiteral("möller X"),
                           QStringLiteral("Müller X"), QStringLiteral("Nagel X"), QStringLiteral("Ofen X"),
                           QStringLiteral("Özdemir X"), QStringLiteral("Zander X")}));
    // Lower case and an umlaut in the search text compare the same way.
    EXPECT_EQ(names(QStringLiteral("ö"), players::defaultOrder()).first(), QStringLiteral("Ofen X"));
    // An empty text lists everybody.
    EXPECT_EQ(names(QString(), players::defaultOrder()).size(), 11);
    // A quote in the search text is just a character.
    EXPECT_EQ(names(QStringLiteral("x' OR '1'='1"), players::defaultOrder()), QStringList{QStringLiteral("Zander X")});
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(PlayersData, SortOrdersKeepNamesAscendingBehindOtherColumns)
{
    // Two players share postcode 20000 and two share the surname Arndt, so each sort order has
    // ties that the next column must break.
    addPlayer(QStringLiteral("Berg"), QStringLiteral("Bert"), QStringLiteral("20000"));
    addPlayer(QStringLiteral("Arndt"), QStringLiteral("Anja"), QStringLiteral("20000"));
    addPlayer(QStringLiteral("Cramer"), QStringLiteral("Carl"), QStringLiteral("10000"));
    addPlayer(QStringLiteral("Arndt"), QStringLiteral("Bodo"), QStringLiteral("30000"));

    // Berg was inserted before Arndt Anja, yet follows her within 20000, because the surname
    // decides there.
    EXPECT_EQ(names(QString(), QStringLiteral("m_plz, m_nname, m_vname")),
              (QStringList{QStringLiteral("Cramer Carl"), QStringLiteral("Arndt Anja"), QStringLiteral("Berg Bert"),
                           QStringLiteral("Arndt Bodo")}));
    // Only the postcode turns round. Within 20000 Arndt still comes before Berg.
    EXPECT_EQ(names(QString(), QStringLiteral("m_plz DESC, m_nname ASC, m_vname ASC")),
              (QStringList{QStringLiteral("Arndt Bodo"), QStringLiteral("Arndt Anja"), QStringLiteral("Berg Bert"),
                           QStringLiteral("Cramer Carl")}));
    // Here both name columns run downwards, so Bodo comes before Anja among the Arndts.
    EXPECT_EQ(names(QString(), QStringLiteral("m_nname DESC, m_vname DESC")),
              (QStringList{QStringLiteral("Cramer Carl"), QStringLiteral("Berg Bert"), QStringLiteral("Arndt Bodo"),
                           QStringLiteral("Arndt Anja")}));
    // An order text that is none of the list's falls back to the default.
    EXPECT_EQ(names(QString(), QStringLiteral("m_id; DROP TABLE Spieler")).first(), QStringLiteral("Arndt Anja"));
    // All four rows are still there: the unknown order text was not run as SQL.
    EXPECT_EQ(count(QStringLiteral("Spieler")), 4);
}

TEST_F(PlayersData, InsertUpdateDeleteStoreValuesAsTypedAndFlagsAsMinusOne)
{
    PlayerRecord r;
    r.nname = QStringLiteral("O'Neill");
    r.vname = QStringLiteral("Seán");
    r.male = false;
    r.female = true;
    r.evid = 3;
    r.evname = QStringLiteral("DC 'Pfeil'");
    r.passnr = QStringLiteral("P-1");
    // ASSERT stops the test here, since the id read next would belong to no row of this test.
    ASSERT_TRUE(players::insert(r));
    const qint64 id = kdb::Db::lastInsertId().toLongLong();

    EXPECT_EQ(scalar(QStringLiteral("select m_nname from Spieler WHERE m_id = ?"), {id}).toString(),
              QStringLiteral("O'Neill"));
    // Flags are stored as -1 for true and 0 for false. toInt is compared because toBool would let
    // a stored 1 pass as well.
    EXPECT_EQ(scalar(QStringLiteral("select m_female from Spieler WHERE m_id = ?"), {id}).toInt(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select m_male from Spieler WHERE m_id = ?"), {id}).toInt(), 0);

    auto back = players::load(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->evname, QStringLiteral("DC 'Pfeil'"));
    EXPECT_TRUE(back->female);
    // The loaded record goes back whole with one field changed, so update gets the id and the
    // other values from load.
    back->ort = QStringLiteral("Köln");
    ASSERT_TRUE(players::update(*back));
    EXPECT_EQ(players::load(id)->ort, QStringLiteral("Köln"));

    ASSERT_TRUE(players::remove(id));
    // A missing id gives an empty optional, which is how callers tell it from a record with empty
    // fields.
    EXPECT_FALSE(players::load(id).has_value());
}

TEST_F(PlayersData, NullColumnsReadAsZeroAndEmpty)
{
    // Plain SQL goes round players::insert, so the columns really hold NULL.
    sql(QStringLiteral("Insert into Spieler(m_nname, m_vname, m_evid, m_teamid, m_ort) values('Null', NULL, NULL, NULL, NULL)"));
    auto rows = players::list(QString(), players::defaultOrder());
    ASSERT_TRUE(rows);
    // Guards the first() below, which must not be called on an empty list.
    ASSERT_EQ(rows->size(), 1);
    auto p = players::load(rows->first().id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->evid, 0);
    EXPECT_EQ(p->teamid, 0);
    EXPECT_TRUE(p->vname.isEmpty());
    EXPECT_TRUE(p->ort.isEmpty());
}

}  // namespace

// A row deleted (in another window or program) while its sheet was open:
// saving the sheet writes nothing, says so once, and is not a success.
TEST_F(PlayersData, SavingARowDeletedMeanwhileWritesNothingAndSaysSo)
{
    const qint64 player = addPlayer(QStringLiteral("Adler"), QStringLiteral("Anna"));
    sql(QStringLiteral("insert into Teams (t_name, t_namek) values ('Pfeile', 'PF')"));
    sql(QStringLiteral("insert into Vereine (v_name, v_namek) values ('DC Nord', 'DCN')"));
    sql(QStringLiteral("insert into Automaten (a_desc, a_available) values ('Automat 1', -1)"));
    // No WHERE is needed, as each table holds just the one row inserted above. The count of 0
    // after the delete depends on that too.
    const qint64 team = scalar(QStringLiteral("select t_id from Teams")).toLongLong();
    const qint64 club = scalar(QStringLiteral("select v_id from Vereine")).toLongLong();
    const qint64 machine = scalar(QStringLiteral("select a_key from Automaten")).toLongLong();
    // Ties a table and its key column to the save call that must fail once the row is gone.
    struct Case {
        const char* table;
        const char* key;
        qint64 id;
        std::function<bool()> save;
    };
    // The lambdas capture the local ids by reference, which holds because they are called only
    // inside this test.
    const Case cases[] = {
        {"Spieler", "m_id", player, [&] {
             PlayerRecord r;
             // With the id set, the record stands for an existing row. If save inserted it anew,
             // the count below would be 1 instead of 0.
             r.id = player;
             r.nname = QStringLiteral("O'Neill");
             return players::save(r).has_value();
         }},
        {"Teams", "t_id", team, [&] { return teams::update({team, QStringLiteral("Neu"), QStringLiteral("N"), 0, {}}); }},
        {"Vereine", "v_id", club, [&] { return clubs::update({club, QStringLiteral("Neu"), QStringLiteral("N")}); }},
        {"Automaten", "a_key", machine, [&] { return machines::update({machine, QStringLiteral("Neu"), false}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Messages of the previous case would otherwise add to the count of exactly one.
        prompts_->clear();
        // Table and column names cannot be bound as parameters, so they are put into the text. The
        // id is bound.
        sql(QStringLiteral("delete from %1 WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.key)), {c.id});
        EXPECT_FALSE(c.save());
        EXPECT_EQ(count(QLatin1String(c.table)), 0);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    }
}
