// Frames built slot by slot in assembly, each listed from inside by PrintStackFrame or
// PrintNamedStackFrame, directly or through one more routine, by their entries for
// assembly or for C.
#include <string>

#include "library/diag/diagnostics.hpp"
#include "tests/unit/console_test.hpp"
#include "tests/unit/diag_probes.hpp"
#include "tests/unit/listing_text.hpp"

namespace {

// The frame pointer of the routine that calls the built one: the value of every saved
// frame pointer slot below. Not an address, so the listings of two builds agree.
constexpr MachineWord CallerFramePointer = Word(0x00007FFC0019FF94);

constexpr const char* Unnamed = "Stack Frame \n\n";

FrameRecipe WorkedExample(FrameListing listing, const char* name) {
  return {.parameterCount = 2,
          .localCount = 1,
          .savedRegisterCount = 2,
          .listing = listing,
          .name = name,
          .callerFramePointer = CallerFramePointer,
          .parameters = {Word(0x0000000100000014), Word(0x000000020000000A)},
          .locals = {Word(0x000000030000001E)},
          .savedRegisters = {Word(0x7FFDE0007FFDE000), Word(0x000000000019FE2C)}};
}

constexpr const char* WorkedExampleNarrow = R"(00000014  ebp+12 (parameter)
0000000A  ebp+8 (parameter)
{return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp
0000001E  ebp-4 (local variable)
7FFDE000  ebp-8 (saved register)
0019FE2C  ebp-12 (saved register) <--- esp

)";
constexpr const char* WorkedExampleWide = R"(0000000100000014  ebp+24 (parameter)
000000020000000A  ebp+16 (parameter)
{return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp
000000030000001E  ebp-8 (local variable)
7FFDE0007FFDE000  ebp-16 (saved register)
000000000019FE2C  ebp-24 (saved register) <--- esp

)";

FrameRecipe RegistersAbove(FrameListing listing, const char* name, MachineWord slotsBelow) {
  return {.savedRegisterCount = 2,
          .slotsBelowCount = slotsBelow,
          .registersAbove = 1,
          .listing = listing,
          .name = name,
          .callerFramePointer = CallerFramePointer,
          .savedRegisters = {Word(0x000000000000000A), Word(0x000000000019FE2C)},
          .slotsBelow = {Word(0xDEADDEADDEADDEAD)}};
}

constexpr const char* RegistersAboveNarrow = R"({return}  ebp+12 (return address)
0000000A  ebp+8 (saved register)
0019FE2C  ebp+4 (saved register)
0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)";
constexpr const char* RegistersAboveWide = R"({return}  ebp+24 (return address)
000000000000000A  ebp+16 (saved register)
000000000019FE2C  ebp+8 (saved register)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)";

constexpr const char* Invalid = "The stack frame is invalid\n";

struct FrameCase {
  const char* title;
  FrameRecipe recipe;
  const char* header;
  // The lines after the header; every LF stands for CR LF, {return} for the frame's
  // return address.
  const char* narrowLines;
  const char* wideLines;
};

void PrintTo(const FrameCase& frame, std::ostream* out) {
  *out << frame.title;
}

