// The online engine's chat and voice services: each made on its first request and kept until the
// mode changes; the chat service registered as "HRX_CHAT" and carrying texts through the engine's
// tick; the teardown order; the voice service on the sound system's front, or refusing clients on
// an idle front when there is no sound system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Transport/hrxNetLayerLoopback.h"
#include "online/Online/gsChatService.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsVoiceChat.h"
#include "sound/Sound/SoundSystem.h"
#include "tests/app/Transport/TransportTestSupport.h"

namespace {

using kv::kvString;
using Journal = std::vector<std::string>;

// Tells at its destruction whether it was already unregistered: the name is empty by then if it
// was. The derived destructor runs before the base's, so GetName still answers here.
struct NotingChat : gs::ChatService {
  explicit NotingChat(Journal* journal) : journal(journal) {}
  ~NotingChat() override {
    journal->push_back(std::string("chat, ") + (GetName().empty() ? "unregistered" : "still registered"));
  }
  Journal* journal;
};

struct NotingVoice : gs::VoiceChat {
  // Passes front and queue on to the real service and adds only the journal entry at its end.
  NotingVoice(SoundVoiceChat& front, int32_t queue, Journal* journal) : gs::VoiceChat(front, queue), journal(journal) {}
  ~NotingVoice() override { journal->push_back("voice"); }
  Journal* journal;
};

struct NotingReport : gs::QRWrapper {
  NotingReport(gs::Engine* engine, Journal* journal) : gs::QRWrapper(engine), journal(journal) {}
  ~NotingReport() override { journal->push_back("report"); }
  Journal* journal;
};

// Enters any mode without net layers, notes the services going and the front the voice service
// was given. The journal outlives the engine: what remains goes in the engine's destructor.
struct ServiceEngine : gs::Engine {
  explicit ServiceEngine(Journal& journal) : journal(journal) {}
  // Goes straight to EnterMode, which replaces the services on a change of mode but brings up no
  // net layers. The tests can thus use the LAN mode as a plain change of mode.
  bool SetMode(int32_t mode) override {
    EnterMode(mode);
    return true;
  }
  std::unique_ptr<gs::ChatService> MakeChatService() override { return std::make_unique<NotingChat>(&journal); }
  // Notes the arguments the engine chose before building the service. The front is kept by
  // address, so a test may look into it only while its owner lives.
  std::unique_ptr<gs::VoiceChat> MakeVoiceChat(SoundVoiceChat& front, int32_t queue) override {
    voiceFront = &front;
    voiceQueue = queue;
    return std::make_unique<NotingVoice>(front, queue, &journal);
  }
  std::unique_ptr<gs::QRWrapper> MakeQRWrapper() override { return std::make_unique<NotingReport>(this, &journal); }
  Journal& journal;
  // Null and -1 mean that no voice service has been requested yet.
  SoundVoiceChat* voiceFront = nullptr;
  int32_t voiceQueue = -1;
};

class OnlineEngineServices : public test::TransportTest {
 protected:
  OnlineEngineServices() {
    // The layer is made with new and not deleted here; -1 from Register would mean it was refused.
    EXPECT_NE((new hrxNetLayerLoopback(u"udp"))->Register(), -1);
    engine.SetInstance(&engine);
  }
  // Runs before the base fixture's destructor, so the services go while the transport and event
  // manager still stand. Any service left because the mode was already off goes with the engine
  // member, also before the base.
  ~OnlineEngineServices() override {
    engine.SetMode(app::OnlineSession::kModeOff);
    engine.SetInstance(nullptr);
  }
  Journal m_journal;
  ServiceEngine engine{m_journal};
};

// Keeps the texts of one receive event.
struct ChatTexts : kv::kvEventer {
  // The name is set before the eventer id is read for AddListener.
  ChatTexts(int32_t queue, int32_t eventId) : queue(queue) {
    SetName(this, kvString(u"ChatTexts"));
    kv::kvEventManager::Instance()->AddListener(eventId, GetEventerId(), this, &ChatTexts::OnMessage, queue);
  }
  void OnMessage() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(queue);
    gs::ChatReceived message;
    // A payload that cannot be read as a chat message is left out, so it would show as a missing
    // text.
    if (gs::ChatService::ReadReceived(event->payload, event->size, message)) texts.push_back(message.text);
  }
  int32_t queue;
  std::vector<std::u16string> texts;
};

