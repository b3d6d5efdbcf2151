/*
 * Checks the text lines that describe a process's address space. The first test feeds
 * DescribeAddressSpace a made-up list of ranges and compares whole lines, so column widths count
 * too; the others let mmWalkAddressSpace read a real process, or fail to open one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorez/Memory/AddressSpaceWalk.h"
#include "platform/System/Files.h"
#include "platform/System/Utf.h"

namespace {

// Takes the permissions in the form of Linux's /proc maps, such as "r-xp". Four characters are
// required; anything but 's' in the last place means private.
platform::MappedRange Range(uint64_t start, uint64_t end, const char* perms, uint64_t inode, const char* path) {
  platform::MappedRange r;
  r.start = start;
  r.end = end;
  r.readable = perms[0] == 'r';
  r.writable = perms[1] == 'w';
  r.executable = perms[2] == 'x';
  r.shared = perms[3] == 's';
  r.inode = inode;
  r.path = path;
  return r;
}

TEST(AddressSpaceWalk, DescribesFreeGapsImagesMappedFilesAndPrivateMemory) {
  // The three neighbouring ranges of inode 7 become one Image line: 0x400000 to 0x406000 is 24576
  // bytes in 3 ranges, shown with the access of the first. The heap touches them but gets its own
  // line. The hole from 0x408000 to 0x500000 gives 1015808 free bytes, a private range without
  // access counts as Reserve, and a shared file as Mapped.
  const std::vector<platform::MappedRange> ranges = {
      Range(0x400000, 0x401000, "r--p", 7, "/opt/game/fieldrun"),
      Range(0x401000, 0x405000, "r-xp", 7, "/opt/game/fieldrun"),
      Range(0x405000, 0x406000, "rw-p", 7, "/opt/game/fieldrun"),
      Range(0x406000, 0x408000, "rw-p", 0, "[heap]"),
      Range(0x500000, 0x600000, "---p", 0, ""),
      Range(0x600000, 0x601000, "r--s", 9, "/tmp/data.bin"),
  };
  const auto lines = kv::DescribeAddressSpace(ranges);
  const std::vector<std::string> expected = {
      "0000000000000000     Free              4194304  ",
      "0000000000400000     Image               24576      3  -R-- ---    (fieldrun) /opt/game/fieldrun",
      "0000000000406000     Private              8192      1  -RW- ---    ",
      "0000000000408000     Free              1015808  ",
      "0000000000500000     Reserve           1048576      1  ---- ---    ",
      "0000000000600000     Mapped               4096      1  -R-- ---    /tmp/data.bin",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(platform::ToUtf8(lines[i]), expected[i]);
}

TEST(AddressSpaceWalk, ListsTheRunningExecutableByNameAndPath) {
  std::vector<std::string> lines;
  ASSERT_TRUE(kv::mmWalkAddressSpace(platform::CurrentProcessId(),
                                     [&](std::u16string_view line) { lines.push_back(platform::ToUtf8(line)); }));
  const std::string image = "(" + platform::ExecutableBaseName() + ") " + platform::ExecutablePath();
  bool found = false;
  // Both parts must stand on the same line, so a path listed under another kind of memory doesn't
  // count.
  for (const auto& line : lines) found = found || (line.find("Image") != std::string::npos && line.find(image) != std::string::npos);
  EXPECT_TRUE(found) << image;
}

TEST(AddressSpaceWalk, FailsForAProcessThatCannotBeOpened) {
  // No process has a negative id, and 0x7FFFFFF0 lies above the largest id Linux gives out.
  EXPECT_FALSE(kv::mmWalkAddressSpace(-5, [](std::u16string_view) {}));
  EXPECT_FALSE(kv::mmWalkAddressSpace(0x7FFFFFF0, [](std::u16string_view) {}));
}

}  // namespace
