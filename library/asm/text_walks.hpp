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
// Named after the library (cotter_LengthInVectors16), as every symbol of its own is.
#pragma GCC visibility push(hidden)
extern "C" {
std::uint32_t LengthInVectors16(const char* text) __asm__("cotter_LengthInVectors16");
Order CompareInVectors16(const char* first,
                         const char* second) __asm__("cotter_CompareInVectors16");
void CopyInVectors16(const char* source, char* target) __asm__("cotter_CopyInVectors16");
void TrimInVectors16(char* text, std::uint8_t character) __asm__("cotter_TrimInVectors16");
void CapitaliseInVectors16(char* text) __asm__("cotter_CapitaliseInVectors16");

// x86-64 alone.
std::uint32_t LengthInVectors32(const char* text) __asm__("cotter_LengthInVectors32");
Order CompareInVectors32(const char* first,
                         const char* second) __asm__("cotter_CompareInVectors32");
void CopyInVectors32(const char* source, char* target) __asm__("cotter_CopyInVectors32");
void TrimInVectors32(char* text, std::uint8_t character) __asm__("cotter_TrimInVectors32");
void CapitaliseInVectors32(char* text) __asm__("cotter_CapitaliseInVectors32");
}
#pragma GCC visibility pop
