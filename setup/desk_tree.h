// The Control Desk's tree as plain data: what the database says about the
// active tournaments and their rounds goes in, the nodes with their keys,
// texts and windows come out. No window is needed to build or check it.
#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace kordavin::desk {

// ---------------------------------------------------------------- input

struct DeskRoundInput {
    qint32 Rundenid = 0;
    QString Rundenbezeichnung;
    QString Modus;
    bool gestartet = false;
    qint32 Gruppen = 0;
    qint32 ewspiele = 0;
    bool drawn = false;                 // the round has T_KOSchema rows
    qint32 playerCount = 0;             // its T_Spieler rows
    QVector<qint32> bracketGroups;      // distinct Gruppe of its T_KOSchema rows, ascending
    QVector<qint32> drawGroups;         // distinct Gruppe of its T_Gruppen rows, ascending
    QVector<qint32> groupMembers;       // T_Gruppen rows of group 1 .. Gruppen (index g-1)
};

struct DeskTournamentInput {
    qint32 Pokalanid = 0;
    QString Pokalanbezeichnung;
    bool spielg = false;
    bool spielgr = false;
    bool zeitmgm = false;
    bool tarvolin = false;
    QVector<DeskRoundInput> rounds;     // by Rundenid
};

// Reads the active tournaments with everything the tree needs, in a fixed
// number of statements however many rounds there are. Nothing when a read
// failed (the user was told): no part of it stands for the whole.
std::optional<QVector<DeskTournamentInput>> loadDeskInput();

// ---------------------------------------------------------------- output

enum class NodeKind { Tournament, TournamentHeading, Round, Heading, Action };

struct DeskNode {
    NodeKind kind = NodeKind::Action;
    QString key;            // DeskNodeKey
    QString text;
    int parent = -1;        // index of the parent node, -1 at the root
    int picture = 3;        // 1..6, 0 none
    int selectedPicture = 6;
    bool ensureVisible = false;  // expand its parents when shown
    // Action nodes and headings inside a round:
    int slot = 0;
    QString window;         // the step window an action opens
    qint32 Pokalanid = 0;
    qint32 Rundenid = 0;
    qint32 Gruppe = 0;
    QString Pokalanbezeichnung;
    QString Rundenbezeichnung;
};

inline const QString kAllRounds = QStringLiteral("alle Runden");
inline const QString kPlaceholderWindow = QStringLiteral("frmSpieler_T");

struct DeskTree {
    QVector<DeskNode> nodes;
    // DeskFormTable: slot -> window name; slot 0 the window shown last
    // (after a build the placeholder). Headings keep an empty entry.
    QVector<QString> formTable;

    int find(const QString& key) const;
    QVector<int> children(int parent) const;
};

// The text stored for a desk key ("frmControlDesk" + key), or nothing.
using DeskTextLookup = std::function<std::optional<QString>(const QString& key)>;
// The lookup in a_language for the current language.
DeskTextLookup languageLookup();
// The text shown for a key when no row holds one.
QString defaultDeskText(const QString& key);

DeskTree buildDeskTree(const QVector<DeskTournamentInput>& input, const DeskTextLookup& lookup = languageLookup());

// "<node text> - <tournament> / <round>"
QString deskCaption(const DeskNode& node);

// The caption of a step window until the desk names it by the node it was
// opened from: the text of that kind of node ("Starten Pokalanrunde").
QString windowCaption(const QString& window, const DeskTextLookup& lookup = languageLookup());

// The text of the node of a bracket sheet of a round (mode, drawn players,
// groups): "Raster Gewinnerseite" for a sheet of a double knock-out of more
// than 16 places, "Ergebniseingabe" for the one sheet of a round of up to 16
// without groups, else "Raster 2" or "Gruppe 2" by the sheet.
QString bracketNodeText(const QString& modus, qint32 players, qint32 gruppen, qint32 group,
                        const DeskTextLookup& lookup = languageLookup());

// ---------------------------------------------------------------- result pages

// The result pages of a round-robin round: a page holds 8 groups, 4 when a
// group has more than 4 members, 2 when a group has exactly 8 members.
// membersPerGroup[g-1] is the member count of group g.
struct ResultPage {
    int first = 0;
    int last = 0;
};
int resultPageSize(const QVector<qint32>& membersPerGroup);
QVector<ResultPage> resultPages(const QVector<qint32>& membersPerGroup);
// The member counts of groups 1 .. groups of a round, read from T_Gruppen.
QVector<qint32> groupMemberCounts(qint32 pokalanId, qint32 rundenId, qint32 groups);

// ---------------------------------------------------------------- windows

// The bracket window of a sheet of a drawn knock-out round.
QString bracketWindow(const QString& modus, qint32 players, qint32 group);

// How a step window places itself.
enum class StepPlacement { BesideDesk, Designed, FullScreen };
StepPlacement stepPlacement(const QString& window);

// Every window name the desk can open.
const QStringList& stepWindowNames();

}  // namespace kordavin::desk
