// Standard streams that the process was started without: their numbers are held on
// /dev/null before the layer makes a descriptor of its own, so that the descriptor
// cannot take a number and receive what was meant for the stream; until then, and
// after, a call on their handles fails as on a handle that names nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.hpp"
#include "platform/posix/handles.hpp"

namespace {

using namespace cotter::platform;

// True when the descriptor is open on /dev/null.
bool IsNull(int descriptor) {
  struct stat found {};
  struct stat null {};
  return ::fstat(descriptor, &found) == 0 && ::stat("/dev/null", &null) == 0 &&
         S_ISCHR(found.st_mode) && found.st_rdev == null.st_rdev;
}

// What makes the layer's first descriptor, in a process with standard input and
// output closed. True when it made what it should.
struct FirstDescriptor {
  const char* name;
  bool (*make)(const std::string& file);
};

bool OpenAFile(const std::string& file) {
  const Handle handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, NO_HANDLE);
  const posix::HandleRecord* record = posix::RecordOf(handle);
  Dword written = 0;
  return record != nullptr && record->descriptor > 2 &&
         WriteFile(handle, "file", 4, &written, nullptr) != 0 && CloseHandle(handle) != 0;
}

// With no controlling terminal the box has nowhere to go: its open fails, after the
// numbers are held all the same.
bool ShowAMessageBox(const std::string&) {
  return ::setsid() >= 0 && MessageBoxA(NO_HANDLE, "text", "caption", MB_OK) == 0 &&
         GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
}

class StandardNumbersTest : public testing::TestWithParam<FirstDescriptor> {};

// The child reports the first check that failed by its exit code, and names it.
int Failed(int code, const char* check) {
  std::fprintf(stderr, "failed: %s\n", check);
  return code;
}

int CheckStreams(const FirstDescriptor& first, const std::string& file) {
  ::close(0);
  ::close(1);
  const Handle output = GetStdHandle(STD_OUTPUT_HANDLE);
  Dword written = 99;
  if (output == NO_HANDLE || WriteFile(output, "x", 1, &written, nullptr) != 0 ||
      GetLastError() != ERROR_INVALID_HANDLE || written != 0) {
    return Failed(1, "a write on the closed output fails with error 6 before the hold");
  }
  if (IsNull(0) || IsNull(1)) {
    return Failed(2, "nothing is held before the first descriptor");
  }
  if (!first.make(file)) {
    return Failed(3, "the first descriptor is made, and not on a standard number");
  }
  if (!IsNull(0) || !IsNull(1)) {
    return Failed(4, "both numbers are held on /dev/null");
  }
  if (GetStdHandle(STD_INPUT_HANDLE) != NO_HANDLE || GetStdHandle(STD_OUTPUT_HANDLE) != NO_HANDLE ||
      GetStdHandle(STD_ERROR_HANDLE) == NO_HANDLE) {
    return Failed(5, "the closed streams have no handle, the open one has");
  }
  if (WriteFile(output, "x", 1, &written, nullptr) != 0 || GetLastError() != ERROR_INVALID_HANDLE) {
    return Failed(6, "a write on the output's old handle fails with error 6");
  }
  return 0;
}

// In a folder of the child's own, which it removes before it ends.
int CheckInChild(const FirstDescriptor& first) {
  std::string folder = (std::filesystem::temp_directory_path() / "standard-numbers-XXXXXX");
  if (::mkdtemp(folder.data()) == nullptr) {
    return Failed(9, "a folder of the child's own");
  }
  const std::string file = folder + "/made.txt";
  const int result = CheckStreams(first, file);
  ::unlink(file.c_str());
  ::rmdir(folder.c_str());
  return result;
}

TEST_P(StandardNumbersTest, AreHeldBeforeTheFirstDescriptorOfTheLayer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing held yet
  EXPECT_EXIT(::_exit(CheckInChild(GetParam())), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Makers, StandardNumbersTest,
                         testing::Values(FirstDescriptor{"CreateFileA", OpenAFile},
                                         FirstDescriptor{"MessageBoxA", ShowAMessageBox}),
                         [](const testing::TestParamInfo<FirstDescriptor>& info) {
                           return info.param.name;
                         });

// A console question on a closed stream finds it closed: its handle names nothing from
// then on, and no number is held for it yet.
TEST(StandardNumbers, AConsoleQuestionOnAClosedStreamFindsItClosed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::close(1);
        Dword mode = 0;
        const Handle output = GetStdHandle(STD_OUTPUT_HANDLE);
        const bool refused =
            GetConsoleMode(output, &mode) == 0 && GetLastError() == ERROR_INVALID_HANDLE &&
            GetStdHandle(STD_OUTPUT_HANDLE) == NO_HANDLE && ::fcntl(1, F_GETFD) == -1;
        ::_exit(refused ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
