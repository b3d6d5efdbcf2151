// Logic messages: ids from the names' UTF-16 bytes, delivery order, subscribers that come and go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Core/LogicMessages.h"
#include "tests/Support/LogCapture.h"

namespace {

// A receiver that records what reaches it and may act while a message is delivered.
class Recorder : public logic::MessageSubscriber {
 public:
  // The journal is held by reference, so each test declares it before its recorders and it
  // outlives them. Several recorders may share one journal; their names then tell the entries
  // apart.
  explicit Recorder(std::vector<std::string>& journal, std::string name = "r")
      : m_journal(journal), m_name(std::move(name)) {}
  void OnMessage(int32_t id) override {
    // The entry is written before the action runs, since afterwards m_name and m_journal may be
    // gone. Name "a" and id 30 give "a:30".
    m_journal.push_back(m_name + ":" + std::to_string(id));
    // A copy: the action may destroy this recorder.
    if (auto action = onMessage) action(id);
  }
  void SubscribeTo(int32_t id) { Subscribe(id, GetSubscriberIndex()); }
  // Left empty, it is skipped, and the recorder only writes its journal.
  std::function<void(int32_t)> onMessage;

 private:
  std::vector<std::string>& m_journal;
  std::string m_name;
};

using Journal = std::vector<std::string>;

TEST(LogicMessages, AnIdIsTheCrcOfTheNamesUtf16LittleEndianBytes) {
  EXPECT_EQ(logic::RegisterLogicMessageName(u"abc"), static_cast<int32_t>(0xAD957AB0u));
  // The same value read as signed: 0xAD957AB0 is 2912254640, and 2912254640 - 4294967296 =
  // -1382712656.
  EXPECT_EQ(logic::RegisterLogicMessageName(u"abc"), -1382712656);
  EXPECT_EQ(logic::RegisterLogicMessageName(u""), 0);
  EXPECT_EQ(logic::RegisterLogicMessageName(nullptr), 0);
}

TEST(LogicMessages, RegisteringANameAgainIsQuietButACollidingNameIsLoggedAndSharesTheId) {
  test::LogCapture log;
  const int32_t first = logic::RegisterLogicMessageName(u"Msg136677");
  EXPECT_EQ(logic::RegisterLogicMessageName(u"Msg136677"), first);
  EXPECT_TRUE(log.Lines().empty());
  // The second name still gets an id, the one already taken. The error names the earlier
  // registration first and the newcomer second.
  EXPECT_EQ(logic::RegisterLogicMessageName(u"Msg28100000"), first);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: Duplicate message CRC 'Msg136677' = 'Msg28100000'"});
}

TEST(LogicMessages, EachRaisedIdIsDeliveredOnceSmallestFirst) {
  Journal journal;
  Recorder recorder(journal);
  recorder.SubscribeTo(20);
  recorder.SubscribeTo(10);
  logic::PostLogicMessage(20);
  // Repeats before a dispatch collapse into one delivery: 20, 20, 10, 20 arrives as 10, 20.
  logic::PostLogicMessage(20);
  logic::PostLogicMessage(10);
  logic::PostLogicMessage(20);
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal, (Journal{"r:10", "r:20"}));
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal.size(), 2u) << "a dispatch forgets what it delivered";
}

TEST(LogicMessages, SubscribersAreCalledInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
  Journal journal;
  Recorder a(journal, "a"), b(journal, "b");
  // The subscription order b, a, b deliberately differs from the construction order a, b, so an
  // order by subscriber index would fail here.
  b.SubscribeTo(30);
  a.SubscribeTo(30);
  b.SubscribeTo(30);
  logic::PostLogicMessage(30);
  logic::PostLogicMessage(31);  // nobody listens
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal, (Journal{"b:30", "a:30", "b:30"}));
}

