// Which stored knock-out games are games to play. Every list of games to play
// (the play order, the next games beside a sheet, the game lists, the time
// scheme) reads the games through one condition; the time scheme, the next
// games and the ordered game list also pass over the games a bye decides.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace kordavin {

// A condition on the T_KOSchema row named `row` (the table or its alias):
// true unless the row is a second final that is not needed. A second final is
// the game that both the final's winner and its loser move into; it is needed
// once the final has ended with the losers' side (slot 2) ahead.
QString neededGameCondition(const QString& row = QStringLiteral("T_KOSchema"));

// One stored knock-out game as the bye rule reads it.
struct LinkedGame {
    qint32 rundenid = 0;
    int gruppe = 0;
    int spielid = 0;
    qint32 spielerid1 = 0;  // > 0 a player, -1 a bye, 0 nobody yet
    qint32 spielerid2 = 0;
    bool ended = false;     // Ende is set
    QString winnerLink;     // "<sheet>-<game>-<slot>", empty for none
    QString loserLink;
};

// Which games a bye decides. A slot gets a bye when it holds one, or when it
// waits for a game that can send nothing but a bye there: a game of two byes
// along its winner link, a game with a bye along its loser link (the bye
// loses). Nobody plays a game that a bye decides: the bye sweep settles it
// once its other player is there, so no machine time is planned for it and
// no list offers it as a game to play. A player who reaches such a game goes
// on as soon as the sweep runs: the games after it wait only for what its
// open slot waits for.
class ByeRule {
public:
    explicit ByeRule(QVector<LinkedGame> games);

    // The game of that key, -1 when there is none.
    int indexOf(qint32 rundenid, int gruppe, int spielid) const;
    bool slotGetsBye(int game, int slot) const;
    bool decidedByBye(int game) const { return slotGetsBye(game, 1) || slotGetsBye(game, 2); }
    // The games whose winner or loser link names the slot (1 or 2) of a game.
    QVector<int> feeders(int game, int slot) const;

    // Of listed games (their key and slots; links and end are not needed),
    // those a bye decides. The rule is read, for the rounds of the listed
    // games, only when a listed game still waits for a player; of the rounds
    // it reads only the games that can still send a bye (not ended, a slot
    // without a player).
    static QVector<bool> decides(qint32 pokalanid, const QVector<LinkedGame>& listed);

private:
    QVector<LinkedGame> games_;
    QVector<qint64> winnerTo_, loserTo_;    // per game: the slot its links name, -1 for none
    QHash<qint64, QVector<int>> feeders_;   // slot -> the games whose links name it
    QHash<qint64, int> index_;              // game -> its place
    mutable QVector<signed char> memo_;     // per slot: 0 unknown, 1 being worked out, 2 no, 3 yes
};

// Of rows that stand one for each listed game, in its order, those of the
// games that no bye decides.
template <typename Row>
QVector<Row> withoutByeGames(qint32 pokalanid, const QVector<Row>& rows, const QVector<LinkedGame>& listed)
{
    const QVector<bool> byBye = ByeRule::decides(pokalanid, listed);
    QVector<Row> out;
    for (int i = 0; i < rows.size(); ++i)
        if (!byBye.value(i))
            out << rows[i];
    return out;
}

}  // namespace kordavin
