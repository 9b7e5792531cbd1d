// The walks over texts that the library chooses between when the program runs on the
// processor itself, in assembly: in vectors of 16 bytes, which every x86-64 processor
// has (text_walks_16_x86_64.S) and 32-bit x86 ones with SSE2 (text_walks_16_i386.S,
// called only where ProcessorFeatures says so), and, on x86-64, of 32 bytes, for
// processors with AVX2 (text_walks_32_x86_64.S, likewise). Each does the whole of its
// routine, from the text's first byte, with the results and exactly the writes that the
// routine of library.hpp promises. They read bytes past a text's terminator, but never
// past the page that holds it: natively no read can fault, but memcheck reports such
// reads, so a program under valgrind never calls them.
#pragma once

#include <cstdint>

#include "library/library.hpp"

// Hidden, as symbols of the one program that links them: a 32-bit position-independent
// call of a routine that could lie in another module would go through the procedure
// linkage table, with the global offset table's address set up in EBX first, and could
// not end its caller as a jump.
#pragma GCC visibility push(hidden)
extern "C" {
std::uint32_t LengthInVectors16(const char* text);
Order CompareInVectors16(const char* first, const char* second);
void CopyInVectors16(const char* source, char* target);
void TrimInVectors16(char* text, std::uint8_t character);
void CapitaliseInVectors16(char* text);

// x86-64 alone.
std::uint32_t LengthInVectors32(const char* text);
Order CompareInVectors32(const char* first, const char* second);
void CopyInVectors32(const char* source, char* target);
void TrimInVectors32(char* text, std::uint8_t character);
void CapitaliseInVectors32(char* text);
}
#pragma GCC visibility pop
