// The item loader and the memory statistics report: the report's path beside the list, its
// header and lines, and the failures that answer false.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Items/CItemLoaderInterface.h"
#include "engine/Items/CItemInterface.h"
#include "engine/Items/CMemoryStatisticsReporter.h"
#include "engine/Scene/Item.h"
#include "platform/System/MessageBox.h"
#include "tests/engine/Items/ContentEditorFixture.h"

namespace {

// Compared byte for byte, spelling and final tab included. A tab follows each of the six names
// here, while a measured line has just five tabs between its values.
const std::string kHeader =
    "item name\tvideo(all)\ttextures (all levels)\tvertices (all levels)\tvirtual (pages)\tvirtual (precies)\t\n";

// Catches the message boxes in a list instead of showing them, so a test can ask which ones were
// raised.
class MemoryReportTest : public test::ContentEditorTest {
 protected:
  void SetUp() override {
    ContentEditorTest::SetUp();
    // The former sink is kept and put back in TearDown. The new one captures this fixture, so it
    // must not stay installed once the fixture is gone.
    m_sink = platform::GetMessageBoxSink();
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
  }
  void TearDown() override {
    platform::SetMessageBoxSink(m_sink);
    platform::SetMessageBoxEcho(true);
    ContentEditorTest::TearDown();
  }
  // Writes the list in binary mode, so a "\r\n" in the text arrives unchanged. Each call
  // overwrites the same items.txt, which is why the tests find their report at result_items.txt.
  // The temporary stream closes at the end of its statement, before the path is used.
  std::string List(const std::string& text) {
    const std::string path = folder + "/items.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  bool Boxed(const std::string& part) const {
    for (const std::string& box : boxes) {
      if (box.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> boxes;

 private:
  platform::MessageBoxSink m_sink;
};

TEST(ReportPathTest, TheReportLiesBesideTheListUnderResultAndTheListsName) {
  struct Case {
    const char16_t* list;
    const char16_t* report;
  };
  // Both kinds of separator count and the last one splits: a\b/items.txt gives the folder a\b/ and
  // the name items.txt.
  for (const Case& c : {Case{u"C:\\lists\\items.txt", u"C:\\lists\\result_items.txt"},
                        Case{u"lists/items.txt", u"lists/result_items.txt"},
                        Case{u"a\\b/items.txt", u"a\\b/result_items.txt"},
                        // Without a separator before the last character: the current folder.
                        Case{u"items.txt", u"result_items.txt"}, Case{u"lists\\", u"result_lists\\"}}) {
    EXPECT_EQ(crv::ReportPathFor(c.list), c.report);
  }
  EXPECT_EQ(crv::ReportPathFor(std::u16string(300, u'a')), u"") << "longer than a path may be";
}

TEST_F(MemoryReportTest, AnEmptyListGivesTheHeaderAndAnUnloadableFileALoadError) {
  crv::CMemoryStatisticsReporter reporter;
  EXPECT_TRUE(reporter.writeReport(Wide(List("")).c_str()));
  EXPECT_EQ(Read(folder + "/result_items.txt"), kHeader);
  // The blanks and the line end are no entries of their own: one name gives one line. A file that
  // fails to load leaves the answer true and raises no box.
  EXPECT_TRUE(reporter.writeReport(Wide(List("  missing_entity.lua\r\n")).c_str()));
  // The header appears once, so the second report replaced the first instead of being appended.
  EXPECT_EQ(Read(folder + "/result_items.txt"), kHeader + "load error\n");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MemoryReportTest, ALoadableFileIsMeasuredAloneAndAsABatchAndReleasedAgain) {
  Files()[u"crate_entity.lua"] = CrateScript("");
  crv::CMemoryStatisticsReporter reporter;
  // Names are separated by blanks as well as line ends, so this single line holds two entries.
  ASSERT_TRUE(reporter.writeReport(Wide(List("crate_entity.lua missing.lua")).c_str()));
  const std::string report = Read(folder + "/result_items.txt");
  // rfind from position 0 is a test for "starts with".
  ASSERT_EQ(report.rfind(kHeader, 0), 0u);
  const std::string lines = report.substr(kHeader.size());
  // The headless back end holds no device memory: the first three columns are 0.
  EXPECT_EQ(lines.rfind("crate_entity.lua\t0.00\t0.00\t0.00\t", 0), 0u) << lines;
  // All five belong to the crate's line, as "load error" has none. The virtual memory values are
  // left unchecked.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\t'), 5);
  EXPECT_NE(lines.find("\nload error\n"), std::string::npos) << lines;
}

TEST_F(MemoryReportTest, AnUnreadableListOrAnUnwritableReportAnswersFalseWithABox) {
  crv::CMemoryStatisticsReporter reporter;
  EXPECT_FALSE(reporter.writeReport(Wide(folder + "/none.txt").c_str()));
  EXPECT_TRUE(Boxed("Can't open input file"));
  EXPECT_FALSE(reporter.writeReport(nullptr));
  // The report's name is taken by a folder: the write fails and the answer is false.
  std::filesystem::create_directories(folder + "/result_items.txt");
  // Forgets the input file box, so the next check sees what the failed write raised.
  boxes.clear();
  EXPECT_FALSE(reporter.writeReport(Wide(List("")).c_str()));
  EXPECT_TRUE(Boxed("Can't open output file"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/result_items.txt"));
}

TEST_F(MemoryReportTest, TheLoaderPlacesItemsAheadOfTheCameraAndBatchesInALine) {
  Files()[u"crate_entity.lua"] = CrateScript("");
  crvMat34 camera;
  camera.translation = {100.0f, 30.0f, 100.0f};
  camera.z = {0.0f, -0.6f, 0.8f};  // looking down, heading +z
  camera.y = {0.0f, 0.8f, 0.6f};
  corvidEngSetCameraTransformation(camera);
  crv::CItemLoaderInterface loader;
  // Values that no measurement is expected to give, so a write by the failed load would show.
  ItemLoadStatistics statistics{-7, -7};
  EXPECT_EQ(loader.loadItem(u"missing.lua", &statistics), nullptr);
  EXPECT_EQ(statistics.virtualMemory, -7) << "untouched";
  itemInterface* item = loader.loadItem(u"crate_entity.lua", &statistics);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::u16string(item->getName()), u"crate");
  // Ten units ahead along the camera's level heading, on the ground.
  const crvVec3 at = static_cast<crv::CItemInterface*>(item)->item()->getTransform().translation;
  EXPECT_NEAR(at.x, 100.0f, 1e-3f);
  // The heading is levelled and normalised first: (0, -0.6, 0.8) becomes (0, 0, 1), so ten units
  // lead to 110. Along the tilted axis itself it would be 108.
  EXPECT_NEAR(at.z, 110.0f, 1e-3f);
  EXPECT_NEAR(at.y, 0.0f, 1e-3f);
  // What the loader hands out goes back through the loader; null is accepted, here and for a
  // batch.
  loader.releaseItem(item);
  loader.releaseItem(nullptr);

  BatchLoadStatistics batchStatistics;
  ItemBatch* batch = loader.loadBatch(u"crate_entity.lua", &batchStatistics);
  ASSERT_EQ(batch->size(), crv::CItemLoaderInterface::kBatchCopies);
  EXPECT_EQ(batch->getItem(batch->size()), nullptr);
  const auto* first = dynamic_cast<crv::CItemInterface*>(batch->getItem(0));
  const auto* second = dynamic_cast<crv::CItemInterface*>(batch->getItem(1));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  const crvVec3 step = second->item()->getTransform().translation - first->item()->getTransform().translation;
  // The spacing is measured on the ground plan, without the height, so neighbours lie ten units
  // apart whatever direction the line takes.
  EXPECT_NEAR(std::sqrt(step.x * step.x + step.z * step.z), 10.0f, 1e-3f);
  // The share of one copy is the total times 0.002: a total of 1000000 gives 2000.
  EXPECT_FLOAT_EQ(batchStatistics.virtualMemoryPerCopy, static_cast<float>(batchStatistics.virtualMemory) * 0.002f);
  loader.releaseBatch(batch);
  loader.releaseBatch(nullptr);
}

}  // namespace