const FrameCase FrameCases[] = {
    {"WorkedExampleNamed", WorkedExample(FrameListing::Named, "Demo"), "Stack Frame for Demo\n\n",
     WorkedExampleNarrow, WorkedExampleWide},
    {"WorkedExampleUnnamed", WorkedExample(FrameListing::Unnamed, nullptr), Unnamed,
     WorkedExampleNarrow, WorkedExampleWide},
    {"WorkedExampleNamedForC", WorkedExample(FrameListing::NamedForC, "Demo"),
     "Stack Frame for Demo\n\n", WorkedExampleNarrow, WorkedExampleWide},
    {"WorkedExampleUnnamedForC", WorkedExample(FrameListing::UnnamedForC, nullptr), Unnamed,
     WorkedExampleNarrow, WorkedExampleWide},
    // An empty name lists the calling routine's own frame; it is no marker.
    {"WorkedExampleEmptyName", WorkedExample(FrameListing::Named, ""), Unnamed, WorkedExampleNarrow,
     WorkedExampleWide},
    // The marker, passed on by a routine between, lists the frame one level up.
    {"WorkedExampleMarkerThroughHelper",
     WorkedExample(FrameListing::NamedThroughHelper, NoNameMarker), Unnamed, WorkedExampleNarrow,
     WorkedExampleWide},
    {"WorkedExampleMarkerAndTextThroughHelper",
     WorkedExample(FrameListing::NamedThroughHelper,
                   "\x01"
                   "Demo"),
     Unnamed, WorkedExampleNarrow, WorkedExampleWide},
    {"AllCountsZero",
     {.listing = FrameListing::Unnamed, .callerFramePointer = CallerFramePointer},
     Unnamed,
     R"({return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)",
     R"({return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)"},
    {"ParametersOnly",
     {.parameterCount = 3,
      .listing = FrameListing::Unnamed,
      .callerFramePointer = CallerFramePointer,
      .parameters = {Word(0x1111111111111111), Word(0x2222222222222222), Word(0x3333333333333333)}},
     Unnamed,
     R"(11111111  ebp+16 (parameter)
22222222  ebp+12 (parameter)
33333333  ebp+8 (parameter)
{return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)",
     R"(1111111111111111  ebp+32 (parameter)
2222222222222222  ebp+24 (parameter)
3333333333333333  ebp+16 (parameter)
{return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)"},
    {"LocalsOnly",
     {.localCount = 2,
      .listing = FrameListing::Unnamed,
      .callerFramePointer = CallerFramePointer,
      .locals = {Word(0xAAAA00000000AAAA), Word(0xBBBB00000000BBBB)}},
     Unnamed,
     R"({return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp
0000AAAA  ebp-4 (local variable)
0000BBBB  ebp-8 (local variable) <--- esp

)",
     R"({return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp
AAAA00000000AAAA  ebp-8 (local variable)
BBBB00000000BBBB  ebp-16 (local variable) <--- esp

)"},
    // One parameter makes the standard layout: the saved register lies below the frame
    // pointer, and nothing is tested.
    {"OneParameterOneSavedRegister",
     {.parameterCount = 1,
      .savedRegisterCount = 1,
      .listing = FrameListing::Unnamed,
      .callerFramePointer = CallerFramePointer,
      .parameters = {Word(0x0000000000000001)},
      .savedRegisters = {Word(0xFFFFFFFFFFFFFFFF)}},
     Unnamed,
     R"(00000001  ebp+8 (parameter)
{return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp
FFFFFFFF  ebp-4 (saved register) <--- esp

)",
     R"(0000000000000001  ebp+16 (parameter)
{return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp
FFFFFFFFFFFFFFFF  ebp-8 (saved register) <--- esp

)"},
    {"EveryKindSeveralTimes",
     {.parameterCount = 3,
      .localCount = 2,
      .savedRegisterCount = 3,
      .listing = FrameListing::Named,
      .name = "Larger",
      .callerFramePointer = CallerFramePointer,
      .parameters = {0xA1, 0xA2, 0xA3},
      .locals = {0xB1, 0xB2},
      .savedRegisters = {0xC1, 0xC2, 0xC3}},
     "Stack Frame for Larger\n\n",
     R"(000000A1  ebp+16 (parameter)
000000A2  ebp+12 (parameter)
000000A3  ebp+8 (parameter)
{return}  ebp+4 (return address)
0019FF94  ebp+0 (saved ebp) <--- ebp
000000B1  ebp-4 (local variable)
000000B2  ebp-8 (local variable)
000000C1  ebp-12 (saved register)
000000C2  ebp-16 (saved register)
000000C3  ebp-20 (saved register) <--- esp

)",
     R"(00000000000000A1  ebp+32 (parameter)
00000000000000A2  ebp+24 (parameter)
00000000000000A3  ebp+16 (parameter)
{return}  ebp+8 (return address)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp
00000000000000B1  ebp-8 (local variable)
00000000000000B2  ebp-16 (local variable)
00000000000000C1  ebp-24 (saved register)
00000000000000C2  ebp-32 (saved register)
00000000000000C3  ebp-40 (saved register) <--- esp

)"},
    {"RegistersAbove", RegistersAbove(FrameListing::Unnamed, nullptr, 0), Unnamed,
     RegistersAboveNarrow, RegistersAboveWide},
    // The entries for C test the stack pointer from before the arguments too.
    {"RegistersAboveForC", RegistersAbove(FrameListing::UnnamedForC, nullptr, 0), Unnamed,
     RegistersAboveNarrow, RegistersAboveWide},
    // Through a routine shaped like PrintStackFrame, the validity test takes the stack
    // pointer of the frame one level up.
    {"RegistersAboveMarkerThroughHelper",
     RegistersAbove(FrameListing::NamedThroughHelper, NoNameMarker, 0), Unnamed,
     RegistersAboveNarrow, RegistersAboveWide},
    {"RegistersAboveOneRegisterNamed",
     {.savedRegisterCount = 1,
      .registersAbove = 1,
      .listing = FrameListing::Named,
      .name = "Above",
      .callerFramePointer = CallerFramePointer,
      .savedRegisters = {Word(0x0123456789ABCDEF)}},
     "Stack Frame for Above\n\n",
     R"({return}  ebp+8 (return address)
89ABCDEF  ebp+4 (saved register)
0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)",
     R"({return}  ebp+16 (return address)
0123456789ABCDEF  ebp+8 (saved register)
00007FFC0019FF94  ebp+0 (saved ebp) <--- ebp <--- esp

)"},
    // A slot below the frame pointer: the stack pointer at the call is not the frame base.
    {"RegistersAboveWithASlotBelow", RegistersAbove(FrameListing::Unnamed, nullptr, 1), Unnamed,
     Invalid, Invalid},
    {"RegistersAboveWithASlotBelowNamed", RegistersAbove(FrameListing::Named, "Demo", 1),
     "Stack Frame for Demo\n\n", Invalid, Invalid},
    {"RegistersAboveWithASlotBelowNamedForC", RegistersAbove(FrameListing::NamedForC, "Demo", 1),
     "Stack Frame for Demo\n\n", Invalid, Invalid},
    {"RegistersAboveWithASlotBelowThroughHelper",
     RegistersAbove(FrameListing::NamedThroughHelper, NoNameMarker, 1), Unnamed, Invalid, Invalid},
    // Only saved registers, but stored below the frame pointer: the counts choose the
    // registers-above layout, and the frame fails its test.
    {"SavedRegistersBelowTheFramePointer",
     {.savedRegisterCount = 2,
      .listing = FrameListing::Unnamed,
      .callerFramePointer = CallerFramePointer,
      .savedRegisters = {1, 2}},
     Unnamed,
     Invalid,
     Invalid},
};

