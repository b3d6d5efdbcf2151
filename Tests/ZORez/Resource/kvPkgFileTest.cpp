/*
 * Checks package files from writing to reading back: the exact byte layout, lookup by name,
 * scrambled data, adding files and folders, and the refusal of malformed input. Packages come
 * either from kvPkgFile itself, closed by leaving a scope before the file is read again, or from
 * PackageBuilder, which can write contents that kvPkgFile should turn down. A hook records the
 * entries and errors a package reports, so the tests can compare their order and wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ZORez/Resource/PackageBuilder.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvPkgException.h"
#include "zorez/Resource/kvPkgFile.h"
#include "platform/System/FileHandle.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using kv::kvPkgEntry;
using kv::kvPkgFile;

// Records what a package reports.
class RecordingHook : public kv::kvPkgHook {
 public:
  void OnEntryRead(kvPkgFile&, const kvPkgEntry& entry) override { read.push_back(entry.name); }
  void OnEntryListed(kvPkgFile&, const kvPkgEntry& entry) override { listed.push_back(entry.name); }
  void OnEntryAdded(kvPkgFile&, const kvPkgEntry& entry) override { added.push_back(entry.name); }
  void OnError(const kv::kvPkgException& error) override { errors.push_back(error.Message()); }

  // The vectors keep the order of the reports. Opening a package fills read in index order,
  // ListEntries fills listed and adding files fills added; nothing clears them, so errors add up
  // over several calls on one hook.
  std::vector<std::u16string> read, listed, added, errors;
};

class PkgFile : public test::TempHomeTest {
 protected:
  std::u16string Path(const std::string& name) const { return kv::WideFromUtf8(InHome(name)); }
  std::u16string WriteFile(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(platform::WriteFileAtomically(InHome(name), bytes));
    return Path(name);
  }
  // Reads the entry from position 0 into a buffer of its recorded size and cuts the result to the
  // count reported, so a short read shows up as a shorter string.
  std::string ReadAll(const kvPkgEntry& entry, kvPkgFile& pkg) const {
    std::string out(entry.dataSize, '\0');
    uint32_t done = 0;
    EXPECT_TRUE(pkg.ReadEntry(entry, out.data(), entry.dataSize, 0, &done));
    out.resize(done);
    return out;
  }
  // The first error a package of these bytes gives when opened for reading.
  std::u16string OpenError(const std::string& bytes) {
    const std::u16string path = WriteFile("crafted.pkg", bytes);
    RecordingHook hook;
    kvPkgFile pkg(&hook);
    EXPECT_FALSE(pkg.Open(path, 0x41));
    EXPECT_FALSE(pkg.IsOpen());
    // Opening may report more than one error, and the first names the cause. An empty result means
    // that none was reported, which matches no expected message.
    return hook.errors.empty() ? u"" : hook.errors.front();
  }
};

TEST_F(PkgFile, WrittenPackageReadsBackWithFoldersAndExactLayout) {
  const std::u16string a = WriteFile("a.txt", "alpha");
  // The length is given because the data starts with a zero byte, at which a plain literal would
  // end.
  const std::u16string b = WriteFile("b.bin", std::string("\0\1\2", 3));
  {
    kvPkgFile pkg;
    ASSERT_TRUE(pkg.Open(Path("out.pkg"), 0x13));
    EXPECT_EQ(pkg.VersionText(), u"PKG_FILE_VERSION:0005");
    ASSERT_TRUE(pkg.AddFileWithFolders(a, u"Gui\\Fonts\\A.txt"));
    ASSERT_TRUE(pkg.AddFileWithFolders(b, u"top.bin"));
  }
  const std::string bytes = platform::ReadWholeFile(InHome("out.pkg")).value();
  // Header, 8 data bytes, index of gui/., gui/fonts/., gui/fonts/a.txt, ., top.bin, footer.
  const uint32_t indexSize = (16 + 10) + (16 + 22) + (16 + 30) + (16 + 2) + (16 + 14);
  // An index entry is 16 bytes plus its name at two bytes a character with no terminator, so
  // "gui/." takes 16 + 10. The index comes to 26 + 38 + 46 + 18 + 30 = 158 bytes and the file to
  // 42 + 8 + 158 + 12 = 220.
  ASSERT_EQ(bytes.size(), 42u + 8u + indexSize + 12u);
  std::string header;
  // The version text has 21 characters of two bytes each, which makes the 42-byte header.
  test::AppendUtf16Le(header, u"PKG_FILE_VERSION:0005");
  EXPECT_EQ(bytes.substr(0, 42), header);
  EXPECT_EQ(bytes.substr(42, 8), std::string("alpha\0\1\2", 8));
  std::string footer;
  // The footer holds three little-endian words: the index size, the index offset (42 + 8 = 50) and
  // the flags the package was opened with.
  test::AppendLe32(footer, indexSize);
  test::AppendLe32(footer, 50);
  test::AppendLe32(footer, 0x13);
  EXPECT_EQ(bytes.substr(bytes.size() - 12), footer);

  RecordingHook hook;
  kvPkgFile pkg(&hook);
  ASSERT_TRUE(pkg.Open(Path("out.pkg"), 0x41));
  // A folder's entry is added when the first file needs it, parents before children. The top
  // folder's "." therefore comes after a.txt, since it is top.bin that first asks for it.
  EXPECT_EQ(hook.read, (std::vector<std::u16string>{u"gui/.", u"gui/fonts/.", u"gui/fonts/a.txt",
                                                    u".", u"top.bin"}));
  // The lookup normalises its argument, so mixed case and a backslash still find the stored
  // "gui/fonts/a.txt".
  const kvPkgEntry* entry = pkg.FindEntry(u"GUI\\fonts/a.TXT");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ReadAll(*entry, pkg), "alpha");
  EXPECT_TRUE(pkg.FindEntry(u"gui/.")->IsFolder());
  char c = 0;
  // Reading a folder entry returns false and reports through the hook; no exception reaches the
  // caller.
  EXPECT_FALSE(pkg.ReadEntry(*pkg.FindEntry(u"gui/."), &c, 1, 0, nullptr));
  EXPECT_EQ(hook.errors.back(), u"Can't read a folder!!");
  EXPECT_EQ(pkg.FindEntry(u"missing"), nullptr);
  // Listing passes over the folder entries, although the index holds three of them and FindEntry
  // finds them.
  ASSERT_TRUE(pkg.ListEntries());
  EXPECT_EQ(hook.listed, (std::vector<std::u16string>{u"gui/fonts/a.txt", u"top.bin"}));
}

TEST_F(PkgFile, ReadsAtTheEndGiveNothingAndLongReadsOnlyTheRest) {
  const std::u16string src = WriteFile("s.txt", "0123456789");
  {
    kvPkgFile pkg;
    ASSERT_TRUE(pkg.Open(Path("p.pkg"), 0x13));
    ASSERT_TRUE(pkg.AddFileWithFolders(src, u"s.txt"));
  }
  kvPkgFile pkg;
  ASSERT_TRUE(pkg.Open(Path("p.pkg"), 0x41));
  const kvPkgEntry& entry = *pkg.FindEntry(u"s.txt");
  char buf[32] = {};
  uint32_t done = 99;
  // Position 10 is exactly the end of the ten bytes: that read succeeds and must overwrite the 99
  // with 0. From position 7, a request for 32 bytes is cut to the 3 that are left.
  EXPECT_TRUE(pkg.ReadEntry(entry, buf, 4, 10, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(pkg.ReadEntry(entry, buf, 32, 7, &done));
  EXPECT_EQ(std::string(buf, done), "789");
  ASSERT_NE(pkg.FindEntry(u"."), nullptr);  // the top folder's entry came with the file
  EXPECT_TRUE(pkg.FindEntry(u".")->IsFolder());
}

TEST_F(PkgFile, ScrambledDataReadsTheSameInOneReadOrManyAndIsNotStoredPlainly) {
  std::string content;
  // The 300 bytes are longer than the 50-byte key, so the key has to repeat within the entry.
  for (int i = 0; i < 300; ++i) content.push_back(static_cast<char>('a' + i % 26));
  const std::u16string src = WriteFile("plain.txt", content);
  {
    kvPkgFile pkg;
    ASSERT_TRUE(pkg.Open(Path("s.pkg"), 0x113));
    ASSERT_TRUE(pkg.AddFileWithFolders(src, u"plain.txt"));
  }
  EXPECT_EQ(platform::ReadWholeFile(InHome("s.pkg"))->find(content.substr(0, 40)), std::string::npos);
  kvPkgFile pkg;
  // These are the flags that plain packages are opened with too, so the reader must learn from the
  // package itself that the data is scrambled.
  ASSERT_TRUE(pkg.Open(Path("s.pkg"), 0x41));
  const kvPkgEntry& entry = *pkg.FindEntry(u"plain.txt");
  EXPECT_EQ(ReadAll(entry, pkg), content);
  std::string pieces;
  // Since 7 does not divide 50, the pieces start at changing places in the key, and each read must
  // work out its own from pos. The last piece begins at 294 and gives 6 bytes.
  for (uint32_t pos = 0; pos < entry.dataSize; pos += 7) {
    char buf[7];
    uint32_t done = 0;
    ASSERT_TRUE(pkg.ReadEntry(entry, buf, 7, pos, &done));
    pieces.append(buf, done);
  }
  EXPECT_EQ(pieces, content);
  ASSERT_TRUE(pkg.Extract(u"plain.txt", Path("extracted.txt")));
  EXPECT_EQ(platform::ReadWholeFile(InHome("extracted.txt")).value_or(""), content);
}

TEST_F(PkgFile, CraftedPackagesAreRefusedWithTheirMessages) {
  test::PackageBuilder good;
  good.AddEntry(test::PackageBuilder::Folder(u"."));
  good.AddData(u"x.txt", "hello");
  const std::string valid = good.Build();
  {
    kvPkgFile pkg;
    // The unchanged package must open, or the refusals below would prove nothing about the parts
    // that were altered.
    ASSERT_TRUE(pkg.Open(WriteFile("valid.pkg", valid), 0x41));
  }

  test::PackageBuilder pastIndex;  // the last entry's name runs past the index end
  pastIndex.AddEntry(test::PackageBuilder::Folder(u"."));
  pastIndex.AddEntry({u"x.txt", 42, 0, 200});
  test::PackageBuilder shortEntry;
  // An entry size of 8 is below the 16 bytes that come before the name.
  shortEntry.AddEntry({u"", 42, 0, 8});

  struct Case {
    const char* what;
    std::string bytes;
    std::u16string error;
  };
  // Header and footer need 42 + 12 = 54 bytes, so 53 fail as a format while 54 get as far as the
  // empty index. The values 0xFFFFFFF0 and 0x20 add up to 0x10 in 32 bits, so a check on a wrapped
  // sum would let them through.
  const std::vector<Case> cases = {
      {"53 bytes", valid.substr(0, 42) + std::string(11, '\0'), u"Invalid package format!"},
      {"54 bytes, empty index", test::PackageBuilder().Build(), u"Index is empty!"},
      {"older version", good.Build(u"PKG_FILE_VERSION:0004"),
       u"Invalid package version: \"PKG_FILE_VERSION:0004\"!"},
      {"footer off by one", good.Build(u"PKG_FILE_VERSION:0005", -1, 43), u"Invalid index size!"},
      {"index size beyond the file", good.Build(u"PKG_FILE_VERSION:0005", 0xFFFFFFF0, 0x20),
       u"Invalid index size!"},
      {"index inside the header", good.Build(u"PKG_FILE_VERSION:0005", 73, 0), u"Invalid index size!"},
      {"entry past the index", pastIndex.Build(), u"Invalid index size!"},
      {"entry shorter than its info", shortEntry.Build(), u"Invalid index size!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::Utf8FromWide(OpenError(c.bytes)), kv::Utf8FromWide(c.error)) << c.what;
  }
}

// The index places one entry's data outside the data area: the package opens, that entry's
// reads and extraction fail with the extraction error, and the other entries read.
TEST_F(PkgFile, AnEntryWithDataOutsideTheFileFailsOnlyItsOwnReads) {
  struct Case {
    const char* what;
    test::CraftedEntry damaged;
  };
  // The data of x.txt and z.txt fills offsets 42 to 52, where the index starts. The first case
  // ends at 47 + 100 = 147; the second starts near 4 GiB and its end wraps to 0x100 in 32 bits;
  // the third starts before offset 42; the fourth ends far past the file without wrapping.
  const Case cases[] = {
      {"data reaching into the index", {u"y.txt", 47, 100, 0}},
      {"data wrapping around 4 GiB", {u"y.txt", 0xFFFFFF00u, 0x200, 0}},
      {"data inside the header", {u"y.txt", 10, 4, 0}},
      {"data beyond the end of the file", {u"y.txt", 42, 0x7FFFFFFF, 0}},
  };
  for (const Case& c : cases) {
    test::PackageBuilder builder;
    builder.AddData(u"x.txt", "hello");
    builder.AddEntry(c.damaged);
    builder.AddData(u"z.txt", "after");
    RecordingHook hook;
    kvPkgFile pkg(&hook);
    ASSERT_TRUE(pkg.Open(WriteFile("damaged.pkg", builder.Build()), 0x41)) << c.what;
    EXPECT_EQ(hook.read, (std::vector<std::u16string>{u"x.txt", u"y.txt", u"z.txt"})) << c.what;
    char buffer[16];
    uint32_t done = 99;
    EXPECT_FALSE(pkg.ReadEntry(*pkg.FindEntry(u"y.txt"), buffer, sizeof buffer, 0, &done)) << c.what;
    EXPECT_FALSE(pkg.Extract(u"y.txt", Path("y.out"))) << c.what;
    // The failed extraction must leave no output file behind, not even an empty one.
    EXPECT_FALSE(platform::ReadWholeFile(InHome("y.out")).has_value()) << c.what;
    // One error comes from the read and one from the extraction; opening the package and finding
    // the entry add none.
    ASSERT_EQ(hook.errors.size(), 2u) << c.what;
    EXPECT_EQ(hook.errors[0], u"Unexpected error while extracting!") << c.what;
    EXPECT_EQ(hook.errors[1], u"Unexpected error while extracting!") << c.what;
    EXPECT_EQ(ReadAll(*pkg.FindEntry(u"x.txt"), pkg), "hello") << c.what;
    EXPECT_EQ(ReadAll(*pkg.FindEntry(u"z.txt"), pkg), "after") << c.what;
    ASSERT_TRUE(pkg.Extract(u"z.txt", Path("z.out")));
    EXPECT_EQ(platform::ReadWholeFile(InHome("z.out")).value_or(""), "after");
  }
}

TEST_F(PkgFile, EmptyFilesBecomePackagesOnlyWithWriteAccess) {
  WriteFile("empty.pkg", "");
  RecordingHook hook;
  {
    kvPkgFile pkg(&hook);
    // An empty file has no header yet, so opening it means writing one, which fails without write
    // access.
    EXPECT_FALSE(pkg.Open(Path("empty.pkg"), 0x41));
    ASSERT_EQ(hook.errors.size(), 1u);
    EXPECT_EQ(hook.errors[0], u"Can't write format version to the package!");
    // A failed Open leaves the object closed and ready to be used again.
    ASSERT_TRUE(pkg.Open(Path("empty.pkg"), 0x3));
    EXPECT_FALSE(pkg.Open(Path("empty.pkg"), 0x3));
    EXPECT_EQ(hook.errors.back(), u"Shouldn't open an already open file!");
    EXPECT_TRUE(pkg.IsOpen());  // the open package is kept
  }
  // Closing the package without entries writes just the header and the footer, 42 + 12 bytes. Such
  // a file can be made but is refused when opened for reading, as its index is empty.
  EXPECT_EQ(platform::FileSize(InHome("empty.pkg")).value_or(0), 54u);
  EXPECT_EQ(OpenError(*platform::ReadWholeFile(InHome("empty.pkg"))), u"Index is empty!");
  kvPkgFile pkg(&hook);
  EXPECT_FALSE(pkg.Open(Path("missing.pkg"), 0x41));
  EXPECT_EQ(hook.errors.back(), u"Can't open the specified file: \"" + Path("missing.pkg") + u"\"");
}

TEST_F(PkgFile, NamesDifferingOnlyInCaseOrSlashesAreOneName) {
  const std::u16string src = WriteFile("f.txt", "x");
  RecordingHook hook;
  kvPkgFile pkg(&hook);
  ASSERT_TRUE(pkg.Open(Path("n.pkg"), 0x13));
  ASSERT_TRUE(pkg.AddFileWithFolders(src, u"a/b.txt"));
  EXPECT_FALSE(pkg.AddFileWithFolders(src, u"A\\B.TXT"));
  // The message gives the name in its normalised form and not as the caller wrote it.
  EXPECT_EQ(hook.errors.back(), u"The specified file \"a/b.txt\" already exists!");
  const std::u16string name = u"A\\B.txt";
  // AddFile throws for a name already present, whereas AddFileWithFolders returns false and
  // reports to the hook.
  EXPECT_THROW(pkg.AddFile(src, &name), kv::kvPkgException);
}

TEST_F(PkgFile, IndexWithANameTwiceFindsTheFirstAndReportsBoth) {
  test::PackageBuilder twice;
  twice.AddEntry(test::PackageBuilder::Folder(u"."));
  twice.AddData(u"x.txt", "first");
  twice.AddData(u"x.txt", "second");
  const std::u16string path = WriteFile("twice.pkg", twice.Build());
  RecordingHook hook;
  kvPkgFile pkg(&hook);
  ASSERT_TRUE(pkg.Open(path, 0x41));
  // The three reports are the folder and both entries called x.txt, so a repeated name is no
  // reason to refuse the package.
  EXPECT_EQ(hook.read.size(), 3u);
  EXPECT_EQ(ReadAll(*pkg.FindEntry(u"x.txt"), pkg), "first");
}

TEST_F(PkgFile, AddingToAnOpenedPackageKeepsOldEntriesAndRewritesTheIndex) {
  const std::u16string one = WriteFile("one.txt", "111");
  const std::u16string two = WriteFile("two.txt", "2222");
  {
    kvPkgFile pkg;
    ASSERT_TRUE(pkg.Open(Path("grow.pkg"), 0x13));
    ASSERT_TRUE(pkg.AddFileWithFolders(one, u"one.txt"));
  }
  {
    kvPkgFile pkg;
    // Opening for more writing must load the existing entries, because the index written on
    // closing has to list one.txt along with the new file.
    ASSERT_TRUE(pkg.Open(Path("grow.pkg"), 0x3));
    ASSERT_TRUE(pkg.AddFileWithFolders(two, u"sub/two.txt"));
  }
  kvPkgFile pkg;
  ASSERT_TRUE(pkg.Open(Path("grow.pkg"), 0x41));
  EXPECT_EQ(ReadAll(*pkg.FindEntry(u"one.txt"), pkg), "111");
  EXPECT_EQ(ReadAll(*pkg.FindEntry(u"sub/two.txt"), pkg), "2222");
}

TEST_F(PkgFile, AddFolderTakesSortedFilesThenSubFoldersAndSkipsHiddenOnes) {
  ASSERT_TRUE(platform::CreateDirectories(InHome("src/Sub")));
  // The files are made out of order and in mixed case, so the order found below comes from sorting
  // and not from the file system.
  WriteFile("src/b.txt", "b");
  WriteFile("src/A.txt", "a");
  WriteFile("src/skip.dat", "d");
  WriteFile("src/.hidden", "h");
  ASSERT_TRUE(platform::CreateDirectories(InHome("src/.git")));
  WriteFile("src/.git/x.txt", "x");
  WriteFile("src/Sub/c.txt", "c");
  RecordingHook hook;
  kvPkgFile pkg(&hook);
  pkg.SetSourceRoot(kv::WideFromUtf8(InHome("src")));
  ASSERT_TRUE(pkg.Open(Path("folder.pkg"), 0x13));
  // The upper-case mask still takes the .txt files, so letter case does not count here. Entry
  // names are relative to the source root and come out in lower case.
  ASSERT_TRUE(pkg.AddFolder(u"*.TXT", u""));
  EXPECT_EQ(hook.added, (std::vector<std::u16string>{u"a.txt", u"b.txt", u"sub/c.txt"}));
  std::vector<std::u16string> names;
  for (const kvPkgEntry& e : pkg.Entries()) names.push_back(e.name);
  // Each folder's entry stands before the files in it, and the hook's added list above leaves
  // folders out.
  EXPECT_EQ(names, (std::vector<std::u16string>{u".", u"a.txt", u"b.txt", u"sub/.", u"sub/c.txt"}));
  // Extract treats a folder entry as not found, although the index holds it.
  EXPECT_FALSE(pkg.Extract(u"sub/.", Path("x")));
  EXPECT_EQ(hook.errors.back(), u"Can't find the specified resource: \"sub/.\"");
}

// Every single-byte change of the index and the footer either opens a package whose entries all
// read inside the file, or is refused; none reads out of bounds (the sanitizers watch).
TEST_F(PkgFile, DamagedIndexesNeverReadOutsideThePackage) {
  test::PackageBuilder builder;
  builder.AddEntry(test::PackageBuilder::Folder(u"."));
  builder.AddData(u"a.txt", "alpha");
  builder.AddEntry(test::PackageBuilder::Folder(u"d/."));
  builder.AddData(u"d/b.txt", "bravo!");
  const std::string valid = builder.Build();
  // The data is "alpha" and "bravo!", 5 + 6 bytes behind the 42-byte header.
  const size_t indexStart = 42 + 11;
  for (size_t at = indexStart; at < valid.size(); ++at) {
    // A byte that already has one of the fixed values stays as it was, and the package then simply
    // opens; the flipped lowest bit makes sure that each position is changed at least once.
    for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80},
                                static_cast<uint8_t>(valid[at] ^ 1)}) {
      std::string bytes = valid;
      bytes[at] = static_cast<char>(value);
      // A new file each time: rewriting one file flushes it to disk and takes seconds in all.
      const std::string name = "damaged" + std::to_string(at) + "_" + std::to_string(value) + ".pkg";
      {
        platform::FileHandle out;
        ASSERT_TRUE(out.Open(InHome(name), platform::FileHandle::kWrite | platform::FileHandle::kCreate));
        ASSERT_TRUE(out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr));
      }
      const std::u16string path = Path(name);
      kvPkgFile pkg;
      // Refusal is a valid outcome for a damaged package; the checks below are for those that
      // still open.
      if (!pkg.Open(path, 0x41)) continue;
      // An entry whose data lies between the header and the index reads whole; any other one
      // fails its read (and reads nothing outside the package).
      const uint64_t indexOffset = indexStart;  // one changed byte cannot move a valid index
      for (const kvPkgEntry& entry : pkg.Entries()) {
        if (entry.IsFolder()) continue;
        // The sum is taken in 64 bits so that a large offset and size cannot wrap to a small end.
        // A size changed from 5 to 4 stays inside and reads 4 bytes, while 0x80 ends at 42 + 128 =
        // 170, past 53, and must fail.
        const bool inside = entry.dataOffset >= 42 && uint64_t{entry.dataOffset} + entry.dataSize <= indexOffset;
        std::string out(entry.dataSize, '\0');
        uint32_t done = 0;
        EXPECT_EQ(pkg.ReadEntry(entry, out.data(), entry.dataSize, 0, &done), inside) << "byte " << at;
        if (inside) {
          EXPECT_EQ(done, entry.dataSize) << "byte " << at;
        }
      }
    }
  }
}

// A file whose size on record (0 for /proc files) differs from what reading it gives: the entry
// holds exactly the recorded size, so the entries after it stay where the index says.
TEST_F(PkgFile, AddingCopiesExactlyTheRecordedSize) {
  if (!platform::FileExists("/proc/self/status")) GTEST_SKIP() << "no /proc";
  const std::u16string after = WriteFile("after.txt", "after");
  {
    kvPkgFile pkg;
    ASSERT_TRUE(pkg.Open(Path("proc.pkg"), 0x13));
    ASSERT_TRUE(pkg.AddFileWithFolders(u"/proc/self/status", u"status.txt"));
    ASSERT_TRUE(pkg.AddFileWithFolders(after, u"after.txt"));
  }
  kvPkgFile pkg;
  ASSERT_TRUE(pkg.Open(Path("proc.pkg"), 0x41));
  // Reading the status file does give text, but none of it may be stored when its size on record
  // is 0.
  EXPECT_EQ(pkg.FindEntry(u"status.txt")->dataSize, 0u);
  EXPECT_EQ(ReadAll(*pkg.FindEntry(u"after.txt"), pkg), "after");
}

}  // namespace
