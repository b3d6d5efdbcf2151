/*
 * Checks how the resource manager serves folders on disk as named mounts: looking up, reading,
 * writing, deleting and listing files, and refusing paths that lead out of a mount. A test puts
 * files into a temporary home, adds a mount over one of its folders and then uses mount paths or
 * bare file names. What AddMount scans decides which bare names are found, so files put there
 * before and after it behave differently. The last tests cover the variables, such as %USERDATA%,
 * that may stand in a mount's folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/Resource/ResourceFixture.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Resource/kvPkgFile.h"
#include "platform/System/Files.h"

namespace {

using kv::kvString;

class FolderMount : public test::ResourceFixture {};

TEST_F(FolderMount, ServesFilesByMountPathAndBareNameInAnyCaseAndSlash) {
  Put("game/Data/Local/English.txt", "hello");
  Put("game/Data/readme.txt", "data readme");
  Put("game/Other/README.TXT", "other readme");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  ASSERT_TRUE(m_rm.AddMount(u"other", u"file", Wide(InHome("game/Other"))));

  EXPECT_EQ(ReadResource(u"data/local/english.txt"), "hello");
  EXPECT_EQ(ReadResource(u"DATA\\Local\\ENGLISH.TXT"), "hello");
  // A name without a folder is searched for in the mounts' scanned files.
  EXPECT_EQ(ReadResource(u"english.txt"), "hello");
  EXPECT_EQ(ReadResource(u"data/readme.txt"), "data readme");
  EXPECT_EQ(ReadResource(u"other/readme.txt"), "other readme");
  EXPECT_EQ(ReadResource(u"readme.txt"), "other readme");  // the later mount wins
  // An unknown mount name is an error and does not fall back to a search for the bare name
  // readme.txt.
  EXPECT_EQ(ReadResource(u"nomount/readme.txt"), "<missing>");
  EXPECT_EQ(ReadResource(u"absent.txt"), "<missing>");
}

// Lower-case names open as written; other spellings come from the mount's scan, and of names
// that differ only in case the first in name order stands for all.
TEST_F(FolderMount, NamesThatDifferOnlyInCaseOpenTheFirstSpellingInNameOrder) {
  // Upper case sorts before lower case ('F' is 0x46, 'f' is 0x66), so Foo.txt is the one that
  // opens, even for a request spelled exactly foo.txt. Holding both files takes a file system that
  // tells case apart.
  Put("game/Data/Foo.txt", "upper");
  Put("game/Data/foo.txt", "lower");
  Put("game/Data/Sub/Mixed.TXT", "mixed");
  Put("game/Data/sub2/plain.txt", "plain");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  EXPECT_EQ(ReadResource(u"data/foo.txt"), "upper");
  EXPECT_EQ(ReadResource(u"data/FOO.TXT"), "upper");
  EXPECT_EQ(ReadResource(u"data/sub/mixed.txt"), "mixed");
  EXPECT_EQ(ReadResource(u"data/sub2/plain.txt"), "plain");
  EXPECT_EQ(ReadResource(u"data/sub2/absent.txt"), "<missing>");
}

TEST_F(FolderMount, ReadAllReadsTheWholeResourceFromItsStartUpToALimit) {
  Put("game/Data/text.txt", "0123456789");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  const int32_t handle = m_rm.Open(u"data/text.txt", 0x1);
  ASSERT_GE(handle, 0);
  char first[4] = {};
  uint32_t done = 0;
  ASSERT_TRUE(m_rm.Read(handle, first, 4, &done));  // a read before does not shorten it
  std::string bytes;
  // The limit is inclusive: ten bytes pass with 10 and fail with 9. A failure also empties the
  // string, so no content from an earlier call stays behind.
  EXPECT_TRUE(m_rm.ReadAll(handle, bytes, 10));
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(m_rm.ReadAll(handle, bytes, 9));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(m_rm.Close(handle));
  // A closed handle fails even with ample room.
  EXPECT_FALSE(m_rm.ReadAll(handle, bytes, 100));
}

TEST_F(FolderMount, FindsFilesCreatedAfterTheScanByPathButNotByBareName) {
  Put("game/Data/first.txt", "1");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  // Made after the mount's scan. The path lookup still finds it on disk, and in spite of its
  // capitals, while the bare name is known only from the scan.
  Put("game/Data/Later/Made.TXT", "later");
  EXPECT_EQ(ReadResource(u"data/later/made.txt"), "later");
  EXPECT_EQ(ReadResource(u"made.txt"), "<missing>");
}

TEST_F(FolderMount, CreatesMissingFoldersAndWritesNewFilesThroughVariables) {
  ASSERT_TRUE(m_rm.AddMount(u"save", u"file", u"%USERDATA%/Saves"));
  // Adding the mount has already created its missing folder.
  EXPECT_TRUE(platform::DirectoryExists(InHome("Documents/IRONVALE/Saves")));
  // The folder and the file below are created in lower case on disk, as slot1/game.sav, whatever
  // case the caller uses.
  ASSERT_TRUE(m_rm.CreateFolder(u"save/Slot1"));
  const int32_t handle = m_rm.Open(u"save/slot1/Game.sav", 0x13);
  ASSERT_GE(handle, 0);
  uint32_t done = 0;
  ASSERT_TRUE(m_rm.Write(handle, "state", 5, &done));
  EXPECT_EQ(done, 5u);
  ASSERT_TRUE(m_rm.Close(handle));
  EXPECT_EQ(platform::ReadWholeFile(InHome("Documents/IRONVALE/Saves/slot1/game.sav")).value_or(""),
            "state");
  kvString folder;
  // The last argument says whether a missing folder may be created: with false only an existing
  // one is returned, with true save/shots/today is made along with its parent.
  ASSERT_TRUE(m_rm.GetMountedFolder(u"Save/Slot1", folder, false));
  EXPECT_EQ(folder.ToUtf8(), InHome("Documents/IRONVALE/Saves/slot1"));
  EXPECT_FALSE(m_rm.GetMountedFolder(u"save/none", folder, false));
  EXPECT_TRUE(m_rm.GetMountedFolder(u"save/shots/today", folder, true));
  EXPECT_TRUE(platform::DirectoryExists(InHome("Documents/IRONVALE/Saves/shots/today")));

  EXPECT_TRUE(m_rm.Delete(u"save/slot1/game.sav"));
  EXPECT_FALSE(platform::FileExists(InHome("Documents/IRONVALE/Saves/slot1/game.sav")));
  // Deleting a file that is already gone reports failure.
  EXPECT_FALSE(m_rm.Delete(u"save/slot1/game.sav"));
}

// The player's files by the names the code gives them: inside their folder mount (the user's data
// folder), from the current folder where the program has no such mount, nowhere when the name
// would leave its folder.
TEST_F(FolderMount, ThePlayersFilesByMountNameLandInTheirMountOrTheCurrentFolder) {
  // UserFilePath and UserFolderPath take no manager, so they find the mounts through the global
  // instance.
  m_rm.SetInstance(&m_rm);
  ASSERT_TRUE(m_rm.AddMount(u"save", u"file", u"%USERDATA%/save"));
  EXPECT_EQ(kv::UserFilePath(u"save/260101_120000.nest"), InHome("Documents/IRONVALE/save/260101_120000.nest"));
  // Inside a mount the name is put in lower case and its backslash becomes a slash. Without a
  // mount, as for the replay below, the name comes back relative to the current folder.
  EXPECT_EQ(kv::UserFilePath(u"Save\\Quick.NEST"), InHome("Documents/IRONVALE/save/quick.nest"));
  EXPECT_EQ(kv::UserFolderPath(u"save"), InHome("Documents/IRONVALE/save"));
  EXPECT_EQ(kv::UserFilePath(u"replay/last_replay.rep"), "replay/last_replay.rep") << "no replay mount";
  EXPECT_EQ(kv::UserFilePath(u"save/../settings"), "");
  EXPECT_EQ(kv::UserFolderPath(u"/tmp"), "");
  // With no manager the same save prefix no longer leads to the mount.
  m_rm.SetInstance(nullptr);
  EXPECT_EQ(kv::UserFilePath(u"save/a.nest"), "save/a.nest") << "no resource manager";
}

TEST_F(FolderMount, PathsThatLeaveTheirMountAreRefusedAndLogged) {
  Put("game/Data/inside.txt", "in");
  // Lies two levels above the mounted game/Data, exactly where data/../../secret.txt would lead,
  // so a path that slipped through would open a real file.
  Put("secret.txt", "secret");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  test::LogCapture log;
  // Besides climbing with .. in either slash style, the list has absolute and drive forms, and
  // paths with an empty part: data//inside.txt and data/inside.txt/ are refused although
  // inside.txt exists.
  const std::u16string refused[] = {
      u"data/../../secret.txt", u"data/..\\..\\secret.txt", u"../secret.txt", u"..",
      u"/etc/passwd",           u"data//inside.txt",        u"data/inside.txt/",
      u"c:/windows/win.ini",    Wide("data/" + InHome("secret.txt")),
  };
  for (const std::u16string& path : refused) {
    EXPECT_EQ(m_rm.Open(path, 0x41), -1) << kvString(path).ToUtf8();
  }
  // Each refusal logs exactly one line.
  EXPECT_EQ(log.Lines().size(), std::size(refused));
  EXPECT_EQ(log.Lines().front(),
            u"ERROR: kv::kvResourceManager::Open: refused path \"data/../../secret.txt\": it leaves "
            u"its mount");
  EXPECT_EQ(m_rm.Open(Wide(InHome("secret.txt")), 0x41), -1);  // absolute forms too

  std::vector<kvString> list;
  EXPECT_FALSE(m_rm.Enumerate(u"data/..", u"*", &list, true));
  // The other operations must hold to the same rule. Had this one gone through, it would have made
  // game/escape, which is checked below.
  EXPECT_FALSE(m_rm.CreateFolder(u"data/../escape"));
  EXPECT_FALSE(m_rm.Delete(u"data/../../secret.txt"));
  kvString folder;
  // Permission to create folders does not lift the refusal.
  EXPECT_FALSE(m_rm.GetMountedFolder(u"data/../..", folder, true));
  EXPECT_FALSE(platform::DirectoryExists(InHome("game/escape")));
  // The Delete above named this very file.
  EXPECT_TRUE(platform::FileExists(InHome("secret.txt")));

  // Trusted callers open file-system paths on purpose, in any case.
  const int32_t handle = m_rm.OpenFileSystemPath(Wide(InHome("SECRET.TXT")), 0x41);
  ASSERT_GE(handle, 0);
  EXPECT_TRUE(m_rm.Close(handle));
}

TEST_F(FolderMount, HandlesCountUpAreNeverReusedAndShutdownClosesThemAll) {
  Put("game/Data/a.txt", "a");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  // Handles start at 0, so 0 is valid and failure is -1.
  EXPECT_EQ(m_rm.Open(u"data/a.txt", 0x41), 0);
  EXPECT_EQ(m_rm.Open(u"data/a.txt", 0x41), 1);
  EXPECT_TRUE(m_rm.Close(1));
  EXPECT_FALSE(m_rm.Close(1));
  char c = 0;
  // An arbitrary start value that shows whether a failed Read stores a count.
  uint32_t done = 77;
  EXPECT_FALSE(m_rm.Read(1, &c, 1, &done));
  EXPECT_EQ(done, 77u);  // untouched
  EXPECT_FALSE(m_rm.Read(42, &c, 1, &done));
  // Handle 1 is free again but 2 is given out. A caller that still holds the old number gets an
  // error, not someone else's file.
  EXPECT_EQ(m_rm.Open(u"a.txt", 0x41), 2);
  EXPECT_EQ(m_rm.Open(u"data/a.txt", 0x41), 3);
  EXPECT_TRUE(m_rm.Shutdown());
  // Handle 0 was still open before Shutdown, which closed it. The manager opens nothing more after
  // that.
  EXPECT_FALSE(m_rm.Close(0));
  EXPECT_EQ(m_rm.Open(u"data/a.txt", 0x41), -1);
}

// Closed records are taken again for later opens: each must name its own file.
TEST_F(FolderMount, ReusedOpenRecordsReadAndDeleteTheirOwnFile) {
  // Too long for the buffer that common std::string versions keep inside the object, so the name
  // needs memory of its own, unlike the short ones.
  Put("game/Data/a-rather-long-file-name-that-needs-memory.txt", "long");
  Put("game/Data/b.txt", "b");
  Put("game/Data/Sub/c.txt", "c");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  // Later rounds meet records left over from earlier ones. Long and short names, a failed open and
  // a bare name follow each other, so a leftover name would show as wrong content.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ReadResource(u"data/a-rather-long-file-name-that-needs-memory.txt"), "long");
    EXPECT_EQ(ReadResource(u"data/b.txt"), "b");
    EXPECT_EQ(ReadResource(u"data/missing.txt"), "<missing>");
    EXPECT_EQ(ReadResource(u"c.txt"), "c");
  }
  // Several open at once, then closed in another order, then opened again.
  const int32_t a = m_rm.Open(u"data/a-rather-long-file-name-that-needs-memory.txt", 0x41);
  const int32_t b = m_rm.Open(u"data/b.txt", 0x41);
  const int32_t c = m_rm.Open(u"data/sub/c.txt", 0x41);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  // Closed in a different order from the opens, so the records do not come back in the order they
  // were taken.
  EXPECT_TRUE(m_rm.Close(b));
  EXPECT_TRUE(m_rm.Close(a));
  EXPECT_TRUE(m_rm.Close(c));
  EXPECT_TRUE(m_rm.Delete(u"data/b.txt"));
  EXPECT_FALSE(platform::FileExists(InHome("game/Data/b.txt")));
  // The long name was used before b.txt. If Delete acted on an old name from a reused record, this
  // file could be the one to go.
  EXPECT_TRUE(platform::FileExists(InHome("game/Data/a-rather-long-file-name-that-needs-memory.txt")));
  EXPECT_TRUE(m_rm.Delete(u"data/sub/c.txt"));
  EXPECT_FALSE(platform::FileExists(InHome("game/Data/Sub/c.txt")));
  EXPECT_EQ(ReadResource(u"data/a-rather-long-file-name-that-needs-memory.txt"), "long");
}

TEST_F(FolderMount, EnumerationListsMatchingFilesWithTheMountAndFolderInLowerCase) {
  Put("game/Data/Local/b.txt", "");
  Put("game/Data/Local/A.TXT", "");
  Put("game/Data/Local/Sub/c.txt", "");
  Put("game/Data/Local/d.dds", "");
  Put("game/Data/Local/.hidden.txt", "");
  Put("game/Data/Local/.svn/e.txt", "");
  ASSERT_TRUE(m_rm.AddMount(u"data", u"file", Wide(InHome("game/Data"))));
  // Enumerate adds to the list and does not clear it, so this first element must survive.
  std::vector<kvString> list{u"kept"};
  ASSERT_TRUE(m_rm.Enumerate(u"Data/Local", u"*.txt", &list, true));
  // The mount and folder asked for come back in lower case, while Sub keeps its spelling below
  // them. A.TXT is left out because the pattern is matched with case, and names that start with a
  // dot are skipped, folders included.
  EXPECT_EQ(list, (std::vector<kvString>{u"kept", u"data/local/Sub/c.txt", u"data/local/b.txt"}));
  list.clear();
  ASSERT_TRUE(m_rm.Enumerate(u"data", u"*", &list, false));
  // The data folder holds only the folder Local, so a listing without subfolders succeeds with
  // nothing in it. A missing folder or mount fails instead.
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(m_rm.Enumerate(u"data/none", u"*", &list, false));
  EXPECT_FALSE(m_rm.Enumerate(u"nomount", u"*", &list, false));
  // Names with a leading dot cannot be found by bare name either.
  EXPECT_EQ(ReadResource(u".hidden.txt"), "<missing>");
}

TEST_F(FolderMount, LinksThatLoopBackFailTheMountInsteadOfRecursingForever) {
  Put("game/Loop/a.txt", "a");
  // The link again points to its own parent, so again/again/again and so on would never end for a
  // walk that follows links.
  std::filesystem::create_directory_symlink(InHome("game/Loop"), InHome("game/Loop/again"));
  test::LogCapture log;
  EXPECT_FALSE(m_rm.AddMount(u"loop", u"file", Wide(InHome("game/Loop"))));
  EXPECT_EQ(log.Lines().back(), u"ERROR: ResourceManager: Can't mount resource node \"loop\"!");
  std::vector<kvString> list;
  EXPECT_FALSE(m_rm.Enumerate(u"loop", u"*", &list, true));
  kv::kvPkgFile package;
  package.SetSourceRoot(Wide(InHome("game/Loop")));
  ASSERT_TRUE(package.Open(Wide(InHome("loop.pkg")), 0x13));
  // Packing the same folder walks through it too and must also give up with an error.
  EXPECT_FALSE(package.AddFolder(u"*", u""));
}

TEST_F(FolderMount, UnknownProviderLogsBothRecordsAndTheMountStaysKnown) {
  test::LogCapture log;
  EXPECT_FALSE(m_rm.AddMount(u"web", u"http", u"x"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"ERROR: ResourceManager: Can't find resource provider: \"http\"!",
                             u"ERROR: ResourceManager: Can't mount resource node \"web\"!"}));
  // The mount is kept although AddMount returned false. That is why the calls below complain about
  // the provider and not about an unknown mount.
  EXPECT_EQ(m_rm.MountCount(), 1u);
  log.Clear();
  EXPECT_EQ(m_rm.Open(u"web/x", 0x41), -1);
  std::vector<kvString> list;
  EXPECT_FALSE(m_rm.Enumerate(u"web", u"*", &list, false));
  EXPECT_FALSE(m_rm.CreateFolder(u"web/new"));
  // One line each from Open, Enumerate and CreateFolder.
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>(3, u"ERROR: ResourceManager: Can't find resource provider \"http\"!"));
}

TEST(PathVariables, ExpandAsTheTableSays) {
  kvString out = u"untouched";
  EXPECT_FALSE(kv::kvResourceManager::ExpandVariables(u"", out));
  // Variable names are matched with case, so the lower-case spelling is unknown. A single percent
  // sign or an empty name between two also fails, and a failure leaves the output as it was.
  EXPECT_FALSE(kv::kvResourceManager::ExpandVariables(u"%userdata%", out));
  EXPECT_FALSE(kv::kvResourceManager::ExpandVariables(u"50%", out));
  EXPECT_FALSE(kv::kvResourceManager::ExpandVariables(u"%%", out));
  EXPECT_EQ(out, u"untouched");
  // Text without variables passes through unchanged, backslash included.
  ASSERT_TRUE(kv::kvResourceManager::ExpandVariables(u"plain\\text", out));
  EXPECT_EQ(out, u"plain\\text");
  // Several variables can stand in one text, and what lies between them is kept.
  ASSERT_TRUE(kv::kvResourceManager::ExpandVariables(u"%COMPANY%/%APPLICATION%", out));
  EXPECT_EQ(out, u"Kelvane.Net/IRONVALE");
  ASSERT_TRUE(kv::kvResourceManager::ExpandVariables(u"%WORKDIR%/Data", out));
  // WORKDIR is the folder of the executable, not the current folder of the process.
  EXPECT_EQ(out.ToUtf8(), platform::ExecutableDirectory() + "/Data");
}

class PathVariablesAtHome : public test::TempHomeTest {};

TEST_F(PathVariablesAtHome, UserFoldersFollowXdgAndExpandPathCreatesOnce) {
  kvString out;
  ASSERT_TRUE(kv::kvResourceManager::ExpandVariables(u"%USERDATA%/cache", out));
  EXPECT_EQ(out.ToUtf8(), InHome("Documents") + "/IRONVALE/cache");
  // GetPathVariable takes the bare name, without percent signs. On this platform the result is
  // .config in the home folder, the usual XDG place.
  ASSERT_TRUE(kv::kvResourceManager::GetPathVariable(u"APPDATA", out));
  EXPECT_EQ(out.ToUtf8(), InHome(".config"));
  // With false a missing folder makes ExpandPath fail; with true it is created. Once it exists
  // both forms succeed, so asking for creation again does no harm.
  EXPECT_FALSE(kv::kvResourceManager::ExpandPath(u"%USERDATA%", out, false));
  ASSERT_TRUE(kv::kvResourceManager::ExpandPath(u"%USERDATA%", out, true));
  EXPECT_TRUE(platform::DirectoryExists(InHome("Documents/IRONVALE")));
  EXPECT_TRUE(kv::kvResourceManager::ExpandPath(u"%USERDATA%", out, true));
  EXPECT_TRUE(kv::kvResourceManager::ExpandPath(u"%USERDATA%", out, false));
}

}  // namespace
