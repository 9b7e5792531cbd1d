// The file routines on the build's real platform: Linux through the posix layer, and
// Windows itself under Wine. Each test works in a folder of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library.hpp"
#include "tests/platform/scratch_folder.hpp"

namespace {

using platform::GetLastError;
using platform::INVALID_HANDLE_VALUE;

class FileAccessTest : public testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(FileAccessTest, CreateForWritingEmptiesAnExistingFileAndSaysItExisted) {
  const std::string name = folder_.Write("old.txt", "twelve bytes");
  const FileHandle handle = CreateForWriting(name.c_str());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // A successful open sets the code too, which is how a caller tells an emptied file from a new
  // one. It is read before WriteBlock, since a later call may replace it.
  EXPECT_EQ(GetLastError(), platform::ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WriteBlock(handle, "new", 3), 3u);
  EXPECT_NE(CloseFileHandle(handle), 0);
  // "new" covers three of the twelve old bytes; had the file not been emptied, it would now read
  // "newlve bytes".
  EXPECT_EQ(folder_.Contents("old.txt"), "new");
}

TEST_F(FileAccessTest, CreateForWritingMakesANewFile) {
  const std::string name = folder_.PathOf("new.bin");
  const FileHandle handle = CreateForWriting(name.c_str());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_SUCCESS);
  // The length is given because the text begins with a zero byte, where the constructor without a
  // length would stop and give an empty string.
  const std::string bytes("\0\r\n\x1A\xFF", 5);
  EXPECT_EQ(WriteBlock(handle, bytes.data(), 5), 5u);
  EXPECT_NE(CloseFileHandle(handle), 0);
  EXPECT_EQ(folder_.Contents("new.bin"), bytes);  // raw bytes, no translation
}

struct MissingCase {
  const char* name;
  FileHandle (*open)(const char*);
  const char* path;  // in the test's folder
  platform::Dword code;
};

class MissingNameTest : public FileAccessTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingNameTest, FailsWithTheWindowsCodeAndCreatesNothing) {
  // file.txt has two tasks: it is the file that some cases use as if it were a folder, and the one
  // name that must be left at the end.
  folder_.Write("file.txt", "a file, not a folder");
  const std::string name = folder_.PathOf(GetParam().path);
  EXPECT_EQ(GetParam().open(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), GetParam().code);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"file.txt"});
}

