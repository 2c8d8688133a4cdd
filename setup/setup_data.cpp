#include "setup_data.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/german_collation.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"

#include <QHash>
#include <QSet>
#include <QLocale>
#include <cmath>
#include <algorithm>
#include <string>
#include <vector>
#include <limits>

using kdb::Db;

namespace kordavin::setup {

namespace {

constexpr qint64 kMaxShort = 32767;   // the 16-bit columns of a round
constexpr qint64 kMaxLong = std::numeric_limits<qint32>::max();
constexpr double kMaxAmount = 1000000.0;

const QString kTournamentColumns = QStringLiteral(
    "Pokalanid, Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, zeitmgm");
const QString kRoundColumns = QStringLiteral(
    "id, Pokalanid, Rundenid, Rundenbezeichnung, Disziplin, Modus, rlschemaid, rlschemabez, "
    "Gewinnspiele, Gewinnsaetze, Gruppen, Spieler, weiter, SetzVerein, SetzTeam, dvdifp, dvdifg, "
    "dvwong, referee, refall, startgeld, ewspiele, ewbetrag, gestartet");

TournamentRow tournamentFrom(const kdb::RowReader& r)
{
    TournamentRow t;
    t.Pokalanid = qint32(r.integer(0));
    t.Pokalanbezeichnung = r.text(1);
    t.aktiv = r.flag(2);
    t.tarvolin = r.flag(3);
    t.spielg = r.flag(4);
    t.spielgr = r.flag(5);
    t.spielgg = r.flag(6);
    t.zeitmgm = r.flag(7);
    return t;
}

RoundRow roundFrom(const kdb::RowReader& r)
{
    RoundRow x;
    x.id = qint32(r.integer(0));
    x.Pokalanid = qint32(r.integer(1));
    x.Rundenid = qint32(r.integer(2));
    x.Rundenbezeichnung = r.text(3);
    x.Disziplin = qint32(r.integer(4));
    x.Modus = r.text(5);
    x.rlschemaid = qint32(r.integer(6));
    x.rlschemabez = r.text(7);
    x.Gewinnspiele = qint32(r.integer(8));
    x.Gewinnsaetze = qint32(r.integer(9));
    x.Gruppen = qint32(r.integer(10));
    x.Spieler = qint32(r.integer(11));
    x.weiter = qint32(r.integer(12));
    x.SetzVerein = r.flag(13);
    x.SetzTeam = r.flag(14);
    x.dvdifp = r.flag(15);
    x.dvdifg = r.flag(16);
    x.dvwong = r.flag(17);
    x.referee = r.flag(18);
    x.refall = r.flag(19);
    x.startgeld = r.real(20);
    x.ewspiele = qint32(r.integer(21));
    x.ewbetrag = r.real(22);
    x.gestartet = r.flag(23);
    return x;
}

// Every row a statement returns, turned into a struct as it is read.
template <typename Row>
QVector<Row> readRows(const QString& sql, const QVariantList& values, Row (*from)(const kdb::RowReader&))
{
    return kdb::readAll<Row>(sql, values, from).value_or(QVector<Row>());
}

// The row a key names, or nothing.
template <typename Row>
std::optional<Row> readOne(const QString& sql, const QVariantList& values, Row (*from)(const kdb::RowReader&))
{
    const QVector<Row> rows = readRows(sql, values, from);
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.last());
}

}  // namespace

// ---------------------------------------------------------------- rows

QVector<TournamentRow> loadTournaments()
{
    return readRows(QStringLiteral("select ") + kTournamentColumns +
                        QStringLiteral(" from Pokalane ORDER BY Pokalanbezeichnung COLLATE GERMAN, Pokalanid"),
                    {}, tournamentFrom);
}

std::optional<TournamentRow> loadTournament(qint32 pokalanId)
{
    return readOne(QStringLiteral("select ") + kTournamentColumns + QStringLiteral(" from Pokalane WHERE Pokalanid = ?"),
                   {pokalanId}, tournamentFrom);
}

std::optional<RoundRow> loadRound(qint32 id)
{
    return readOne(QStringLiteral("select ") + kRoundColumns + QStringLiteral(" from Pokalanrunden WHERE id = ?"), {id},
                   roundFrom);
}

// ---------------------------------------------------------------- the list

QString disciplineName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Einzel");
    case 2: return QStringLiteral("Doppel");
    case 3: return QStringLiteral("Team");
    default: return {};
    }
}

QString flagText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
bool flagFromText(const QString& t) { return t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0; }

