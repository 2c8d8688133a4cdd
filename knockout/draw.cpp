#include "draw.h"

#include "draw_brackets.h"
#include "draw_entrants.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QHash>
#include <QRegularExpression>

namespace kordavin::knockout {

using kdb::Db;

namespace {

QString message(const char* key, const QString& german)
{
    return mod_language::text(QString::fromLatin1(key), german);
}

// Runs "<head> values (...), (...)" over `rows` in pieces that stay well
// within the database's limit of bound values.
bool insertRows(const QString& head, const QVector<QVariantList>& rows)
{
    if (rows.isEmpty())
        return true;
    const int columns = int(rows.first().size());
    const int perStatement = qMax(1, 900 / columns);
    const QString one = QLatin1Char('(') + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    for (int from = 0; from < rows.size(); from += perStatement) {
        const int to = qMin(int(rows.size()), from + perStatement);
        QStringList groups;
        QVariantList values;
        values.reserve((to - from) * columns);
        for (int i = from; i < to; ++i) {
            groups.append(one);
            values.append(rows[i]);
        }
        if (!Db::exec(head + QStringLiteral(" values ") + groups.join(QStringLiteral(", ")), values))
            return false;
    }
    return true;
}

QVariantList playerCopyValues(const Entrant& e)
{
    return {e.spielerid, e.nachname, e.vorname, e.vereinsid, e.verein, e.vereink,
            e.teamid,    e.team,     e.teamk,   e.setzung};
}

QVariantList slotValues(const SlotCopy& s)
{
    return {s.spielerid, s.vorname, s.nachname, s.vereinsid, s.verein, s.vereink, s.teamid, s.team, s.teamk, s.setzung};
}

// The template tables of the database, each read once per draw.
class DatabaseTemplates {
public:
    // False after a failed statement (the database layer has reported it).
    bool failed() const { return failed_; }

