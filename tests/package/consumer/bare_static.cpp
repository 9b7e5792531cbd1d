// A C++ program with no C runtime where a build has none (Windows), that begins in main:
// the constructor of a static object has run before it.
#include <cotter/cotter.hpp>

namespace {

struct Answer {
  int value;
  Answer() : value(42) {}
};

Answer answer;

}  // namespace

int main() {
  PutText("bare C++: ");
  PutSigned(answer.value);
  PutNewLine();
  return 6;
}
