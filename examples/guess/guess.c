// guess: a number-guessing game.
//
// The program thinks of a number from 1 to 100 and answers each guess with "too low"
// or "too high" until it is found. It shows how to
//   - draw random numbers: the library's sequence is the same in every run until
//     SeedFromClock restarts it from the clock;
//   - read numbers: GetSigned reads a line and writes its own message on bad input;
//   - stop at the end of the input, which IsEndOfInput tells.
//
// Started as "guess 7" it plays game 7: the number after 7 draws of the unseeded
// sequence, the same number on every system, so that a game can be replayed and
// checked. With no number it plays a game of the clock's.
#include <cotter/cotter.h>

enum { Smallest = 1, Largest = 100, MostGames = 9999 };

// The game that the command-line tail names: a number of digits alone (after the
// blanks before it), from 0 to 9999. Anything else ends the program with code 2.
static uint32_t GameNumber(const char* tail, bool truncated) {
  const char* digits = tail;
  while (*digits == ' ') {
    ++digits;
  }
  uint32_t count = 0;
  while (IsDecimalDigit((uint8_t)digits[count])) {
    ++count;
  }
  // ParseUnsigned would read "seven" as 0 and "7x" as 7: only digits are a game number.
  const UnsignedResult game = ParseUnsigned(digits, count);
  if (truncated || count == 0 || digits[count] != 0 || game.error || game.value > MostGames) {
    PutText("Give a game number from 0 to 9999, or none.");
    PutNewLine();
    ExitProgram(2);
  }
  return game.value;
}

// The number to find: of the game that the command line names, or of the clock.
static int32_t ChooseNumber(void) {
  char tail[16];
  const ArgumentTail found = GetArgumentTail(tail, sizeof tail);
  if (found.noTail) {
    SeedFromClock();
  } else {
    const uint32_t game = GameNumber(tail, found.truncated);
    for (uint32_t draw = 0; draw < game; ++draw) {
      NextRandom();
    }
  }
  return Smallest + (int32_t)RandomBelow(Largest - Smallest + 1);
}

void EntryRoutine(void) {
  const int32_t number = ChooseNumber();
  PutText("I am thinking of a number from 1 to 100.");
  PutNewLine();

  uint32_t guesses = 0;
  for (;;) {
    PutText("Your guess? ");
    const SignedResult guess = GetSigned();
    if (IsEndOfInput()) {
      PutNewLine();
      PutText("No more guesses: it was ");
      PutUnsigned((uint32_t)number);
      PutText(".");
      PutNewLine();
      return;
    }
    // GetSigned has already said what was wrong with the line.
    if (guess.error) {
      continue;
    }
    if (guess.value < Smallest || guess.value > Largest) {
      PutText("From 1 to 100, please.");
      PutNewLine();
      continue;
    }
    ++guesses;
    if (guess.value == number) {
      PutText("Right! You found it with guess ");
      PutUnsigned(guesses);
      PutText(".");
      PutNewLine();
      return;
    }
    PutText(guess.value < number ? "Too low." : "Too high.");
    PutNewLine();
  }
}
