// Terminal input to key presses: a state machine fed the bytes that a terminal sends
// and the time that passes between them. It makes no system call and keeps all its
// state in the decoder record, so that tests and fuzzers can drive it without a
// terminal.
//
// Each key comes out as a key-down event of a US keyboard: its virtual-key code, its
// scan code, its character (0 for keys that give none) and the Shift, Left Ctrl and
// Left Alt bits of the control-key state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.hpp"

namespace cotter::platform::posix {

// How long the decoder waits after an Escape for the rest of a sequence before it
// takes the Escape for a key of its own. A pseudo-terminal may hand a sequence over
// one byte at a time, so where a read ends tells nothing.
inline constexpr std::uint32_t EscapeWaitMilliseconds = 50;

enum class DecoderStage : std::uint8_t {
  Ground,         // between keys
  Escape,         // after an Escape
  ControlBody,    // after Escape [: parameters up to a final byte
  ShiftThree,     // after Escape O: an optional modifier digit, then a final byte
  LinuxFunction,  // after Escape [ [: one final byte, A to E
};

inline constexpr std::uint32_t MaxParameters = 3;

struct KeyDecoder {
  DecoderStage stage;
  bool alt;      // an Escape came before this key: Alt is held
  bool unknown;  // the sequence cannot be a key: consumed to its end, no key
  bool silent;   // the sequence began before the input was flushed: no key
  std::uint8_t parameterCount;
  std::uint16_t parameters[MaxParameters];
};

// A decoder between keys.
inline constexpr KeyDecoder IdleKeyDecoder{};

// Feeds one byte. True when the byte completes a key, which is then stored in key.
bool DecodeByte(KeyDecoder& decoder, std::uint8_t byte, KeyEventRecord& key);

// Tells the decoder that quietMilliseconds have passed since its last byte with no
// byte coming. Once the Escape wait is over, an Escape alone becomes the Escape key
// (Alt+Escape after two), Escape [ and Escape O become Alt with '[' and 'O', and any
// longer unfinished sequence is dropped. True when that gives a key.
bool DecodeQuiet(KeyDecoder& decoder, std::uint32_t quietMilliseconds, KeyEventRecord& key);

// True while a sequence has begun and not ended: the caller should wait for more
// bytes, at most until the Escape wait is over, before it calls DecodeQuiet.
bool IsInSequence(const KeyDecoder& decoder);

// Input was flushed: the sequence under way, if any, ends without giving a key.
void SilenceSequence(KeyDecoder& decoder);

// Decodes count bytes that arrive together and are then followed by quiet: the
// keys go into keys, at most capacity of them; returns how many keys there were,
// stored or not. A ready entry for fuzzing.
std::size_t DecodeBurst(const std::uint8_t* bytes, std::size_t count, KeyEventRecord* keys,
                        std::size_t capacity);

}  // namespace cotter::platform::posix
