// The state test: every routine of the assembly interface, called through its plain name
// (state_calls.inc, by state_call_*.S), keeps everything of its caller's that is not one
// of its declared results: every general register, the stack pointer after the return
// (the 32-bit routine having removed its arguments), every flag, the x87 registers,
// control, status and tag words, MXCSR, the XMM registers and the upper halves of the
// YMM registers. Each routine is called twice, with two sets of values (every status flag
// set, the direction and alignment-check flags among them, then every one clear) and the
// stack pointer off a multiple of 16 by a different amount each time.
//
// Every change is written on a line of its own as "NAME changed WHAT: before -> after",
// after whatever the routine wrote; the last line says
// how many calls kept everything, or how many changes there were. ExitProgram ends the
// program, through its plain name as well, with exit code 7 when nothing changed and 1
// otherwise: a return from EntryRoutine would give 0.
#include <cotter/cotter.h>
#include <stdint.h>

// What a call may change besides the memory that it writes (state_calls.inc).
enum {
  ResultAx = 1,
  ResultDx = 2,
  ResultCarry = 4,
  ResultZero = 8,
  ResultOrder = 16,
  ResultHandle = 32,
  ResultFrame = 64
};

// The carry, zero and arithmetic flags: what CMP sets.
enum { CarryFlag = 0x1, ZeroFlag = 0x40, ArithmeticFlags = 0x8D5 };
// The flags of the first round: every status flag, the direction flag and the
// alignment-check flag, which a caller may set and the library's own code must not run
// with.
enum { SetFlags = 0x40CD5 };

typedef struct StateCall {
  const char* name;
  void* routine;
  uintptr_t results;
  uintptr_t count;
  uintptr_t arguments[4];
} StateCall;

// The slots of the registers in StateRegisters, after the flags.
enum { Ax, Cx, Dx, Bx, Sp, Bp, Si, Di };
typedef struct StateRegisters {
  uintptr_t flags;
  uintptr_t registers[16];
} StateRegisters;

extern const StateCall StateCalls[] __asm__("StateCalls");
extern StateCall StateExit __asm__("StateExit");
extern const char StateHandle[] __asm__("StateHandle");
extern StateRegisters StateBefore __asm__("StateBefore");
extern StateRegisters StateAfter __asm__("StateAfter");
extern uint8_t StateVectorPattern[16 * 32] __asm__("StateVectorPattern");
extern const uint8_t StateVectorsBefore[512] __asm__("StateVectorsBefore");
extern const uint8_t StateVectorsAfter[512] __asm__("StateVectorsAfter");
extern const uint8_t StateUpperBefore[16 * 16] __asm__("StateUpperBefore");
extern const uint8_t StateUpperAfter[16 * 16] __asm__("StateUpperAfter");
extern const uintptr_t StateWide __asm__("StateWide");
// The assembly of x86-64 is written to System V's convention, on Windows too, where the
// compiler then keeps what Windows' convention would have the callee keep.
#if defined(__x86_64__)
#define STATE_CALL_CONVENTION __attribute__((sysv_abi))
#else
#define STATE_CALL_CONVENTION
#endif
STATE_CALL_CONVENTION void CallWithState(void* routine, uintptr_t count, const uintptr_t* arguments,
                                         uintptr_t below) __asm__("CallWithState");
// On x86-64, the 128 bytes of the caller's stack right above the return address, before
// and after the call: no routine may write there, the shadow space that Windows' C
// convention would have a caller leave included.
enum { StackAboveSize = 128 };
uint8_t StateStackAbove[2][StackAboveSize] __asm__("StateStackAbove");

#define WIDE_BUILD (sizeof(void*) == 8)

static const char* const NarrowNames[] = {"EAX", "ECX", "EDX", "EBX", "ESP", "EBP", "ESI", "EDI"};
static const char* const WideNames[] = {"RAX", "RCX", "RDX", "RBX", "RSP", "RBP", "RSI", "RDI",
                                        "R8",  "R9",  "R10", "R11", "R12", "R13", "R14", "R15"};
static const char* const Digits[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                     "8", "9", "10", "11", "12", "13", "14", "15"};
// The argument registers of x86-64, in order.
static const unsigned ArgumentSlots[] = {Di, Si, Dx, Cx};

// A stretch of the FXSAVE image that a call must leave as it was: the control, status
// and tag words, MXCSR, the eight x87 registers (10 bytes of each 16) and the XMM
// registers. The last x87 instruction's address and operation code are left out: not
// every processor's FXSAVE keeps them.
typedef struct VectorField {
  const char* name;
  uint32_t offset;
  uint32_t size;
  uint32_t count;   // registers of the kind, 16 bytes apart
  uint32_t digits;  // 1 when the name takes the register's number
} VectorField;

static const VectorField VectorFields[] = {
    {"FCW", 0, 2, 1, 0},    {"FSW", 2, 2, 1, 0},  {"FTW", 4, 1, 1, 0},
    {"MXCSR", 24, 4, 1, 0}, {"ST", 32, 10, 8, 1}, {"XMM", 160, 16, 16, 1},
};

enum { KeptExitCode = 7, ChangedExitCode = 1 };

static uint32_t changes;
static uint32_t calls;

static void PutWord(uintptr_t value) {
  if (WIDE_BUILD) {
    PutHex((uint32_t)((uint64_t)value >> 32));
  }
  PutHex((uint32_t)value);
}

static void PutBytes(const uint8_t* bytes, uint32_t size) {
  for (uint32_t k = size; k > 0; --k) {
    PutHexSized(bytes[k - 1], 1);
  }
}

static void PutChangeHead(const StateCall* call, const char* what, const char* number) {
  ++changes;
  // On a line of its own, whatever the routine wrote.
  PutNewLine();
  PutText(call->name);
  PutText(" changed ");
  PutText(what);
  PutText(number);
  PutText(": ");
}

