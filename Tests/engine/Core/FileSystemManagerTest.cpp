// The engine's file system: the application's callbacks, and the disk with its index of "./data".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Core/FileSystemManager_Win.h"
#include "zorez/Text/kvString.h"
#include "tests/Support/TempHome.h"

namespace {

using crv::FileSystemManager_Win;
using crv::kFileSystemFailed;

// What the fake application reader answers, and what it was asked.
struct FakeReader {
  // The file system takes a plain function pointer, so the fake keeps its state in static members.
  // They last from test to test, and each test that uses the reader calls Reset first. A positive
  // answer is the file's size; 0 or a negative number is a failure.
  static inline int32_t answer = 0;
  static inline std::string content;
  // Makes a failed read still allocate a buffer, which getFile then has to free.
  static inline bool handsBufferOnFailure = false;
  static inline int calls = 0;
  static inline bool askedForBuffer = false;
  static inline std::u16string asked;

  static int32_t Read(const char16_t* name, uint8_t** buffer, int32_t* size) {
    ++calls;
    asked = name;
    askedForBuffer = buffer != nullptr;
    // A null buffer is a size query: nothing is allocated, and only the size and the return value
    // are given.
    if (buffer != nullptr && (answer > 0 || handsBufferOnFailure)) {
      *buffer = new uint8_t[content.size() + 1];
      // The array is one byte longer than the content, so there is an allocation even for empty
      // content.
      std::copy(content.begin(), content.end(), *buffer);
    }
    // On failure the caller's size is left as it was, so a 0 seen by a test was written by getFile
    // and not by this reader.
    if (size != nullptr && answer > 0) *size = answer;
    return answer;
  }
  static void Reset(int32_t result, std::string bytes, bool bufferOnFailure = false) {
    answer = result;
    content = std::move(bytes);
    handsBufferOnFailure = bufferOnFailure;
    calls = 0;
    askedForBuffer = false;
  }
};

struct FakeLister {
  static inline std::u16string path, filter;
  static inline bool recursive = false;
  static void List(const char16_t* folder, const char16_t* pattern, std::vector<std::u16string>& list,
                   bool deep) {
    path = folder;
    filter = pattern;
    recursive = deep;
    // Appended to whatever the caller's list already holds.
    list.push_back(u"found.lua");
  }
};

std::string Bytes(const uint8_t* buffer, int32_t size) {
  // The length comes from the size and not from a terminator, so zero bytes within a file are
  // kept.
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
}

TEST(FileSystemCallbackRoad, AFileTheReaderFindsIsHandedOverWhole) {
  FakeReader::Reset(5, "hello");
  FileSystemManager_Win files;
  files.init(&FakeReader::Read, nullptr);
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  // The reader answers with the size, 5, but getFile answers 0 for success and gives the size
  // through its last argument.
  ASSERT_EQ(files.getFile(u"scripts\\a.lua", &buffer, &size), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(Bytes(buffer, size), "hello");
  // After a successful read the buffer belongs to the caller, who frees it with delete[].
  delete[] buffer;
}

TEST(FileSystemCallbackRoad, RunsOfSeparatorsReachTheReaderAsOne) {
  FakeReader::Reset(0, "");
  FileSystemManager_Win files;
  files.init(&FakeReader::Read, nullptr);
  // A run keeps its first separator: two backslashes become one backslash, and a slash followed by
  // a backslash becomes a slash. Single separators are not converted.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"data//SpecialEffects//descriptions//moveroot.lua", u"data/SpecialEffects/descriptions/moveroot.lua"},
      {u"data\\\\x/\\y.lua", u"data\\x/y.lua"},
      {u"plain/name.lua", u"plain/name.lua"},
  };
  for (const auto& [given, read] : cases) {
    // The reader is set to fail, which does not matter here: only the name it was asked for is
    // checked.
    files.getFile(given, nullptr, nullptr);
    EXPECT_EQ(FakeReader::asked, read);
  }
}

TEST(FileSystemCallbackRoad, AnEmptyOrUnreadableFileFailsWithNothingHandedOver) {
  struct Case {
    int32_t answer;
    bool bufferOnFailure;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{-1, false}, Case{-1, true}}) {
    SCOPED_TRACE(c.answer);
    FakeReader::Reset(c.answer, "", c.bufferOnFailure);
    FileSystemManager_Win files;
    files.init(&FakeReader::Read, nullptr);
    // Both outputs start with values other than null and 0, so the checks below prove that getFile
    // cleared them. This pointer is only a marker and must never be freed.
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&files);
    int32_t size = 7;
    // A buffer the reader handed over for a failed read is freed here (the leak check sees it).
    EXPECT_EQ(files.getFile(u"empty.lua", &buffer, &size), kFileSystemFailed);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
  }
  // As a signed number this is -2147467259, the Windows code E_FAIL, so it cannot be taken for the
  // success value 0.
  EXPECT_EQ(kFileSystemFailed, static_cast<int32_t>(0x80004005u));
}

