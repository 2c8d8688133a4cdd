// Every printout of the program, reached as a person reaches it: each step of
// a desk opened by a click on its node, and whatever prints there pressed.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kordavin::manual {
struct DemoEvent;
}

namespace kordavin::test {

// The demo event, with every printout on its desks: coin money on its
// 64-place round, so that both sheets print their coin lists, and the
// finished tournament on the desk as a Tarvolin one. Fails the test where a
// step fails.
void buildEventThatPrintsEverything(manual::DemoEvent* event);

// Lets posted events and deferred deletions run.
void settle();

// Opens every step of the desk `deskName` as a click on its node opens it and
// presses whatever prints in it: its print buttons, the print button of the
// print version they open, and on a bracket sheet the game slip of a game
// that can start. `look` sees each step window and each print version before
// it prints; `done` is called after each step with the node's key.
void printEveryStep(const QString& deskName, const std::function<void(QWidget*)>& look,
                    const std::function<void(const QString& nodeKey)>& done);

}  // namespace kordavin::test
