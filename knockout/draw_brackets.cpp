/*
 * Turns the drawn positions of a round into the sheets to copy from the templates and the
 * first-round slots to fill, without writing anything to the database itself. planBrackets takes
 * one of two paths, own group count or automatic sheets, and both pass each sheet to addSheet. The
 * plan grows in a local object and reaches the caller only after the last check, so on failure
 * *plan keeps its old content, although positions may already have been shifted.
 */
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

// Adds the sheet and puts the entrants of its draw group (position -> id)
// into the games that the pair table opens; false when the template is missing.
bool addSheet(BracketPlan* plan, const SheetCopy& sheet, const TemplateGames& templates,
              const QVector<PositionPair>& pairs, const QHash<int, qint32>& at, QString* error)
{
    const QSet<int>* games = templates(sheet.table);
    if (!games) {
        *error = missingTemplate(sheet.table);
        return false;
    }
    plan->sheets.append(sheet);
    // The index in pairs is the game number and entry 0 is skipped, hence the start at 1. A game
    // the template lacks is passed over; an entrant drawn there gets no fill, which the final
    // count in planBrackets notices.
    for (int k = 1; k < pairs.size(); ++k) {
        if (!games->contains(k))
            continue;
        const int pos[2] = {pairs[k].first, pairs[k].second};
        // A position nobody holds yields id 0, and the plan gets no fill for that slot.
        for (int s = 0; s < 2; ++s)
            if (const qint32 id = at.value(pos[s]))
                plan->fills.append(SlotFill{sheet.sheet, k, s + 1, id});
    }
    return true;
}

}  // namespace

int groupSheetCapacity(bool doubleKnockOut) { return doubleKnockOut ? 8 : 16; }

bool planBrackets(bool doubleKnockOut, int entrants, int groups, bool explicitGroups,
                  QVector<DrawPosition>& positions, const TemplateGames& templates, BracketPlan* plan,
                  QString* error)
{
    const auto mode = doubleKnockOut ? brackets::Mode::DoubleKnockOut : brackets::Mode::KnockOut;
    BracketPlan out;
    QString why;

    if (explicitGroups) {
        QVector<int> size(qMax(groups, 0) + 1, 0);
        for (const DrawPosition& p : positions)
            if (p.group >= 1 && p.group <= groups)
                ++size[p.group];
        // A knock-out group of at most 8 plays in games 9 to 12 (positions 17 to 24).
        if (!doubleKnockOut)
            for (DrawPosition& p : positions)
                if (p.group >= 1 && p.group <= groups && size[p.group] <= 8 && p.pos < 17)
                    p.pos += 16;
        QVector<QHash<int, qint32>> at(size.size());
        // Built after the shift, so the keys are the moved positions: in a knock-out group of 6,
        // position 3 is looked up as 19.
        for (const DrawPosition& p : std::as_const(positions))
            if (p.group >= 1 && p.group <= groups)
                at[p.group].insert(p.pos, p.entrant.spielerid);
        const QVector<PositionPair> pairs = brackets::groupDrawPairTable(mode);
        for (int g = 1; g <= groups; ++g) {
            const QString table = doubleKnockOut ? QStringLiteral("DKOSchema8")
                                  : size[g] <= 8 ? QStringLiteral("KOSchema0")
                                                 : QStringLiteral("KOSchema1");
            if (!addSheet(&out, SheetCopy{g, table, false, true}, templates, pairs, at[g], &why)) {
                *error = why;
                return false;
            }
        }
    } else {
        QHash<int, QHash<int, qint32>> at;
        for (const DrawPosition& p : std::as_const(positions))
            at[p.group].insert(p.pos, p.entrant.spielerid);
        const QVector<PositionPair> pairs = brackets::drawPairTable(mode, entrants);
        for (const brackets::PlannedSheet& s : brackets::sheetPlan(mode, entrants)) {
            if (!addSheet(&out, SheetCopy{s.sheet, s.table, s.drawGroup == 0, false}, templates, pairs,
                          at.value(s.drawGroup), &why)) {
                *error = why;
                return false;
            }
        }
    }
    // Each entrant needs exactly one slot. A position outside the pair table, a group out of range
    // or two entrants on one position (the later replaces the earlier in the hash) leaves fewer
    // fills than positions, and the draw is refused.
    if (out.fills.size() != positions.size()) {
        *error = notPlaced();
        return false;
    }
    *plan = std::move(out);
    return true;
}

}  // namespace kordavin::knockout