TEST(FileSystemCallbackRoad, ASizeQueryAsksTheReaderForNoBuffer) {
  FakeReader::Reset(12, "twelve bytes");
  FileSystemManager_Win files;
  files.init(&FakeReader::Read, nullptr);
  int32_t size = 0;
  EXPECT_EQ(files.getFile(u"a.lua", nullptr, &size), 0);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(FakeReader::calls, 1);
  // The null buffer is passed on as null, so the reader does not allocate a copy that nobody would
  // free.
  EXPECT_FALSE(FakeReader::askedForBuffer);
}

TEST(FileSystemCallbackRoad, TheListerGetsAllFourArgumentsAndNoListerListsNothing) {
  FileSystemManager_Win files;
  FakeReader::Reset(1, "x");
  files.init(&FakeReader::Read, &FakeLister::List);
  // The entry already in the list must survive, since results are added and not assigned.
  std::vector<std::u16string> list{u"kept"};
  files.findFiles(u"data/scripts", u"*.lua", list, true);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"kept", u"found.lua"}));
  EXPECT_EQ(FakeLister::path, u"data/scripts");
  EXPECT_EQ(FakeLister::filter, u"*.lua");
  EXPECT_TRUE(FakeLister::recursive);

  FileSystemManager_Win silent;
  silent.init(&FakeReader::Read, nullptr);
  std::vector<std::u16string> none;
  silent.findFiles(u"data", u"*", none, false);
  EXPECT_TRUE(none.empty());
}

TEST(FileSystemHash, EveryCharacterCountsLowerCased) {
  EXPECT_EQ(crvFileNameHash(u""), 0u);
  // The hash starts at 0 and takes hash * 37 + character at each step: 'a' gives 97, then 'b'
  // gives 97 * 37 + 98 = 3687.
  EXPECT_EQ(crvFileNameHash(u"ab"), 97u * 37u + 98u);
  EXPECT_EQ(crvFileNameHash(u"AB"), crvFileNameHash(u"ab"));
}

// A working folder with "data" below it; the manager is initialised without a read callback.
class FileSystemIndexRoad : public test::TempHomeTest {
 protected:
  // Put and the file system both use relative paths, so the working folder has to be set before a
  // test body runs.
  void SetUp() override {
    TempHomeTest::SetUp();
    WorkInHomeWithReplayFolder();
  }
  static void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path(relative);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The content getFile reads, or "<failed>".
  static std::string Read(FileSystemManager_Win& files, const char16_t* name) {
    // Read frees the buffer itself, so the tests that go through it own nothing.
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (files.getFile(name, &buffer, &size) != 0) return "<failed>";
    std::string content = Bytes(buffer, size);
    delete[] buffer;
    return content;
  }
};

TEST_F(FileSystemIndexRoad, ANameIsFoundIgnoringLetterCaseDirectlyAndByTheIndex) {
  // The file has to exist before init, which builds the index of "./data".
  Put("data/Models/Tank.BIN", "tank");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  // Bare names go through the index; the two names with folders below are matched on the disk
  // directly. Both ways ignore case, and backslashes work as separators.
  EXPECT_EQ(Read(files, u"tank.bin"), "tank");
  EXPECT_EQ(Read(files, u"TANK.bin"), "tank");
  EXPECT_EQ(Read(files, u"data\\models\\tank.bin"), "tank");
  EXPECT_EQ(Read(files, u"DATA/MODELS/TANK.BIN"), "tank");
}

TEST_F(FileSystemIndexRoad, OnlyBareNamesAreFoundThroughTheIndex) {
  Put("data/models/tank.bin", "tank");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  // The file does exist under "data", but a name with a folder in it is taken from the working
  // folder, and "data/" is not put in front.
  EXPECT_EQ(Read(files, u"models/tank.bin"), "<failed>");
  EXPECT_EQ(Read(files, u"data/models/tank.bin"), "tank");
}