namespace {

// An amount as QString::number writes it; whole amounts without a string of
// their own.
void amountCell(FlexGridRows& rows, double v)
{
    if (v == std::floor(v) && std::abs(v) < 1e6 && !(v == 0 && std::signbit(v)))
        rows.add(qint64(v));
    else
        rows.add(QString::number(v));
}

void flagCell(FlexGridRows& rows, bool b) { rows.add(QStringView(flagText(b))); }

// The 30 cells of a tournament's row, from a row of kTournamentColumns.
void tournamentCells(FlexGridRows& x, const kdb::RowReader& r)
{
    x.add(qint64(qint32(r.integer(0)))).add(QStringView(kKindTournament)).add(r, 1).skip(13);
    flagCell(x, r.flag(2));  // 16 aktiv
    flagCell(x, r.flag(4));  // 17 spielg
    x.skip(7);
    flagCell(x, r.flag(5));  // 25 spielgr
    flagCell(x, r.flag(6));  // 26 spielgg
    flagCell(x, r.flag(7));  // 27 zeitmgm
    flagCell(x, r.flag(3));  // 28 tarvolin
    x.skip();
}

// The 30 cells of a round's row, from a row of kRoundColumns.
void roundCells(FlexGridRows& x, const kdb::RowReader& r)
{
    const auto n = [&r](int col) { return qint64(qint32(r.integer(col))); };
    x.add(n(1)).add(QStringView(kKindRound));
    x.part(QLatin1StringView(" - ")).part(n(2)).part(QLatin1StringView(" ")).part(r, 3).next();
    x.add(QStringView(disciplineName(qint32(r.integer(4))))).add(r, 5);
    x.add(n(10)).add(n(11)).add(n(12)).add(n(8)).add(n(9));
    for (int col : {13, 14}) {
        x.add(r.flag(col) ? QLatin1StringView("Ja") : QLatin1StringView("N"));
        flagCell(x, r.flag(col));
    }
    x.add(n(2)).add(n(0));
    amountCell(x, r.real(22));  // 16 ewbetrag
    x.add(n(21)).add(n(6)).add(r, 7);
    for (int col = 15; col <= 19; ++col)  // 20 to 24: dvdifp, dvdifg, dvwong, referee, refall
        flagCell(x, r.flag(col));
    x.skip(4);
    amountCell(x, r.real(20));  // 29 startgeld
}

// "?, ?, ..." for `count` bound values.
QString placeholders(qsizetype count)
{
    QString out;
    out.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return out;
}

std::vector<qint32> tournamentsByName()
{
    // Every name's place in the German order is kept beside it
    // (Pokalansortkey), and the index on it gives the order, ties by id.
    // A name another program wrote has no key until the program writes it
    // (keyTournamentNames): those few are sorted here by the same key and
    // merged in.
    struct Unkeyed {
        QByteArray key;
        qint32 id;
        bool operator<(const Unkeyed& o) const { return key != o.key ? key < o.key : id < o.id; }
    };
    std::vector<Unkeyed> unkeyed;
    Db::readRows(QStringLiteral("select Pokalanid, GERMANKEY(Pokalanbezeichnung) from Pokalane "
                                "WHERE Pokalansortkey IS NULL ORDER BY Pokalanid"),
                 {}, [&](const kdb::RowReader& r) {
                     const QByteArrayView key = r.blob(1);
                     unkeyed.push_back({QByteArray(key.data(), key.size()), qint32(r.integer(0))});
                 });
    std::sort(unkeyed.begin(), unkeyed.end());
    std::vector<qint32> ids;
    if (unkeyed.empty()) {
        Db::readRows(QStringLiteral("select Pokalanid from Pokalane ORDER BY Pokalansortkey, Pokalanid"), {},
                     [&](const kdb::RowReader& r) { ids.push_back(qint32(r.integer(0))); });
        return ids;
    }
    auto u = unkeyed.cbegin();
    Db::readRows(QStringLiteral("select Pokalanid, Pokalansortkey from Pokalane WHERE Pokalansortkey IS NOT NULL "
                                "ORDER BY Pokalansortkey, Pokalanid"),
                 {}, [&](const kdb::RowReader& r) {
                     const qint32 id = qint32(r.integer(0));
                     const QByteArrayView key = r.blob(1);
                     for (; u != unkeyed.cend(); ++u) {
                         const int c = QByteArrayView(u->key).compare(key);
                         if (c > 0 || (c == 0 && u->id > id))
                             break;
                         ids.push_back(u->id);
                     }
                     ids.push_back(id);
                 });
    for (; u != unkeyed.cend(); ++u)
        ids.push_back(u->id);
    return ids;
}

}  // namespace

