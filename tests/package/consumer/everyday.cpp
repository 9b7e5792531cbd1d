// C++17 as people write it, beside the library: the standard library's strings and
// vectors, a class with virtual functions, a static local, new and delete, and an
// exception thrown and caught.
#include <cotter/cotter.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual std::string Name() const = 0;
  virtual int Corners() const = 0;
};

struct Square : Shape {
  std::string Name() const override { return "square"; }
  int Corners() const override { return 4; }
};

int NextTicket() {
  static int last = 40;  // set once, on the first call
  return ++last;
}

void PutLine(const std::string& text) {
  PutText(text.c_str());
  PutNewLine();
}

}  // namespace

int main() {
  std::vector<std::string> words{"one", "two"};
  words.push_back(std::string("three") + "!");
  std::string joined;
  for (const std::string& word : words) {
    joined += (joined.empty() ? "" : " ") + word;
  }
  PutLine("vector: " + joined);

  Shape* shape = new Square;
  PutLine("virtual: " + shape->Name() + " with " + std::to_string(shape->Corners()) + " corners");
  delete shape;

  NextTicket();
  PutLine("static local: " + std::to_string(NextTicket()));

  try {
    throw std::runtime_error("thrown and caught");
  } catch (const std::exception& caught) {
    PutLine(std::string("exception: ") + caught.what());
  }
  return 0;
}
