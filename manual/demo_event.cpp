#include "demo_event.h"

#include "foundation/db.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "groups/group_data.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "knockout/sheet_kind.h"
#include "playorder/play_order.h"
#include "playorder/time_scheme.h"
#include "masterdata/clubs.h"
#include "masterdata/machines.h"
#include "masterdata/players.h"
#include "masterdata/teams.h"
#include "rankings/rankings_data.h"
#include "registration/entrants.h"
#include "registration/machines.h"
#include "results/placings.h"
#include "setup/setup_data.h"

#include <QLocale>

namespace kordavin::manual {

using kdb::Db;

namespace {

struct Failure {
    QString why;
};

void need(bool ok, const QString& what)
{
    if (!ok)
        throw Failure{what};
}

qint64 idOf(const QString& sql, const QString& name)
{
    const qint64 id = Db::scalar(sql, {name}, 0).toLongLong();
    need(id > 0, QStringLiteral("no id for ") + name);
    return id;
}

// The players of the open tournament besides those of the city cup.
constexpr int kOpenField = 67;

// The evening the pictures show: the first games run from 19:30 to 19:45,
// the games under way began as those ended, the play order is planned from
// 20:00 and the windows are seen at 19:55. The tournament played to its end
// was played on a winter evening.
const QDate kEvening(2025, 6, 14);
const QDate kWinterEvening(2025, 1, 25);
const QTime kFirstGames(19, 30);
const QTime kShown(19, 55);
const QString kPlanStart = QStringLiteral("20:00");
constexpr int kPlayedMinutes = 15;

// The event's own clock, read through the clock seam.
QDateTime& eventClock()
{
    static QDateTime now;
    return now;
}

void setClock(const QDateTime& t) { eventClock() = t; }

// A surname made a double (or triple) name so that the whole name, surname
// and first name, has `length` characters.
QString lengthened(const QString& surname, const QString& given, int length, int player)
{
    static const char* const further[] = {"Hohenstein", "Dürrenmatt", "Riedesel", "Lindqvist",
                                          "Wöhrle",     "Engelhardt", "Schröder", "Petersen"};
    const int room = length - 1 - int(given.size());
    QString s = surname;
    for (int k = 0; s.size() < room; ++k)
        s += QLatin1Char('-') + QString::fromUtf8(further[(player + k) % int(std::size(further))]);
    s.truncate(qMax(1, room));
    if (s.endsWith(QLatin1Char('-')))
        s[s.size() - 1] = QLatin1Char('n');
    return s;
}

// Clubs, teams, machines and the players of a mid-sized club scene, names
// of every length a real list holds: 24 of the city cup, then the field of
// the open tournament; with `nameLength`, every name that long.
QVector<registration::Pick> masterData(int nameLength)
{
    const struct {
        const char* name;
        const char* shortName;
    } clubs[] = {{"1. Dartclub Bullseye Neustadt", "DCB"},
                 {"SV Triple 20 Bergheim", "T20"},
                 {"Dartfreunde Altstadt", "DFA"},
                 {"ESV Pfeil Rheinau", "ESV"}};
    for (const auto& c : clubs)
        need(clubs::insert({0, QString::fromUtf8(c.name), QString::fromUtf8(c.shortName)}), QStringLiteral("club"));
    for (const auto& t : {std::pair{"Team Nord", "NORD"}, std::pair{"Team Süd", "SÜD"}})
        need(teams::insert({0, QString::fromUtf8(t.first), QString::fromUtf8(t.second), 0, QString()}),
             QStringLiteral("team"));
    for (int i = 1; i <= 8; ++i)
        need(machines::insert({0, QStringLiteral("Automat %1").arg(i), true}), QStringLiteral("machine"));

    static const char* const names[][2] = {
        {"Neumann", "Michael"},      {"Hoffmann", "Sabine"},       {"Hofmann", "Stefan"},
        {"Schwarzenberger-Lindqvist", "Anna"}, {"Becker", "Thomas"},       {"Öztürk", "Kemal"},
        {"Wagner", "Andreas"},       {"Krüger", "Jana"},           {"Schulz", "Markus"},
        {"Lehmann", "Petra"},        {"Zimmermann", "Frank"},      {"Braun", "Claudia"},
        {"Hartmann", "Jürgen"},      {"Lange", "Nicole"},          {"Schmitt", "Dominik"},
        {"Werner", "Katrin"},        {"Krause", "Sebastian"},      {"Meier-Lüdenscheidt", "Christina"},
        {"Fischer", "Oliver"},       {"Weber", "Anja"},            {"Schröder", "Daniel"},
        {"Koch", "Melanie"},         {"Richter", "Patrick"},       {"Wolf", "Sandra"},
    };
    const qint64 clubIds[4] = {
        idOf(QStringLiteral("select v_id from Vereine where v_name = ? ORDER BY v_id"), QStringLiteral("1. Dartclub Bullseye Neustadt")),
        idOf(QStringLiteral("select v_id from Vereine where v_name = ? ORDER BY v_id"), QStringLiteral("SV Triple 20 Bergheim")),
        idOf(QStringLiteral("select v_id from Vereine where v_name = ? ORDER BY v_id"), QStringLiteral("Dartfreunde Altstadt")),
        idOf(QStringLiteral("select v_id from Vereine where v_name = ? ORDER BY v_id"), QStringLiteral("ESV Pfeil Rheinau"))};
    const qint64 teamIds[2] = {
        idOf(QStringLiteral("select t_id from Teams where t_name = ? ORDER BY t_id"), QStringLiteral("Team Nord")),
        idOf(QStringLiteral("select t_id from Teams where t_name = ? ORDER BY t_id"), QString::fromUtf8("Team Süd"))};
    QVector<registration::Pick> picks;
    int i = 0;
    for (const auto& n : names) {
        players::PlayerRecord r;
        r.nname = QString::fromUtf8(n[0]);
        r.vname = QString::fromUtf8(n[1]);
        if (nameLength > 0)
            r.nname = lengthened(r.nname, r.vname, nameLength, i);
        r.female = i % 3 == 1;
        r.male = !r.female;
        r.passnr = QStringLiteral("%1").arg(4711 + i * 37);
        r.evid = clubIds[i % 4];
        r.evname = QString::fromUtf8(clubs[i % 4].name);
        r.teamid = i % 5 == 0 ? teamIds[(i / 5) % 2] : 0;
        r.ort = QStringLiteral("Neustadt");
        const auto id = players::save(r);
        need(id.has_value(), QStringLiteral("player"));
        picks.append({*id, r.listName()});
        ++i;
    }

    // The field of the open tournament: a surname comes back with another
    // first name, as in every real list.
    static const char* const surnames[] = {
        "Schmidt", "Schneider", "Meyer", "Klein", "Schwarz", "Wolff", "Neubauer", "Vogel",
        "Friedrich", "Keller", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz",
        "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "Winter", "Kraus",
        "Martin", "Schumacher", "Vogt", "Stein", "Jung", "Hahn", "Kaiser", "Fuchs"};
    static const struct {
        const char* name;
        bool female;
    } firstNames[] = {
        {"Lukas", false}, {"Julia", true},     {"Jan", false},      {"Lisa", true},     {"Tobias", false},
        {"Laura", true},  {"Florian", false},  {"Sarah", true},     {"Christian", false}, {"Stefanie", true},
        {"Matthias", false}, {"Birgit", true}, {"Alexander", false}, {"Heike", true},   {"Martin", false},
        {"Monika", true}, {"Uwe", false},      {"Tanja", true},     {"Ralf", false},    {"Simone", true},
        {"Dirk", false},  {"Yvonne", true},    {"Torsten", false},  {"Carina", true},   {"Sven", false},
        {"Ines", true},   {"Kai", false},      {"Miriam", true},    {"Jens", false},    {"Vanessa", true},
        {"Marco", false}, {"Kerstin", true}};
    constexpr int kSurnames = int(std::size(surnames)), kFirstNames = int(std::size(firstNames));
    for (int k = 0; k < kOpenField; ++k, ++i) {
        players::PlayerRecord r;
        r.nname = QString::fromUtf8(surnames[k % kSurnames]);
        const auto& first = firstNames[(k * 5 + k / kSurnames) % kFirstNames];
        r.vname = QString::fromUtf8(first.name);
        if (nameLength > 0)
            r.nname = lengthened(r.nname, r.vname, nameLength, i);
        r.female = first.female;
        r.male = !r.female;
        r.passnr = QStringLiteral("%1").arg(4711 + i * 37);
        r.evid = clubIds[i % 4];
        r.evname = QString::fromUtf8(clubs[i % 4].name);
        r.ort = QStringLiteral("Bergheim");
        const auto id = players::save(r);
        need(id.has_value(), QStringLiteral("player"));
        picks.append({*id, r.listName()});
    }
    return picks;
}

qint32 addTournament(const QString& name, bool zeitmgm)
{
    setup::TournamentSheet t;
    t.mode = QStringLiteral("A");
    t.name = name;
    t.machines = 1;  // for the whole tournament
    t.zeitmgm = zeitmgm;
    need(setup::saveTournament(t).ok, QStringLiteral("tournament"));
    return qint32(idOf(QStringLiteral("select Pokalanid from Pokalane where Pokalanbezeichnung = ? ORDER BY Pokalanid"),
                       name));
}

void addRound(qint32 pokalanId, int number, const QString& name, const char* mode, double fee, const QString& scheme,
              bool referee, int seeding = 0)
{
    setup::RoundSheet r;
    r.mode = QStringLiteral("A");
    r.Pokalanid = pokalanId;
    r.fields[setup::RoundSheet::Name] = name;
    r.fields[setup::RoundSheet::Number] = QString::number(number);
    r.fields[setup::RoundSheet::EntryFee] = formatDecimal(fee);
    r.fields[setup::RoundSheet::CoinAmount] = formatDecimal(0.5);
    r.fields[setup::RoundSheet::CoinGames] = QStringLiteral("1");
    r.fields[setup::RoundSheet::Legs] = QStringLiteral("3");
    r.modeCode = QLatin1String(mode);
    r.schemeId = scheme;
    r.schemeName = scheme == QLatin1String("0") ? QString() : QStringLiteral("Stadtrangliste");
    r.referee = referee;
    r.seeding = seeding;
    r.dvdifp = r.dvdifg = QLatin1String(mode) == QLatin1String("RR");
    const setup::SheetCheck check = setup::saveRound(r);
    need(check.ok, QStringLiteral("round %1: %2").arg(name, check.message));
}

void assignMachines(qint32 pokalanId, int count)
{
    QVector<registration::MachinePick> picks;
    for (const registration::MachineRow& m : registration::machines(QStringLiteral("a_desc")))
        if (m.available && picks.size() < count)
            picks.append({m.key, m.desc});
    for (const auto& r : registration::assignMachines({pokalanId, 0}, 0, picks))
        need(r.outcome == registration::AssignOutcome::Assigned, QStringLiteral("machine assignment"));
}

void enter(qint32 pokalanId, qint32 rundenId, const QString& mode, const QVector<registration::Pick>& picks)
{
    for (const auto& r : registration::registerPlayers({pokalanId, rundenId}, mode, picks))
        need(r.outcome == registration::Outcome::Entered, QStringLiteral("registration"));
}

// Plays the games of a knock-out round's sheets that are ready, sheet by
// sheet in game order, byes swept first: each one started on a free machine
// (with a referee where the round has them) and, while `finish` says so,
// given a result. A game with a result was played from `begin` for a quarter
// of an hour; the one left running began when those ended.
void playSheets(const QVector<knockout::SheetRef>& sheets, const QDateTime& begin, int limit,
                const std::function<bool(int)>& finish)
{
    using namespace knockout;
    if (sheets.isEmpty())
        return;
    const RoundSettings settings = loadRoundSettings(sheets.first().pokalanId, sheets.first().rundenId);
    const QDateTime end = begin.addSecs(kPlayedMinutes * 60);
    const QString hhmmss = QStringLiteral("hh:mm:ss");
    int played = 0;
    for (int pass = 0; pass < 64 && played < limit; ++pass) {
        setClock(begin);
        for (const SheetRef& sheet : sheets)
            need(sweepByes(sheet, settings, sheetKindFor(settings.modus, sheet.gruppe)).ok, QStringLiteral("bye sweep"));
        bool any = false;
        for (const SheetRef& sheet : sheets) {
            const SheetKind& kind = sheetKindFor(settings.modus, sheet.gruppe);
            const SheetView view = readSheetView(sheet, settings, kind);
            for (const GameBox& b : view.boxes) {
                if (played >= limit)
                    break;
                if (b.hidden || b.state != GameBoxState::Ready || b.locked)
                    continue;
                const DialogOpen d = openGameDialog(b.game.ref(), settings, 2, false);
                need(d.ok, QStringLiteral("game dialog"));
                GameEntry e = entryOf(d.model);
                e.machineIndex = d.model.machines.size() > 1 ? 1 : 0;
                e.refereeIndex = d.model.referees.size() > 1 ? 1 : 0;
                const bool done = finish(played);
                setClock(end);  // saved as the game ends, or as it begins after the others
                e.beginn = (done ? begin : end).time().toString(hhmmss);
                if (done) {
                    const bool first = (b.game.spielid * 7 + played) % 3 != 0;
                    e.result1 = QString::number(first ? 3 : played % 3);
                    e.result2 = QString::number(first ? played % 3 : 3);
                    e.ende = end.time().toString(hhmmss);
                }
                need(saveGame(d.model, e, settings, kind).ok, QStringLiteral("saving a game"));
                ++played;
                any = true;
                if (!done)
                    return;  // a running game occupies its players: the rest waits
            }
        }
        if (!any)
            break;
    }
}

// A play order over the waiting games of the rounds that have a player
// (up to `count`, `perRound` of each round) with its time scheme from 20:00,
// 20 minutes a game, computed at the time the clock shows.
void planPlayOrder(qint32 pokalanId, const QVector<qint32>& rounds, int count, int perRound)
{
    const playorder::Scope whole{pokalanId, 0};
    for (const playorder::RoundRow& r : playorder::listedRounds(whole)) {
        need(playorder::writeTimeManagement(r.id, true) != playorder::WriteOutcome::Failed, QStringLiteral("time"));
        playorder::writeRoundTime(r.id, playorder::TimeField::Begin, kPlanStart);
        playorder::writeRoundTime(r.id, playorder::TimeField::GameTime, QStringLiteral("00:20"));
    }
    QVector<qint32> queue;
    for (const QVector<playorder::GameRow>& block : playorder::waitingGames(pokalanId, rounds)) {
        int taken = 0;
        for (const playorder::GameRow& g : block)
            if (queue.size() < count && taken < perRound && !playorder::pairingText(g).isEmpty()) {
                queue << g.id;
                ++taken;
            }
    }
    need(playorder::queueGames(whole, {}, queue) == playorder::EditOutcome::Done, QStringLiteral("play order"));
    QVector<qint32> shown;
    for (const playorder::GameRow& g : playorder::queuedGames(whole))
        shown << g.id;
    need(playorder::runTimeScheme(whole, kPlanStart, shown).outcome == playorder::SchemeOutcome::Planned,
         QStringLiteral("time scheme"));
}

}  // namespace

bool buildDemoEvent(DemoEvent* event, QString* error, int nameLength)
{
    // The same draws every time, so that the pictures and the checks on them
    // see the same event.
    Random::setFixedSeed(2025);
    struct SeedBack {
        ~SeedBack() { Random::setFixedSeed(std::nullopt); }
    } seedBack;
    const QDateTime evening(kEvening, kFirstGames);
    event->shownAt = QDateTime(kEvening, kShown);
    setClock(QDateTime(kWinterEvening, kFirstGames).addSecs(-3600));
    Clock::setNow([] { return eventClock(); });
    try {
        const QVector<registration::Pick> picks = masterData(nameLength);

        // A points scheme for the ranking list, from the generator.
        const auto scheme = rankings::addScheme(QStringLiteral("Stadtrangliste"));
        need(scheme.has_value(), QStringLiteral("points scheme"));
        rankings::GeneratorInput in;
        in.platzvon = QStringLiteral("1");
        in.platzbis = QStringLiteral("16");
        in.spielervon = QStringLiteral("4");
        in.spielerbis = QStringLiteral("32");
        in.bonus[0] = QStringLiteral("10");
        in.bonus[1] = QStringLiteral("6");
        in.bonus[2] = QStringLiteral("3");
        const rankings::GeneratorCheck rows = rankings::checkGenerator(in);
        need(rows.ok(), rows.message);
        need(rankings::insertSchemeRows(*scheme, rows.rows) == rankings::WriteResult::Ok, QStringLiteral("scheme rows"));
        const QString schemeId = QString::number(*scheme);

        // An earlier tournament, played to its end.
        event->winterCup = addTournament(QStringLiteral("Wintercup 2025"), false);
        addRound(event->winterCup, 1, QStringLiteral("Finalrunde"), "KO", 5, schemeId, false);
        assignMachines(event->winterCup, 4);
        enter(event->winterCup, 1, QStringLiteral("KO"), picks.mid(0, 12));
        need(knockout::drawRound(event->winterCup, 1).ok, QStringLiteral("draw"));
        need(setup::startRound(event->winterCup, 1), QStringLiteral("round start"));
        playSheets({{event->winterCup, 1, 1}}, QDateTime(kWinterEvening, kFirstGames), 1000, [](int) { return true; });
        need(results::placingsToList(event->winterCup, 1), QStringLiteral("placings"));
        // The machines of a finished tournament are free for the next one.
        need(registration::releaseAllMachines(), QStringLiteral("machine release"));
        setClock(evening.addSecs(-3600));  // this evening: registration and draws

        // The tournament under way: groups, then a knock-out and a double knock-out.
        event->cup = addTournament(QStringLiteral("Stadtpokal 2025"), true);
        event->groupRound = 1;
        event->koRound = 2;
        event->dkoRound = 3;
        addRound(event->cup, 1, QStringLiteral("Gruppenphase"), "RR", 10, QStringLiteral("0"), false);
        addRound(event->cup, 2, QStringLiteral("Hauptrunde"), "KO", 0, schemeId, true, 1);  // clubs spread
        addRound(event->cup, 3, QStringLiteral("Doppel-KO"), "DKO", 5, schemeId, false);
        assignMachines(event->cup, 8);

        const registration::RoundKey groupRound{event->cup, 1};
        enter(event->cup, 1, QStringLiteral("RR"), picks.mid(0, 12));
        need(groups::groupDraw(groupRound, 3).outcome == groups::DrawOutcome::Done, QStringLiteral("group draw"));
        need(groups::buildSchedule(groupRound).ok, QStringLiteral("schedule"));
        const groups::RoundSettings rs = groups::readRoundSettings(groupRound);
        groups::StandingsRules rules;
        rules.points = groups::readPointRules();
        rules.dvdifp = rs.dvdifp;
        rules.dvdifg = rs.dvdifg;
        for (int g = 1; g <= 3; ++g) {
            QVector<groups::TypedResult> results;
            int n = 0;
            for (const groups::Match& m : groups::readMatches(groupRound, g)) {
                if (g == 3 && n >= 3)
                    break;  // the last group is still playing
                const bool first = (m.spielid + g) % 3 != 0;
                results.append({m.spielid, first ? 3 : n % 3, first ? n % 3 : 3});
                ++n;
            }
            need(groups::saveGroupResults(groupRound, g, results, rules, rs.rundenbezeichnung),
                 QStringLiteral("group results"));
        }

        enter(event->cup, 2, QStringLiteral("KO"), picks.mid(0, 16));
        need(knockout::drawRound(event->cup, 2).ok, QStringLiteral("draw"));
        need(setup::startRound(event->cup, 2), QStringLiteral("round start"));
        playSheets({{event->cup, 2, 1}}, evening, 8, [](int played) { return played < 6; });

        enter(event->cup, 3, QStringLiteral("DKO"), picks.mid(4, 16));
        need(knockout::drawRound(event->cup, 3).ok, QStringLiteral("draw"));
        need(setup::startRound(event->cup, 3), QStringLiteral("round start"));
        playSheets({{event->cup, 3, 1}}, evening, 12, [](int played) { return played < 10; });

        // The final round: its entrants taken over from the groups, not drawn yet.
        event->finalRound = 4;
        addRound(event->cup, 4, QStringLiteral("Finalrunde"), "KO", 0, schemeId, false);
        enter(event->cup, 4, QStringLiteral("KO"), picks.mid(0, 8));

        // The open tournament on the same evening, on machines of its own:
        // two double knock-out rounds, each on two sheets, the first round
        // played and the next ones under way.
        for (int i = 9; i <= 16; ++i)
            need(machines::insert({0, QStringLiteral("Automat %1").arg(i), true}), QStringLiteral("machine"));
        event->openCup = addTournament(QStringLiteral("Sommer-Open 2025"), true);
        event->dko64Round = 1;
        event->dko32Round = 2;
        addRound(event->openCup, 1, QStringLiteral("A-Klasse"), "DKO", 5, schemeId, true);
        addRound(event->openCup, 2, QStringLiteral("B-Klasse"), "DKO", 5, schemeId, true);
        assignMachines(event->openCup, 8);
        const QVector<registration::Pick> field = picks.mid(24);
        enter(event->openCup, 1, QStringLiteral("DKO"), field.mid(0, 40));
        enter(event->openCup, 2, QStringLiteral("DKO"), field.mid(40, 27));
        for (qint32 round : {1, 2}) {
            need(knockout::drawRound(event->openCup, round).ok, QStringLiteral("draw"));
            need(setup::startRound(event->openCup, round), QStringLiteral("round start"));
        }
        playSheets({{event->openCup, 1, 61}, {event->openCup, 1, 60}}, evening, 31,
                   [](int played) { return played < 30; });
        playSheets({{event->openCup, 2, 21}, {event->openCup, 2, 20}}, evening, 25,
                   [](int played) { return played < 24; });

        // The play orders of both tournaments with their time schemes, made
        // at the moment the pictures show.
        setClock(event->shownAt);
        planPlayOrder(event->cup, {2, 3}, 10, 10);
        planPlayOrder(event->openCup, {1, 2}, 16, 8);

        // The ranking list that counts the finished tournament.
        const auto list = rankings::addRankingList(QStringLiteral("Stadtrangliste 2025"), rankings::kSingle);
        need(list.has_value(), QStringLiteral("ranking list"));
        event->rankingList = *list;
        need(rankings::addCountedTournament(*list, event->winterCup) == rankings::WriteResult::Ok,
             QStringLiteral("counted tournament"));
        need(rankings::rebuildSingleRanking(*list), QStringLiteral("ranking"));
    } catch (const Failure& f) {
        if (error)
            *error = f.why + QStringLiteral(": ") + Db::lastError();
        return false;
    }
    return true;
}

}  // namespace kordavin::manual
