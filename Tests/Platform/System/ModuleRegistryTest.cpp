// The in-process module registry: loads by name only, entry points by exact name, load counts.
#include <gtest/gtest.h>

#include "platform/System/ModuleRegistry.h"

namespace {

// Counts calls of Entry, to prove that the pointer found by name really leads to the registered
// function.
int g_calls = 0;
void Entry() { ++g_calls; }

TEST(ModuleRegistryTest, AnUnregisteredNameFailsWithTheMissingModuleCode) {
  // The last error is cleared first, so the code read below must come from the failed load.
  platform::SetLastModuleError(0);
  EXPECT_EQ(platform::LoadModule(u"Tools\\Nothing_here.dll"), nullptr);
  EXPECT_EQ(platform::LastModuleError(), platform::kModuleNotFound);
  EXPECT_FALSE(platform::FreeModule(nullptr));
}

TEST(ModuleRegistryTest, ARegisteredModuleLoadsUnderEitherSeparatorAndCaseAndCountsItsLoads) {
  ASSERT_TRUE(platform::RegisterModule(u"Tools\\Fake.dll", {{"Run", &Entry}}));
  platform::ModuleHandle first = platform::LoadModule(u"tools/FAKE.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(platform::LastModuleError(), 0u);
  // Loading again returns the same handle and raises the count to 2, so two frees are needed
  // later.
  EXPECT_EQ(platform::LoadModule(u"Tools\\Fake.dll"), first);
  EXPECT_EQ(platform::ModuleLoadCount(u"tools\\fake.dll"), 2u);
  // A loaded module can be neither replaced nor removed.
  EXPECT_FALSE(platform::RegisterModule(u"Tools\\Fake.dll", {}));
  EXPECT_FALSE(platform::UnregisterModule(u"Tools\\Fake.dll"));

  g_calls = 0;
  platform::ModuleEntry entry = platform::FindModuleEntry(first, "Run");
  ASSERT_NE(entry, nullptr);
  entry();
  EXPECT_EQ(g_calls, 1);
  // Entry names are case sensitive, unlike module names: "Run" is found and "run" is not.
  EXPECT_EQ(platform::FindModuleEntry(first, "run"), nullptr);
  EXPECT_EQ(platform::LastModuleError(), platform::kModuleEntryNotFound);

  // Two frees balance the two loads. The third is refused, and the old handle no longer finds
  // entries.
  EXPECT_TRUE(platform::FreeModule(first));
  EXPECT_TRUE(platform::FreeModule(first));
  EXPECT_FALSE(platform::FreeModule(first));
  EXPECT_EQ(platform::FindModuleEntry(first, "Run"), nullptr);
  // Removal works now because the load count is back to zero.
  EXPECT_TRUE(platform::UnregisterModule(u"Tools\\Fake.dll"));
  EXPECT_EQ(platform::LoadModule(u"Tools\\Fake.dll"), nullptr);
}

}  // namespace
