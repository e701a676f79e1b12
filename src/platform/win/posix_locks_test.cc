// The locks on Windows: a run's lock on what it writes is LockFileEx over
// the whole file, which keeps out another program's lock of any part of it
// (DOSBox's record locks), while the file stays open to
// others as DOSBox opens files; the run lock is one per BBS folder
// however the folder is written.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/file_lock.h"
#include "platform/host_files/run_lock.h"
#include "platform/host_files/unique_fd.h"
#include "windows/units/test_folder.h"

namespace vorn {
namespace {

using testing::TestFolder;

// Another program's handle of the file, shared as DOSBox shares its files.
class OtherHandle {
 public:
  explicit OtherHandle(const std::wstring& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherHandle() {
    if (opened()) CloseHandle(handle_);
  }
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;

  bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The whole file locked, without waiting.
  bool LockWhole() {
    OVERLAPPED from_start = {};
    return LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &from_start) != 0;
  }
  // One record locked as DOSBox locks one for a DOS program.
  bool LockRecord(DWORD offset, DWORD length) {
    if (!LockFile(handle_, offset, 0, length, 0)) return false;
    UnlockFile(handle_, offset, 0, length, 0);
    return true;
  }

 private:
  HANDLE handle_;
};

UniqueFd OpenToWrite(const TestFolder& folder, const char* name) {
  return OpenRetrying(AT_FDCWD, folder.Host(name).c_str(), O_RDWR | O_CLOEXEC);
}

TEST(PosixLocksTest, AWholeFileLockKeepsEveryOtherHolderOut) {
  TestFolder folder;
  folder.Write("FILECFG.PRO", std::string(266 * 4, 'x'));
  UniqueFd fd = OpenToWrite(folder, "FILECFG.PRO");
  ASSERT_TRUE(fd);
  ASSERT_EQ(LockWholeFile(fd.get(), false), 0);

  // Open to others as DOSBox opens it, but no part of it theirs to lock.
  OtherHandle dosbox(folder.Windows("FILECFG.PRO"));
  ASSERT_TRUE(dosbox.opened()) << GetLastError();
  EXPECT_FALSE(dosbox.LockWhole());
  EXPECT_FALSE(dosbox.LockRecord(266, 266));
  EXPECT_FALSE(dosbox.LockRecord(266 * 100, 266)) << "past the end";
  // Nor a second descriptor's of this process.
  UniqueFd second = OpenToWrite(folder, "FILECFG.PRO");
  ASSERT_TRUE(second);
  EXPECT_EQ(LockWholeFile(second.get(), false), EWOULDBLOCK);
  EXPECT_FALSE(LockExclusive(second));
  EXPECT_EQ(errno, EWOULDBLOCK);

  // The lock goes with the descriptor.
  fd.reset();
  EXPECT_TRUE(dosbox.LockRecord(266, 266));
  EXPECT_EQ(LockWholeFile(second.get(), false), 0);
  EXPECT_FALSE(dosbox.LockRecord(266, 266));
}

TEST(PosixLocksTest, AWaitingLockIsTakenWhenTheHolderLetsGo) {
  TestFolder folder;
  folder.Write("FILECFG.PRO", "x");
  UniqueFd holder = OpenToWrite(folder, "FILECFG.PRO");
  UniqueFd waiter = OpenToWrite(folder, "FILECFG.PRO");
  ASSERT_EQ(LockWholeFile(holder.get(), false), 0);
  std::thread let_go([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder.reset();
  });
  EXPECT_EQ(LockWholeFile(waiter.get(), true), 0);
  let_go.join();
}

// A file another program holds open, as DOSBox does, is opened and locked
// by a run; one it holds with no sharing at all is locked to it.
TEST(PosixLocksTest, FilesAreOpenedWithTheSharingDosboxUses) {
  TestFolder folder;
  folder.Write("FILECFG.PRO", "x");
  {
    OtherHandle dosbox(folder.Windows("FILECFG.PRO"));
    ASSERT_TRUE(dosbox.opened());
    UniqueFd fd = OpenToWrite(folder, "FILECFG.PRO");
    ASSERT_TRUE(fd);
    EXPECT_EQ(LockWholeFile(fd.get(), false), 0);
    // A file open to the run may be read, and even removed, by others.
    HANDLE reader = CreateFileW(folder.Windows("FILECFG.PRO").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
  }
  // Held as a lock is: the run is told the file is locked, and may wait.
  HANDLE alone = CreateFileW(folder.Windows("FILECFG.PRO").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(alone, INVALID_HANDLE_VALUE);
  errno = 0;
  EXPECT_FALSE(OpenToWrite(folder, "FILECFG.PRO"));
  EXPECT_EQ(errno, EWOULDBLOCK);
  HostFileSystem host({{'C', folder.Host()}}, folder.Host(), nullptr);
  std::unique_ptr<File> file;
  EXPECT_EQ(host.Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file), kDosFileLocked);
  CloseHandle(alone);
  EXPECT_EQ(host.Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
}

TEST(PosixLocksTest, OneRunPerBbsFolderHoweverItIsWritten) {
  TestFolder folder;
  folder.MakeFolder("bbs/node");
  RunLock first;
  ASSERT_EQ(first.Acquire(folder.Host("bbs"), false), kDosOk);
  const std::string host = folder.Host("bbs");
  std::string lower = host;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (const std::string& spelt : {host, host + "/", lower, folder.Host("bbs/node/..")}) {
    RunLock second;
    EXPECT_EQ(second.Acquire(spelt, false), kDosFileLocked) << spelt;
    EXPECT_FALSE(second.held());
  }
  // Another folder is another BBS.
  RunLock node;
  EXPECT_EQ(node.Acquire(folder.Host("bbs/node"), false), kDosOk);

  // The lock goes with its release (and its descriptor)...
  first.Release();
  RunLock again;
  ASSERT_EQ(again.Acquire(host, false), kDosOk);
  // ...and a waiting run goes on once the one before it ends.
  std::thread end([&again] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    again.Release();
  });
  RunLock waiting;
  EXPECT_EQ(waiting.Acquire(host, true), kDosOk);
  end.join();

  RunLock missing;
  EXPECT_EQ(missing.Acquire(folder.Host("nowhere"), false), kDosPathNotFound);
  EXPECT_FALSE(missing.held());
}

// The other process of the test below: holds the run lock of the folder
// VORN_TEST_HOLD_RUN_LOCK names, says so through the event VORN_TEST_HELD
// names, and waits to be ended. Run on its own it does nothing.
TEST(RunLockHolder, HoldsTheRunLockUntilEnded) {
  const char* dir = getenv("VORN_TEST_HOLD_RUN_LOCK");
  if (dir == nullptr) GTEST_SKIP() << "the other process of OneRunPerBbsFolderAcrossProcesses";
  RunLock lock;
  ASSERT_EQ(lock.Acquire(dir, false), kDosOk);
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, getenv("VORN_TEST_HELD"));
  ASSERT_NE(held, nullptr);
  SetEvent(held);
  Sleep(INFINITE);
}

// Another process's run holds the lock until it ends, however it ends.
TEST(PosixLocksTest, OneRunPerBbsFolderAcrossProcesses) {
  TestFolder folder;
  folder.MakeFolder("bbs");
  const std::string event_name = "vorn-test-held-" + std::to_string(GetCurrentProcessId());
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
  ASSERT_NE(held, nullptr);
  _putenv_s("VORN_TEST_HOLD_RUN_LOCK", folder.Host("bbs").c_str());
  _putenv_s("VORN_TEST_HELD", event_name.c_str());
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=RunLockHolder.HoldsTheRunLockUntilEnded";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &child) != 0;
  _putenv_s("VORN_TEST_HOLD_RUN_LOCK", "");
  _putenv_s("VORN_TEST_HELD", "");
  ASSERT_TRUE(started) << GetLastError();
  const DWORD waited = WaitForSingleObject(held, 30000);
  RunLock second;
  const int16_t while_held = second.Acquire(folder.Host("bbs"), false);
  // Killed: the lock goes with the process.
  TerminateProcess(child.hProcess, 9);
  WaitForSingleObject(child.hProcess, 30000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  CloseHandle(held);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the other process took no lock";
  EXPECT_EQ(while_held, kDosFileLocked);
  EXPECT_EQ(second.Acquire(folder.Host("bbs"), false), kDosOk);
}

}  // namespace
}  // namespace vorn
