/*
 * Checks the text that MemoryManager::Report writes: a line for each controller, a line for each
 * region and a closing line of totals. ReportLines asks the fixture's manager for a report and
 * splits it into lines, which the tests compare with the sizes they expect. The manager is made on
 * the first call of Manager(), so controllers set up before ReportLines show in the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ZORez/Memory/MemoryTestSupport.h"

namespace {

class MemoryReportTest : public test::MemoryTest {
 protected:
  // The buffer starts out full of 0xff, so the zero at buffer[written] must come from Report. The
  // returned count leaves that terminator out.
  std::vector<std::string> ReportLines(size_t capacity = 0x8000) {
    std::string buffer(capacity, '\xff');
    const size_t written = Manager().Report(buffer.data(), capacity);
    EXPECT_EQ(buffer[written], '\0');
    std::vector<std::string> lines;
    std::istringstream in(buffer.substr(0, written));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(MemoryReportTest, AFreshAllocatorListsItsControllersRegionsAndTotals) {
  const auto lines = ReportLines();
  // 24 regions of 16Mb make up the 384Mb base size, and the two controllers of 16Mb make the 32Mb
  // allocated.
  ASSERT_EQ(lines.size(), 2u + 24u + 1u);
  // In the order of their first granule: the shared page controller sits below the default one.
  EXPECT_EQ(lines[0], "[SPC:256] : zAll:16Mb zAllocated:0(0.00MB)");
  EXPECT_EQ(lines[1], "[SBC:0] : zAll:16Mb zAllocated:0(0.00MB)");
  for (int r = 0; r < 24; ++r) {
    SCOPED_TRACE(r);
    const std::string number = (r + 1 < 10 ? "0" : "") + std::to_string(r + 1);
    const std::string prefix = "[Region#" + number + "] : BaseAddr=0x";
    EXPECT_EQ(lines[2 + r].rfind(prefix, 0), 0u);
    EXPECT_NE(lines[2 + r].find(" RegionCount=16"), std::string::npos);
  }
  EXPECT_EQ(lines.back(), "BaseSize = 384Mb, GrowSize = 16Mb, RegionCount = 384, Allocated = 32Mb");
}

TEST_F(MemoryReportTest, RegionLinesGiveBaseStartAndEndAddresses) {
  const auto lines = ReportLines();
  unsigned long long base = 0, start = 0, end = 0;
  int number = 0, count = 0;
  ASSERT_EQ(std::sscanf(lines[2].c_str(), "[Region#%d] : BaseAddr=0x%llX StartAddr=0x%llX EndAddr=0x%llX RegionCount=%d",
                        &number, &base, &start, &end, &count),
            5);
  EXPECT_EQ(base, start);
  EXPECT_EQ(end - start, 16ull << 20);
  EXPECT_EQ(base % (1 << 20), 0u);
}

TEST_F(MemoryReportTest, AControllerOfAThreadIsListedWithItsSlotAndItsAllocatedBytes) {
  kv::MemoryManager& m = Manager();
  kv::AbstractMemoryController* logic = m.CreateController("SBC", "6");
  ASSERT_TRUE(m.SetController(logic, 5));
  void* a = logic->Alloc(1000);
  void* b = logic->Alloc(0x8000);
  const auto lines = ReportLines();
  ASSERT_EQ(lines.size(), 3u + 24u + 1u);
  // 1000 bytes are counted as 1024 and 0x8000 as 32768, together 33792. The 6Mb controller raises
  // the total from 32Mb to 38Mb.
  EXPECT_EQ(lines[0], "[SBC:5] : zAll:6Mb zAllocated:33792(0.03MB)");
  EXPECT_EQ(lines.back(), "BaseSize = 384Mb, GrowSize = 16Mb, RegionCount = 384, Allocated = 38Mb");
  logic->Free(a);
  logic->Free(b);
  // Slot 5 gets the default controller back before the delete, or it would still point to freed
  // memory.
  ASSERT_TRUE(m.SetController(m.GetDefaultController(), 5));
  delete logic;
}

TEST_F(MemoryReportTest, AShortBufferHoldsTheStartOfTheFirstLine) {
  char buffer[10];
  std::memset(buffer, 'x', sizeof buffer);
  // Ten bytes hold nine characters and the terminator.
  EXPECT_EQ(Manager().Report(buffer, sizeof buffer), 9u);
  EXPECT_STREQ(buffer, "[SPC:256]");
}

}  // namespace
