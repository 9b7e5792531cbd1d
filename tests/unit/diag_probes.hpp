// The assembly test routines of diag_registers_*.S and diag_frames_*.S, and the
// records that they read and fill, laid out as the assembly expects them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/diag/diagnostics.hpp"

// ----- The register probe ------------------------------------------------------

// The places of a register record. R8 to R15 are there on x86-64 only.
enum ProbeSlot : std::size_t {
  ProbeEax,
  ProbeEbx,
  ProbeEcx,
  ProbeEdx,
  ProbeEsi,
  ProbeEdi,
  ProbeEbp,
  ProbeEsp,
  ProbeEfl,
  ProbeR8
};
inline constexpr std::size_t ProbeGeneralCount = MachineWordBytes == 8 ? ProbeR8 + 8 : ProbeR8;

// Every register that the probe sets or records: the general ones and the SSE
// registers, of which 32-bit x86 has eight (the bytes of the other eight stay untouched).
struct RegisterRecord {
  MachineWord general[ProbeGeneralCount];
  std::uint8_t vectors[16][16];

  bool operator==(const RegisterRecord&) const = default;
};
static_assert(sizeof(RegisterRecord) == MachineWordBytes * ProbeGeneralCount + 256);

// The probe loads every register from load (all but the stack pointer), records them
// all in before, calls PrintRegisters twice in a row, and records them in after.
struct RegisterProbeRun {
  RegisterRecord load;
  RegisterRecord before;
  RegisterRecord after;
};

// The probes of x86-64 are written to System V's convention, on Windows too, where the
// compiler then keeps what Windows' convention would have them keep.
#if defined(__x86_64__)
#define PROBE_CONVENTION [[gnu::sysv_abi]]
#else
#define PROBE_CONVENTION
#endif

extern "C" PROBE_CONVENTION void RunRegisterProbe(RegisterProbeRun* run);
// The return addresses of the probe's two calls of PrintRegisters.
extern "C" void RegisterProbeFirstReturn();
extern "C" void RegisterProbeSecondReturn();

// ----- The frame builder -------------------------------------------------------

// How the built frame calls for its listing: through the entries for assembly, which
// remove their arguments, or the entries for C (cotter_PrintStackFrame and
// cotter_PrintNamedStackFrame), which leave them to the caller.
enum class FrameListing : MachineWord {
  Unnamed,             // PrintStackFrame(p, l, s)
  Named,               // PrintNamedStackFrame(p, l, s, name)
  NamedThroughHelper,  // a routine shaped like PrintStackFrame that passes name on
  UnnamedForC,         // cotter_PrintStackFrame(p, l, s)
  NamedForC            // cotter_PrintNamedStackFrame(p, l, s, name)
};

inline constexpr std::size_t RecipeSlotsPerGroup = 6;

// A frame to build, slot by slot, and the listing call to make from it; the counts
// given to the listing are those of the frame as built. Each group of values lists
// its slots from the top down.
struct FrameRecipe {
  MachineWord parameterCount{};
  MachineWord localCount{};
  MachineWord savedRegisterCount{};
  MachineWord slotsBelowCount{};  // pushed last, below everything that the counts describe
  MachineWord registersAbove{};   // 1: the saved registers are stored before the frame pointer
  FrameListing listing{};
  const char* name{};
  MachineWord callerFramePointer{};  // the frame pointer of the caller, saved in the frame
  MachineWord parameters[RecipeSlotsPerGroup]{};
  MachineWord locals[RecipeSlotsPerGroup]{};
  MachineWord savedRegisters[RecipeSlotsPerGroup]{};
  MachineWord slotsBelow[2]{};
  // Filled in by the builder: the listed routine's stack pointer just before its
  // listing call stored any argument, and once that call has returned.
  MachineWord stackPointerBeforeCall{};
  MachineWord stackPointerAfterCall{};
};
static_assert(offsetof(FrameRecipe, parameters) == 8 * MachineWordBytes);
static_assert(offsetof(FrameRecipe, locals) == 14 * MachineWordBytes);
static_assert(offsetof(FrameRecipe, savedRegisters) == 20 * MachineWordBytes);
static_assert(offsetof(FrameRecipe, slotsBelow) == 26 * MachineWordBytes);
static_assert(offsetof(FrameRecipe, stackPointerBeforeCall) == 28 * MachineWordBytes);

// Pushes the parameters, calls a routine that builds the rest of the frame and makes
// the listing call, and cleans up.
extern "C" PROBE_CONVENTION void RunFrameRecipe(FrameRecipe* recipe);
// The return address of the built frame.
extern "C" void FrameRecipeReturn();
