// ParseUnsigned and ParseSigned, and their 64-bit twins, on any text and any length,
// against a model of the parsing rules: results, error indicators and the message lines
// written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/fuzz_output.hpp"
#include "tests/fuzz/parsing_model.hpp"

using parsing_model::Bits64;
using parsing_model::IsDigit;
using parsing_model::SignedModel;
using parsing_model::UnsignedModel;

// Each input gives a length choice, a raw length and a text. All four parsers run on that same
// text and length, and each result is held against the model's; the first mismatch aborts the run
// through Require.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Lengths around the text's own, often; any 32-bit length, sometimes.
  const bool nearLength = input.ConsumeBool();
  const std::uint32_t rawLength = input.ConsumeIntegral<std::uint32_t>();
  const std::string text = UpToTerminator(input.ConsumeRemainingBytesAsString());
  // The near lengths run from 0 to two past the text's size: for "123" the modulus is 6, so 0 to
  // 5. Adding 3 also keeps the modulus from being zero for an empty text.
  const std::uint32_t length =
      nearLength ? rawLength % static_cast<std::uint32_t>(text.size() + 3) : rawLength;
  // The block ends at the terminator, so a parser given a longer length must stop there.
  const ExactText buffer(text);

  // Made before the calls, since Text gives only what was written after construction.
  const OutputOfOneInput output;
  const Result<std::uint32_t> unsignedResult = ParseUnsigned(buffer.data(), length);
  const parsing_model::Expected unsignedExpected = UnsignedModel(text, length);
  Require(unsignedResult.value == unsignedExpected.value, "ParseUnsigned's value");
  Require(unsignedResult.error == unsignedExpected.error, "ParseUnsigned's error indicator");
  Require(output.Text().empty(), "ParseUnsigned writes nothing");

  const Result<std::int32_t> signedResult = ParseSigned(buffer.data(), length);
  const parsing_model::Expected signedExpected = SignedModel(text, length);
  // Compared as 32 bits, so -1 counts as 0xFFFFFFFF.
  Require(static_cast<std::uint32_t>(signedResult.value) == signedExpected.value,
          "ParseSigned's value");
  Require(signedResult.error == signedExpected.error, "ParseSigned's error indicator");
  Require(output.Text() == signedExpected.message, "ParseSigned's message line");

  // A new starting point, so that ParseSigned's message is not counted again. Constructing it may
  // reset the simulated process, so the first output is not read after this.
  const OutputOfOneInput output64;
  const Result<std::uint64_t> unsigned64 = ParseUnsigned64(buffer.data(), length);
  const parsing_model::Expected unsigned64Expected = UnsignedModel(text, length, Bits64);
  Require(unsigned64.value == unsigned64Expected.value, "ParseUnsigned64's value");
  Require(unsigned64.error == unsigned64Expected.error, "ParseUnsigned64's error indicator");
  Require(output64.Text().empty(), "ParseUnsigned64 writes nothing");

  const Result<std::int64_t> signed64 = ParseSigned64(buffer.data(), length);
  const parsing_model::Expected signed64Expected = SignedModel(text, length, Bits64);
  Require(static_cast<std::uint64_t>(signed64.value) == signed64Expected.value,
          "ParseSigned64's value");
  Require(signed64.error == signed64Expected.error, "ParseSigned64's error indicator");
  Require(output64.Text() == signed64Expected.message, "ParseSigned64's message line");

  Require(std::string(buffer.data()) == text, "the parsers leave the text as it was");
  // The cast passes bytes from 128 on as 128 to 255, not as negative values where char is signed.
  for (const char c : text) {
    Require(IsDecimalDigit(static_cast<std::uint8_t>(c)) == IsDigit(c), "IsDecimalDigit");
  }
  return 0;
}