class StackFrameTest : public ConsoleTest, public testing::WithParamInterface<FrameCase> {
 protected:
  // Builds the frame and lists it; returns the recipe with what the builder filled in.
  FrameRecipe Run() {
    FrameRecipe recipe = GetParam().recipe;
    RunFrameRecipe(&recipe);
    return recipe;
  }
};

TEST_P(StackFrameTest, ListsTheBuiltFrame) {
  Run();
  const FrameCase& frame = GetParam();
  const Fields fields{{"return", HexWord(AddressOf(FrameRecipeReturn))}};
  const char* lines = MachineWordBytes == 8 ? frame.wideLines : frame.narrowLines;
  EXPECT_EQ(platform::simulated::ConsoleOutput(),
            Filled(std::string(frame.header) + lines, fields));
  KeepListing(std::string("stack-frame-") + frame.title, platform::simulated::ConsoleOutput(),
              fields);
}

// The bytes of arguments on the stack that a listing call leaves to its caller: those of
// the entries for C on 32-bit x86, where the arguments travel on the stack.
MachineWord ArgumentBytesLeft(FrameListing listing) {
  if (MachineWordBytes == 8) {
    return 0;
  }
  switch (listing) {
    case FrameListing::UnnamedForC:
      return 12;
    case FrameListing::NamedForC:
      return 16;
    default:
      return 0;
  }
}

// The entries for assembly remove their own arguments: the caller's stack pointer after
// the call is what it was before it stored them. The entries for C leave them.
TEST_P(StackFrameTest, RemovesItsArgumentsUnlessCalledForC) {
  const FrameRecipe recipe = Run();
  EXPECT_NE(recipe.stackPointerBeforeCall, 0u);
  EXPECT_EQ(recipe.stackPointerBeforeCall - recipe.stackPointerAfterCall,
            ArgumentBytesLeft(recipe.listing));
}

INSTANTIATE_TEST_SUITE_P(Shapes, StackFrameTest, testing::ValuesIn(FrameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                           return info.param.title;
                         });

// Compiled code that keeps a frame pointer (this file is built so) lists its own
// frame, with the slots where the compiler's own builtins find them.
TEST_F(ConsoleTest, ListsTheFrameOfCompiledCode) {
  PrintStackFrame(0, 0, 0);
  const auto* frame = static_cast<const MachineWord*>(__builtin_frame_address(0));
  ASSERT_EQ(frame[1], reinterpret_cast<MachineWord>(__builtin_return_address(0)));
  EXPECT_EQ(platform::simulated::ConsoleOutput(),
            Filled("Stack Frame \n\n{return}  ebp+{slot} (return address)\n"
                   "{saved}  ebp+0 (saved ebp) <--- ebp <--- esp\n\n",
                   {{"return", HexWord(frame[1])},
                    {"slot", std::to_string(MachineWordBytes)},
                    {"saved", HexWord(frame[0])}}));
}

}  // namespace
