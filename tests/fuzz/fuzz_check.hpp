// What the fuzz targets share: a check that ends the run with a finding when the
// routine under test broke a rule, and the hexadecimal texts of the expected outputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/simulated/simulated.hpp"

// A broken rule is a finding: libFuzzer keeps the input that caused it.
inline void Require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
  }
}

// The value in exactly digits uppercase hexadecimal digits, the most significant first.
inline std::string HexText(std::uint64_t value, unsigned digits) {
  std::string text(digits, '0');
  for (unsigned place = digits; place-- > 0; value >>= 4) {
    text[place] = "0123456789ABCDEF"[value & 15];
  }
  return text;
}

// A text in a block of exactly its length and a terminator, so that the sanitizer
// catches a read of any byte beyond it.
class ExactText {
 public:
  explicit ExactText(const std::string& text) : bytes_(new char[text.size() + 1]) {
    text.copy(bytes_, text.size());
    bytes_[text.size()] = 0;
  }
  ExactText(const ExactText&) = delete;
  ExactText& operator=(const ExactText&) = delete;
  ~ExactText() { delete[] bytes_; }
  char* data() const { return bytes_; }

 private:
  char* bytes_;
};

// The bytes up to the first NUL: what a routine sees of a text.
inline std::string UpToTerminator(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\0'));
}
