// The file routines on the simulated platform: the fixed arguments of each call, the
// counts, and the failure values and last error that reach the caller untouched.
#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using platform::simulated::Operation;
using testing::ElementsAre;

// One routine that opens a file and the single system call it must make. The call is compared as
// text, so any change to a fixed argument shows up as a mismatch in that text.
struct OpenCase {
  const char* name;
  FileHandle (*open)(const char*);
  const char* call;  // as the simulated platform records it
};

class OpenTest : public ConsoleTest, public testing::WithParamInterface<OpenCase> {};

// access, share mode, disposition, flags, security attributes, template file, name
TEST_P(OpenTest, MakesOneCreateFileCallWithFixedArguments) {
  // The file has to exist first, because OpenForReading creates nothing and would otherwise give
  // INVALID_HANDLE_VALUE.
  platform::simulated::SetFileContents("data.bin", "x");
  const FileHandle handle = GetParam().open("data.bin");
  EXPECT_NE(handle, platform::INVALID_HANDLE_VALUE);
  // ElementsAre accepts exactly one recorded call, so an extra query or a second attempt to open
  // fails the test too.
  EXPECT_THAT(DescribedCalls(), ElementsAre(GetParam().call));
}

// The two routines differ in access and in disposition (2 against 3). Both pass share mode 0,
// which is why a file held open cannot be opened again until its handle is closed.
INSTANTIATE_TEST_SUITE_P(
    Routines, OpenTest,
    testing::Values(OpenCase{"CreateForWriting", CreateForWriting,
                             "CreateFileA(1073741824, 0, 2, 128, 0, 0, \"data.bin\")"},
                    OpenCase{"OpenForReading", OpenForReading,
                             "CreateFileA(2147483648, 0, 3, 128, 0, 0, \"data.bin\")"}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(ConsoleTest, CreateForWritingEmptiesAnExistingFileAndOpenForReadingCreatesNothing) {
  platform::simulated::SetFileContents("old.txt", "old contents");
  const FileHandle created = CreateForWriting("old.txt");
  ASSERT_NE(created, platform::INVALID_HANDLE_VALUE);
  // Checked before anything is written: the opening itself empties the file, not the first write.
  EXPECT_EQ(platform::simulated::FileContents("old.txt"), "");
  EXPECT_EQ(WriteBlock(created, "new", 3), 3u);
  EXPECT_NE(CloseFileHandle(created), 0);
  EXPECT_EQ(platform::simulated::FileContents("old.txt"), "new");

  EXPECT_EQ(OpenForReading("missing.txt"), platform::INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(platform::simulated::FileExists("missing.txt"));
}

// Ten bytes read through a buffer of eight come as 8, then 2, then 0. A count of zero without the
// error flag is how a reading loop learns that the file has ended.
TEST_F(ConsoleTest, ReadBlockGivesWhatIsLeftThenZeroAndKeepsTheCountInReadCount) {
  platform::simulated::SetFileContents("ten.bin", "0123456789");
  const FileHandle handle = OpenForReading("ten.bin");
  char buffer[8] = {};
  std::string read;
  for (const std::uint32_t expected : {8u, 2u, 0u}) {
    // Set to a value that no read here can give, so that a count left over from the previous pass
    // cannot pass for a new one.
    ReadCount = 99;
    const Result<std::uint32_t> result = ReadBlock(handle, buffer, sizeof buffer);
    EXPECT_EQ(result, (Result<std::uint32_t>{expected, false}));
    EXPECT_EQ(ReadCount, expected);
    // Only the bytes counted are taken: after the read of 2, the other six places of the buffer
    // still hold bytes of the first read, and no terminator is relied on.
    read.append(buffer, result.value);
  }
  EXPECT_EQ(read, "0123456789");
  EXPECT_EQ(ReadBlock(handle, buffer, 0), (Result<std::uint32_t>{0, false}));
  // Success asks for no error code.
  EXPECT_TRUE(platform::simulated::CallsOf(Operation::GetLastError).empty());
  for (const platform::simulated::Call& call : platform::simulated::CallsOf(Operation::ReadFile)) {
    EXPECT_EQ(call.handle, handle);
  }
}

// The handle comes from a function because the parameters are made before any test runs, while the
// handle must be opened in the test body, once data.bin exists.
struct FailedReadCase {
  const char* name;
  FileHandle (*handle)();
  platform::Dword code;
};

class FailedReadTest : public ConsoleTest, public testing::WithParamInterface<FailedReadCase> {};

// The value is the system's code, and the one GetLastError after the read leaves it in
// place for a report that follows.
TEST_P(FailedReadTest, GivesTheSystemsCodeAndLeavesItInPlace) {
  platform::simulated::SetFileContents("data.bin", "abc");
  const FileHandle handle = GetParam().handle();
  // Drops the calls that made the handle, so that the list checked below holds those of ReadBlock
  // alone.
  platform::simulated::ForgetCalls();
  char buffer[4] = {};
  ReadCount = 99;
  // With the flag set, the value is an error code and not a count, so callers must look at the
  // flag before they use the value.
  EXPECT_EQ(ReadBlock(handle, buffer, sizeof buffer),
            (Result<std::uint32_t>{GetParam().code, true}));
  EXPECT_EQ(ReadCount, 0u);
  EXPECT_THAT(platform::simulated::OperationsCalled(),
              ElementsAre(Operation::ReadFile, Operation::GetLastError));
  // Asked only after the list of calls has been checked, so that the test's own query cannot
  // appear in it.
  EXPECT_EQ(platform::GetLastError(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, FailedReadTest,
    testing::Values(FailedReadCase{"InvalidHandle", [] { return platform::INVALID_HANDLE_VALUE; },
                                   platform::ERROR_INVALID_HANDLE},
                    FailedReadCase{"HandleForWriting", [] { return CreateForWriting("data.bin"); },
                                   platform::ERROR_ACCESS_DENIED},
                    FailedReadCase{"ClosedHandle",
                                   [] {
                                     // Opened and closed again at once, so the handle was valid
                                     // once but is refused with the same code as one that never
                                     // was.
                                     const FileHandle handle = OpenForReading("data.bin");
                                     CloseFileHandle(handle);
                                     return handle;
                                   },
                                   platform::ERROR_INVALID_HANDLE}),
    [](const testing::TestParamInfo<FailedReadCase>& info) { return info.param.name; });

// Unlike ReadBlock, WriteBlock gives a bare count with no error flag. Zero is the result both of a
// write of no bytes and of a refused one, so only the requested size and the last error tell them
// apart.
TEST_F(ConsoleTest, WriteBlockGivesTheCountWrittenAndZeroWhenNothingWentOut) {
  const FileHandle written = CreateForWriting("out.bin");
  EXPECT_EQ(WriteBlock(written, "abcde", 5), 5u);
  EXPECT_EQ(WriteBlock(written, "fg", 2), 2u);
  EXPECT_EQ(WriteBlock(written, "", 0), 0u);
  // Closed before the file is opened for reading, which would otherwise meet a sharing violation.
  CloseFileHandle(written);
  EXPECT_EQ(platform::simulated::FileContents("out.bin"), "abcdefg");

  const FileHandle read = OpenForReading("out.bin");
  platform::simulated::ForgetCalls();
  EXPECT_EQ(WriteBlock(read, "xyz", 3), 0u);
  EXPECT_EQ(platform::simulated::FileContents("out.bin"), "abcdefg");
  // Nothing is reported apart, and the reason stays in the last error.
  EXPECT_THAT(platform::simulated::OperationsCalled(), ElementsAre(Operation::WriteFile));
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_ACCESS_DENIED);
}

TEST_F(ConsoleTest, CloseFileHandleGivesThePlatformsResult) {
  platform::simulated::SetFileContents("data.bin", "abc");
  const FileHandle handle = OpenForReading("data.bin");
  EXPECT_NE(CloseFileHandle(handle), 0);
  // The second close of the same handle fails, and its zero reaches the caller as it is.
  EXPECT_EQ(CloseFileHandle(handle), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);
  // Closed, the file can be opened again.
  EXPECT_NE(OpenForReading("data.bin"), platform::INVALID_HANDLE_VALUE);
}

TEST_F(ConsoleTest, AFileHeldOpenIsNeitherOpenedAgainNorEmptied) {
  const FileHandle held = CreateForWriting("held.txt");
  WriteBlock(held, "kept", 4);
  EXPECT_EQ(OpenForReading("held.txt"), platform::INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_SHARING_VIOLATION);
  // Creating would empty the file, but the refusal comes first, so the text already written
  // survives.
  EXPECT_EQ(CreateForWriting("held.txt"), platform::INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_SHARING_VIOLATION);
  // Read while the handle is still open: WriteBlock passes its bytes on at once and does not hold
  // them as the console output routines do.
  EXPECT_EQ(platform::simulated::FileContents("held.txt"), "kept");
}

// Runs in a fresh process, since console state set up by an earlier test would hide whether these
// routines touch it.
TEST(FileRoutines, UseNeitherTheConsoleNorItsState) {
  InFreshProcess([] {
    platform::simulated::SetFileContents("in.bin", "abc");
    char buffer[4] = {};
    const FileHandle in = OpenForReading("in.bin");
    ReadBlock(in, buffer, sizeof buffer);
    // A failing read is included so that the path that asks for the error code is covered as well.
    ReadBlock(platform::INVALID_HANDLE_VALUE, buffer, sizeof buffer);
    CloseFileHandle(in);
    const FileHandle out = CreateForWriting("out.bin");
    WriteBlock(out, buffer, 3);
    CloseFileHandle(out);
    OpenForReading("missing.bin");
    EXPECT_EQ(ConsoleState.initialised, 0);
    EXPECT_EQ(ConsoleState.outputHandle, platform::NO_HANDLE);
    // Names the operations allowed rather than those forbidden, so any other system call, such as
    // GetStdHandle or GetConsoleMode, fails the test and is named in the message.
    for (const Operation operation : platform::simulated::OperationsCalled()) {
      EXPECT_THAT(operation,
                  testing::AnyOf(Operation::CreateFileA, Operation::ReadFile, Operation::WriteFile,
                                 Operation::CloseHandle, Operation::GetLastError))
          << platform::simulated::NameOf(operation);
    }
  });
}

}  // namespace