TEST_F(OnlineEngineServices, TheChatServiceIsHrxChatMadeOnceAndCarriesTextsOnTheEnginesTick) {
  gs::ChatService* chat = engine.GetChatService();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(engine.GetChatService(), chat);
  EXPECT_EQ(chat->GetName(), kvString(u"HRX_CHAT"));
  // The full event name leads to the same id the service reports, so listeners may use either.
  EXPECT_EQ(m_events->FindEvent(kvString(u"HRX_CHAT.HRX_CHAT.OnReceiveMessage")), chat->GetReceiveEventId());

  ChatTexts listener(m_queue, chat->GetReceiveEventId());
  {
    // The engine's lock is held around the post and given back at the end of the block, before the
    // tick.
    gs::LocableGuard hold(engine);
    gs::ChatService::PostMessage(*chat, kvString(u"peer"), kvString(u"hello"));
  }
  // Two steps are needed: the tick carries the posted text into an event, and Process then
  // delivers that event to the listener.
  engine.Think();
  Process();
  EXPECT_EQ(listener.texts, (std::vector<std::u16string>{u"hello"}));

  engine.SetMode(app::OnlineSession::kModeLAN);
  EXPECT_EQ(engine.journal, (Journal{"chat, unregistered"}));
  gs::ChatService other;
  EXPECT_TRUE(gs::ChatService::Register(kvString(u"HRX_CHAT"), &other)) << "the session type is free again";
  // The name has to be given back, or the engine's next request would be refused and return null.
  EXPECT_TRUE(gs::ChatService::Unregister(kvString(u"HRX_CHAT")));
  EXPECT_NE(engine.GetChatService(), nullptr) << "a new mode makes a new one on request";
}

TEST_F(OnlineEngineServices, ARefusedRegistrationGivesNoChatServiceUntilTheTypeIsFree) {
  gs::ChatService other;
  ASSERT_TRUE(gs::ChatService::Register(kvString(u"HRX_CHAT"), &other));
  // Null is not remembered as an outcome: once the name is free, the same call below tries again
  // and succeeds.
  EXPECT_EQ(engine.GetChatService(), nullptr);
  EXPECT_EQ(engine.journal, (Journal{"chat, unregistered"})) << "the refused service is deleted at once";
  EXPECT_TRUE(gs::ChatService::Unregister(kvString(u"HRX_CHAT")));
  gs::ChatService* chat = engine.GetChatService();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->GetName(), kvString(u"HRX_CHAT"));
  // The lock is free again after both the refused and the successful request.
  EXPECT_FALSE(engine.IsLocked());
}

TEST_F(OnlineEngineServices, AModeChangeTearsChatThenVoiceThenTheReportWrapperDown) {
  engine.GetQRWrapper();
  // The front and queue are chosen when the service is made; the second request returns the same
  // object.
  gs::VoiceChat* voice = engine.GetVoiceChat();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(engine.GetVoiceChat(), voice);
  ASSERT_NE(engine.GetChatService(), nullptr);
  engine.Think();
  EXPECT_TRUE(engine.journal.empty()) << "the tick keeps them";
  engine.SetMode(app::OnlineSession::kModeLAN);
  // The chat service is unregistered before it is deleted, and the report wrapper outlasts both
  // others.
  EXPECT_EQ(engine.journal, (Journal{"chat, unregistered", "voice", "report"}));
}

TEST_F(OnlineEngineServices, WithoutASoundSystemTheVoiceServiceRunsOnAnIdleFrontAndRefusesClients) {
  // The idle front is used only without a sound system, so one left installed by another test
  // would make the checks below meaningless.
  ASSERT_EQ(SoundSystem::Instance(), nullptr);
  gs::VoiceChat* voice = engine.GetVoiceChat();
  ASSERT_NE(voice, nullptr);
  ASSERT_NE(engine.voiceFront, nullptr);
  EXPECT_EQ(engine.voiceFront->settings(), nullptr) << "no codec";
  EXPECT_EQ(engine.voiceQueue, m_transport->GetQueueId()) << "the handlers run on the transport's queue";
  // Starting works without a codec; only adding a client, which needs playback, is refused.
  EXPECT_TRUE(voice->Start(kvString(u"me")));
  EXPECT_FALSE(voice->AddClient(kvString(u"peer"))) << "no playback without a codec";
  engine.Think();
  voice->Stop();
}

TEST_F(OnlineEngineServices, TheVoiceServiceGetsTheSoundSystemsFront) {
  auto sound = std::make_unique<SoundSystem>();
  // Must be installed before the first GetVoiceChat, which picks the front when it makes the
  // service.
  sound->SetInstance(sound.get());
  ASSERT_NE(engine.GetVoiceChat(), nullptr);
  EXPECT_EQ(engine.voiceFront, &sound->voice_chat());
  // The sound system is a local of this test and ends with it, while the fixture's own switch to
  // off comes only afterwards.
  engine.SetMode(app::OnlineSession::kModeLAN);  // the service goes before the sound system
  sound->SetInstance(nullptr);
}

}  // namespace
