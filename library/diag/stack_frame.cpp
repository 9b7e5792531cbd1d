// The stack frame listing of PrintNamedStackFrame and PrintStackFrame, over the frame
// values that their capture found and the stack memory itself.
#include "library/diag/diagnostics.hpp"
#include "library/library.hpp"

namespace {

constexpr char NoNameByte = 1;

enum class Role : std::uint8_t {
  Parameter,
  ReturnAddress,
  SavedFramePointer,
  LocalVariable,
  SavedRegister
};

// Indexed by Role.
constexpr const char* RoleLabels[] = {" (parameter)", " (return address)", " (saved ebp) <--- ebp",
                                      " (local variable)", " (saved register)"};

constexpr char StackPointerMarker[] = " <--- esp\r\n";

// The registers-above layout: a routine that stored its registers before its frame
// pointer, recognised by the counts alone.
bool HasRegistersAbove(const FrameShape& shape) {
  return shape.parameterCount == 0 && shape.localCount == 0 && shape.savedRegisterCount > 0;
}

// The role of line k, counted from the lowest line (1) up, by the first rule that holds.
Role StandardRole(const FrameShape& shape, std::uint32_t k) {
  const std::uint32_t belowFramePointer = shape.localCount + shape.savedRegisterCount;
  if (k == belowFramePointer + 2) {
    return Role::ReturnAddress;
  }
  if (k == belowFramePointer + 1) {
    return Role::SavedFramePointer;
  }
  if (k <= shape.savedRegisterCount) {
    return Role::SavedRegister;
  }
  if (k <= belowFramePointer) {
    return Role::LocalVariable;
  }
  return Role::Parameter;
}

Role RegistersAboveRole(const FrameShape& shape, std::uint32_t k) {
  if (k == shape.savedRegisterCount + 2) {
    return Role::ReturnAddress;
  }
  if (k == 1) {
    return Role::SavedFramePointer;
  }
  return Role::SavedRegister;
}

void PutHeader(const char* name) {
  PutText("Stack Frame ");
  if (name[0] != 0 && name[0] != NoNameByte) {
    PutText("for ");
    PutText(name);
  }
  PutNewLine();
  PutNewLine();
}

}  // namespace

void cotter::ListStackFrame(std::uint32_t parameterCount, std::uint32_t localCount,
                            std::uint32_t savedRegisterCount, const char* name,
                            const MachineWord* frameBase, MachineWord stackPointer,
                            MachineWord upperStackPointer) {
  const FrameShape shape{parameterCount, localCount, savedRegisterCount};
  PutHeader(name);
  if (name[0] == NoNameByte) {
    frameBase = reinterpret_cast<const MachineWord*>(frameBase[0]);
    stackPointer = upperStackPointer;
  }
  const bool registersAbove = HasRegistersAbove(shape);
  if (registersAbove && reinterpret_cast<MachineWord>(frameBase) != stackPointer) {
    PutText("The stack frame is invalid");
    PutNewLine();
    return;
  }
  // Counted in slots: the number of lines and the slot of the top line.
  const std::uint32_t lineCount = registersAbove
                                      ? savedRegisterCount + 2
                                      : parameterCount + localCount + savedRegisterCount + 2;
  const std::intptr_t topSlot = registersAbove ? savedRegisterCount + 1 : parameterCount + 1;
  for (std::uint32_t k = lineCount; k >= 1; --k) {
    const std::intptr_t slot = topSlot - static_cast<std::intptr_t>(lineCount - k);
    PutMachineWord(frameBase[slot]);
    PutText("  ebp");
    PutSigned(static_cast<std::int32_t>(slot * static_cast<std::intptr_t>(MachineWordBytes)));
    const Role role = registersAbove ? RegistersAboveRole(shape, k) : StandardRole(shape, k);
    PutText(RoleLabels[static_cast<std::uint8_t>(role)]);
    if (k == 1) {
      PutText(StackPointerMarker);
    }
    PutNewLine();
  }
}