std::vector<ListKey> pokalaneListKeys()
{
    // The rounds by tournament and number, read from their index alone.
    std::vector<ListKey> rounds;
    Db::readRows(QStringLiteral("select Pokalanid, id from Pokalanrunden ORDER BY Pokalanid, Rundenid, id"), {},
                 [&](const kdb::RowReader& r) { rounds.push_back({qint32(r.integer(0)), qint32(r.integer(1))}); });
    const std::vector<qint32> tournaments = tournamentsByName();
    // Where each tournament's rounds begin: by id straight away while the ids
    // are dense (as the database hands them out), else by a search.
    std::vector<ListKey> keys;
    keys.reserve(rounds.size() + tournaments.size());
    const auto byTournament = [](const ListKey& a, const ListKey& b) { return a.Pokalanid < b.Pokalanid; };
    const qint64 maxId = rounds.empty() ? 0 : rounds.back().Pokalanid;
    const bool dense = !rounds.empty() && rounds.front().Pokalanid >= 0 &&
                       maxId <= 2 * qint64(tournaments.size() + rounds.size()) + 1024;
    // begin[p] to begin[p + 1]: the place of tournament p's rounds in `rounds`.
    std::vector<qint32> begin;
    if (dense) {
        begin.assign(size_t(maxId) + 2, 0);
        for (const ListKey& r : rounds)
            ++begin[size_t(r.Pokalanid) + 1];
        for (size_t i = 1; i < begin.size(); ++i)
            begin[i] += begin[i - 1];
    }
    for (const qint32 p : tournaments) {
        keys.push_back({p, 0});
        if (dense) {
            if (p >= 0 && p <= maxId)
                keys.insert(keys.end(), rounds.cbegin() + begin[size_t(p)], rounds.cbegin() + begin[size_t(p) + 1]);
            continue;
        }
        const auto [from, to] = std::equal_range(rounds.cbegin(), rounds.cend(), ListKey{p, 0}, byTournament);
        keys.insert(keys.end(), from, to);
    }
    return keys;
}

bool writePokalaneListRows(const ListKey* keys, int count, FlexGridRows& into)
{
    QVariantList tournamentIds, roundIds;
    for (int i = 0; i < count; ++i) {
        if (keys[i].isTournament())
            tournamentIds << keys[i].Pokalanid;
        else
            roundIds << keys[i].roundId;
    }
    // The records of the keys, each written once; then the rows in the keys' order.
    FlexGridRows read;
    QHash<qint32, int> tournamentRow, roundRow;
    const auto readKeyed = [&read](const QString& columns, const char* table, const char* key, const QVariantList& ids,
                                   void (*cells)(FlexGridRows&, const kdb::RowReader&), QHash<qint32, int>& rowOf) {
        if (ids.isEmpty())
            return true;
        return Db::readRows(QStringLiteral("select %1 from %2 WHERE %3 IN (%4) ORDER BY %3")
                                .arg(columns, QLatin1String(table), QLatin1String(key), placeholders(ids.size())),
                            ids, [&](const kdb::RowReader& r) {
                                cells(read, r);
                                rowOf.insert(qint32(r.integer(0)), read.endRow());
                            });
    };
    if (!readKeyed(kTournamentColumns, "Pokalane", "Pokalanid", tournamentIds, tournamentCells, tournamentRow) ||
        !readKeyed(kRoundColumns, "Pokalanrunden", "id", roundIds, roundCells, roundRow))
        return false;
    for (int i = 0; i < count; ++i) {
        const QHash<qint32, int>& rows = keys[i].isTournament() ? tournamentRow : roundRow;
        const auto it = rows.constFind(keys[i].isTournament() ? keys[i].Pokalanid : keys[i].roundId);
        if (it != rows.cend())
            into.copyRow(read, *it);
        else
            into.endRow();  // gone meanwhile: an empty row
    }
    return true;
}

int pokalaneListRowOf(const std::vector<ListKey>& keys, const QString& name)
{
    // Equal names stand together, by id: the last of them has the greatest.
    const qint32 newest =
        Db::scalar(QStringLiteral("select max(Pokalanid) from Pokalane WHERE Pokalanbezeichnung = ?"), {name}, 0).toInt();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].isTournament() && keys[i].Pokalanid == newest)
            return int(i) + 1;
    return 0;
}

