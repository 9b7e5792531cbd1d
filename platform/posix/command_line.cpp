// The command line as one text, joined from the arguments that the start-up received
// and quoted so that the Windows rules of splitting a command line give them back:
//
// - an argument that is empty or holds a blank or a tab is put in double quotes;
// - a double quote in an argument is preceded by a backslash, and the backslashes just
//   before it are doubled; so are those just before a closing quote;
// - other backslashes stand as they are.
//
// The program name is split by a simpler rule on Windows (it ends at the next quote,
// or at the first blank or tab when it is not quoted). It is always put in double
// quotes, as Windows gives the name of a program that another one started, and as Wine
// gives it always, so that the tail of the same arguments is the same text on every
// build; nothing in it is escaped. A Windows name cannot hold a double quote, a Linux
// one can: its quotes are left out, so that the name ends at the closing quote.
#include <cstdlib>

#include "platform/platform.hpp"
#include "platform/posix/start_up.hpp"

namespace cotter::platform {
namespace {

constexpr char Quote = '"';
constexpr char Backslash = '\\';

// The command line, built on the first call and kept for the life of the process.
constinit char* CommandLine = nullptr;
constinit char NoCommandLine[1] = {0};

// Counts the bytes it is given and, when it has a place to put them, places them.
struct LineWriter {
  char* place;
  std::size_t length;

  void Put(char byte, std::size_t times = 1) {
    for (; times > 0; --times) {
      if (place != nullptr) {
        place[length] = byte;
      }
      ++length;
    }
  }
};

// Whether the argument is empty or holds a blank or a tab.
bool NeedsQuotes(const char* text) {
  for (const char* place = text; *place != 0; ++place) {
    if (*place == ' ' || *place == '\t') {
      return true;
    }
  }
  return *text == 0;
}

void PutProgramName(LineWriter& line, const char* name) {
  line.Put(Quote);
  for (const char* place = name; *place != 0; ++place) {
    if (*place != Quote) {
      line.Put(*place);
    }
  }
  line.Put(Quote);
}

void PutArgument(LineWriter& line, const char* argument) {
  const bool quoted = NeedsQuotes(argument);
  if (quoted) {
    line.Put(Quote);
  }
  std::size_t backslashes = 0;
  for (const char* place = argument;; ++place) {
    if (*place == Backslash) {
      ++backslashes;
      continue;
    }
    if (*place == Quote) {
      line.Put(Backslash, 2 * backslashes + 1);
      line.Put(Quote);
    } else if (*place == 0) {
      line.Put(Backslash, quoted ? 2 * backslashes : backslashes);
      break;
    } else {
      line.Put(Backslash, backslashes);
      line.Put(*place);
    }
    backslashes = 0;
  }
  if (quoted) {
    line.Put(Quote);
  }
}

void PutCommandLine(LineWriter& line, int count, char** arguments) {
  for (int index = 0; index < count && arguments[index] != nullptr; ++index) {
    if (index == 0) {
      PutProgramName(line, arguments[index]);
    } else {
      line.Put(' ');
      PutArgument(line, arguments[index]);
    }
  }
  line.Put(0);
}

}  // namespace

char* GetCommandLineA() {
  if (CommandLine != nullptr) {
    return CommandLine;
  }
  const int count = posix::StartArgumentCount();
  char** arguments = posix::StartArguments();
  if (arguments == nullptr) {
    return NoCommandLine;  // the arguments could not be had
  }
  LineWriter measure{nullptr, 0};
  PutCommandLine(measure, count, arguments);
  char* text = static_cast<char*>(std::malloc(measure.length));
  if (text == nullptr) {
    return NoCommandLine;
  }
  LineWriter line{text, 0};
  PutCommandLine(line, count, arguments);
  CommandLine = text;
  return CommandLine;
}

}  // namespace cotter::platform
