/*
 * Checks how packages behave once mounted as "data": which package wins for a path, what happens
 * to damaged ones, and how reads, seeks and listings act on their entries. Sound packages come
 * from MakePackage, which uses the real writer; odd ones are assembled with PackageBuilder and
 * stored with Put. The files must be on disk before MountPackages runs, and a LogCapture is
 * created just before the mount so that the expected lines come from mounting and reading alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/Resource/PackageBuilder.h"
#include "tests/ZORez/Resource/ResourceFixture.h"
#include "zorez/Resource/kvPkgScrambler.h"
#include "platform/System/FileHandle.h"
#include "platform/System/Files.h"

namespace {

using kv::kvString;

class PackageMount : public test::ResourceFixture {
 protected:
  // Turns a list of names relative to the temporary home into full paths and mounts them as one
  // "data" mount. The separators are kept as given, because both "," and ";" are valid in a mount
  // path.
  void MountPackages(const std::string& list) {
    std::string paths;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find_first_of(",;", start);
      if (end == std::string::npos) end = list.size();
      // start is one past the previous separator here, so list[start - 1] is that separator. On
      // the first pass paths is still empty, which keeps the index from going below zero.
      if (!paths.empty()) paths += list[start - 1];
      paths += InHome(list.substr(start, end - start));
      start = end + 1;
    }
    ASSERT_TRUE(m_rm.AddMount(u"data", u"pkg", Wide(paths)));
  }
};

TEST_F(PackageMount, LaterPackagesAndPatchesWinUpToTheFirstMissingPatch) {
  MakePackage("a.pkg", {{"gui/x.lua", "a"}, {"gui/only_a.lua", "only a"}, {"top.txt", "top"}});
  MakePackage("b.pkg", {{"gui/x.lua", "b"}});
  MakePackage("a_p1.pkg", {{"gui/only_a.lua", "patched"}, {"gui/new.lua", "new"}});
  // There is no a_p2.pkg, so the patch sequence of a.pkg ends after 1 and this file must stay
  // unmounted.
  MakePackage("a_p3.pkg", {{"gui/never.lua", "never"}});
  MountPackages("a.pkg;b.pkg");

  EXPECT_EQ(ReadResource(u"data/gui/x.lua"), "b");
  // Lookup ignores case and accepts backslashes; the next check finds the same entry by its bare
  // file name, and the patch must win there too.
  EXPECT_EQ(ReadResource(u"Data\\GUI\\Only_A.lua"), "patched");
  EXPECT_EQ(ReadResource(u"only_a.lua"), "patched");
  EXPECT_EQ(ReadResource(u"data/gui/new.lua"), "new");
  EXPECT_EQ(ReadResource(u"data/top.txt"), "top");
  EXPECT_EQ(ReadResource(u"x.lua"), "b");
  EXPECT_EQ(ReadResource(u"data/gui/never.lua"), "<missing>");
  EXPECT_EQ(ReadResource(u"data/gui/absent.lua"), "<missing>");
}

TEST_F(PackageMount, PackagesAreReadOnlyAndSeekStaysInsideTheEntry) {
  MakePackage("a.pkg", {{"f.txt", "0123456789"}});
  MountPackages("a.pkg");
  const int32_t handle = m_rm.Open(u"data/f.txt", 0x3);
  ASSERT_GE(handle, 0);
  // Starts at a value Write could not plausibly report, so the zero below shows that the failed
  // call did set it.
  uint32_t done = 99;
  EXPECT_FALSE(m_rm.Write(handle, "x", 1, &done));
  EXPECT_EQ(done, 0u);
  uint32_t position = 0;
  EXPECT_TRUE(m_rm.Seek(handle, 4, 0, &position));
  EXPECT_TRUE(m_rm.Seek(handle, 0, 2, &position));
  EXPECT_EQ(position, 10u);
  // The position is 10, the entry's end. One step forward would give 11 and 11 back from the end
  // would give -1; both must fail and leave the position at 10.
  EXPECT_FALSE(m_rm.Seek(handle, 1, 1, &position));
  EXPECT_FALSE(m_rm.Seek(handle, -11, 2, &position));
  EXPECT_TRUE(m_rm.Tell(handle, &position));
  EXPECT_EQ(position, 10u);
  // Moves from 10 to 7, so a request for 8 bytes succeeds with the 3 that remain.
  EXPECT_TRUE(m_rm.Seek(handle, -3, 1, &position));
  char buf[8] = {};
  EXPECT_TRUE(m_rm.Read(handle, buf, 8, &done));
  EXPECT_EQ(std::string(buf, done), "789");
  EXPECT_TRUE(m_rm.Close(handle));
  EXPECT_EQ(m_rm.Open(u"f.txt", 0x3), -1);
  EXPECT_FALSE(m_rm.Delete(u"data/f.txt"));
  EXPECT_FALSE(m_rm.CreateFolder(u"data/new"));
}

TEST_F(PackageMount, FilesWithoutAnEarlierFolderEntryAreNotServed) {
  test::PackageBuilder noFolders;
  // No "." entry precedes this one, so even a file at the top level has no folder to belong to. Of
  // the three files only gui/a.lua follows its folder's entry.
  noFolders.AddData(u"top.txt", "top");
  noFolders.AddEntry(test::PackageBuilder::Folder(u"gui/."));
  noFolders.AddData(u"gui/a.lua", "a");
  noFolders.AddData(u"sub/b.lua", "b");  // "sub/." never comes
  Put("n.pkg", noFolders.Build());
  MountPackages("n.pkg");
  EXPECT_EQ(ReadResource(u"data/top.txt"), "<missing>");
  EXPECT_EQ(ReadResource(u"data/sub/b.lua"), "<missing>");
  EXPECT_EQ(ReadResource(u"b.lua"), "<missing>");
  EXPECT_EQ(ReadResource(u"data/gui/a.lua"), "a");
}

TEST_F(PackageMount, BrokenPackagesAreLoggedAndSkippedWhileTheMountSucceeds) {
  MakePackage("good.pkg", {{"g.txt", "good"}});
  // One byte less than the smallest layout Build produces with the default version: 42 bytes of
  // version text plus a 12-byte footer make 54.
  Put("bad.pkg", std::string(53, 'x'));
  test::LogCapture log;
  MountPackages("bad.pkg,missing.pkg,good.pkg");
  // One line for each unusable package, in list order; good.pkg comes last to show that the
  // earlier failures do not end the mount.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: Invalid package format!");
  EXPECT_TRUE(log.Lines()[1].starts_with(u"ERROR: Can't open the specified file: \""));
  EXPECT_EQ(ReadResource(u"g.txt"), "good");
}

TEST_F(PackageMount, APackageThatFailsHalfWayThroughItsIndexHidesNothing) {
  MakePackage("a.pkg", {{"x.txt", "good"}});
  test::PackageBuilder broken;  // lists "." and x.txt, then an entry that runs past the index
  broken.AddEntry(test::PackageBuilder::Folder(u"."));
  broken.AddData(u"x.txt", "bad");
  broken.AddData(u"y.txt", "y");
  // The name needs 16 + 10 = 26 bytes, but the entry claims 200, more than the whole 96-byte
  // index. It stands last so that x.txt and y.txt have already been listed when the failure is
  // met.
  broken.AddEntry({u"z.txt", 42, 0, 200});
  Put("a_p1.pkg", broken.Build());
  test::LogCapture log;
  MountPackages("a.pkg");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: Invalid index size!"}));
  EXPECT_EQ(ReadResource(u"x.txt"), "good");
  EXPECT_EQ(ReadResource(u"data/x.txt"), "good");
  EXPECT_EQ(ReadResource(u"y.txt"), "<missing>");
  std::vector<kvString> list;
  // The listing must agree with the lookups: x.txt once, from a.pkg, and no trace of y.txt.
  ASSERT_TRUE(m_rm.Enumerate(u"data", u"*", &list, false));
  EXPECT_EQ(list, (std::vector<kvString>{u"data/x.txt"}));
}

TEST_F(PackageMount, OneDamagedEntryOfAPatchFailsOnlyItsOwnRead) {
  MakePackage("a.pkg", {{"x.txt", "below"}, {"w.txt", "base"}});
  test::PackageBuilder patch;  // its y.txt names data beyond the end of the file
  patch.AddEntry(test::PackageBuilder::Folder(u"."));
  patch.AddData(u"x.txt", "patched");
  // The data would end at 42 + 1000 = 1042, while the whole file is only 158 bytes long. The index
  // itself is well formed, so the mount accepts it without logging.
  patch.AddEntry({u"y.txt", 42, 1000, 0});
  patch.AddData(u"z.txt", "z");
  Put("a_p1.pkg", patch.Build());
  // Shows that the damaged entry in patch 1 does not end the search for further patches.
  MakePackage("a_p2.pkg", {{"v.txt", "second patch"}});
  test::LogCapture log;
  MountPackages("a.pkg");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(ReadResource(u"data/x.txt"), "patched");
  EXPECT_EQ(ReadResource(u"data/z.txt"), "z");
  EXPECT_EQ(ReadResource(u"data/w.txt"), "base");
  EXPECT_EQ(ReadResource(u"data/v.txt"), "second patch");
  // Opened by hand because ReadResource expects its read to succeed. Opening works from the index
  // alone; the bad range only shows when the data is read.
  const int32_t handle = m_rm.Open(u"data/y.txt", 0x41);
  ASSERT_GE(handle, 0);
  char buffer[16];
  uint32_t done = 0;
  EXPECT_FALSE(m_rm.Read(handle, buffer, sizeof buffer, &done));
  EXPECT_TRUE(m_rm.Close(handle));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: Unexpected error while extracting!"}));
}

TEST_F(PackageMount, EnumerationIsSortedKeepsFoldersApartAndUsesTheMask) {
  MakePackage("a.pkg", {{"data/b.txt", ""},
                        {"data/a.txt", ""},
                        {"data/sub/c.txt", ""},
                        {"data/sub/d.dds", ""},
                        {"database/e.txt", ""},
                        {"top.txt", ""}});
  MountPackages("a.pkg");
  // The existing element shows that Enumerate appends to the list and does not clear it.
  std::vector<kvString> list{u"kept"};
  // The package's own "data" folder sits below the mount name, hence "data/data". The file in
  // "database" shares that prefix as text but lies in another folder, so it must not appear.
  ASSERT_TRUE(m_rm.Enumerate(u"Data/Data", u"*.txt", &list, true));
  EXPECT_EQ(list, (std::vector<kvString>{u"kept", u"data/data/a.txt", u"data/data/b.txt",
                                         u"data/data/sub/c.txt"}));
  list.clear();
  ASSERT_TRUE(m_rm.Enumerate(u"data", u"*", &list, false));
  EXPECT_EQ(list, (std::vector<kvString>{u"data/top.txt"}));
  list.clear();
  ASSERT_TRUE(m_rm.Enumerate(u"data", u"*.txt", &list, true));
  // All the files but d.dds, which the mask drops: six less one.
  EXPECT_EQ(list.size(), 5u);
  list.clear();
  // An unknown folder below a mount counts as success with nothing found.
  EXPECT_TRUE(m_rm.Enumerate(u"data/none", u"*", &list, true));
  EXPECT_TRUE(list.empty());
}

TEST_F(PackageMount, ScrambledPackagesReadBackWithTheKeyTheyWereWrittenWith) {
  std::string content;
  for (int i = 0; i < 5000; ++i) content.push_back(static_cast<char>(i * 7));
  MakePackage("s.pkg", {{"secret.bin", content}}, 0x113);
  // Looks for a 64-byte run of the plain content in the stored file. Without this check the round
  // trip below would also pass if nothing had been scrambled.
  EXPECT_EQ(platform::ReadWholeFile(InHome("s.pkg"))->find(content.substr(100, 64)), std::string::npos);
  MountPackages("s.pkg");
  EXPECT_EQ(ReadResource(u"data/secret.bin"), content);
  const int32_t handle = m_rm.Open(u"secret.bin", 0x41);
  ASSERT_GE(handle, 0);
  std::string pieces;
  // Small pieces make reads start at offsets such as 13 and 26, so unscrambling has to work from
  // any position. The 5000 bytes take 384 full pieces and one of 8, then a read of zero bytes ends
  // the loop.
  char buf[13];
  uint32_t done = 0;
  while (m_rm.Read(handle, buf, sizeof buf, &done) && done > 0) pieces.append(buf, done);
  EXPECT_EQ(pieces, content);
  EXPECT_TRUE(m_rm.Close(handle));
}

TEST_F(PackageMount, ScramblingKeyIsASettingAndAnotherKeyReadsOtherBytes) {
  kv::kvPkgScrambler::Key key{};
  EXPECT_FALSE(kv::kvPkgScrambler::ParseKey("00 11", &key));
  // The length is right this time, but "g" is no hex digit. Accepted text has 100 digits, two for
  // each byte, so the last pair "77" becomes key[49].
  EXPECT_FALSE(kv::kvPkgScrambler::ParseKey(std::string(100, 'g'), &key));
  ASSERT_TRUE(kv::kvPkgScrambler::ParseKey(std::string(100, '7'), &key));
  EXPECT_EQ(key[49], 0x77);
  MakePackage("s.pkg", {{"k.txt", "same key"}}, 0x113);
  // Set after the package was written with the previous key and before it is mounted, so writing
  // and reading use different keys.
  kv::kvPkgScrambler::SetKey(key);
  MountPackages("s.pkg");
  EXPECT_NE(ReadResource(u"k.txt"), "same key");
  // The key is static and would carry over into later tests. The checks since SetKey do not leave
  // this function when they fail, so this line is still reached.
  kv::kvPkgScrambler::SetKey(kv::kvPkgScrambler::BuiltInKey());
}

// An entry larger than 2 GiB (a sparse file, so it takes no disk space): reads cross the 2 GiB
// mark and seeks reach the entry's end.
TEST_F(PackageMount, EntriesBeyondTwoGiBReadAcrossTheMiddleAndSeekToTheirEnd) {
  // 2.25 GiB: it fits an unsigned 32-bit size but would turn negative in a signed one.
  constexpr uint32_t kSize = 0x90000000u;
  test::PackageBuilder index;
  index.AddEntry(test::PackageBuilder::Folder(u"."));
  index.AddEntry({u"big.bin", 42, kSize});
  // The builder holds no data, so Build would place the index at 42. The override names the place
  // where the index is really written below, after the gap.
  const std::string bytes = index.Build(u"PKG_FILE_VERSION:0005", -1, int64_t{42} + kSize);
  {
    platform::FileHandle out;
    ASSERT_TRUE(out.Open(InHome("big.pkg"), platform::FileHandle::kWrite | platform::FileHandle::kCreate));
    ASSERT_TRUE(out.Write(bytes.data(), 42, nullptr));
    // Skips over the entry's data without writing it. The rest of bytes, index and footer, then
    // lands at the offset the footer names.
    ASSERT_TRUE(out.Seek(int64_t{42} + kSize, platform::FileHandle::kBegin, nullptr));
    ASSERT_TRUE(out.Write(bytes.data() + 42, static_cast<uint32_t>(bytes.size() - 42), nullptr));
  }
  MountPackages("big.pkg");
  const int32_t handle = m_rm.Open(u"data/big.bin", 0x41);
  ASSERT_GE(handle, 0);
  uint32_t size = 0;
  ASSERT_TRUE(m_rm.GetSize(handle, &size));
  EXPECT_EQ(size, kSize);
  uint32_t position = 0;
  // Position 0x7FFFFFFC, four bytes before the 2 GiB mark, so the 8-byte read ends four bytes
  // after it, at 0x80000004.
  ASSERT_TRUE(m_rm.Seek(handle, INT32_MAX - 3, 0, &position));
  // Filled with ones so that the zeros expected from the gap can only come from the read.
  char buf[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  uint32_t done = 0;
  ASSERT_TRUE(m_rm.Read(handle, buf, sizeof buf, &done));
  EXPECT_EQ(done, 8u);
  EXPECT_EQ(std::string(buf, 8), std::string(8, '\0'));
  ASSERT_TRUE(m_rm.Tell(handle, &position));
  EXPECT_EQ(position, 0x80000004u);
  ASSERT_TRUE(m_rm.Seek(handle, 0, 2, &position));
  EXPECT_EQ(position, kSize);
  EXPECT_FALSE(m_rm.Seek(handle, 1, 1, &position));
  ASSERT_TRUE(m_rm.Seek(handle, -1, 1, &position));
  ASSERT_TRUE(m_rm.Read(handle, buf, sizeof buf, &done));
  EXPECT_EQ(done, 1u);
  EXPECT_TRUE(m_rm.Close(handle));
}

TEST_F(PackageMount, ThreadsReadPackagesAndFoldersAtOnce) {
  std::map<std::string, std::string> files;
  // Length and letter both differ from file to file, so bytes delivered to the wrong reader are
  // noticed.
  for (int i = 0; i < 16; ++i) files["f" + std::to_string(i) + ".bin"] = std::string(3000 + i, 'a' + i);
  MakePackage("t.pkg", files);
  Put("game/Data/plain.txt", "plain");
  MountPackages("t.pkg");
  ASSERT_TRUE(m_rm.AddMount(u"folder", u"file", Wide(InHome("game/Data"))));
  std::vector<std::thread> threads;
  // One counter for each thread: no two threads write the same element, so no lock is needed, and
  // the counts are read only after the joins.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (const auto& [name, bytes] : files) {
          if (ReadResource(Wide("data/" + name)) != bytes) ++failures[t];
        }
        if (ReadResource(u"plain.txt") != "plain") ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
