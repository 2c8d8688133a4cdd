#pragma once

namespace kordavin {

// The program's life, once its windows are registered: the start-up window
// (which opens the database and leads on to the main window), the event loop,
// and the end, which closes the database and gives up the lock beside it, so
// that the next start finds the file free at once. The program's exit code:
// 0 when the user ended it (the main window, or the start-up window closed),
// 1 when the database could not be opened (the user has been told).
int runProgram();

}  // namespace kordavin