int pokalaneListRowOf(const std::vector<ListKey>& keys, const ListKey& key)
{
    const auto it = std::find(keys.cbegin(), keys.cend(), key);
    return it == keys.cend() ? 0 : int(it - keys.cbegin()) + 1;
}

namespace {

// The row (from 0) of the first key from `from` on, else from the list's
// start, that `matches`; -1 when none does.
int firstMatch(const std::vector<ListKey>& keys, int from, const std::function<bool(const ListKey&)>& matches)
{
    const int n = int(keys.size());
    from = qBound(0, from, n - 1);
    for (int step = 0; step < n; ++step) {
        const int row = (from + step) % n;
        if (matches(keys[size_t(row)]))
            return row;
    }
    return -1;
}

// Typing in a column other than the name: the list's cell in `col` of
// every tournament and every round, written as the list writes it
// (tournamentCells, roundCells), so that it is compared as the list shows
// it; in one read of each table, not page by page. The keys of the
// tournaments and rounds whose cell begins as typed.
void cellsBeginningAsTyped(int col, const QString& typed, QSet<qint32>& tournaments, QSet<qint32>& rounds)
{
    FlexGridRows cells;
    const auto scan = [&](const QString& columns, const char* table, void (*write)(FlexGridRows&, const kdb::RowReader&),
                          QSet<qint32>& found) {
        Db::readRows(QStringLiteral("select %1 from %2 ORDER BY 1").arg(columns, QLatin1String(table)), {},
                     [&](const kdb::RowReader& r) {
                         cells.clear();
                         write(cells, r);
                         cells.endRow();
                         if (FlexGrid::beginsAsTyped(cells.cell(0, col), typed))
                             found.insert(qint32(r.integer(0)));
                     });
    };
    scan(kTournamentColumns, "Pokalane", tournamentCells, tournaments);
    scan(kRoundColumns, "Pokalanrunden", roundCells, rounds);
}

}  // namespace

int pokalaneListFind(const std::vector<ListKey>& keys, int col, const QString& typed, int from)
{
    if (keys.empty() || typed.isEmpty() || col < 0 || col >= kListColumns)
        return -1;
    if (col != kListNameColumn) {
        QSet<qint32> tournaments, rounds;
        cellsBeginningAsTyped(col, typed, tournaments, rounds);
        return firstMatch(keys, from, [&](const ListKey& k) {
            return k.isTournament() ? tournaments.contains(k.Pokalanid) : rounds.contains(k.roundId);
        });
    }
    // The tournaments whose name begins as typed. LIKE (by the name index)
    // finds every name whose first letters are plain ASCII, comparing them
    // without case as the list does where what was typed is plain ASCII too;
    // the names with other letters, or that are no text, are compared here.
    std::vector<qint32> tournaments;
    const bool ascii = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const auto take = [&](const kdb::RowReader& r, bool exact) {
        if (exact || FlexGrid::beginsAsTyped(r.text(1), typed))
            tournaments.push_back(qint32(r.integer(0)));
    };
    Db::readRows(QStringLiteral("select Pokalanid, Pokalanbezeichnung from Pokalane "
                                "WHERE Pokalanbezeichnung LIKE ? ESCAPE '\\' "
                                "ORDER BY Pokalanbezeichnung COLLATE NOCASE, Pokalanid"),
                 {kdb::escapeLike(typed.toCaseFolded()) + QLatin1Char('%')},
                 [&](const kdb::RowReader& r) { take(r, ascii); });
    Db::readRows(QStringLiteral("select Pokalanid, Pokalanbezeichnung from Pokalane WHERE "
                                "typeof(Pokalanbezeichnung) <> 'text' OR "
                                "length(CAST(Pokalanbezeichnung AS BLOB)) <> length(Pokalanbezeichnung) "
                                "ORDER BY Pokalanid"),
                 {}, [&](const kdb::RowReader& r) { take(r, false); });
    std::sort(tournaments.begin(), tournaments.end());
    // A round's cell begins with " - ": typed so far, every round matches;
    // typed beyond, those whose number and name go on as typed.
    const QString roundStart = QStringLiteral(" - ");
    const bool rounds = FlexGrid::beginsAsTyped(roundStart, QStringView(typed).left(roundStart.size()));
    const bool everyRound = rounds && typed.size() <= roundStart.size();
    QSet<qint32> someRounds;
    if (rounds && !everyRound)
        Db::readRows(QStringLiteral("select id, Rundenid, Rundenbezeichnung from Pokalanrunden ORDER BY id"), {},
                     [&](const kdb::RowReader& r) {
                         const QString cell = roundStart + QString::number(qint32(r.integer(1))) + QLatin1Char(' ') +
                                              r.text(2);
                         if (FlexGrid::beginsAsTyped(cell, typed))
                             someRounds.insert(qint32(r.integer(0)));
                     });
    return firstMatch(keys, from, [&](const ListKey& k) {
        return k.isTournament() ? std::binary_search(tournaments.cbegin(), tournaments.cend(), k.Pokalanid)
                                : everyRound || someRounds.contains(k.roundId);
    });
}

