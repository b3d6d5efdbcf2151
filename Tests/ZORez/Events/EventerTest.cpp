/*
 * Ties an object's registration with the event manager to its own lifetime. SetName registers the
 * object with the published manager and supplies the prefix for its event names; Unregister or
 * destruction gives the id back. PublishedEventManager must therefore exist before SetName is
 * called, and an object may outlive it.
 */
#include <gtest/gtest.h>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "tests/ZORez/Events/EventTestSupport.h"

namespace {

using kv::kvEventManager;

class Button : public kv::kvEventer {
 public:
  void OnClick() { ++clicks; }
  int clicks = 0;
};

TEST(kvEventer, RegistersEventsUnderItsOwnNameAndGivesItsIdBackWhenDestroyed) {
  eventtest::PublishedEventManager manager;
  const int32_t queue = manager.CreateQueue();
  auto button = std::make_unique<Button>();
  EXPECT_FALSE(button->IsRegistered());
  EXPECT_EQ(button->RegisterEvent(u"OnClick"), -1);  // not registered yet
  ASSERT_TRUE(button->SetName(button.get(), u"Menu.Ok"));
  const int32_t id = button->GetEventerId();
  EXPECT_TRUE(button->IsRegistered());
  const int32_t click = button->RegisterEvent(u"OnClick");
  // The full name is the eventer's name, a dot and the event's name.
  EXPECT_EQ(manager.FindEvent(u"Menu.Ok.OnClick"), click);
  EXPECT_EQ(button->GetEventQueue(), 0);
  EXPECT_EQ(button->GetEventId(u"OnClick"), -1);

  manager.AddListener(click, id, button.get(), &Button::OnClick, queue);
  manager.PostEvent(click, id, nullptr, 0);
  manager.ProcessQueue(queue);
  EXPECT_EQ(button->clicks, 1);

  button.reset();  // unregisters: bindings and sender entries go, and with them the event
  EXPECT_EQ(manager.FindEvent(u"Menu.Ok.OnClick"), -1);
  kvEventManager::EventerInfo info;
  // The queue has not been processed since the unregistration, so the id is parked: the slot still
  // answers, with a null object.
  ASSERT_TRUE(manager.GetEventerInfo(id, info));
  EXPECT_EQ(info.object, nullptr);
}

TEST(kvEventer, SetNameAgainGivesTheOldIdBackFirst) {
  eventtest::PublishedEventManager manager;
  manager.CreateQueue();
  Button button;
  // The result is checked through the old id: renaming registers anew instead of changing the name
  // in place.
  button.SetName(&button, u"First");
  const int32_t first = button.GetEventerId();
  button.SetName(&button, u"Second");
  kvEventManager::EventerInfo info;
  ASSERT_TRUE(manager.GetEventerInfo(first, info));
  EXPECT_EQ(info.object, nullptr);
  EXPECT_EQ(manager.GetEventerName(button.GetEventerId()), u"Second");
  button.Unregister();
  EXPECT_FALSE(button.IsRegistered());
}

TEST(kvEventer, WithoutAnEventManagerNothingRegistersAndDestructionIsHarmless) {
  // The earlier tests must have withdrawn their managers, since the instance is shared by the
  // whole process.
  ASSERT_EQ(kvEventManager::Instance(), nullptr);
  Button button;
  EXPECT_FALSE(button.SetName(&button, u"Lonely"));
  EXPECT_FALSE(button.IsRegistered());
  {
    // The inner scope destroys the manager while the button still holds its registration.
    auto manager = std::make_unique<eventtest::PublishedEventManager>();
    EXPECT_TRUE(button.SetName(&button, u"Outlives"));
  }
  // The manager is gone; the destructor must not reach it.
}

}  // namespace
