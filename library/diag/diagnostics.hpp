// What the diagnostics' capture routines (capture_*.S) and their listings share. A
// capture takes the processor's values at a listing call and hands them to the
// listing routine here, which writes them with the output routines.
#pragma once

#include <cstdint>

namespace cotter {

// A register or a stack slot: 4 bytes on 32-bit x86, 8 on x86-64.
using MachineWord = std::uintptr_t;
inline constexpr std::uint32_t MachineWordBytes = sizeof(MachineWord);

// The registers in the order of the listing, which is also the order of
// RegisterSnapshot::values. The 32-bit names stand for the 64-bit registers too.
enum Register : std::uint32_t { Eax, Ebx, Ecx, Edx, Esi, Edi, Ebp, Esp, Eip, Efl, RegisterCount };

// What one PrintRegisters call shows: the caller's general registers at the call, its
// stack pointer once the call has returned, the return address and the flags word.
// The capture builds it on its own stack; the layout is the capture's too.
struct RegisterSnapshot {
  MachineWord values[RegisterCount];
};
static_assert(sizeof(RegisterSnapshot) == RegisterCount * MachineWordBytes);

// The caller's description of a frame, each count a number of slots.
struct FrameShape {
  std::uint32_t parameterCount;
  std::uint32_t localCount;
  std::uint32_t savedRegisterCount;
};

// Writes the value with 2 x MachineWordBytes uppercase hexadecimal digits.
void PutMachineWord(MachineWord value);

// The listing routines that the captures call, with the processor's default calling
// convention, under the library's own symbols.
extern "C" {

// Writes the snapshot as PrintRegisters shows it.
void ListRegisters(const RegisterSnapshot* snapshot) __asm__("cotter_ListRegisters");

// Lists a frame as PrintNamedStackFrame shows it. frameBase is the calling routine's
// frame pointer at the listing call, and stackPointer its stack pointer just before the
// call stored any argument. upperStackPointer is the same for the routine one level
// further up, at its call of the calling routine, on the assumption that this call was
// shaped as a PrintStackFrame call; it counts when the name begins with byte 1.
void ListStackFrame(std::uint32_t parameterCount, std::uint32_t localCount,
                    std::uint32_t savedRegisterCount, const char* name,
                    const MachineWord* frameBase, MachineWord stackPointer,
                    MachineWord upperStackPointer) __asm__("cotter_ListStackFrame");
}

}  // namespace cotter
