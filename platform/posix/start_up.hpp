// The program's start on Linux, and what the start-up keeps of it.
#pragma once

namespace platform::posix {

void StartUp(int argumentCount, char** arguments);

// The program's arguments as the start-up received them.
int StartArgumentCount();
char** StartArguments();

}  // namespace platform::posix
