// greet.c that does what it should, and starts a process of its own that leaves the
// program's session and stays for a minute.
#include <cotter/cotter.h>

#ifdef _WIN32
#include <windows.h>

static void StartChild(void) {
  char command[MAX_PATH + 16] = "\"";
  GetModuleFileNameA(NULL, command + 1, MAX_PATH);
  lstrcatA(command, "\" child");
  STARTUPINFOA start = {sizeof start};
  PROCESS_INFORMATION process;
  if (CreateProcessA(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start,
                     &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

static int StartedAsChild(void) {
  char tail[16];
  ArgumentTail found = GetArgumentTail(tail, sizeof tail);
  const char* word = tail;
  while (*word == ' ') {
    ++word;
  }
  return !found.noTail && lstrcmpA(word, "child") == 0;
}
#else
#include <unistd.h>

static void StartChild(void) {
  if (fork() == 0) {
    setsid();
    close(0);
    close(1);
    close(2);
    sleep(60);
    _exit(0);
  }
}

static int StartedAsChild(void) {
  return 0;
}
#endif

void EntryRoutine(void) {
  if (StartedAsChild()) {
    SleepMilliseconds(60000);
    return;
  }
  StartChild();
  char name[40] = {0};
  PutText("Name? ");
  GetLine(name, sizeof name);
  PutText("Hello, ");
  SetColors(ColorYellow | ColorBlue << 4);
  PutText(name);
  SetColors(ColorLightGray);
  PutText("!");
  PutNewLine();
  PutText("Number? ");
  SignedResult number = GetSigned();
  PutText("Twice: ");
  PutSigned(2 * number.value);
  PutNewLine();
  PauseForKey();
  PutNewLine();
  PutText("Bye.");
  PutNewLine();
}
