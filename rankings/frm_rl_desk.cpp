/*
 * Builds the tree of ranking lists, turns a chosen node into a window caption and reopens the desk
 * when the lists change. The RankingsDesk constructor fills the title field and calls BuildTree,
 * inherited from ControlDesk; loadTree supplies the tree by passing the list headers to
 * buildRankingDeskTree. Each window entered in the form table is tied to its node by the slot
 * number, so the two must grow together.
 */
#include "frm_rl_desk.h"

#include "foundation/mod_language.h"
#include "foundation/window_registry.h"

#include <QLineEdit>

namespace kordavin::rankings {

RankingDeskText rankingDeskTexts()
{
    return [](int index) {
        static const QString designed[4] = {QStringLiteral("Ranglisten"), QStringLiteral("Einzelranglisten"),
                                            QStringLiteral("Doppelranglisten"), QStringLiteral("Teamranglisten")};
        // The clamp keeps the fallback inside the four texts, while the lookup gets the index as
        // it came.
        return mod_language::indexedText(kRankingDeskName, index, designed[qBound(0, index, 3)]);
    };
}

desk::DeskTree buildRankingDeskTree(const QVector<RankingList>& lists, const RankingDeskText& text)
{
    desk::DeskTree tree;
    tree.formTable.append(desk::kPlaceholderWindow);
    // Indexed by discipline code, so entry 0 stays unused; -1 means no root yet.
    int roots[4] = {-1, -1, -1, -1};
    for (const RankingList& l : lists) {
        const qint32 code = l.rldisziplin;
        if (code < kSingle || code > kTeam)
            continue;
        if (roots[code] < 0) {
            desk::DeskNode root;
            root.kind = desk::NodeKind::Tournament;
            root.key = QStringLiteral("T-%1-0-0-x-x-x").arg(code);
            root.text = text(code);
            root.picture = 1;
            root.selectedPicture = 4;
            tree.nodes.append(root);
            roots[code] = int(tree.nodes.size()) - 1;
        }
        // A double list brings its root into the tree but gets no node of its own.
        if (code == kDouble)
            continue;
        desk::DeskNode n;
        n.kind = desk::NodeKind::Action;
        n.parent = roots[code];
        n.window = code == kSingle ? kSingleRankingWindow : kTeamRankingWindow;
        tree.formTable.append(n.window);
        // The slot is the index of the entry just appended, so the append must come first.
        n.slot = int(tree.formTable.size()) - 1;
        n.Pokalanid = qint32(l.rlid);
        n.Rundenid = 0;
        n.Gruppe = 0;
        n.Pokalanbezeichnung = l.rlbez;
        n.Rundenbezeichnung = l.rlbez;
        // The name goes in last, so a percent sign in it is not taken for a placeholder. List 7
        // named "Herren" in slot 1 gives "A-7-0-0-1-Herren-Herren".
        n.key = QStringLiteral("A-%1-0-0-%2-%3-%3").arg(l.rlid).arg(n.slot).arg(l.rlbez);
        n.text = l.rlbez;
        n.picture = 3;
        n.selectedPicture = 6;
        tree.nodes.append(n);
    }
    return tree;
}

QString rankingDeskCaption(const desk::DeskNode& node)
{
    return node.text + QStringLiteral(" - ") + node.Rundenbezeichnung + QStringLiteral(" - ") + node.Pokalanbezeichnung;
}

RankingsDesk::RankingsDesk(QWidget* parent) : ControlDesk(kRankingDeskName, QStringLiteral("Ranglisten"), parent)
{
    if (auto* title = findChild<QLineEdit*>(QStringLiteral("Text1")))
        title->setText(rankingDeskTexts()(0));
    // Called here because a virtual call from the base constructor would not yet reach this
    // class's loadTree.
    BuildTree();
}

desk::DeskTree RankingsDesk::loadTree()
{
    // Unreadable headers count as an empty list: the tree then has no nodes and only the
    // placeholder in its form table.
    return buildRankingDeskTree(loadListHeaders().value_or(QVector<RankingList>{}));
}

QString RankingsDesk::nodeCaption(const desk::DeskNode& n) const { return rankingDeskCaption(n); }

void RankingsDesk::refreshDesk() { RankingDeskRebuild(); }

void RankingDeskRebuild()
{
    // Where the lists cannot be read anew, the desk stays as it is.
    QWidget* w = ControlDesk::rebuild(kRankingDeskName);
    if (!w)
        return;
    w->setWindowTitle(QStringLiteral("Ranglistenanzeige"));
    WindowRegistry::WindowBarRemove(w);
    WindowRegistry::WindowBarAdd(w);
    w->setWindowTitle(QString());
    w->activateWindow();
    w->setFocus();
}

}  // namespace kordavin::rankings

#include "moc_frm_rl_desk.cpp"