QVector<QStringList> pokalaneListRows()
{
    const std::vector<ListKey> keys = pokalaneListKeys();
    FlexGridRows rows;
    writePokalaneListRows(keys.data(), int(keys.size()), rows);
    QVector<QStringList> out;
    for (int row = 0; row < rows.rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < rows.cells(row); ++c)
            cells << rows.cell(row, c);
        out.append(cells);
    }
    return out;
}

// ---------------------------------------------------------------- tournament sheet

bool keyTournamentNames()
{
    return Db::exec(QStringLiteral("UPDATE Pokalane SET Pokalansortkey = GERMANKEY(Pokalanbezeichnung) "
                                   "WHERE Pokalansortkey IS NULL"));
}

SheetCheck saveTournament(const TournamentSheet& s)
{
    auto& texts = state().texts;
    if (s.name.isEmpty())
        return SheetCheck::failed(QStringLiteral("txtfld0(0)"), texts.MsgInputRequired);

    const bool spielg = s.machines == 1;
    const bool spielgr = s.machines == 2;
    // Time management needs a machine assignment.
    const bool zeitmgm = s.zeitmgm && (spielg || spielgr);

    bool ok = false;
    if (s.mode == QLatin1String("U")) {
        bool gone = false;
        ok = Db::transaction([&] {
            // The flags the sheet does not show stay as the database holds them.
            const auto stored = loadTournament(s.Pokalanid);
            if (!stored) {
                gone = true;  // deleted since the sheet was opened
                return false;
            }
            return Db::exec(QStringLiteral("Update Pokalane set Pokalanbezeichnung = ?, Pokalansortkey = ?, aktiv = ?, "
                                           "tarvolin = ?, spielg = ?, spielgr = ?, spielgg = ?, zeitmgm = ? "
                                           "WHERE Pokalanid = ?"),
                            {s.name, germanSortBytes(s.name), kdb::flag(s.aktiv), kdb::flag(stored->tarvolin),
                             kdb::flag(spielg), kdb::flag(spielgr), kdb::flag(stored->spielgg), kdb::flag(zeitmgm),
                             s.Pokalanid}) &&
                   keyTournamentNames();
        });
        if (gone)
            return SheetCheck::failed(QString(), texts.MsgNoRecord);
    } else if (s.mode == QLatin1String("A")) {
        ok = Db::transaction([&] {
            return Db::exec(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, Pokalansortkey, aktiv, tarvolin, "
                                           "spielg, spielgr, spielgg, zeitmgm) values(?, ?, ?, ?, ?, ?, ?, ?)"),
                            {s.name, germanSortBytes(s.name), kdb::flag(s.aktiv), kdb::kFalse, kdb::flag(spielg),
                             kdb::flag(spielgr), kdb::kFalse, kdb::flag(zeitmgm)}) &&
                   keyTournamentNames();
        });
    }
    if (!ok)
        return SheetCheck::failed(QString(), QString());  // the database has told the user
    return SheetCheck::passed();
}

// ---------------------------------------------------------------- round sheet

QString roundFieldControl(int field) { return QStringLiteral("txtfld1(%1)").arg(field); }

namespace {
// Whether any of the tables holds a row of the round.
bool roundHasRowsIn(std::initializer_list<const char*> tables, qint32 pokalanId, qint32 rundenId)
{
    for (const char* t : tables) {
        const QVariant v = Db::scalar(QStringLiteral("select count(*) from ") + QLatin1String(t) +
                                          QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ?"),
                                      {pokalanId, rundenId}, 0);
        if (v.toLongLong() > 0)
            return true;
    }
    return false;
}
}  // namespace

bool roundHasWorkingRows(qint32 pokalanId, qint32 rundenId)
{
    return roundHasRowsIn({"T_Spieler", "T_KOSchema", "T_Gruppen", "T_RRSchema", "T_Tabelle", "T_Automaten"},
                          pokalanId, rundenId);
}

