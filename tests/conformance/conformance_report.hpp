// The report that the conformance program writes: sections of cases, each case the
// call made and what it gave, the console's bytes as escaped text, one output line
// per console line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Whether a section reads the same on every build, or is one that the 64-bit build
// widens (its slots and values), so that the comparison widens the 32-bit one first.
enum class Scope { EveryBuild, WidenedOn64Bit };

class ConformanceReport {
 public:
  void Section(const std::string& title, Scope scope) {
    text_ += "=== " + title +
             (scope == Scope::EveryBuild ? " (every build)\n" : " (widened on 64-bit)\n");
  }

  // One case: its title and the console's bytes since the last Reset, with any results.
  void Case(const std::string& title, const std::string& console, const std::string& results = "") {
    text_ += title;
    if (!results.empty()) {
      text_ += " -> " + results;
    }
    text_ += "\n";
    if (!console.empty()) {
      text_ += Escaped(console);
    }
  }

  // A text whose bytes are printable or escaped: \r, \n, \t, \\, \" and \xHH.
  static std::string Quoted(const std::string& bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (c == '\r') {
        quoted += "\\r";
      } else if (c == '\n') {
        quoted += "\\n";
      } else if (c == '\t') {
        quoted += "\\t";
      } else if (c == '\\' || c == '"') {
        quoted += std::string("\\") + c;
      } else if (byte < 0x20 || byte > 0x7E) {
        quoted +=
            std::string("\\x") + "0123456789ABCDEF"[byte >> 4] + "0123456789ABCDEF"[byte & 15];
      } else {
        quoted += c;
      }
    }
    return quoted + "\"";
  }

  const std::string& Text() const { return text_; }

 private:
  // The console's bytes, a quoted output line for each line that LF ends.
  static std::string Escaped(const std::string& console) {
    std::string lines;
    for (std::size_t start = 0; start < console.size();) {
      std::size_t end = console.find('\n', start);
      end = end == std::string::npos ? console.size() : end + 1;
      lines += "    " + Quoted(console.substr(start, end - start)) + "\n";
      start = end;
    }
    return lines;
  }

  std::string text_;
};
