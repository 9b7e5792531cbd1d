// What the posix layer promises beyond what Windows shows: share mode 0 held between
// processes, devices that are not locked, the permissions of new files, the handle
// table's limits, and texts of its own for every code it reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "library/library.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "tests/platform/scratch_folder.hpp"

namespace {

using platform::GetLastError;
using platform::INVALID_HANDLE_VALUE;

// A child process that runs work and ends with its result as exit code; the parent
// runs alongside it between the child's signal and its own.
class ChildProcess {
 public:
  template <typename Work>
  explicit ChildProcess(Work work) {
    if (::pipe(ready_) != 0 || ::pipe(finish_) != 0) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    id_ = ::fork();
    if (id_ == 0) {
      ::close(ready_[0]);
      ::close(finish_[1]);  // or the child would never see the parent's end of it
      const int result = work([this] { SignalAndWait(); });
      ::_exit(result);
    }
    ::close(ready_[1]);
    ::close(finish_[0]);
  }

  // Waits until the child has called its signal.
  void AwaitSignal() {
    char byte = 0;
    EXPECT_EQ(::read(ready_[0], &byte, 1), 1);
  }

  // Lets the child go on and gives its exit code.
  int Finish() {
    ::close(finish_[1]);
    ::close(ready_[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(id_, &status, 0), id_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void SignalAndWait() {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(ready_[1], &byte, 1);
    char ignored = 0;
    [[maybe_unused]] auto read = ::read(finish_[0], &ignored, 1);
  }

  int ready_[2] = {-1, -1};
  int finish_[2] = {-1, -1};
  pid_t id_ = -1;
};

class PosixFilesTest : public testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(PosixFilesTest, AFileHeldByAnotherProcessIsNeitherOpenedNorEmptied) {
  const std::string name = folder_.PathOf("held.txt");
  ChildProcess holder([&name](auto signal) {
    const FileHandle held = CreateForWriting(name.c_str());
    if (held == INVALID_HANDLE_VALUE || WriteBlock(held, "child's", 7) != 7) {
      return 1;
    }
    signal();
    return CloseFileHandle(held) != 0 ? 0 : 2;
  });
  holder.AwaitSignal();
  EXPECT_EQ(OpenForReading(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_SHARING_VIOLATION);
  EXPECT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_SHARING_VIOLATION);
  EXPECT_EQ(folder_.Contents("held.txt"), "child's");
  EXPECT_EQ(holder.Finish(), 0);
  // Its holder gone, the file opens.
  const FileHandle handle = OpenForReading(name.c_str());
  EXPECT_NE(handle, INVALID_HANDLE_VALUE);
  CloseFileHandle(handle);
}

TEST_F(PosixFilesTest, AnotherProcessCannotOpenAFileHeldHere) {
  const std::string name = folder_.Write("mine.txt", "mine");
  const FileHandle held = OpenForReading(name.c_str());
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ChildProcess other([&name](auto) {
    const bool refused = OpenForReading(name.c_str()) == INVALID_HANDLE_VALUE &&
                         CreateForWriting(name.c_str()) == INVALID_HANDLE_VALUE;
    return refused ? static_cast<int>(GetLastError()) : 0;
  });
  EXPECT_EQ(other.Finish(), static_cast<int>(platform::ERROR_SHARING_VIOLATION));
  EXPECT_NE(CloseFileHandle(held), 0);
  EXPECT_EQ(folder_.Contents("mine.txt"), "mine");
}

TEST(PosixDevices, AFullDiskTakesNothingAndSaysSo) {
  const FileHandle full = CreateForWriting("/dev/full");
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  const char block[16] = {};
  EXPECT_LT(WriteBlock(full, block, sizeof block), sizeof block);
  EXPECT_EQ(GetLastError(), platform::ERROR_DISK_FULL);
  EXPECT_NE(CloseFileHandle(full), 0);
}

// Sharing is a matter of files: devices are not locked, so that two handles, or two
// programs, can use /dev/null at once.
TEST(PosixDevices, AreNotLocked) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    const FileHandle first = CreateForWriting(device);
    const FileHandle second = CreateForWriting(device);
    EXPECT_NE(first, INVALID_HANDLE_VALUE) << device;
    EXPECT_NE(second, INVALID_HANDLE_VALUE) << device;
    CloseFileHandle(first);
    CloseFileHandle(second);
  }
}

class UmaskTest : public PosixFilesTest, public testing::WithParamInterface<mode_t> {};

TEST_P(UmaskTest, ANewFileGetsTheUsualPermissionsLessTheUmask) {
  const mode_t earlier = ::umask(GetParam());
  const std::string name = folder_.PathOf("new.txt");
  const FileHandle handle = CreateForWriting(name.c_str());
  ::umask(earlier);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  CloseFileHandle(handle);
  struct stat status {};
  ASSERT_EQ(::stat(name.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~GetParam());
}

INSTANTIATE_TEST_SUITE_P(Umasks, UmaskTest, testing::Values(022, 077, 0));

TEST_F(PosixFilesTest, AColonIsRefusedAsWindowsRefusesIt) {
  const std::string name = folder_.PathOf("C:name");
  EXPECT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_NAME);
  EXPECT_TRUE(folder_.Names().empty());
}

// The descriptor of a file handle is closed in programs that this one starts, so that
// none of them keeps the file locked.
TEST_F(PosixFilesTest, TheDescriptorOfAFileIsNotPassedOn) {
  const std::string name = folder_.Write("own.txt", "x");
  const FileHandle handle = OpenForReading(name.c_str());
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const platform::posix::HandleRecord* record = platform::posix::RecordOf(handle);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(::fcntl(record->descriptor, F_GETFD) & FD_CLOEXEC, 0);
  CloseFileHandle(handle);
}

TEST_F(PosixFilesTest, TheHandleTableRefusesWhenFullAndTakesFilesAgainOnceClosed) {
  const std::string name = folder_.Write("many.txt", "x");
  std::vector<FileHandle> open;
  for (int count = 0; count < 200; ++count) {
    const std::string each = folder_.Write("many-" + std::to_string(count), "x");
    const FileHandle handle = OpenForReading(each.c_str());
    if (handle == INVALID_HANDLE_VALUE) {
      break;
    }
    open.push_back(handle);
  }
  EXPECT_EQ(GetLastError(), platform::ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_LT(open.size(), 200u);
  EXPECT_GT(open.size(), 0u);
  for (const FileHandle handle : open) {
    EXPECT_NE(CloseFileHandle(handle), 0);
  }
  const FileHandle again = OpenForReading(name.c_str());
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseFileHandle(again);
}

// A refused open keeps no descriptor: a thousand refusals leave as many open as before.
TEST_F(PosixFilesTest, RefusedOpensKeepNoDescriptor) {
  auto openDescriptors = [] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
      ++count;
    }
    return count;
  };
  const std::string name = folder_.Write("held.txt", "x");
  const FileHandle held = OpenForReading(name.c_str());
  const std::size_t before = openDescriptors();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    ASSERT_EQ(CreateForWriting(name.c_str()), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(openDescriptors(), before);
  CloseFileHandle(held);
}

TEST(PosixHandles, AValueNeverHandedOutNamesNothing) {
  const platform::Handle lastOfTable = platform::Handle(4 * platform::posix::RecordCount);
  char byte = 0;
  platform::Dword count = 9;
  EXPECT_EQ(platform::ReadFile(lastOfTable, &byte, 1, &count, nullptr), 0);
  EXPECT_EQ(GetLastError(), platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(count, 0u);
}

// Every code that an errno maps to can be put in words, in one line that ends with
// CR LF and holds no insertion sequence.
TEST(PosixErrorTexts, ExistForEveryCodeTheLayerReports) {
  const platform::Dword flags =
      platform::FORMAT_MESSAGE_ALLOCATE_BUFFER | platform::FORMAT_MESSAGE_FROM_SYSTEM;
  std::vector<platform::Dword> codes = {platform::ERROR_SUCCESS,
                                        platform::ERROR_INVALID_NAME,
                                        platform::ERROR_ALREADY_EXISTS,
                                        platform::ERROR_TOO_MANY_OPEN_FILES,
                                        platform::ERROR_INVALID_WINDOW_HANDLE,
                                        platform::ERROR_NOT_SUPPORTED,
                                        platform::ERROR_HANDLE_EOF,
                                        platform::ERROR_PIPE_NOT_CONNECTED};
  for (int errnoValue = 1; errnoValue < 256; ++errnoValue) {
    codes.push_back(platform::posix::ErrorCodeOf(errnoValue));
  }
  for (const platform::Dword code : codes) {
    char* text = nullptr;
    ASSERT_NE(platform::FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<char*>(&text), 0,
                                       nullptr),
              0u)
        << "no text for " << code;
    const std::string delivered(text);
    platform::LocalFree(text);
    EXPECT_GT(delivered.size(), 2u) << code;
    EXPECT_EQ(delivered.find_first_of("\r\n"), delivered.size() - 2) << code;
    EXPECT_EQ(delivered.substr(delivered.size() - 2), "\r\n") << code;
    EXPECT_EQ(delivered.find('%'), std::string::npos) << code;
  }
}

TEST(PosixErrorTexts, FitTheCallersBufferOrSayItIsTooSmall) {
  const platform::Dword flags = platform::FORMAT_MESSAGE_FROM_SYSTEM;
  char* allocated = nullptr;
  const platform::Dword length = platform::FormatMessageA(
      flags | platform::FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, platform::ERROR_DISK_FULL, 0,
      reinterpret_cast<char*>(&allocated), 0, nullptr);
  ASSERT_NE(allocated, nullptr);
  const std::string text(allocated);
  platform::LocalFree(allocated);

  std::string buffer(length + 1, '#');
  EXPECT_EQ(platform::FormatMessageA(flags, nullptr, platform::ERROR_DISK_FULL, 0, buffer.data(),
                                     length + 1, nullptr),
            length);
  EXPECT_EQ(std::string(buffer.c_str()), text);

  std::string small(length + 8, '#');
  EXPECT_EQ(platform::FormatMessageA(flags, nullptr, platform::ERROR_DISK_FULL, 0, small.data(),
                                     length, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small, std::string(length + 8, '#'));
}

}  // namespace