// The code depends on which part of the path fails: ERROR_FILE_NOT_FOUND when only the last name
// is missing, ERROR_PATH_NOT_FOUND when a folder before it is missing or is a file. On Linux errno
// is ENOENT for a missing file and a missing folder alike, so it does not settle the code by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Names, MissingNameTest,
    testing::Values(MissingCase{"MissingFile", OpenForReading, "missing.txt",
                                platform::ERROR_FILE_NOT_FOUND},
                    MissingCase{"MissingFolder", OpenForReading, "no-folder/missing.txt",
                                platform::ERROR_PATH_NOT_FOUND},
                    MissingCase{"CreateInMissingFolder", CreateForWriting, "no-folder/new.txt",
                                platform::ERROR_PATH_NOT_FOUND},
                    MissingCase{"FileAsFolder", OpenForReading, "file.txt/inner.txt",
                                platform::ERROR_PATH_NOT_FOUND},
                    MissingCase{"CreateUnderAFile", CreateForWriting, "file.txt/inner.txt",
                                platform::ERROR_PATH_NOT_FOUND}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

TEST_F(FileAccessTest, AnEmptyNameIsAMissingPath) {
  EXPECT_EQ(OpenForReading(""), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateForWriting(""), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_PATH_NOT_FOUND);
}

TEST_F(FileAccessTest, AFolderIsNoFile) {
  const std::string name = folder_.PathOf("");
  // On Linux open() itself accepts a folder for reading, so this refusal cannot come from that
  // call alone.
  EXPECT_EQ(OpenForReading(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_ACCESS_DENIED);
}

class RefusedNameTest : public FileAccessTest, public testing::WithParamInterface<std::string> {};

// Characters that Windows refuses in a name, and the control characters.
TEST_P(RefusedNameTest, FailsWithInvalidNameAndCreatesNothing) {
  const std::string name = folder_.PathOf("a" + GetParam() + "b");
  EXPECT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_NAME);
  EXPECT_EQ(OpenForReading(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_NAME);
  // Linux itself allows these characters in names, so a name passed on unchecked would show up
  // here as a new file.
  EXPECT_TRUE(folder_.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Characters, RefusedNameTest,
                         testing::Values("<", ">", "\"", "|", "?", "*", "\x01", "\n", "\x1F"));

struct HolderCase {
  const char* name;
  FileHandle (*first)(const char*);
  FileHandle (*second)(const char*);
};

class SharingTest : public FileAccessTest, public testing::WithParamInterface<HolderCase> {};

// Share mode 0: while one handle is open, no second open of the file succeeds, and a
// refused CreateForWriting leaves the held file whole.
TEST_P(SharingTest, ASecondOpenFailsWithTheSharingErrorAndLeavesTheFileWhole) {
  const std::string name = folder_.Write("held.txt", "held contents");
  const FileHandle held = GetParam().first(name.c_str());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetParam().second(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_SHARING_VIOLATION);
  // The holder closes before Contents reads the file below, since on Windows share mode 0 would
  // shut out the test's own reading too.
  EXPECT_NE(CloseFileHandle(held), 0);
  // Closed, it can be opened again, and its contents are what the holder left.
  const FileHandle again = OpenForReading(name.c_str());
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  EXPECT_NE(CloseFileHandle(again), 0);
  // CreateForWriting as the holder emptied the file itself, so "" is right then. After a reading
  // holder "held contents" must remain, which fails if the refused CreateForWriting truncates the
  // file before it learns that the file is held.
  const bool holderEmptiedIt = GetParam().first == CreateForWriting;
  EXPECT_EQ(folder_.Contents("held.txt"), holderEmptiedIt ? "" : "held contents");
}

// These are all four pairs of the two routines; two readers shut each other out as well.
INSTANTIATE_TEST_SUITE_P(
    Holders, SharingTest,
    testing::Values(HolderCase{"WritingThenReading", CreateForWriting, OpenForReading},
                    HolderCase{"WritingThenWriting", CreateForWriting, CreateForWriting},
                    HolderCase{"ReadingThenReading", OpenForReading, OpenForReading},
                    HolderCase{"ReadingThenWriting", OpenForReading, CreateForWriting}),
    [](const testing::TestParamInfo<HolderCase>& info) { return info.param.name; });

TEST_F(FileAccessTest, AHeldFileKeepsWhatItsHolderWrote) {
  const std::string name = folder_.PathOf("written.txt");
  const FileHandle held = CreateForWriting(name.c_str());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WriteBlock(held, "written", 7), 7u);
  EXPECT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_SHARING_VIOLATION);
  // The second write goes on at offset 7 and gives the ten bytes "written on". Had the refused
  // open emptied the file, seven zero bytes would stand before " on".
  EXPECT_EQ(WriteBlock(held, " on", 3), 3u);
  EXPECT_NE(CloseFileHandle(held), 0);
  EXPECT_EQ(folder_.Contents("written.txt"), "written on");
}

TEST_F(FileAccessTest, ReadsOfATenByteFileWithCountEightGiveEightTwoAndZero) {
  const std::string name = folder_.Write("ten.bin", "0123456789");
  const FileHandle handle = OpenForReading(name.c_str());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  std::string read;
  // Eight of the ten bytes, then the two that are left, then 0 without an error; the repeated 0
  // shows that reading again at the end is still no failure.
  for (const std::uint32_t expected : {8u, 2u, 0u, 0u}) {
    const Result<std::uint32_t> result = ReadBlock(handle, buffer, sizeof buffer);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(result, (Result<std::uint32_t>{expected, false}));
    // Only result.value bytes are new; after the second read the buffer's other six are left from
    // the first.
    read.append(buffer, result.value);
  }
  EXPECT_EQ(read, "0123456789");
  EXPECT_NE(CloseFileHandle(handle), 0);
}

TEST_F(FileAccessTest, ReadBlockOfCountZeroSucceedsWithZero) {
  const std::string name = folder_.Write("some.bin", "abc");
  const FileHandle handle = OpenForReading(name.c_str());
  // The x is a marker: a read of count 0 that stored a byte would replace it.
  char buffer[1] = {'x'};
  EXPECT_EQ(ReadBlock(handle, buffer, 0), (Result<std::uint32_t>{0, false}));
  EXPECT_EQ(buffer[0], 'x');
  // The position did not move.
  EXPECT_EQ(ReadBlock(handle, buffer, 1), (Result<std::uint32_t>{1, false}));
  EXPECT_EQ(buffer[0], 'a');
  CloseFileHandle(handle);
}

TEST_F(FileAccessTest, ReadBlockFailuresGiveTheSystemsCode) {
  char buffer[4] = {};
  // A failed read carries the system's code as its value beside the error flag, and GetLastError
  // gives the same code.
  EXPECT_EQ(ReadBlock(INVALID_HANDLE_VALUE, buffer, sizeof buffer),
            (Result<std::uint32_t>{platform::ERROR_INVALID_HANDLE, true}));
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_HANDLE);

  const std::string name = folder_.PathOf("write-only.bin");
  const FileHandle writing = CreateForWriting(name.c_str());
  ASSERT_NE(writing, INVALID_HANDLE_VALUE);
  // On Linux read() reports EBADF both for a bad descriptor and for one opened for writing only,
  // yet the codes expected for the two differ here.
  EXPECT_EQ(ReadBlock(writing, buffer, sizeof buffer),
            (Result<std::uint32_t>{platform::ERROR_ACCESS_DENIED, true}));
  EXPECT_EQ(GetLastError(), platform::ERROR_ACCESS_DENIED);
  CloseFileHandle(writing);
}

