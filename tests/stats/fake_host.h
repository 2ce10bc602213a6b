// A fake /proc and a drive map onto temporary directories, for the statistics tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/dos_seams.h"

namespace zyl::testing {

class FakeHost {
 public:
  FakeHost() {
    root_ = std::filesystem::temp_directory_path() /
            ("zyl-stats-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_ / "proc" / "sys" / "vm");
    std::filesystem::create_directories(root_ / "c");
    WriteFile(root_ / "proc" / "sys" / "vm" / "overcommit_memory", "0\n");
    SetProcRoot((root_ / "proc").string());
    SetDriveMap("C=" + (root_ / "c").string());
    ResetCurrentDirectories();
  }
  ~FakeHost() {
    SetProcRoot("");
    SetDriveMap("");
    ResetCurrentDirectories();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // /proc/meminfo with the figures in kB.
  void SetMemInfo(unsigned long long totalKb, unsigned long long availableKb,
                  unsigned long long swapTotalKb = 0, unsigned long long swapFreeKb = 0) {
    WriteFile(root_ / "proc" / "meminfo",
              "MemTotal:       " + std::to_string(totalKb) + " kB\n" +
                  "MemFree:        " + std::to_string(availableKb / 2) + " kB\n" +
                  "MemAvailable:   " + std::to_string(availableKb) + " kB\n" +
                  "Buffers:        0 kB\n" + "SwapTotal:      " + std::to_string(swapTotalKb) +
                  " kB\n" + "SwapFree:       " + std::to_string(swapFreeKb) + " kB\n" +
                  "CommitLimit:    " + std::to_string(totalKb * 4) + " kB\n" +
                  "Committed_AS:   0 kB\n");
  }
  void RemoveMemInfo() { std::filesystem::remove(root_ / "proc" / "meminfo"); }
  void SetRawMemInfo(const std::string& text) { WriteFile(root_ / "proc" / "meminfo", text); }

  // A file of `size` bytes at a path under drive C (components separated by '/').
  void MakeFile(const std::string& path, std::uintmax_t size) {
    const auto file = root_ / "c" / path;
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, "");
    std::filesystem::resize_file(file, size);
  }
  void MakeDirectory(const std::string& path) {
    std::filesystem::create_directories(root_ / "c" / path);
  }

  // Maps further drives onto directories of their own; returns drive C's host directory.
  void MapDrives(const std::string& letters) {
    std::string map = "C=" + (root_ / "c").string();
    for (const char letter : letters) {
      const auto dir = root_ / std::string(1, static_cast<char>(letter + 32));
      std::filesystem::create_directories(dir);
      map += std::string(";") + letter + "=" + dir.string();
    }
    SetDriveMap(map);
  }

  // Removes the host directory of drive D to L, as an unplugged disk's mount point goes away.
  void RemoveDrive(char letter) {
    std::filesystem::remove_all(root_ / std::string(1, static_cast<char>(letter + 32)));
  }

  std::string DriveC() const { return (root_ / "c").string(); }

  static struct statvfs FileSystemOf(const std::string& path) {
    struct statvfs info {};
    EXPECT_EQ(::statvfs(path.c_str(), &info), 0);
    return info;
  }

 private:
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
  }

  inline static int counter_ = 0;
  std::filesystem::path root_;
};

}  // namespace zyl::testing
