// The database work of the ranking lists: points schemes and their rows, the
// scheme generator, ranking lists with the tournaments they count, and the
// rebuild of the cumulative and per-tournament rankings. The windows only
// call these; every user action that writes runs in one transaction.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace kordavin::rankings {

// Outcome of a write. Failures of the database itself have been shown to
// the user already; NoRecord asks the caller to show MsgNoRecord; InUse: a
// round still uses the scheme.
enum class WriteResult { Ok, Failed, NoRecord, Duplicate, InUse };

// ================================================================ points schemes

struct SchemeRow {
    qint64 spid = 0;
    qint64 spshid = 0;
    qint32 platz = 0;
    qint32 anzsp = 0;
    qint32 punkte = 0;
};

struct PointsScheme {
    qint64 shid = 0;
    QString shbez;
    QVector<SchemeRow> rows;  // by placing, then entrants descending
};

// Every scheme by name (German order), each with its rows; two statements.
std::optional<QVector<PointsScheme>> loadSchemes();

// Adds a scheme; its id, or nothing when it failed.
std::optional<qint64> addScheme(const QString& name);
WriteResult renameScheme(qint64 shid, const QString& name);
// The scheme and all its rows; refused (InUse) while a round uses it, since
// every rebuild of that round's placings reads its points.
WriteResult deleteScheme(qint64 shid);

// The rounds that use the scheme, "<tournament> / <round>", by tournament
// name and round number.
QStringList roundsUsingScheme(qint64 shid);
// The scheme a row belongs to; 0 when the row is gone.
qint64 schemeOfRow(qint64 spid);

WriteResult addSchemeRow(qint64 shid, qint32 platz, qint32 anzsp, qint32 punkte);
WriteResult updateSchemeRow(qint64 spid, qint32 platz, qint32 anzsp, qint32 punkte);
WriteResult deleteSchemeRow(qint64 spid);

// The checks of the placing sheet. Each field is a whole number: the placing
// 1 to 32767 (empty or "0" is missing), the entrants 0 to 32767 (empty means
// 0), the points 0 to 32767 (empty is missing).
struct SchemeRowCheck {
    enum class Field { None, Placing, Entrants, Points };
    enum class Problem { None, Required, Invalid };
    Field field = Field::None;
    Problem problem = Problem::None;
    qint32 platz = 0, anzsp = 0, punkte = 0;
    bool ok() const { return problem == Problem::None; }
};
SchemeRowCheck checkSchemeRow(const QString& placing, const QString& entrants, const QString& points);

// ================================================================ generator

// Points of placing p among n entrants in the fixed four-entrant rows:
// (101 - p * 100 / n) * 2, rounded half to even.
qint32 fixedRowPoints(qint32 p, qint32 n);
// Adds the rows for four entrants: (1,4,152), (2,4,102), (3,4,52), (4,4,2).
WriteResult addFourEntrantRows(qint64 shid);

// Rounds half to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double v);

constexpr int kBonusPlacings = 32;

struct GeneratorInput {
    QString platzvon, platzbis, spielervon, spielerbis;
    std::array<QString, kBonusPlacings> bonus;  // placings 1 to 32
};

struct GeneratorCheck {
    // -1 none; 0..3 the bound boxes (platzvon, platzbis, spielervon,
    // spielerbis); 100 + i the bonus box of placing i + 1.
    int field = -1;
    QString message;  // empty: fine
    QVector<SchemeRow> rows;  // what the generator inserts, in order
    bool ok() const { return message.isEmpty(); }
};
// Checks the sheet and works out its rows: for n from the smallest to the
// largest number of entrants, p from the first to the last placing while
// p <= n, points = bonus(p) + n - p + 1 rounded half to even. Empty bonus
// boxes count 0 (and the caller shows them as "0").
GeneratorCheck checkGenerator(const GeneratorInput& in);
// Inserts the rows the check gave, in one transaction.
WriteResult insertSchemeRows(qint64 shid, const QVector<SchemeRow>& rows);

// ================================================================ ranking lists

// Discipline codes of a list.
constexpr qint32 kSingle = 1;
constexpr qint32 kDouble = 2;
constexpr qint32 kTeam = 3;
// "Einzel", "Doppel", "Team"; an unknown code shows as its number.
QString disciplineName(qint32 code);

struct CountedTournament {
    qint64 id = 0;
    qint64 Pokalanid = 0;
    QString Pokalanbezeichnung;
};

struct RankingList {
    qint64 rlid = 0;
    QString rlbez;
    qint32 rldisziplin = 0;
    QVector<CountedTournament> counted;  // by tournament name
};

std::optional<QVector<RankingList>> loadRankingLists();
// Lists only (no counted tournaments) by discipline, then name.
std::optional<QVector<RankingList>> loadListHeaders();