TEST_F(FileAccessTest, WriteBlockOnAReadHandleWritesNothing) {
  const std::string name = folder_.Write("read-only.txt", "as it was");
  const FileHandle reading = OpenForReading(name.c_str());
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WriteBlock(reading, "changed", 7), 0u);
  EXPECT_EQ(GetLastError(), platform::ERROR_ACCESS_DENIED);
  EXPECT_NE(CloseFileHandle(reading), 0);
  EXPECT_EQ(folder_.Contents("read-only.txt"), "as it was");
  EXPECT_EQ(WriteBlock(INVALID_HANDLE_VALUE, "x", 1), 0u);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_HANDLE);
}

TEST_F(FileAccessTest, CloseFileHandleIsNonZeroOnceAndZeroAfter) {
  const std::string name = folder_.Write("closed.txt", "x");
  const FileHandle handle = OpenForReading(name.c_str());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_NE(CloseFileHandle(handle), 0);
  // Nothing is opened between the two closes, because a closed handle's value may be given out
  // again, and the second close would then succeed on the new file.
  EXPECT_EQ(CloseFileHandle(handle), 0);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_HANDLE);
}

// The system's text for a file that cannot be found: delivered, ended with a line end,
// and released.
TEST(SystemTexts, AreAllocatedEndedWithALineEndAndReleased) {
  char* text = nullptr;
  const platform::Dword flags = platform::FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                platform::FORMAT_MESSAGE_FROM_SYSTEM |
                                platform::FORMAT_MESSAGE_IGNORE_INSERTS;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function takes the buffer argument as the address of a
  // pointer and stores its own allocation there, hence the cast of &text; the caller releases it
  // with LocalFree.
  const platform::Dword length =
      platform::FormatMessageA(flags, nullptr, platform::ERROR_FILE_NOT_FOUND, 0,
                               reinterpret_cast<char*>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  const std::string delivered(text);
  EXPECT_EQ(length, delivered.size());
  // This also keeps size() - 2 below from wrapping round on a shorter text.
  ASSERT_GT(delivered.size(), 2u);
  EXPECT_EQ(delivered.substr(delivered.size() - 2), "\r\n");
  EXPECT_EQ(platform::LocalFree(text), nullptr);
}

TEST(SystemTexts, AnUnknownCodeFailsWith317AndAllocatesNothing) {
  char* text = nullptr;
  const platform::Dword flags = platform::FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                platform::FORMAT_MESSAGE_FROM_SYSTEM |
                                platform::FORMAT_MESSAGE_IGNORE_INSERTS;
  EXPECT_EQ(platform::FormatMessageA(flags, nullptr, 0x2A2A2A, 0, reinterpret_cast<char*>(&text), 0,
                                     nullptr),
            0u);
  EXPECT_EQ(GetLastError(), platform::ERROR_MR_MID_NOT_FOUND);
  // The pointer began as null, so finding it null still shows that there is nothing to release.
  EXPECT_EQ(text, nullptr);
}

}  // namespace
