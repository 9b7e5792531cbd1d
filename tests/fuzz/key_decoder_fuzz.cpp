// The posix layer's terminal-input decoder on any byte stream, however a terminal
// splits it: every byte is taken (the decoder is between keys once the Escape wait is
// over), the keys do not depend on where the pauses shorter than that wait fall, every
// key is a valid key-down event whatever the pauses, and an escape sequence gives at
// most one key, never its bytes as typed characters.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/posix/key_decoder.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using platform::KeyEventRecord;
using platform::posix::EscapeWaitMilliseconds;

constexpr platform::Dword DecoderStates =
    platform::SHIFT_PRESSED | platform::LEFT_CTRL_PRESSED | platform::LEFT_ALT_PRESSED;

bool IsKnownKey(platform::Word key) {
  const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  const bool punctuation = key == platform::VK_OEM_PLUS || key == platform::VK_OEM_MINUS ||
                           (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDE);
  const bool function = key >= platform::VK_F1 && key <= platform::VK_F12;
  const bool navigation = (key >= platform::VK_PRIOR && key <= platform::VK_DOWN) ||
                          key == platform::VK_INSERT || key == platform::VK_DELETE;
  const bool control = key == platform::VK_BACK || key == platform::VK_TAB ||
                       key == platform::VK_RETURN || key == platform::VK_ESCAPE ||
                       key == platform::VK_SPACE;
  return letterOrDigit || punctuation || function || navigation || control;
}

void RequireValidKey(const KeyEventRecord& key) {
  Require(key.bKeyDown == 1 && key.wRepeatCount == 1, "a key press, once");
  Require((key.dwControlKeyState & ~DecoderStates) == 0, "only Shift, Ctrl and Alt held");
  const auto character = static_cast<std::uint8_t>(key.uChar.AsciiChar);
  if (key.wVirtualKeyCode == 0) {
    // A byte from 128 on is a character of no key of a US keyboard.
    Require(key.wVirtualScanCode == 0 && character >= 128, "a character without a key");
  } else {
    Require(IsKnownKey(key.wVirtualKeyCode), "a virtual-key code of a key");
    Require(key.wVirtualScanCode != 0 && key.wVirtualScanCode < 0x80, "the key's scan code");
    const bool navigationOrFunction =
        (key.wVirtualKeyCode >= platform::VK_PRIOR && key.wVirtualKeyCode <= platform::VK_DOWN) ||
        key.wVirtualKeyCode == platform::VK_INSERT || key.wVirtualKeyCode == platform::VK_DELETE ||
        (key.wVirtualKeyCode >= platform::VK_F1 && key.wVirtualKeyCode <= platform::VK_F12);
    Require(!navigationOrFunction || character == 0, "no character from a key that types none");
    Require(navigationOrFunction || character < 128, "a key's character");
  }
}

bool SameKey(const KeyEventRecord& a, const KeyEventRecord& b) {
  return a.bKeyDown == b.bKeyDown && a.wRepeatCount == b.wRepeatCount &&
         a.wVirtualKeyCode == b.wVirtualKeyCode && a.wVirtualScanCode == b.wVirtualScanCode &&
         a.uChar.AsciiChar == b.uChar.AsciiChar && a.dwControlKeyState == b.dwControlKeyState;
}

// Decodes the bytes one at a time with the given pauses after them (milliseconds of
// quiet, 0 for none), then the Escape wait.
std::vector<KeyEventRecord> DecodeWithPauses(const std::string& bytes,
                                             const std::vector<std::uint32_t>& pauses) {
  platform::posix::KeyDecoder decoder = platform::posix::IdleKeyDecoder;
  std::vector<KeyEventRecord> keys;
  KeyEventRecord key{};
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (platform::posix::DecodeByte(decoder, static_cast<std::uint8_t>(bytes[index]), key)) {
      keys.push_back(key);
    }
    if (pauses[index] != 0 && platform::posix::DecodeQuiet(decoder, pauses[index], key)) {
      keys.push_back(key);
    }
  }
  if (platform::posix::DecodeQuiet(decoder, EscapeWaitMilliseconds, key)) {
    keys.push_back(key);
  }
  Require(!platform::posix::IsInSequence(decoder), "every byte taken after the Escape wait");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool asSequence = input.ConsumeBool();
  const std::uint32_t pauseSeed = input.ConsumeIntegral<std::uint32_t>();
  std::string bytes = input.ConsumeRemainingBytesAsString();
  if (asSequence) {
    // Escape [, parameter bytes, a final byte: one sequence, whatever it means.
    std::string sequence = "\x1B[";
    for (std::size_t index = 0; index + 1 < bytes.size(); ++index) {
      sequence += static_cast<char>(0x30 + static_cast<std::uint8_t>(bytes[index]) % 16);
    }
    sequence += static_cast<char>(0x40 + (bytes.empty() ? 0 : bytes.back() % 63));
    bytes = sequence;
  }

  // Pauses after bytes that a pseudo-random walk picks: shorter than the Escape wait,
  // or of any length, as a person typing slowly makes them.
  std::vector<std::uint32_t> noPauses(bytes.size(), 0);
  std::vector<std::uint32_t> shortPauses(bytes.size(), 0);
  std::vector<std::uint32_t> anyPauses(bytes.size(), 0);
  std::uint32_t walk = pauseSeed | 1;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    walk = walk * 1103515245 + 12345;
    const bool pausesHere = (walk >> 16) % 4 == 0;
    shortPauses[index] = pausesHere ? (walk >> 8) % EscapeWaitMilliseconds : 0;
    anyPauses[index] = pausesHere ? (walk >> 8) % (4 * EscapeWaitMilliseconds) : 0;
  }

  const std::vector<KeyEventRecord> keys = DecodeWithPauses(bytes, noPauses);
  Require(keys.size() <= bytes.size(), "no more keys than bytes");
  for (const KeyEventRecord& key : keys) {
    RequireValidKey(key);
  }
  const std::vector<KeyEventRecord> paused = DecodeWithPauses(bytes, shortPauses);
  Require(paused.size() == keys.size(), "short pauses change no key");
  for (std::size_t index = 0; index < keys.size(); ++index) {
    Require(SameKey(paused[index], keys[index]), "short pauses change no key");
  }
  // Long pauses may end sequences early, into other keys, but valid ones, as many at
  // most as bytes, and every byte is taken all the same.
  const std::vector<KeyEventRecord> slow = DecodeWithPauses(bytes, anyPauses);
  Require(slow.size() <= bytes.size(), "no more keys than bytes");
  for (const KeyEventRecord& key : slow) {
    RequireValidKey(key);
  }
  std::vector<KeyEventRecord> burst(bytes.size() + 1);
  const std::size_t found =
      platform::posix::DecodeBurst(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size(), burst.data(), burst.size());
  Require(found == keys.size(), "a burst gives the keys of its bytes");
  if (asSequence) {
    Require(keys.size() <= 1, "a sequence gives one key at most");
  }
  return 0;
}
