/* numbers_library.c's entry routine from a main of the C runtime's start, as a program
 * with the C runtime begins. */
#include <cotter/cotter.h>

int main(void) {
  EntryRoutine();
  return 0;
}