TEST(LogicMessages, ADestroyedSubscriberIsSkippedAndItsIndexGoesToTheNextNewOneWithoutItsSubscriptions) {
  Journal journal;
  Recorder kept(journal, "kept");
  auto gone = std::make_unique<Recorder>(journal, "gone");
  const int32_t goneIndex = gone->GetSubscriberIndex();
  gone->SubscribeTo(40);
  kept.SubscribeTo(40);
  // Raised while "gone" still lives and dispatched after its death: receivers are looked up at
  // dispatch, not when the id is posted.
  logic::PostLogicMessage(40);
  gone.reset();
  // Takes over the freed index. Had the old subscription to 40 stayed with that index, "next:40"
  // would appear in the journal.
  Recorder next(journal, "next");
  EXPECT_EQ(next.GetSubscriberIndex(), goneIndex);
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal, (Journal{"kept:40"}));
}

TEST(LogicMessages, AnIdAHandlerRaisesArrivesInTheSameDispatchOnlyWhenGreater) {
  Journal journal;
  Recorder recorder(journal);
  for (int32_t id : {49, 50, 51}) recorder.SubscribeTo(id);
  // While 50 is being delivered, only 51 still lies ahead. 49 and 50 are not above the current id
  // and are dropped.
  recorder.onMessage = [](int32_t id) {
    if (id == 50) {
      logic::PostLogicMessage(51);
      logic::PostLogicMessage(49);
      logic::PostLogicMessage(50);
    }
  };
  logic::PostLogicMessage(50);
  logic::DispatchLogicMessages();
  // A second dispatch shows that 49 and 50 were not merely put off to a later round.
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal, (Journal{"r:50", "r:51"}));
}

// A handler that destroys another subscriber of the same message, or itself, must not make the
// dispatch call a dead subscriber, skip a live one or call one twice.
TEST(LogicMessages, TheDispatchSurvivesASubscriberDestroyedWhileTheMessageIsDelivered) {
  for (const bool destroysItself : {false, true}) {
    SCOPED_TRACE(destroysItself ? "the handler destroys itself" : "the handler destroys the next subscriber");
    Journal journal;
    auto first = std::make_unique<Recorder>(journal, "first");
    auto second = std::make_unique<Recorder>(journal, "second");
    Recorder third(journal, "third");
    for (Recorder* r : {first.get(), second.get(), static_cast<Recorder*>(&third)}) r->SubscribeTo(60);
    // Captures are references to this round's locals. When the recorder destroys itself, its own
    // onMessage goes too; the copy made in OnMessage keeps the running closure alive.
    first->onMessage = [&](int32_t) {
      if (destroysItself) {
        first.reset();
      } else {
        second.reset();
      }
    };
    logic::PostLogicMessage(60);
    logic::DispatchLogicMessages();
    // Only a destroyed "second" misses the message. "first" has already written its entry when it
    // destroys itself, so that round lists all three.
    EXPECT_EQ(journal, destroysItself ? (Journal{"first:60", "second:60", "third:60"})
                                      : (Journal{"first:60", "third:60"}));
  }
}

TEST(LogicMessages, ASubscriberThatOutlivesItsBusHearsNothingMoreAndIsDestroyedSafely) {
  Journal journal;
  // Declared outside the block so that the recorder survives the bus it subscribed on.
  std::unique_ptr<Recorder> late;
  {
    logic::LogicMessageBus bus;  // a battle's bus
    // Bound before the recorder is created, so that the recorder belongs to this bus and not to
    // the process-wide one.
    logic::BindLogicMessageBus(&bus);
    late = std::make_unique<Recorder>(journal);
    late->SubscribeTo(40);
    logic::PostLogicMessage(40);
    logic::DispatchLogicMessages();
    EXPECT_EQ(journal, Journal{"r:40"});
  }
  EXPECT_FALSE(logic::GetBoundLogicMessageBus().HasRaised()) << "the dead bus unbound itself";
  logic::PostLogicMessage(40);
  logic::DispatchLogicMessages();
  EXPECT_EQ(journal.size(), 1u) << "the process-wide bus never knew the subscriber";
  late.reset();
}

}  // namespace