static void ReportWord(const StateCall* call, const char* what, uintptr_t before, uintptr_t after) {
  PutChangeHead(call, what, "");
  PutWord(before);
  PutText(" -> ");
  PutWord(after);
  PutNewLine();
}

static void CompareBytes(const StateCall* call, const char* what, const char* number,
                         const uint8_t* before, const uint8_t* after, uint32_t size) {
  for (uint32_t k = 0; k < size; ++k) {
    if (before[k] != after[k]) {
      PutChangeHead(call, what, number);
      PutBytes(before, size);
      PutText(" -> ");
      PutBytes(after, size);
      PutNewLine();
      return;
    }
  }
}

// The value of a register in a round: different in every register and in every round.
static uintptr_t KnownValue(unsigned slot, unsigned round) {
  const uint64_t base = round == 0 ? 0xA5A5A5A5A5A5A5A5u : 0x5A5A5A5A5A5A5A5Au;
  return (uintptr_t)(base ^ ((uint64_t)(slot + 1) * 0x0111111111111111u));
}

static void FillVectorPattern(unsigned round) {
  for (uint32_t k = 0; k < sizeof StateVectorPattern; ++k) {
    StateVectorPattern[k] = (uint8_t)(k * 7 + 1 + round * 0x55);
  }
}

static void Check(const StateCall* call) {
  const unsigned registerCount = WIDE_BUILD ? 16 : 8;
  const char* const* names = WIDE_BUILD ? WideNames : NarrowNames;
  for (unsigned slot = 0; slot < registerCount; ++slot) {
    const int result = (slot == Ax && (call->results & ResultAx) != 0) ||
                       (slot == Dx && (call->results & ResultDx) != 0);
    if (!result && StateBefore.registers[slot] != StateAfter.registers[slot]) {
      ReportWord(call, names[slot], StateBefore.registers[slot], StateAfter.registers[slot]);
    }
  }
  uintptr_t flagResults = 0;
  flagResults |= (call->results & ResultCarry) != 0 ? CarryFlag : 0;
  flagResults |= (call->results & ResultZero) != 0 ? ZeroFlag : 0;
  flagResults |= (call->results & ResultOrder) != 0 ? ArithmeticFlags : 0;
  if (((StateBefore.flags ^ StateAfter.flags) & ~flagResults) != 0) {
    ReportWord(call, WIDE_BUILD ? "RFLAGS" : "EFLAGS", StateBefore.flags, StateAfter.flags);
  }
  for (uint32_t k = 0; k < sizeof VectorFields / sizeof VectorFields[0]; ++k) {
    const VectorField* field = &VectorFields[k];
    const uint32_t count = field->count == 16 && !WIDE_BUILD ? 8 : field->count;
    for (uint32_t n = 0; n < count; ++n) {
      const uint32_t offset = field->offset + 16 * n;
      CompareBytes(call, field->name, field->digits ? Digits[n] : "", StateVectorsBefore + offset,
                   StateVectorsAfter + offset, field->size);
    }
  }
  if (WIDE_BUILD) {
    CompareBytes(call, "the stack above the return address", "", StateStackAbove[0],
                 StateStackAbove[1], StackAboveSize);
  }
  if (StateWide) {
    for (uint32_t n = 0; n < registerCount; ++n) {
      CompareBytes(call, "the upper half of YMM", Digits[n], StateUpperBefore + 16 * n,
                   StateUpperAfter + 16 * n, 16);
    }
  }
}

// A frame for the listings of the caller's frame: its base in the middle, the saved
// frame base there pointing at the frame one level further up.
static uintptr_t Frames[48];

static void Call(const StateCall* call, unsigned round, uintptr_t handle) {
  uintptr_t arguments[4];
  for (uintptr_t k = 0; k < 4; ++k) {
    const uintptr_t argument = call->arguments[k];
    arguments[k] = argument == (uintptr_t)StateHandle ? handle : argument;
  }
  for (unsigned slot = 0; slot < 16; ++slot) {
    StateBefore.registers[slot] = KnownValue(slot, round);
  }
  StateBefore.flags = round == 0 ? SetFlags : 0;
  if ((call->results & ResultFrame) != 0) {
    Frames[16] = (uintptr_t)&Frames[32];
    StateBefore.registers[Bp] = (uintptr_t)&Frames[16];
  }
  if (WIDE_BUILD) {
    for (uintptr_t k = 0; k < call->count; ++k) {
      StateBefore.registers[ArgumentSlots[k]] = arguments[k];
    }
  }
  // Off a multiple of 16 by 4 and 8 (8 and 0 on x86-64, whose stack is 8-aligned).
  const uintptr_t below = WIDE_BUILD ? (round == 0 ? 8 : 0) : (round == 0 ? 4 : 8);
  CallWithState(call->routine, call->count, arguments, below);
  ++calls;
}

void EntryRoutine(void) {
  for (unsigned round = 0; round < 2; ++round) {
    FillVectorPattern(round);
    uintptr_t handle = 0;
    for (const StateCall* call = StateCalls; call->name != 0; ++call) {
      Call(call, round, handle);
      if ((call->results & ResultHandle) != 0) {
        handle = StateAfter.registers[Ax];
      }
      Check(call);
    }
    PutNewLine();
  }
  if (changes == 0) {
    PutText("every call kept the caller's state: ");
    PutUnsigned(calls);
  } else {
    PutText("changes of the caller's state: ");
    PutUnsigned(changes);
  }
  PutNewLine();
  StateExit.arguments[0] = changes == 0 ? KeptExitCode : ChangedExitCode;
  Call(&StateExit, 0, 0);
  PutText("ExitProgram returned");
  PutNewLine();
}