SheetCheck saveRound(RoundSheet& s)
{
    const auto& texts = state().texts;
    auto bad = [&](int field) { return SheetCheck::failed(roundFieldControl(field), texts.MsgInputFalse); };

    // 1. An empty number field counts as 0, and so does a carried count the
    // sheet does not show (nobody could mend it). A shown field that holds no
    // number in the user's format is refused below, never taken as 0.
    for (int f = 1; f <= 9; ++f) {
        const bool shown = f == RoundSheet::Number || f == RoundSheet::CoinAmount ||
                           f == RoundSheet::CoinGames || f == RoundSheet::EntryFee;
        if (s.fields[f].trimmed().isEmpty() || (!shown && !parseDecimal(s.fields[f])))
            s.fields[f] = QStringLiteral("0");
    }

    // 2. The round number: a whole number from 1 (also "007", stored as 7).
    const auto number = parseWholeNumber(s.fields[RoundSheet::Number], 1, kMaxLong);
    if (!number)
        return bad(RoundSheet::Number);

    // Every other number must fit its column: whole numbers for counts,
    // amounts not below zero. The carried counts are not shown, so nobody
    // could mend them: one that does not fit counts as 0.
    qint64 whole[10] = {};
    for (int f : {int(RoundSheet::Groups), int(RoundSheet::Players), int(RoundSheet::Onward),
                  int(RoundSheet::Legs), int(RoundSheet::Sets), int(RoundSheet::CoinGames)}) {
        const auto v = parseWholeNumber(s.fields[f], 0, kMaxShort);
        const bool fits = v.has_value();
        if (!fits && f == RoundSheet::CoinGames)
            return bad(f);
        whole[f] = fits ? *v : 0;
    }
    double amount[10] = {};
    for (int f : {int(RoundSheet::CoinAmount), int(RoundSheet::EntryFee)}) {
        const auto v = parseDecimal(s.fields[f]);
        if (!v || *v < 0 || *v >= kMaxAmount)
            return bad(f);
        amount[f] = *v;
    }

    // 3. An amount without a number of games charges per game.
    if (amount[RoundSheet::CoinAmount] != 0 && whole[RoundSheet::CoinGames] == 0) {
        s.fields[RoundSheet::CoinGames] = QStringLiteral("1");
        whole[RoundSheet::CoinGames] = 1;
    }

    // 4. The name.
    if (s.fields[RoundSheet::Name].isEmpty())
        return SheetCheck::failed(roundFieldControl(RoundSheet::Name), texts.MsgInputRequired);

    // 5. The mode.
    if (s.modeCode.isEmpty() || s.modeCode == QLatin1String("0"))
        return SheetCheck::failed(kModeCombo, texts.MsgSelectionRequired);

    // 6. The chosen scheme stays proposed from here on.
    s.schemeTaken = true;

    const bool change = s.mode == QLatin1String("U");
    const qint32 rundenId = qint32(*number);

    // 7.-9. No second round with this number in the tournament.
    std::optional<qint32> sameNumber;
    if (auto rows = Db::query(QStringLiteral("select id from Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? "
                                             "ORDER BY id"),
                              {s.Pokalanid, rundenId})) {
        while (rows->next())
            sameNumber = rows->value(0).toInt();
    } else {
        return SheetCheck::failed(QString(), QString());
    }
    if (!change && sameNumber)
        return bad(RoundSheet::Number);
    if (change && sameNumber && *sameNumber != s.id)
        return bad(RoundSheet::Number);

    // The columns the sheet carries come from the row as it is now. The round
    // (or, for a new one, its tournament) may have been deleted meanwhile.
    std::optional<RoundRow> stored;
    if (change) {
        stored = loadRound(s.id);
        if (!stored)
            return SheetCheck::failed(QString(), texts.MsgNoRecord);
    } else if (!loadTournament(s.Pokalanid)) {
        return SheetCheck::failed(QString(), texts.MsgNoRecord);
    }

    // A round that has begun keeps its mode: its groups, games and placings
    // belong to that mode.
    if (stored && stored->Modus != s.modeCode && roundHasBegun(stored->Pokalanid, stored->Rundenid))
        return SheetCheck::failed(kModeCombo, texts.MsgInputFalse);

    // A round that already has working rows keeps its number: they are keyed by it.
    if (stored && stored->Rundenid != rundenId && roundHasWorkingRows(stored->Pokalanid, stored->Rundenid))
        return bad(RoundSheet::Number);

    // 10.-13. Seeding and the flags the mode allows.
    const bool rr = s.modeCode == QLatin1String("RR");
    const bool setzVerein = s.seeding == 1;
    const bool setzTeam = s.seeding == 2;
    const bool referee = !rr && s.referee;
    const bool refall = referee && s.refall;
    const bool difp = rr && s.dvdifp;
    const bool difg = rr && s.dvdifg;
    const bool wong = rr && s.dvwong;

    qint64 disziplin = 1;
    qint64 gruppen = 0;
    qint64 spieler = whole[RoundSheet::Players];
    qint64 weiter = whole[RoundSheet::Onward];
    qint64 legs = whole[RoundSheet::Legs];
    qint64 sets = whole[RoundSheet::Sets];
    if (stored) {
        disziplin = stored->Disziplin;
        gruppen = rr ? stored->Gruppen : 0;  // the group draw sets it
        spieler = stored->Spieler;
        weiter = stored->weiter;
        legs = stored->Gewinnspiele;
        sets = stored->Gewinnsaetze;
    }
    // Keep the carried fields in step with what is stored.
    s.fields[RoundSheet::Groups] = QString::number(gruppen);

    const qint32 schemeId = s.schemeId.trimmed().toInt();
    const QVariantList values = {s.Pokalanid,
                                 rundenId,
                                 s.fields[RoundSheet::Name],
                                 disziplin,
                                 s.modeCode,
                                 schemeId,
                                 s.schemeName,
                                 legs,
                                 sets,
                                 gruppen,
                                 spieler,
                                 weiter,
                                 kdb::flag(setzVerein),
                                 kdb::flag(setzTeam),
                                 kdb::flag(difp),
                                 kdb::flag(difg),
                                 kdb::flag(wong),
                                 kdb::flag(referee),
                                 kdb::flag(refall),
                                 amount[RoundSheet::EntryFee],
                                 whole[RoundSheet::CoinGames],
                                 amount[RoundSheet::CoinAmount]};
    // One transaction: a round whose points scheme, name or mode changes
    // takes its stored placings and their points along as it commits.
    bool gone = false;
    qint32 insertedId = 0;
    const bool ok = Db::transaction([&] {
        if (change) {
            QVariantList v = values;
            v.append(s.id);
            if (!Db::exec(QStringLiteral("Update Pokalanrunden set Pokalanid = ?, Rundenid = ?, Rundenbezeichnung = ?, "
                                         "Disziplin = ?, Modus = ?, rlschemaid = ?, rlschemabez = ?, Gewinnspiele = ?, "
                                         "Gewinnsaetze = ?, Gruppen = ?, Spieler = ?, weiter = ?, SetzVerein = ?, "
                                         "SetzTeam = ?, dvdifp = ?, dvdifg = ?, dvwong = ?, referee = ?, refall = ?, "
                                         "startgeld = ?, ewspiele = ?, ewbetrag = ? WHERE id = ?"),
                          v))
                return false;
            gone = Db::rowsAffected() == 0;  // deleted since the sheet read it
            return !gone;
        }
        if (!Db::exec(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Disziplin, "
                                     "Modus, rlschemaid, rlschemabez, Gewinnspiele, Gewinnsaetze, Gruppen, Spieler, "
                                     "weiter, SetzVerein, SetzTeam, dvdifp, dvdifg, dvwong, referee, refall, "
                                     "startgeld, ewspiele, ewbetrag) "
                                     "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values))
            return false;
        insertedId = qint32(Db::lastInsertId().toLongLong());
        return true;
    });
    if (gone)
        return SheetCheck::failed(QString(), texts.MsgNoRecord);
    if (!ok)
        return SheetCheck::failed(QString(), QString());
    if (!change)
        s.id = insertedId;
    return SheetCheck::passed();
}

// ---------------------------------------------------------------- combos

namespace {
const char* const kModeCodes[] = {"RR", "KO", "DKO"};
const char* const kModeDefaults[] = {"RR Gruppen", "KO einfach", "DKO doppelt"};

ComboItem modeItem(int index)
{
    return {mod_language::indexedText(QStringLiteral("vmodusstr"), index, QString::fromUtf8(kModeDefaults[index])),
            QString::fromLatin1(kModeCodes[index])};
}
}  // namespace

ModeCombo modeComboItems(const std::optional<QString>& storedMode)
{
    ModeCombo c;
    if (!storedMode) {
        c.items.append({mod_language::indexedText(QStringLiteral("vmodusstr"), 3,
                                                  QStringLiteral("bitte wählen")),
                        QStringLiteral("0")});
        for (int i = 0; i < 3; ++i)
            c.items.append(modeItem(i));
        c.selected = 0;
        return c;
    }
    int own = -1;
    for (int i = 0; i < 3; ++i) {
        if (*storedMode == QLatin1String(kModeCodes[i]))
            own = i;
    }
    if (own >= 0)
        c.items.append(modeItem(own));
    for (int i = 0; i < 3; ++i) {
        if (i != own)
            c.items.append(modeItem(i));
    }
    c.selected = own >= 0 ? 0 : -1;
    return c;
}

QVector<ComboItem> schemeComboItems(const QString& shownId, const QString& shownName)
{
    QVector<ComboItem> items;
    const bool hasShown = !(shownId.isEmpty() || shownId == QLatin1String("0") || shownId == QLatin1String(" "));
    if (hasShown)
        items.append({shownName, shownId});
    items.append({mod_language::indexedText(QStringLiteral("rlstr"), 0, QStringLiteral("keine Ranglistenwertung")),
                  QStringLiteral("0")});
    if (auto rows = Db::query(QStringLiteral("select shid, shbez from RLSchemahdr ORDER BY shbez COLLATE GERMAN, shid"))) {
        while (rows->next()) {
            const QString id = rows->value(0).toString();
            if (hasShown && id == shownId)
                continue;
            items.append({rows->value(1).toString(), id});
        }
    }
    return items;
}

// ---------------------------------------------------------------- delete, start

bool deleteTournament(qint32 pokalanId)
{
    static const char* const tables[] = {"Pokalane",   "Pokalanrunden", "T_Automaten", "T_Gruppen",      "T_KOSchema",
                                         "T_RRSchema", "T_Spieler",     "T_Tabelle",   "T_Teamrangliste"};
    return Db::transaction([&] {
        for (const char* t : tables) {
            if (!Db::exec(QStringLiteral("Delete from ") + QLatin1String(t) + QStringLiteral(" WHERE Pokalanid = ?"),
                          {pokalanId}))
                return false;
        }
        return true;
    });
}

bool deleteRound(qint32 pokalanId, qint32 rundenId)
{
    static const char* const tables[] = {"Pokalanrunden", "T_Automaten", "T_Gruppen", "T_KOSchema",
                                         "T_RRSchema",    "T_Spieler",   "T_Tabelle"};
    return Db::transaction([&] {
        for (const char* t : tables) {
            if (!Db::exec(QStringLiteral("Delete from ") + QLatin1String(t) +
                              QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ?"),
                          {pokalanId, rundenId}))
                return false;
        }
        return true;
    });
}

bool roundHasBegun(qint32 pokalanId, qint32 rundenId)
{
    const QVariant started = Db::scalar(QStringLiteral("select gestartet from Pokalanrunden WHERE Pokalanid = ? AND "
                                                       "Rundenid = ? ORDER BY id"),
                                        {pokalanId, rundenId}, 0);
    return kdb::isTrue(started) ||
           roundHasRowsIn({"T_KOSchema", "T_Gruppen", "T_RRSchema", "T_Tabelle"}, pokalanId, rundenId);
}

bool startRound(qint32 pokalanId, qint32 rundenId)
{
    const auto& texts = state().texts;
    QString refusal;
    const bool ok = Db::transaction([&] {
        const qint64 rounds = Db::scalar(QStringLiteral("select count(*) from Pokalanrunden WHERE Pokalanid = ? AND "
                                                        "Rundenid = ?"),
                                         {pokalanId, rundenId}, -1)
                                  .toLongLong();
        if (rounds == 0) {
            refusal = texts.MsgNoRecord;
            return false;
        }
        // Nothing could ever be played in a round without entrants, and a
        // start cannot be undone.
        const qint64 entrants = Db::scalar(QStringLiteral("select count(*) from T_Spieler WHERE Pokalanid = ? AND "
                                                          "Rundenid = ?"),
                                           {pokalanId, rundenId}, -1)
                                    .toLongLong();
        if (entrants == 0) {
            refusal = mod_language::text(QStringLiteral("msgstartnoentrants"),
                                         QStringLiteral("Die Runde hat keine Teilnehmer und kann nicht gestartet werden."));
            return false;
        }
        return Db::exec(QStringLiteral("Update Pokalanrunden set gestartet = ? WHERE Pokalanid = ? AND Rundenid = ?"),
                        {kdb::kTrue, pokalanId, rundenId});
    });
    if (!refusal.isEmpty())
        Prompt::message(nullptr, refusal, PromptIcon::Warning);
    return ok;
}

}  // namespace kordavin::setup
