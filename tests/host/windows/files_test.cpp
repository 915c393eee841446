#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "capture/text_file.h"
#include "host/os/descriptor.h"
#include "host/os/files.h"
#include "host/os/output_file.h"
#include "host/os/pipe.h"

namespace veldrim::os {
namespace {

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
  wide.pop_back();
  return wide;
}

class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporary[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temporary), 0U);
    folder_ = std::wstring(temporary) + L"veldrim-os-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = folder_ + L"\\" + found.cFileName;
        SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(name.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }

  // The UTF-8 path of `name` in the test's folder.
  std::string Path(const std::string& name) const {
    char narrow[4 * MAX_PATH];
    WideCharToMultiByte(CP_UTF8, 0, folder_.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return std::string(narrow) + "\\" + name;
  }
  // What the file at the UTF-8 `path` holds, read through the wide name; "(none)" if it is not
  // there.
  static std::string Contents(const std::string& path) {
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
    if (file == nullptr) return "(none)";
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }
  void Put(const std::string& path, const std::string& text) const {
    std::FILE* file = _wfopen(Wide(path).c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  // The names in the folder, to see that no temporary is left.
  int CountFiles() const {
    int count = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
      const std::wstring name = found.cFileName;
      count += name != L"." && name != L".." ? 1 : 0;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
  }

  std::wstring folder_;
};

// A file is replaced whole on commit, and given up leaves the old one; the name may be any UTF-8,
// and no temporary stays behind either way.
TEST_F(WindowsFilesTest, ReplacesWholeOrLeavesTheOldFile) {
  for (const std::string name : {"plain.txt",
                                 "\xc3\xbcn\xc3\xaf c\xc3\xb8"
                                 "d\xc3\xa9.txt"}) {
    const std::string path = Path(name);
    Put(path, "old");
    OutputFile given(path);
    std::string error;
    ASSERT_TRUE(given.Prepare(error)) << error;
    EXPECT_FALSE(given.IsInPlace());
    given.Abandon();
    EXPECT_EQ(Contents(path), "old");

    OutputFile file(path);
    ASSERT_TRUE(file.Prepare(error)) << error;
    EXPECT_TRUE(capture::WriteTextFile(file, "new and longer", error)) << error;
    EXPECT_EQ(Contents(path), "new and longer");
    EXPECT_EQ(CountFiles(), 1);
    DeleteFileW(Wide(path).c_str());
  }
}

// A file that cannot be replaced is refused before anything is written, or keeps its contents when
// the replacement fails at the end (another program holds it open without sharing it).
TEST_F(WindowsFilesTest, RefusalsKeepTheOldFile) {
  const std::string readOnly = Path("read-only.txt");
  Put(readOnly, "kept");
  SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
  const struct {
    std::string path;
    std::string reason;
  } refused[] = {{readOnly, "Permission denied"},
                 {Path("none\\file.txt"), "No such file or directory"},
                 {Path(""), "Is a directory"}};
  for (const auto& c : refused) {
    OutputFile file(c.path);
    std::string error;
    EXPECT_FALSE(file.Prepare(error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(Contents(readOnly), "kept");
  SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);

  const std::string held = Path("held.txt");
  Put(held, "held");
  OutputFile file(held);
  std::string error;
  ASSERT_TRUE(file.Prepare(error)) << error;
  const HANDLE holder = CreateFileW(Wide(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(capture::WriteTextFile(file, "lost", error));
  EXPECT_FALSE(error.empty());
  CloseHandle(holder);
  EXPECT_EQ(Contents(held), "held");
  EXPECT_EQ(CountFiles(), 2);  // the two files, and no temporary
}

// The program's own streams by their POSIX names are written in place; the null device too.
TEST_F(WindowsFilesTest, StreamsAndDevicesAreWrittenInPlace) {
  for (const std::string path : {"/dev/stderr", "NUL"}) {
    OutputFile file(path);
    std::string error;
    ASSERT_TRUE(file.Prepare(error)) << path << ": " << error;
    EXPECT_TRUE(file.IsInPlace()) << path;
    EXPECT_TRUE(capture::WriteTextFile(file, "", error)) << error;
  }
  EXPECT_EQ(KindAt("NUL"), FileKind::NullDevice);
  EXPECT_EQ(KindAt(Path("").c_str()), FileKind::Folder);
  EXPECT_EQ(KindAt(Path("none").c_str()), FileKind::Missing);
}

// Appending keeps what the file held, and emptying empties it in place.
TEST_F(WindowsFilesTest, AppendsAndEmpties) {
  const std::string path = Path("log.txt");
  Put(path, "one ");
  std::string error;
  int fd = OpenAppended(path, error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(WriteSome(fd, "two", 3), 3);
  EXPECT_EQ(Close(fd), 0);
  EXPECT_EQ(Contents(path), "one two");
  fd = OpenEmptied(path, error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(SizeOf(fd), 0);
  EXPECT_EQ(Close(fd), 0);
  EXPECT_TRUE(IsSameFile(path, Path("LOG.TXT")));
  EXPECT_TRUE(IsSameFile(Path("new.txt"), Path("NEW.txt")));
  EXPECT_FALSE(IsSameFile(path, Path("new.txt")));
}

// The wake pipe: nothing to read until a byte is written, and neither end waits.
TEST_F(WindowsFilesTest, TheWakePipeWakesAWait) {
  int readEnd = -1, writeEnd = -1;
  ASSERT_TRUE(MakePipe(readEnd, writeEnd));
  const std::array<int, 1> fds{readEnd};
  std::array<bool, 1> ready{};
  EXPECT_EQ(WaitForInput(fds, ready, std::chrono::milliseconds(20)), 0);
  char byte = 0;
  EXPECT_EQ(ReadSome(readEnd, &byte, 1), -1);
  EXPECT_EQ(errno, EAGAIN);
  ASSERT_EQ(WriteSome(writeEnd, "x", 1), 1);
  EXPECT_EQ(WaitForInput(fds, ready, std::chrono::nanoseconds(-1)), 1);
  EXPECT_TRUE(ready[0]);
  EXPECT_EQ(ReadSome(readEnd, &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  CloseFd(readEnd);
  CloseFd(writeEnd);
}

}  // namespace
}  // namespace veldrim::os
