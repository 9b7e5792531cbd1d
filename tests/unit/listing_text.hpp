// Expected listings as the diagnostics tests write them, and the file in which the
// tests keep every listing for comparison with another build's.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "library/diag/diagnostics.hpp"

// The value as a listing shows it: 8 or, on a 64-bit build, 16 uppercase digits.
inline std::string HexWord(MachineWord value) {
  std::string text(2 * MachineWordBytes, '0');
  for (std::size_t place = text.size(); place-- > 0; value >>= 4) {
    text[place] = "0123456789ABCDEF"[value & 15u];
  }
  return text;
}

inline MachineWord AddressOf(void (*routine)()) {
  return reinterpret_cast<MachineWord>(routine);
}

// A value of the build's width: a 32-bit build keeps the low half.
constexpr MachineWord Word(std::uint64_t value) {
  return static_cast<MachineWord>(value);
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The text with each {name} of fields replaced by its value, and every LF by CR LF.
inline std::string Filled(const std::string& pattern, const Fields& fields) {
  std::string text;
  for (const char c : pattern) {
    if (c == '\n') {
      text += '\r';
    }
    text += c;
  }
  for (const auto& [name, value] : fields) {
    const std::string placeholder = "{" + name + "}";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

// Writes the listing to <name>.txt in the folder that DIAG_LISTINGS names (CTest names
// one; a run by hand writes nothing), with the values of fields (addresses, which differ
// between builds) put back as their {name}, so that two builds' folders can be
// compared file by file.
inline void KeepListing(const std::string& name, std::string listing, const Fields& fields) {
  const char* folder = std::getenv("DIAG_LISTINGS");
  if (folder == nullptr) {
    return;
  }
  for (const auto& [field, value] : fields) {
    const std::string placeholder = "{" + field + "}";
    for (std::size_t at = listing.find(value); at != std::string::npos;
         at = listing.find(value, at + placeholder.size())) {
      listing.replace(at, value.size(), placeholder);
    }
  }
  std::filesystem::create_directories(folder);
  std::ofstream(std::filesystem::path(folder) / (name + ".txt"), std::ios::binary) << listing;
}
