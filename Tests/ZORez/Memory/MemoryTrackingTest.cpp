/*
 * Checks how allocations and releases are recorded in a file and how leaks are reported from those
 * records. The first tests encode a record and drive a MemoryTracker directly; the last one goes
 * through a MemoryManager, which has to be told to track both in its configuration and at run
 * time. Collect appends report text to the shared g_report, so a test clears it before it asks for
 * a report.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Memory/MemoryManager.h"
#include "zorez/Memory/MemoryTracking.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using kv::TrackingRecord;

TEST(MemoryTrackingRecord, IsWrittenLittleEndianWithTheFullAddressInTheReservedBytes) {
  TrackingRecord record;
  record.kind = kv::kTrackingAllocKind;
  record.sequence = 0x01020304;
  record.size = 0x100;
  record.address = 0x00007F0012345678ull;
  record.tick = 0xA0B0C0D0;
  record.slot = 3;
  record.tag = 0x42;
  uint8_t bytes[kv::kTrackingRecordSize];
  kv::EncodeTrackingRecord(record, bytes);
  // Each field is four bytes, lowest byte first: kind at 0, sequence at 4, size at 8, the low half
  // of the address at 12, tick at 16, slot at 20 and tag at 24. The full eight-byte address
  // follows at 32, so 0x00007F0012345678 shows as 78 56 34 12 at both places and as 00 7F 00 00
  // only at 36.
  const uint8_t expected[40] = {0x01, 0x00, 0x00, 0x01, 0x04, 0x03, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00, 0x78, 0x56,
                                0x34, 0x12, 0xD0, 0xC0, 0xB0, 0xA0, 0x03, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x00, 0x7F, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 40), std::vector<uint8_t>(expected, expected + 40));
  for (size_t i = 40; i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

std::string g_report;
void Collect(const char* text) { g_report += text; }

class MemoryTrackerTest : public test::TempHomeTest {};

TEST_F(MemoryTrackerTest, ReportsLeaksAndDoubleReleasesFromTheRecordsItWasSent) {
  const std::string path = InHome("mm_track.bin");
  kv::MemoryTracker tracker(new kv::FileTrackingSink(path.c_str()), 0);
  int a = 0, b = 0, c = 0;
  tracker.RecordAlloc(&a, 24, 0, 0);
  tracker.RecordAlloc(&b, 100, 1, 0);
  tracker.RecordAlloc(&c, 8, 1, 0);
  tracker.RecordFree(&a, 0, 0);
  tracker.RecordFree(&c, 0, 0);
  tracker.RecordFree(&c, 0, 0);
  // Only allocations advance the sequence: three of them and three releases leave it at 3.
  EXPECT_EQ(tracker.NextSequence(), 3u);
  g_report.clear();
  // Of the three blocks only b is never released, which gives one leak of 100 bytes. The second
  // release of c is a warning and does not count as a leak.
  EXPECT_EQ(tracker.ReportLeaks(&Collect), 1u);
  char leak[96];
  // The precision .8 pads to at least eight hex digits and does not cut longer addresses.
  std::snprintf(leak, sizeof leak, "[MEMORY LEAK # 1] at 0x%.8llX of 100 bytes.\n\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&b)));
  char twice[96];
  std::snprintf(twice, sizeof twice, "[WARNING] Double free memory at 0x%.8llX !\n\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&c)));
  EXPECT_EQ(g_report, std::string("\n---------- Memory Leak Detection ------------------\n") + twice + leak +
                          "Detected 1 memory leaks (100 bytes).\n---------------------------------------------------\n");
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  // Three allocations and three releases make six records, with four bytes on top. The tracker is
  // still alive here, so its data must have reached the file by now.
  EXPECT_EQ(std::ftell(file), long(6 * kv::kTrackingRecordSize + 4));
  std::fclose(file);
}

TEST(MemoryTrackerWithoutSink, StopsAfterTheHeadingWhenTheCommandCannotBeSent) {
  // The folder does not exist, so the sink has no file to write to.
  kv::MemoryTracker tracker(new kv::FileTrackingSink("/nonexistent-folder/x/mm_track.bin"), 0);
  g_report.clear();
  EXPECT_EQ(tracker.ReportLeaks(&Collect), 0u);
  EXPECT_EQ(g_report, "\n---------- Memory Leak Detection ------------------\n");
}

}  // namespace

namespace {

class MemoryManagerTrackingTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_savedDirectory = platform::CurrentDirectory();
    // The manager gets no path for mm_track.bin and writes it to the current folder, so that
    // folder must be the temporary home. The base SetUp runs first because it provides Home().
    ASSERT_TRUE(platform::SetCurrentDirectory(Home()));
  }
  void TearDown() override {
    // Leaves the temporary home before the base class tears it down.
    platform::SetCurrentDirectory(m_savedDirectory);
    TempHomeTest::TearDown();
  }

 private:
  std::string m_savedDirectory;
};

TEST_F(MemoryManagerTrackingTest, RecordsEveryRouteOnlyWhileTheRunTimeSwitchIsOn) {
  kv::MemoryConfig config;
  // This flag alone gives the manager a tracker but records nothing yet, so the 1000 pairs below
  // leave the file size at 0.
  config.flags = kv::kMemFlagTracking;
  auto manager = std::make_unique<kv::MemoryManager>(config);
  ASSERT_NE(manager->Tracker(), nullptr);
  EXPECT_FALSE(manager->IsTracking());
  // Often enough that the controller's lock favours this thread: the records below then come from
  // the inline path too.
  for (int i = 0; i < 1000; ++i) manager->Free(manager->Alloc(32));
  EXPECT_EQ(platform::FileSize(InHome("mm_track.bin")), 0u);

  manager->SetFlags(kv::kMemFlagTrackingActive, 0);
  EXPECT_TRUE(manager->IsTracking());
  void* small = manager->Alloc(32);
  void* medium = manager->Alloc(0x10000);
  void* large = manager->Alloc(0x80000);
  manager->Free(small);
  manager->Free(small);  // ignored by the controller: no record
  manager->Free(medium);
  // The three allocations since the switch was set are counted; the 1000 earlier ones are not.
  EXPECT_EQ(manager->Tracker()->NextSequence(), 3u);
  g_report.clear();
  EXPECT_EQ(manager->Tracker()->ReportLeaks(&Collect), 1u);
  // 0x80000 is 524288: the large block is the one still held at this point.
  EXPECT_NE(g_report.find("of 524288 bytes."), std::string::npos);
  manager->Free(large);
  manager.reset();
  // Three allocations and three effective releases make six records; the repeated release of small
  // adds none.
  EXPECT_EQ(platform::FileSize(InHome("mm_track.bin")), 6 * kv::kTrackingRecordSize + 4);
}

}  // namespace