    const QVector<TemplateRow>* rows(const QString& table)
    {
        if (auto it = cache_.constFind(table); it != cache_.constEnd())
            return &it.value();
        static const QRegularExpression name(QStringLiteral("^D?KOSchema[0-9]+$"));
        if (!name.match(table).hasMatch())
            return nullptr;
        const QVariant exists = Db::scalar(
            QStringLiteral("select count(*) from sqlite_master WHERE type = 'table' AND name = ?"), {table}, -1);
        if (exists.toInt() < 0)
            failed_ = true;
        if (exists.toInt() <= 0)
            return nullptr;
        auto q = Db::query(QStringLiteral("select Spielid, Spielerid1, Nachname1, Spielerid2, Nachname2, "
                                          "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer "
                                          "from ") +
                           table + QStringLiteral(" ORDER BY Spielid"));
        if (!q) {
            failed_ = true;
            return nullptr;
        }
        QVector<TemplateRow> out;
        while (q->next())
            out.append(TemplateRow{q->value(0).toInt(), q->value(1).toInt(), q->value(3).toInt(),
                                   q->value(2).toString(), q->value(4).toString(), q->value(5).toString(),
                                   q->value(6).toString(), q->value(7).toInt(), q->value(8).toInt()});
        return &cache_.insert(table, out).value();
    }

private:
    QHash<QString, QVector<TemplateRow>> cache_;
    bool failed_ = false;
};

// The sort of the entrant list that the seeding flags choose; equal keys
// fall back to the player id so that a seeded draw repeats exactly.
QString entrantOrder(bool club, bool team)
{
    const QString names = QStringLiteral("Nachname COLLATE GERMAN, Vorname COLLATE GERMAN, Spielerid");
    if (club && team)
        return QStringLiteral("Setzung, Vereinsid, Teamid DESC, ") + names;
    if (club)
        return QStringLiteral("Setzung, Vereinsid, ") + names;
    if (team)
        return QStringLiteral("Setzung, Teamid, ") + names;
    return names;
}

}  // namespace

DrawResult drawRound(qint32 pokalanId, qint32 rundenId, const DrawProgress& progress)
{
    DrawResult result;
    bool statementFailed = false;
    Random::seedForUse();

    const bool committed = Db::transaction([&]() -> bool {
        auto refuse = [&](const QString& why) {
            result.message = why;
            return false;
        };
        auto broken = [&] {
            statementFailed = true;
            return false;
        };
        const QVariantList round{pokalanId, rundenId};

        // The round, as it stands now.
        auto settings = Db::query(QStringLiteral("select Modus, Gruppen, SetzVerein, SetzTeam, gestartet from "
                                                 "Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id"),
                                  round);
        if (!settings)
            return broken();
        bool found = false;
        QString mode;
        int groupSetting = 0;
        bool byClub = false, byTeam = false, started = false;
        while (settings->next()) {
            found = true;
            mode = settings->value(0).toString().trimmed().toUpper();
            groupSetting = settings->value(1).toInt();
            byClub = kdb::isTrue(settings->value(2));
            byTeam = kdb::isTrue(settings->value(3));
            started = kdb::isTrue(settings->value(4));
        }
        if (!found)
            return refuse(state().texts.MsgNoRecord);
        if (mode != QLatin1String("KO") && mode != QLatin1String("DKO"))
            return refuse(message("msgboxauslosungmodus", QStringLiteral("Diese Runde wird nicht im K.-o.-System "
                                                                         "gespielt und kann hier nicht ausgelost werden.")));
        if (started)
            return refuse(message("msgboxauslosunggestartet",
                                  QStringLiteral("Diese Runde ist bereits gestartet und kann nicht mehr ausgelost werden.")));
        const bool dko = mode == QLatin1String("DKO");

        // The limit test.
        const QVariant counted =
            Db::scalar(QStringLiteral("select count(*) from T_Spieler WHERE Pokalanid = ? AND Rundenid = ?"), round, -1);
        const int entrants = counted.toInt();
        if (entrants < 0)
            return broken();
        if (entrants > roundCapacity(mode))
            return refuse(state().texts.MsgPlayerCnt);
        if (entrants == 0)
            return refuse(message("msgboxauslosungleer", QStringLiteral("Für diese Runde sind keine Spieler "
                                                                        "angemeldet; es gibt nichts auszulosen.")));

        bool explicitGroups = false;
        const int groups = drawGroupCount(dko, entrants, groupSetting, &explicitGroups);
        const int capacity = groupSheetCapacity(dko);
        if (explicitGroups && (groups < 0 || (entrants + groups - 1) / groups > capacity))
            return refuse(message("msgboxauslosunggruppen",
                                  QStringLiteral("Die Gruppenzahl dieser Runde passt nicht: eine Gruppe hätte %1 "
                                                 "Spieler, ein Raster fasst höchstens %2."))
                              .arg(groups > 0 ? (entrants + groups - 1) / groups : entrants)
                              .arg(capacity));
        result.groups = groups;
        result.explicitGroups = explicitGroups;

        // The entrant list, with the spread positions of club and team members.
        auto list = Db::query(QStringLiteral("select Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, Teamid, "
                                             "Team, Teamk, Setzung from T_Spieler WHERE Pokalanid = ? AND Rundenid = ? "
                                             "ORDER BY ") +
                                  entrantOrder(byClub, byTeam),
                              round);
        if (!list)
            return broken();
        QVector<Entrant> entrantList;
        entrantList.reserve(entrants);
        while (list->next())
            entrantList.append(Entrant{list->value(0).toInt(), list->value(1).toString(), list->value(2).toString(),
                                       list->value(3).toInt(), list->value(4).toString(), list->value(5).toString(),
                                       list->value(6).toInt(), list->value(7).toString(), list->value(8).toString(),
                                       list->value(9).toInt()});
        if (byClub || byTeam)
            applySpreadPositions(entrantList, int(entrantList.size()));
        const int n = int(entrantList.size());

        // Groups and positions, then the games: all worked out before anything is written.
        const int start = (!dko && n <= 8 && !explicitGroups) ? 17 : 1;
        qint64 value = 1;
        QVector<DrawPosition> positions = placeEntrants(
            entrantList, groups, start, [](int count) { return Random::uniform(0, count - 1); },
            [&] {
                ++value;
                if (progress)
                    progress(value, 1, qint64(n) + 1);
            });
        DatabaseTemplates templates;
        QVector<GameRow> games;
        QString why;
        if (!buildBracketRows(dko, n, groups, explicitGroups, positions,
                              [&](const QString& t) { return templates.rows(t); }, &games, &why))
            return templates.failed() ? broken() : refuse(why);

        // Clearing, then the new draw.
        if (!Db::exec(QStringLiteral("DELETE from W_Auslosung")) ||
            !Db::exec(QStringLiteral("DELETE from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?"), round) ||
            !Db::exec(QStringLiteral("DELETE from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ?"), round))
            return broken();

        QVector<QVariantList> listRows;
        listRows.reserve(n);
        for (const Entrant& e : std::as_const(entrantList))
            listRows.append(QVariantList{pokalanId, rundenId} + playerCopyValues(e));
        if (!insertRows(QStringLiteral("Insert into W_Auslosung(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, "
                                       "Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung)"),
                        listRows))
            return broken();

        QVector<QVariantList> positionRows;
        positionRows.reserve(positions.size());
        for (const DrawPosition& p : std::as_const(positions))
            positionRows.append(QVariantList{pokalanId, rundenId, p.group, p.pos} + playerCopyValues(p.entrant));
        if (!insertRows(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, "
                                       "Vorname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung)"),
                        positionRows))
            return broken();
        if (!Db::exec(QStringLiteral("Update T_Spieler set Gruppe = (select g.Gruppe from T_Gruppen g WHERE "
                                     "g.Pokalanid = T_Spieler.Pokalanid AND g.Rundenid = T_Spieler.Rundenid AND "
                                     "g.Spielerid = T_Spieler.Spielerid ORDER BY g.id DESC LIMIT 1) "
                                     "WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid IN (select Spielerid from "
                                     "T_Gruppen WHERE Pokalanid = ? AND Rundenid = ?)"),
                      round + round))
            return broken();
        // Every entrant is placed: the scratch list is empty again.
        if (!Db::exec(QStringLiteral("DELETE from W_Auslosung WHERE Pokalanid = ? AND Rundenid = ?"), round))
            return broken();

        QVector<QVariantList> gameRows;
        gameRows.reserve(games.size());
        for (const GameRow& g : std::as_const(games))
            gameRows.append(QVariantList{pokalanId, rundenId, g.gruppe, g.spielid} + slotValues(g.slot[0]) +
                            slotValues(g.slot[1]) +
                            QVariantList{g.winnerLink, g.loserLink, g.placeWinner, g.placeLoser});
        if (!insertRows(QStringLiteral("Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                       "Vorname1, Nachname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, "
                                       "Setzung1, Spielerid2, Vorname2, Nachname2, Vereinsid2, Verein2, Vereink2, "
                                       "Teamid2, Team2, Teamk2, Setzung2, Spielid_Gewinner, Spielid_Verlierer, "
                                       "Tabelle_Gewinner, Tabelle_Verlierer)"),
                        gameRows))
            return broken();
        return true;
    });

    result.ok = committed;
    if (!committed) {
        if (statementFailed) {
            result.reported = true;
            result.message = Db::lastError();
        }
        if (result.message.isEmpty())
            result.message = message("msgboxdberror",
                                     QStringLiteral("Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert."));
    }
    return result;
}

}  // namespace kordavin::knockout
