#pragma once
// Small plug-ins and a messenger core for the messenger's tests: a provider that announces and
// removes contacts on request, a protocol that accepts or refuses, a clock moved by hand, and a
// messenger that records what it would show.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/System/Clock.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerContactList.h"
#include "ui/Messenger/IMProtocol.h"
#include "ui/Messenger/IMProvider.h"

class IMMessengerPlayerList;

namespace fieldrun_test {

// A clock the test moves; installed while it lives.
class ManualMessengerClock final : public platform::Clock {
 public:
  ManualMessengerClock() { platform::SetClock(this); }
  ~ManualMessengerClock() override { platform::SetClock(nullptr); }
  uint64_t ms = 0;
  uint64_t Milliseconds() override { return ms; }
  uint64_t Microseconds() override { return ms * 1000; }
  platform::LocalTime Now() override { return {}; }
  int64_t UnixTime() override { return static_cast<int64_t>(ms / 1000); }
};

// A provider whose contacts the test announces: nick and extra attributes given per call.
class TestProvider final : public IMProvider {
 public:
  TestProvider(IMMessenger* messenger, const kv::kvString& name) : IMProvider(messenger, name) {}
  // Availability changes drop the test's contacts only when it asks for the base behaviour.
  void ResetContacts() override {
    if (!keepOnReset) IMProvider::ResetContacts();
  }
  bool keepOnReset = true;
  IMContact* Announce(const IMContactId& id, const char16_t* nick = nullptr);
};

// A protocol that accepts the contacts of one kind (or none) and records what it sent.
class TestProtocol final : public IMProtocol {
 public:
  TestProtocol(IMMessenger* messenger, const kv::kvString& name, const kv::kvString& acceptedKind)
      : IMProtocol(messenger, name), m_AcceptedKind(acceptedKind) {}
  bool IsAvailable() override { return available; }
  bool SendMessage(const IMContact& to, const char16_t* text) override;
  bool available = true;
  std::vector<std::u16string> sent;  // "kind:id:text"

 private:
  kv::kvString m_AcceptedKind;
};

struct HistoryRecord {
  std::u16string text;
  int32_t color = 0;
  bool mine = false;
};

// The messenger's core without a window: the list and history operations are recorded.
class TestMessengerCore final : public IMMessenger {
 public:
  TestMessengerCore() = default;
  ~TestMessengerCore() override { Cleanup(); }
  void SetOpened(bool opened) override {
    opened_ = opened;
    openings.push_back(opened);
  }
  // The core as the live messenger (until it goes).
  void Publish() { SetInstance(this); }
  std::vector<bool> openings;
  void SetSuspended(bool) override {}
  bool IsBodyOpen() const override { return false; }
  void ShowStandaloneSend() override {}
  void ShowStandaloneSend(bool show, bool all) override { standaloneCalls.push_back({show, all}); }

  TestProvider& MakeProvider(const kv::kvString& name);
  TestProtocol& MakeProtocol(const kv::kvString& name, const kv::kvString& acceptedKind);
  void AddHistoryLine(const kv::kvString& text, int32_t color, bool mine) override {
    history.push_back({text, color, mine});
  }

  std::vector<HistoryRecord> history;
  std::vector<uint32_t> added, removed;
  std::vector<IMMessengerContactList*> lists;
  // The list whose game chat entries the core sends to, when the test gave one.
  const IMMessengerPlayerList* playerList = nullptr;
  std::vector<std::pair<bool, bool>> standaloneCalls;
  kv::kvString localName;
  bool listed = false;
  int32_t indicatorUpdates = 0;
  bool opened_ = false;
  bool unread() const { return m_bUnread; }

 protected:
  // Recorded, and handed to the lists the test gave (players first).
  void AddBuddyItems(const IMBuddy& buddy) override {
    added.push_back(buddy.GetKey());
    for (IMMessengerContactList* list : lists) list->AddBuddyItem(&buddy);
  }
  void RemoveBuddyItems(uint32_t key) override {
    removed.push_back(key);
    for (IMMessengerContactList* list : lists) list->RemoveBuddyItem(key);
  }
  void UpdateBuddyItems(const IMBuddy& buddy) override {
    for (IMMessengerContactList* list : lists) list->UpdateBuddyItem(&buddy);
  }
  void UpdateIndicator() override { ++indicatorUpdates; }
  bool IsOpened() const override { return opened_; }
  kv::kvString GetLocalUserName() const override { return localName; }
  bool IsListed(const IMContactId&) const override { return listed; }
  uint32_t GetGameChatKey(bool all) const override;
};

}  // namespace fieldrun_test