TEST_F(FileSystemIndexRoad, ANameInTwoFoldersResolvesToTheFirstInNameOrder) {
  // "b" is written first, so the order of creation cannot explain the result. "a/deeper" wins
  // although it lies one level further down, because "a" sorts before "b".
  Put("data/b/same.txt", "second");
  Put("data/a/deeper/same.txt", "first");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  EXPECT_EQ(Read(files, u"same.txt"), "first");
  // Both entries share a bucket because the hash covers the bare name only. The lookup takes the
  // first match, so the order within the bucket decides.
  const auto& bucket = files.bucket(crvFileNameHash(u"same.txt"));
  ASSERT_EQ(bucket.size(), 2u);
  EXPECT_EQ(bucket[0]->directory, u"./data/a/deeper");
  EXPECT_EQ(bucket[1]->directory, u"./data/b");
}

TEST_F(FileSystemIndexRoad, HiddenFilesAndFoldersAreNeverIndexed) {
  Put("data/.secret.txt", "s");
  Put("data/.cache/inside.txt", "i");
  Put("data/seen.txt", "v");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  EXPECT_EQ(Read(files, u"seen.txt"), "v");
  EXPECT_EQ(Read(files, u".secret.txt"), "<failed>");
  EXPECT_EQ(Read(files, u"inside.txt"), "<failed>");
}

TEST_F(FileSystemIndexRoad, AJoinedPathOfMoreThan259CharactersIsNotFound) {
  // "./data/" (7) + folder + "/" + name: 259 characters are found, 260 are not.
  const std::string folder(100, 'f');
  // The name has 147 letters and ".txt", 151 characters in all: 7 + 100 + 1 + 151 = 259. The next
  // one has one letter more and reaches 260.
  const std::string fits = std::string(259 - 7 - 100 - 1 - 4, 'a') + ".txt";
  const std::string tooLong = std::string(260 - 7 - 100 - 1 - 4, 'b') + ".txt";
  Put("data/" + folder + "/" + fits, "fits");
  Put("data/" + folder + "/" + tooLong, "long");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  EXPECT_EQ(Read(files, kv::kvString::FromUtf8(fits).c_str()), "fits");
  // The file is there on the disk, so only the length of the joined path makes this fail.
  EXPECT_EQ(Read(files, kv::kvString::FromUtf8(tooLong).c_str()), "<failed>");
  EXPECT_EQ(Read(files, std::u16string(260, u'x').c_str()), "<failed>");
}

TEST_F(FileSystemIndexRoad, AFileMadeAfterInitIsFoundOnlyByItsPath) {
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  Put("data/late/new.txt", "new");
  EXPECT_EQ(Read(files, u"new.txt"), "<failed>");
  // The index is not refreshed after init, but a name with folders is looked up on the disk at the
  // time of the call, still ignoring case.
  EXPECT_EQ(Read(files, u"data/late/NEW.txt"), "new");
}

TEST_F(FileSystemIndexRoad, ASizeQueryReportsTheSizeAndReadsNothing) {
  Put("data/Maps/height.raw", std::string(40, 'h'));
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  // One name for each way, index and path, since both have to answer a query without a buffer.
  for (const char16_t* name : {u"height.raw", u"data/maps/height.raw"}) {
    int32_t size = 0;
    EXPECT_EQ(files.getFile(name, nullptr, &size), 0);
    EXPECT_EQ(size, 40);
  }
}

TEST_F(FileSystemIndexRoad, PathsLeavingTheWorkingFolderAndMissingFilesFail) {
  Put("data/seen.txt", "v");
  FileSystemManager_Win files;
  files.init(nullptr, nullptr);
  // Each name fails for its own reason: an absolute path, a path with "..", a missing file, an
  // empty name and a folder. The second would lead to an existing file, so it is the ".." that is
  // refused.
  for (const char16_t* name : {u"/etc/hostname", u"data/../data/seen.txt", u"missing.txt", u"", u"data"}) {
    uint8_t* buffer = nullptr;
    int32_t size = 3;
    EXPECT_EQ(files.getFile(name, &buffer, &size), kFileSystemFailed);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
  }
  // A null name is a failure like the others, and null outputs are not written to.
  EXPECT_EQ(files.getFile(nullptr, nullptr, nullptr), kFileSystemFailed);
}

}  // namespace
