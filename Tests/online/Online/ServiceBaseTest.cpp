// The online service base and its lock: the error text (a "$" key localised when read), the
// service's eventer and its event names, the scoped guard, and accessors that answer only the
// thread that holds the lock.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using kv::kvString;

// A service with one table, handed out only to the thread that holds the service's lock.
class TableService : public gs::BaseService, public gs::Locable {
 public:
  void Think() override {}
  // The pointer stays usable as long as the caller keeps its hold. A lock that is free or held by
  // another thread gives null, so callers have to check it.
  const std::vector<int>* GetRows() const { return IsLockedByCaller() ? &m_rows : nullptr; }

 private:
  std::vector<int> m_rows{1, 2, 3};
};

class ServiceErrors : public testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever was loaded before, so the one line parsed next, a key and its text parted by
    // a tab, is the whole table.
    app::ResetLocalization();
    app::ParseLocalizationText(u"MSG_CONNECTION_LOST\tThe connection was lost.\n");
  }
  void TearDown() override { app::ResetLocalization(); }
  TableService service;
};

TEST_F(ServiceErrors, AKeyIsLocalisedWhenReadOtherTextsAreKeptAndEmptyOrNullClears) {
  EXPECT_FALSE(service.HasError());
  EXPECT_EQ(std::u16string(service.GetErrorText()), u"");
  service.SetError(u"$MSG_CONNECTION_LOST");
  EXPECT_TRUE(service.HasError());
  EXPECT_EQ(std::u16string(service.GetErrorText()), u"The connection was lost.");
  // The "$" is not the first character here, so the text is not looked up as a key.
  service.SetError(u"Server refused: $5");
  EXPECT_EQ(std::u16string(service.GetErrorText()), u"Server refused: $5") << "only the second text is kept";
  service.SetError(u"");
  EXPECT_FALSE(service.HasError());
  service.SetError(u"$MSG_CONNECTION_LOST");
  // An error is set just before, so that null has something to clear.
  service.SetError(nullptr);
  EXPECT_FALSE(service.HasError());
  EXPECT_EQ(std::u16string(service.GetErrorText()), u"");
  service.SetError(u"Lost");
  service.ClearError();
  EXPECT_FALSE(service.HasError());
}

TEST(ServiceEventerTest, TheServiceRaisesItsEventsUnderItsName) {
  struct Published : kv::kvEventManager {
    // Makes this manager the shared instance for as long as it lives. It is declared outside the
    // inner block so that the service's destructor still finds it.
    Published() { SetInstance(this); }
    ~Published() override { SetInstance(nullptr); }
  } events;
  {
    TableService service;
    EXPECT_EQ(service.GetEventerId(), -1) << "unregistered until the service names itself";
    ASSERT_TRUE(service.SetName(&service, kvString(u"DownloadService")));
    EXPECT_EQ(events.GetEventerName(service.GetEventerId()), u"DownloadService");
    const int32_t complete = service.RegisterEvent(kvString(u"onComplete"));
    EXPECT_NE(complete, -1);
    // The full name is the service's name, a dot and the event's name, and it leads to the id that
    // RegisterEvent returned.
    EXPECT_EQ(events.FindEvent(kvString(u"DownloadService.onComplete")), complete);
  }
  EXPECT_EQ(events.FindEvent(kvString(u"DownloadService.onComplete")), -1) << "the service took its event along";
}

// The guard itself: Tests/online/Online/OnlineEngineTest.cpp.
TEST(LocableTest, TheCallersHoldLastsUntilItsLastTakeIsReleased) {
  gs::Locable lock;
  gs::LocableGuard outer(&lock, true);
  {
    // The same thread takes the lock a second time without blocking, so takes are counted, and the
    // inner guard's end gives back just one.
    gs::LocableGuard inner(&lock, true);
    EXPECT_TRUE(lock.IsLockedByCaller());
  }
  EXPECT_TRUE(lock.IsLockedByCaller()) << "the outer take still holds";
  outer.Unlock();
  EXPECT_FALSE(lock.IsLockedByCaller());
  EXPECT_FALSE(lock.IsLocked());
}

TEST(LocableTest, AnAccessorRefusesAThreadThatDoesNotHoldTheLockWhileAnotherDoes) {
  TableService service;
  // Two promises fix the order: the holder reports that it has the lock, the test makes its
  // checks, then lets the holder go. No step depends on timing.
  std::promise<void> taken;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread holder([&] {
    gs::LocableGuard hold(&service, true);
    EXPECT_NE(service.GetRows(), nullptr) << "the holder gets the table";
    taken.set_value();
    released.wait();
  });
  // Without this wait the checks could run before the holder has the lock. They are EXPECTs
  // because a failed ASSERT would return with the thread still joinable, which ends the program.
  taken.get_future().wait();
  EXPECT_TRUE(service.IsLocked()) << "some thread holds the lock";
  EXPECT_FALSE(service.IsLockedByCaller());
  EXPECT_EQ(service.GetRows(), nullptr) << "but not the caller";
  release.set_value();
  // After the join the holder's guard is destroyed, so the next call meets a free lock for
  // certain.
  holder.join();
  EXPECT_EQ(service.GetRows(), nullptr) << "a free lock gives nothing either";
  gs::LocableGuard hold(&service, true);
  ASSERT_NE(service.GetRows(), nullptr);
  EXPECT_EQ(service.GetRows()->size(), 3u);
}

}  // namespace
