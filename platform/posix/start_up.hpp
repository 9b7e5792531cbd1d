// The program's start on Linux, and what the start-up keeps of it.
#pragma once

namespace cotter::platform::posix {

void StartUp(int argumentCount, char** arguments);

// The program's arguments as the archive's main received them or, in a program with a
// main of its own, as the kernel keeps them.
int StartArgumentCount();
char** StartArguments();

}  // namespace cotter::platform::posix
