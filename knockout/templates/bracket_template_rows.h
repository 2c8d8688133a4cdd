// The bracket templates that ship with every new database (KOSchema<n> and
// DKOSchema<n>): which games a sheet holds, where the winner and, in double
// knock-out, the loser of each game moves on, and which final place each game
// gives its winner and its loser. The draw copies these rows into T_KOSchema.
//
// The rows are written down here as one compact table per template;
// bracketTemplateSql() turns them into data/50_bracket_templates.sql, and a
// test keeps that file and these tables byte for byte in step.
#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace kordavin::brackets {

// One row of a template table (the columns the draw reads).
struct TemplateGame {
    int spielid = 0;
    int spielerid1 = 0;   // -1 in a first-round slot (a bye until the draw writes a player), else 0
    int spielerid2 = 0;
    QString winnerLink;   // Spielid_Gewinner: "<sheet>-<game>-<slot>", empty = the winner goes nowhere
    QString loserLink;    // Spielid_Verlierer: the same for the loser (double knock-out only)
    int placeWinner = 0;  // Tabelle_Gewinner: final place of the winner, 0 = none
    int placeLoser = 0;   // Tabelle_Verlierer: final place of the loser, 0 = none

    bool operator==(const TemplateGame&) const = default;
};

struct BracketTemplate {
    QString table;                // "KOSchema1", "DKOSchema20", ...
    QVector<TemplateGame> games;  // ascending Spielid
};

// Every template the program uses, in the order the shipped file lists them.
const QVector<BracketTemplate>& bracketTemplates();

// The template of that table name, or nullptr.
const BracketTemplate* findBracketTemplate(const QString& table);

// The full text of data/50_bracket_templates.sql: one INSERT per line.
QString bracketTemplateSql();

// A game link split into its parts.
struct GameLink {
    int sheet = 0;
    int game = 0;
    int slot = 0;
    bool operator==(const GameLink&) const = default;
};

// Parses a link in its canonical form only: three decimal numbers without
// sign, blanks or leading zeros, joined by "-", the slot 1 or 2. Anything
// else (also the empty text) gives nothing.
std::optional<GameLink> parseGameLink(const QString& text);

// "<sheet>-<game>-<slot>".
QString formatGameLink(int sheet, int game, int slot);

}  // namespace kordavin::brackets
