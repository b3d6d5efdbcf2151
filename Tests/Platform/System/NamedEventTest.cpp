// Named events inside the process: one side creates and waits, the other opens by name and sets.
#include <gtest/gtest.h>

#include "platform/System/NamedEvent.h"

namespace {

TEST(NamedEvent, OpeningByNameReachesTheEventItsCreatorWaitsOn) {
  platform::EventHandle created = platform::CreateNamedEvent(u"Local\\Test_Ready");
  ASSERT_NE(created, nullptr);
  EXPECT_FALSE(created->IsSet());
  platform::EventHandle opened = platform::OpenNamedEvent(u"Local\\Test_Ready");
  // Both handles are the same object, so setting one is seen through the other.
  ASSERT_EQ(opened, created);
  opened->Set();
  // A timeout of 0 only looks at the state and never blocks the test.
  EXPECT_EQ(created->Wait(0), platform::WaitResult::Signalled);
  EXPECT_EQ(platform::CreateNamedEvent(u"Local\\Test_Ready"), created) << "creating an existing name opens it";
}

TEST(NamedEvent, ANameIsFreeOnceItsLastHandleIsGoneAndUnknownOrEmptyNamesOpenNothing) {
  // The returned handle is a temporary that dies at the end of this statement and takes the set
  // event with it. The name can then be created afresh, without the old signal.
  platform::CreateNamedEvent(u"Local\\Test_Gone")->Set();
  EXPECT_EQ(platform::OpenNamedEvent(u"Local\\Test_Gone"), nullptr);
  EXPECT_FALSE(platform::CreateNamedEvent(u"Local\\Test_Gone")->IsSet()) << "a new event starts reset";
  EXPECT_EQ(platform::OpenNamedEvent(u"Local\\Test_Never"), nullptr);
  EXPECT_EQ(platform::CreateNamedEvent(u""), nullptr);
  EXPECT_EQ(platform::OpenNamedEvent(u""), nullptr);
}

}  // namespace
