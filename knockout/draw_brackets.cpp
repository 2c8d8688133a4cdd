#include "draw_brackets.h"

#include "bracket_simulation.h"

#include "foundation/mod_language.h"

#include <QHash>

namespace kordavin::knockout {

using brackets::PositionPair;

namespace {

QString missingTemplate(const QString& table)
{
    return mod_language::text(QStringLiteral("msgboxauslosungvorlage"),
                              QStringLiteral("Die Rastervorlage %1 fehlt in der Datenbank; die Auslosung wurde "
                                             "nicht durchgeführt."))
        .arg(table);
}

QString notPlaced()
{
    return mod_language::text(QStringLiteral("msgboxauslosungplatz"),
                              QStringLiteral("Die Auslosung konnte nicht jeden Spieler in ein Raster setzen; es "
                                             "wurde nichts geändert."));
}

SlotCopy slotOf(const Entrant& e)
{
    return SlotCopy{e.spielerid, e.vorname, e.nachname, e.vereinsid, e.verein, e.vereink,
                    e.teamid,    e.team,    e.teamk,    e.setzung};
}

// Appends the rows of `table` as sheet `sheet`; false when there is no such table.
bool copyTemplate(const TemplateSource& templates, const QString& table, int sheet, QVector<GameRow>* rows,
                  QString* error)
{
    const QVector<TemplateRow>* source = templates(table);
    if (!source) {
        *error = missingTemplate(table);
        return false;
    }
    for (const TemplateRow& t : *source) {
        GameRow g;
        g.gruppe = sheet;
        g.spielid = t.spielid;
        g.slot[0].spielerid = t.spielerid1;
        g.slot[0].nachname = t.nachname1;
        g.slot[1].spielerid = t.spielerid2;
        g.slot[1].nachname = t.nachname2;
        g.winnerLink = t.winnerLink;
        g.loserLink = t.loserLink;
        g.placeWinner = t.placeWinner;
        g.placeLoser = t.placeLoser;
        rows->append(g);
    }
    return true;
}

// Writes the entrants of one draw group (position -> entrant) into the games
// of the sheet that starts at row `from`, following the pair table.
int fillSheet(QVector<GameRow>* rows, int from, const QVector<PositionPair>& pairs,
              const QHash<int, const Entrant*>& at)
{
    QHash<int, int> game;
    for (int i = from; i < rows->size(); ++i)
        game.insert((*rows)[i].spielid, i);
    int filled = 0;
    for (int k = 1; k < pairs.size(); ++k) {
        const int pos[2] = {pairs[k].first, pairs[k].second};
        for (int s = 0; s < 2; ++s) {
            const Entrant* e = at.value(pos[s]);
            if (!e || !game.contains(k))
                continue;
            (*rows)[game.value(k)].slot[s] = slotOf(*e);
            ++filled;
        }
    }
    return filled;
}

// "<sheet>-<game>-<slot>" with the sheet part replaced; an empty or
// malformed link stays as it is.
QString ownSheetLink(const QString& link, int sheet)
{
    const QStringList parts = link.split(QLatin1Char('-'));
    if (link.isEmpty() || parts.size() != 3)
        return link;
    return QStringLiteral("%1-%2-%3").arg(sheet).arg(parts[1], parts[2]);
}

}  // namespace

int groupSheetCapacity(bool doubleKnockOut) { return doubleKnockOut ? 8 : 16; }

bool buildBracketRows(bool doubleKnockOut, int entrants, int groups, bool explicitGroups,
                      QVector<DrawPosition>& positions, const TemplateSource& templates,
                      QVector<GameRow>* rows, QString* error)
{
    const auto mode = doubleKnockOut ? brackets::Mode::DoubleKnockOut : brackets::Mode::KnockOut;
    QVector<GameRow> out;
    QString why;
    int filled = 0;

    if (explicitGroups) {
        QVector<int> size(groups + 1, 0);
        for (const DrawPosition& p : positions)
            if (p.group >= 1 && p.group <= groups)
                ++size[p.group];
        // A knock-out group of at most 8 plays in games 9 to 12 (positions 17 to 24).
        if (!doubleKnockOut)
            for (DrawPosition& p : positions)
                if (p.group >= 1 && p.group <= groups && size[p.group] <= 8 && p.pos < 17)
                    p.pos += 16;
        const QVector<PositionPair> pairs = brackets::groupDrawPairTable(mode);
        QVector<QHash<int, const Entrant*>> at(groups + 1);
        for (const DrawPosition& p : std::as_const(positions))
            if (p.group >= 1 && p.group <= groups)
                at[p.group].insert(p.pos, &p.entrant);
        for (int g = 1; g <= groups; ++g) {
            const QString table = doubleKnockOut ? QStringLiteral("DKOSchema8")
                                  : size[g] <= 8 ? QStringLiteral("KOSchema0")
                                                 : QStringLiteral("KOSchema1");
            const int from = int(out.size());
            if (!copyTemplate(templates, table, g, &out, &why)) {
                *error = why;
                return false;
            }
            for (int i = from; i < out.size(); ++i) {
                out[i].winnerLink = ownSheetLink(out[i].winnerLink, g);
                out[i].loserLink = ownSheetLink(out[i].loserLink, g);
            }
            filled += fillSheet(&out, from, pairs, at[g]);
        }
    } else {
        const QVector<PositionPair> pairs = brackets::drawPairTable(mode, entrants);
        QHash<int, QHash<int, const Entrant*>> at;
        for (const DrawPosition& p : std::as_const(positions))
            at[p.group].insert(p.pos, &p.entrant);
        for (const brackets::PlannedSheet& sheet : brackets::sheetPlan(mode, entrants)) {
            const int from = int(out.size());
            if (!copyTemplate(templates, sheet.table, sheet.sheet, &out, &why)) {
                *error = why;
                return false;
            }
            if (sheet.drawGroup == 0) {
                // Filled through the links of the other sheets only: a bye
                // here would be swept on before the players arrive.
                for (int i = from; i < out.size(); ++i)
                    for (SlotCopy& s : out[i].slot)
                        if (s.spielerid == -1)
                            s = SlotCopy{};
                continue;
            }
            filled += fillSheet(&out, from, pairs, at.value(sheet.drawGroup));
        }
    }
    if (filled != positions.size()) {
        *error = notPlaced();
        return false;
    }
    *rows = std::move(out);
    return true;
}

}  // namespace kordavin::knockout