std::optional<qint64> addRankingList(const QString& name, qint32 discipline);
WriteResult updateRankingList(qint64 rlid, const QString& name, qint32 discipline);
// The list and the tournaments it counts.
WriteResult deleteRankingList(qint64 rlid);

// Counts a tournament in a list. Duplicate: the list counts it already.
WriteResult addCountedTournament(qint64 rlid, qint64 pokalanId);
// Another tournament for a counted row. Duplicate: another row of the
// list counts it already.
WriteResult updateCountedTournament(qint64 id, qint64 pokalanId);
WriteResult deleteCountedTournament(qint64 id);

struct TournamentChoice {
    qint64 Pokalanid = 0;
    QString Pokalanbezeichnung;
};
// Every tournament (active or not) by name.
std::optional<QVector<TournamentChoice>> loadTournamentChoices();

// The name of a list; empty when there is none.
QString rankingListName(qint64 rlid);
QString tournamentName(qint64 pokalanId);

// ================================================================ rankings

// Where a ranking is read from: the rows its last rebuild stored, or the
// rows a rebuild would store now, computed from the results without writing
// anything (for a file that cannot be written).
enum class RankingSource { Stored, Computed };

// The place column of a ranking: the row number on the first row and
// wherever the points fall below those of the row above; empty on a tie.
QStringList RankNumbering(const QVector<qint64>& points);
// The same, row by row, for a list read in its order.
class RankPlaces {
public:
    QString next(qint64 points);

private:
    int row_ = 0;
    qint64 previous_ = 0;
};
// The statement loadSingleRanking reads (its one value: the list's id), for
// a window that fills its grid straight from it: Spielerid, Vorname,
// Nachname, Verein, Team, rlpoints, teilnahmen, in the ranking's order.
const QString& singleRankingQuery(RankingSource from = RankingSource::Stored);
// Points per result, rounded half to even; 0 without results.
qint64 averagePoints(qint64 points, qint64 results);

struct SingleRankingRow {
    qint64 Spielerid = 0;
    QString Vorname, Nachname, Verein, Team;
    qint64 rlpoints = 0;
    qint64 teilnahmen = 0;
};
struct TeamRankingRow {
    qint64 Teamid = 0;
    QString Team, Teamk;
    qint64 rlpoints = 0;
    qint64 teilnahmen = 0;
    bool operator==(const TeamRankingRow&) const = default;
};

// Number of results with points that a rebuild of the list adds up (each
// counted tournament once); team lists count only results with a team.
qint64 countRankingResults(qint64 rlid, bool teams);

// Replaces the list's rows of R_Einzelrangliste by the sums over its counted
// tournaments (each once): per player the points, the number of results and
// the names of the earliest result. One transaction.
bool rebuildSingleRanking(qint64 rlid);
// The same per team (results without a team left out) into R_Teamrangliste.
bool rebuildTeamRanking(qint64 rlid);
// Whether the list's stored single (team) ranking is what a rebuild would
// write now: it was built before, and nothing it is built from (the results,
// the tournaments the list counts) nor the stored ranking changed since.
bool singleRankingIsCurrent(qint64 rlid);
bool teamRankingIsCurrent(qint64 rlid);

// The ranking, by points descending, ties by name.
std::optional<QVector<SingleRankingRow>> loadSingleRanking(qint64 rlid, RankingSource from = RankingSource::Stored);
std::optional<QVector<TeamRankingRow>> loadTeamRanking(qint64 rlid, RankingSource from = RankingSource::Stored);

// ---------------------------------------------------------------- one tournament

struct TournamentResultRow {
    QString Nachname, Vorname, Team, Rundenbezeichnung;
    qint32 Platz = 0;
    qint64 rlpoints = 0;
};
// Every result of the tournament with points, by points descending, as the
// placings are stored (bringPlacingsInStep first, for what the games give).
std::optional<QVector<TournamentResultRow>> loadTournamentResults(qint64 pokalanId);

// Whether no placings wait to be brought in step with their games (work
// another program left in the file until a transaction does it): then the
// stored placings, and what is built from them, are what the games give.
bool placingsAreInStep();
// Placings that wait brought in step with their games, by the commit steps
// of a transaction of their own; true at once when none wait. False when it
// failed (the user was told).
bool bringPlacingsInStep();

// Brings the tournament's rows of T_Teamrangliste up to date: one row per
// team (team id other than 0) among its results, with or without points,
// named as in its earliest result, with the sum of its points. Only rows
// that change are written. One transaction.
bool rebuildTournamentTeamRanking(qint64 pokalanId);
std::optional<QVector<TeamRankingRow>> loadTournamentTeamRanking(qint64 pokalanId,
                                                                 RankingSource from = RankingSource::Stored);
// Whether the stored rows are what a rebuild would write now (false when
// either could not be read).
bool tournamentTeamRankingIsCurrent(qint64 pokalanId);

}  // namespace kordavin::rankings
