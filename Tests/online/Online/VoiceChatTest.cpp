// The voice service against a test connector that speaks the voice messages, with the sound
// front on the loopback driver: sessions each way and their refusals, the flag bits and their
// events, mute and talk, speech captured from the loopback recorder reaching the peer and the
// peer's speech reaching our playback, and malformed messages dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsVoiceChat.h"
#include "online/Online/gsVoiceMessage.h"
#include "sound/Sound/SoundVoiceChat.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

std::atomic<uint64_t> g_micros{0};
float TestClock() { return static_cast<float>(static_cast<double>(g_micros.load()) / 1e6); }

const char* kVoiceProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project name="voicechat">
  <group name="playbacks"><event name="playback_event" instances="8"><programmer name="speaker"/></event></group>
</project>
)";

// The other player's voice service: the endpoint "PeerVoice" that accepts our session, and the
// session it opens to our "GSVoiceService"; it keeps every message it receives and what refusals
// say.
class VoicePeer : public hrxTransportService {
 public:
  explicit VoicePeer(int32_t queue) : m_queue(queue) {
    SetName(this, kv::kvString(u"VoicePeer"));
    s_peer = this;
    endpoint = hrxTransport::Instance()->RegisterEndpoint(u"PeerVoice", &VoicePeer::Accept);
  }
  ~VoicePeer() override {
    hrxTransport::Instance()->UnregisterEndpoint(endpoint);
    s_peer = nullptr;
  }
  int32_t GetEventQueue() const override { return m_queue; }

  static bool Accept(HRX_SESSION* session, int32_t*, kv::kvString*) {
    s_peer->accepted = session->GetId();
    s_peer->acceptedUri = session->GetUri().ToUtf8();
    return s_peer->Attach(session->GetId());
  }
  // Opens a session to our voice service as `client` (no parameter for null).
  int32_t Call(const char16_t* client) {
    const kv::kvString uri = client != nullptr ? kv::kvString::Format(u"local://GSVoiceService?client_name=%s", client)
                                               : kv::kvString(u"local://GSVoiceService");
    const int32_t session = hrxTransport::Instance()->CreateSession(uri.CStr());
    EXPECT_TRUE(Attach(session));
    EXPECT_TRUE(hrxTransport::Instance()->Connect(session));
    return session;
  }
  bool Send(int32_t session, const std::vector<uint8_t>& message) {
    return hrxTransport::Instance()->Send(session, message.data(), static_cast<uint32_t>(message.size()));
  }
  void OnReceive() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto* bytes = static_cast<const uint8_t*>(event->payload);
    received.emplace_back(bytes + 8, bytes + event->size);
  }
  void OnDisconnect() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
    ASSERT_TRUE(close);
    refusals.push_back(kv::kvString(close->text).ToUtf8());
  }
  // The types of the messages received so far.
  std::vector<int32_t> Types() const {
    std::vector<int32_t> out;
    for (const auto& message : received) {
      gs::VoiceMessage read;
      EXPECT_TRUE(gs::ReadVoiceMessage(message.data(), message.size(), read));
      out.push_back(read.type);
    }
    return out;
  }

  int32_t endpoint = -1;
  int32_t accepted = -1;
  std::string acceptedUri;
  std::vector<std::vector<uint8_t>> received;
  std::vector<std::string> refusals;

 private:
  static inline VoicePeer* s_peer = nullptr;
  int32_t m_queue;
};

// Counts the service's two events and the clients named by the flag changes.
class VoiceListener : public kv::kvEventer {
 public:
  VoiceListener(int32_t queue, const gs::VoiceChat& voice) : m_queue(queue) {
    SetName(this, kv::kvString(u"VoiceListener"));
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->AddListener(voice.GetClientFlagsChangedEvent(), GetEventerId(), this, &VoiceListener::OnFlags, queue);
    events->AddListener(voice.GetEnabledStatusChangedEvent(), GetEventerId(), this, &VoiceListener::OnEnabled, queue);
  }
  void OnFlags() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    flags.push_back(kv::kvDataStorage(event->payload, event->size).Get(u"client").ToUtf8());
  }
  void OnEnabled() { ++enabled; }
  std::vector<std::string> flags;
  int enabled = 0;

 private:
  int32_t m_queue;
};

class VoiceTest : public soundtest::SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    g_micros = clock.micros;
    files["sound/voicechat.xml"] = std::vector<uint8_t>(kVoiceProject, kVoiceProject + std::strlen(kVoiceProject));
    ASSERT_TRUE(system->initialize(false));
    ASSERT_EQ(system->event_system()->setMediaPath("sound"), FMOD_OK);
    ASSERT_TRUE(system->enable(false));
    ASSERT_EQ(system->event_system()->load("voicechat.xml", nullptr, nullptr), FMOD_OK);
    settings.codec_mode = 0;
    settings.quality = 8;
    settings.buffer_length = 2.0f;
    settings.playback_delay = 0.2f;
    settings.clock = &TestClock;
    ASSERT_TRUE(front->initialize(system.get(), u"voicechat/playbacks/playback_event", &settings, false));

    events = std::make_unique<kv::kvEventManager>();
    events->SetInstance(events.get());
    queue = events->CreateQueue();
    transport = std::make_unique<hrxTransport>();
    transport->SetInstance(transport.get());
    ASSERT_EQ((new hrxNetLayerLoopback())->Register(), 0);
    voice = std::make_unique<gs::VoiceChat>(*front, queue);
    ASSERT_TRUE(voice->Start(kv::kvString(u"me")));
    EXPECT_FALSE(voice->IsSendBlocked()) << "a start clears the send block";
    listener = std::make_unique<VoiceListener>(queue, *voice);
    peer = std::make_unique<VoicePeer>(queue);
  }
  void TearDown() override {
    peer.reset();
    listener.reset();
    voice.reset();
    transport->SetInstance(nullptr);
    transport.reset();
    events->SetInstance(nullptr);
    events.reset();
    front.reset();
    SoundEvents::TearDown();
  }
  void Process() { events->ProcessQueue(queue); }
  // The client "peer" with both sessions up: ours to "PeerVoice" and the peer's to us.
  void ConnectBoth() {
    ASSERT_TRUE(voice->AddClient(kv::kvString(u"peer")));
    ASSERT_TRUE(voice->ConnectClient(kv::kvString(u"peer"), kv::kvString(u"local://PeerVoice")));
    peerCall = peer->Call(u"peer");
    Process();
    ASSERT_EQ(Flags() & gs::VoiceChat::kSessionBits, gs::VoiceChat::kSessionBits);
  }
  uint32_t Flags() {
    uint32_t flags = 0;
    EXPECT_TRUE(voice->GetClientFlags(kv::kvString(u"peer"), &flags));
    return flags;
  }
  // 50 ms of mix with the clock going along, the front's update, one service tick, the events.
  std::vector<float> Step() {
    std::vector<float> block = Render(2400);
    clock.Advance(0.05);
    g_micros = clock.micros;
    front->update();
    voice->Think();
    Process();
    return block;
  }
  // A 440 Hz tone in the loopback recorder, and recording on.
  void Speak(double seconds) {
    std::vector<int16_t> tone(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 8000.0)));
    ASSERT_EQ(platform::fmod::InjectRecordSamples(system->low_level_system(), 0, tone.data(), tone.size() * 2), FMOD_OK);
    ASSERT_TRUE(front->start_recording());
  }
  size_t SpeechReceived() const {
    size_t count = 0;
    for (int32_t type : peer->Types()) count += type == gs::kVoiceSpeech;
    return count;
  }

  SoundVoiceSettings settings;
  std::unique_ptr<SoundVoiceChat> front = std::make_unique<SoundVoiceChat>();
  std::unique_ptr<kv::kvEventManager> events;
  int32_t queue = -1;
  std::unique_ptr<hrxTransport> transport;
  std::unique_ptr<gs::VoiceChat> voice;
  std::unique_ptr<VoiceListener> listener;
  std::unique_ptr<VoicePeer> peer;
  int32_t peerCall = -1;
};

TEST_F(VoiceTest, BothLinksComeUpWithTheClientNameAndAreDroppedOnDisconnect) {
  ConnectBoth();
  EXPECT_NE(peer->acceptedUri.find("client_name=me"), std::string::npos) << peer->acceptedUri;
  bool connected = false;
  ASSERT_TRUE(voice->IsClientConnected(kv::kvString(u"peer"), &connected));
  EXPECT_TRUE(connected);
  const int32_t accepted = peer->accepted;
  EXPECT_TRUE(voice->ConnectClient(kv::kvString(u"peer"), kv::kvString(u"local://PeerVoice")))
      << "a connected client opens nothing more";
  EXPECT_EQ(peer->accepted, accepted);
  EXPECT_GE(listener->enabled, 2) << "each session bit that came up";
  transport->CloseSession(peerCall, 0, nullptr);
  Process();
  EXPECT_EQ(Flags() & gs::VoiceChat::kSessionBits, gs::VoiceChat::kOutgoing);
  voice->DisconnectClient(kv::kvString(u"peer"));
  EXPECT_EQ(Flags() & gs::VoiceChat::kSessionBits, 0u);
  // Unknown, empty and stopped: every named operation answers false.
  EXPECT_FALSE(voice->MuteClient(kv::kvString(u"nobody"), true));
  EXPECT_FALSE(voice->AddClient(kv::kvString(u"")));
  EXPECT_FALSE(voice->AddClient(kv::kvString(u"peer"))) << "known already";
  voice->Stop();
  EXPECT_FALSE(voice->HasClient(kv::kvString(u"peer")));
  EXPECT_FALSE(voice->AddClient(kv::kvString(u"other")));
  EXPECT_TRUE(voice->IsSendBlocked());
}

// Each refusal text for what the request lacks or repeats; the last with the service stopped.
TEST_F(VoiceTest, IncomingRequestsAreRefusedWithTheirTexts) {
  ASSERT_TRUE(voice->AddClient(kv::kvString(u"peer")));
  peer->Call(nullptr);
  peer->Call(u"");
  peer->Call(u"stranger");
  peer->Call(u"peer");
  peer->Call(u"peer");
  Process();
  EXPECT_EQ(peer->refusals, (std::vector<std::string>{"Wrong session request. Connection rejected.",
                                                      "Wrong session request. Connection rejected.",
                                                      "Unknown client URI. Connection rejected.",
                                                      "Already connected. Connection rejected."}));
  EXPECT_EQ(Flags() & gs::VoiceChat::kSessionBits, gs::VoiceChat::kIncoming);
  // Stopped, the endpoint is gone: the transport answers that no such service exists; a stopped
  // service that still held the endpoint would say it is down.
  voice->Stop();
  peer->refusals.clear();
  peer->Call(u"peer");
  Process();
  ASSERT_EQ(peer->refusals.size(), 2u) << "the old session closed by the stop, then the refusal";
  EXPECT_EQ(peer->refusals[1], "$MSG_NETSERVICE_NOT_FOUND");
  // The check itself, asked while no service is started.
  int32_t code = 0;
  kv::kvString text;
  {
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    EXPECT_FALSE(gs::VoiceChat::OnVoiceSessionRequest(nullptr, &code, &text));
  }
  EXPECT_EQ(text, kv::kvString(u"VoiceChat server is down. Connection rejected."));
}

TEST_F(VoiceTest, FlagChangesPostBothEvents) {
  ASSERT_TRUE(voice->AddClient(kv::kvString(u"peer")));
  Process();
  listener->flags.clear();
  listener->enabled = 0;
  peer->Call(u"peer");
  Process();
  EXPECT_EQ(listener->flags, (std::vector<std::string>{"peer"}));
  EXPECT_EQ(listener->enabled, 1) << "a session bit changed";
  voice->SetClientBlocked(kv::kvString(u"peer"), true);
  Process();
  EXPECT_EQ(listener->flags.size(), 2u);
  EXPECT_EQ(listener->enabled, 1) << "no session bit changed";
  EXPECT_EQ(Flags(), gs::VoiceChat::kIncoming | gs::VoiceChat::kDeclined);
  EXPECT_TRUE(peer->received.empty()) << "blocking sends nothing";
  // The first tick with a codec announces the capture state.
  Step();
  EXPECT_EQ(listener->enabled, 2);
  Step();
  EXPECT_EQ(listener->enabled, 2);
  ASSERT_TRUE(front->start_recording());
  Step();
  EXPECT_EQ(listener->enabled, 2) << "recording is not the capture state";
  voice->Stop();
  Process();
  EXPECT_GE(listener->enabled, 3) << "stopping an announced service";
}

// Talk, mute and unmute: the notices, and no speech to a client without the talk bit even with
// both links up, nor to one that told us to stop.
TEST_F(VoiceTest, SpeechGoesOnlyToATalkingUndeclinedClient) {
  ConnectBoth();
  Speak(3.0);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(SpeechReceived(), 0u) << "no talk bit";
  voice->SetClientTalk(kv::kvString(u"peer"), true);
  Process();
  EXPECT_EQ(peer->Types(), (std::vector<int32_t>{gs::kVoiceUnmute}));
  for (int i = 0; i < 6; ++i) Step();
  const size_t spoken = SpeechReceived();
  EXPECT_GE(spoken, 3u) << "one packet per 100 ms";
  gs::VoiceMessage message;
  ASSERT_TRUE(gs::ReadVoiceMessage(peer->received.back().data(), peer->received.back().size(), message));
  EXPECT_EQ(message.type, gs::kVoiceSpeech);
  EXPECT_NEAR(message.duration, 0.1f, 1e-4f) << "five frames of 20 ms";
  for (const auto& frame : message.frames) EXPECT_GT(frame.size, 0u);

  // The peer's mute notice stops our speech until its unmute.
  ASSERT_TRUE(peer->Send(peerCall, gs::BuildVoiceNotice(gs::kVoiceMute)));
  Process();
  EXPECT_NE(Flags() & gs::VoiceChat::kDeclined, 0u);
  const size_t before = peer->received.size();
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_EQ(peer->received.size(), before) << "declined: nothing sent";
  ASSERT_TRUE(peer->Send(peerCall, gs::BuildVoiceNotice(gs::kVoiceUnmute)));
  Process();
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_GT(peer->received.size(), before) << "sent again after the unmute";

  // Talk off: a mute notice, and nothing more.
  voice->SetClientTalk(kv::kvString(u"peer"), false);
  Process();
  EXPECT_EQ(peer->Types().back(), gs::kVoiceMute);
  const size_t off = peer->received.size();
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_EQ(peer->received.size(), off);
  voice->UnmuteAll();
  Process();
  EXPECT_EQ(peer->Types().back(), gs::kVoiceUnmute);
  EXPECT_NE(Flags() & gs::VoiceChat::kTalk, 0u);
  voice->MuteAll();
  Process();
  EXPECT_EQ(Flags() & (gs::VoiceChat::kTalk | gs::VoiceChat::kMuted), gs::VoiceChat::kMuted);
}

// Our captured tone, sent back by the peer as its own speech, is heard from the client's playback;
// once we mute the client its speech is dropped.
TEST_F(VoiceTest, TheCapturedToneReachesThePlaybackUnlessTheClientIsMuted) {
  ConnectBoth();
  voice->SetClientTalk(kv::kvString(u"peer"), true);
  Speak(3.0);
  std::vector<std::vector<uint8_t>> echoed;
  double loudest = 0.0;
  for (int i = 0; i < 30; ++i) {
    const size_t seen = peer->received.size();
    const std::vector<float> block = Step();
    for (size_t k = seen; k < peer->received.size(); ++k) {
      if (peer->Types()[k] != gs::kVoiceSpeech) continue;
      ASSERT_TRUE(peer->Send(peerCall, peer->received[k]));
    }
    Process();
    if (i > 15) loudest = std::max(loudest, soundtest::ToneLevel(block, 440.0));
  }
  EXPECT_GT(loudest, 0.05) << "the tone is heard";
  EXPECT_EQ(voice->DroppedMessages(), 0u);

  // One more of the peer's packets queues one more on the playback; muted, it is dropped.
  SoundVoicePlayback* playback = nullptr;
  for (int id = 0; id < 8 && playback == nullptr; ++id) playback = front->playback(id);
  ASSERT_NE(playback, nullptr);
  std::vector<uint8_t> speech;
  for (size_t k = 0; k < peer->received.size(); ++k)
    if (peer->Types()[k] == gs::kVoiceSpeech) speech = peer->received[k];
  ASSERT_FALSE(speech.empty());
  size_t queued = playback->queued_packets();
  ASSERT_TRUE(peer->Send(peerCall, speech));
  Process();
  EXPECT_EQ(playback->queued_packets(), queued + 1);
  ASSERT_TRUE(voice->MuteClient(kv::kvString(u"peer"), true));
  Process();
  EXPECT_EQ(peer->Types().back(), gs::kVoiceMute);
  queued = playback->queued_packets();
  ASSERT_TRUE(peer->Send(peerCall, speech));
  Process();
  EXPECT_EQ(playback->queued_packets(), queued) << "muted: dropped";
  EXPECT_EQ(voice->DroppedMessages(), 0u) << "dropped for the mute, not as malformed";
}

// The accept check runs inside the transport's lock and takes the service's; the service's own
// operations take the transport's first. Requests on one thread and operations on another never
// wait on each other.
TEST_F(VoiceTest, RequestsAndOperationsOnTwoThreadsDoNotDeadlock) {
  ConnectBoth();
  std::atomic<bool> done{false};
  std::thread caller([&] {
    for (int i = 0; i < 200; ++i) transport->CloseSession(peer->Call(u"peer"), 0, nullptr);
    done = true;
  });
  int rounds = 0;
  while (!done || rounds < 50) {
    voice->SetClientTalk(kv::kvString(u"peer"), rounds % 2 == 0);
    voice->MuteAll();
    voice->Think();
    uint32_t flags = 0;
    voice->GetClientFlags(kv::kvString(u"peer"), &flags);
    ++rounds;
  }
  caller.join();
  Process();
  EXPECT_NE(Flags() & gs::VoiceChat::kIncoming, 0u) << "the first session stays the client's";
}

// Truncated messages and frames whose counts run past the end never reach the decoder.
TEST_F(VoiceTest, MalformedMessagesAreDroppedBeforeDecoding) {
  ConnectBoth();
  std::vector<uint8_t> frames;
  for (int f = 0; f < 5; ++f) {
    frames.push_back(3);
    frames.insert(frames.end(), {1, 2, 3});
  }
  const std::vector<uint8_t> whole = gs::BuildVoiceSpeech(1.0f, 0.1f, 1, frames.data(), frames.size());
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {3, 0},
      {0, 0, 0},
      std::vector<uint8_t>(whole.begin(), whole.begin() + 15),
      std::vector<uint8_t>(whole.begin(), whole.begin() + 16),
      std::vector<uint8_t>(whole.begin(), whole.end() - 1),
  };
  std::vector<uint8_t> overrun = whole;
  overrun[16 + 4 * 4] = 200;  // the last frame claims 200 bytes
  bad.push_back(overrun);
  for (const auto& message : bad) ASSERT_TRUE(peer->Send(peerCall, message));
  Process();
  EXPECT_EQ(voice->DroppedMessages(), bad.size());
  EXPECT_EQ(Flags() & gs::VoiceChat::kDeclined, 0u) << "a short type-0 is no notice";
  // Unknown types are ignored whole.
  ASSERT_TRUE(peer->Send(peerCall, gs::BuildVoiceNotice(2)));
  Process();
  EXPECT_EQ(voice->DroppedMessages(), bad.size());
}

TEST(VoiceMessage, TheReaderBoundsEveryCount) {
  std::vector<uint8_t> frames;
  for (int f = 0; f < 5; ++f) {
    frames.push_back(static_cast<uint8_t>(f));
    for (int k = 0; k < f; ++k) frames.push_back(static_cast<uint8_t>(10 * f + k));
  }
  const std::vector<uint8_t> whole = gs::BuildVoiceSpeech(2.5f, 0.1f, 42, frames.data(), frames.size());
  gs::VoiceMessage message;
  ASSERT_TRUE(gs::ReadVoiceMessage(whole.data(), whole.size(), message));
  EXPECT_EQ(message.sequence, 42);
  EXPECT_FLOAT_EQ(message.start, 2.5f);
  for (size_t f = 0; f < 5; ++f) {
    ASSERT_EQ(message.frames[f].size, f);
    if (f > 0) {
      EXPECT_EQ(message.frames[f].data[0], 10 * f);
    }
  }
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(gs::ReadVoiceMessage(whole.data(), cut, message)) << cut;
  const std::vector<uint8_t> notice = gs::BuildVoiceNotice(gs::kVoiceMute);
  ASSERT_TRUE(gs::ReadVoiceMessage(notice.data(), notice.size(), message));
  EXPECT_EQ(message.type, gs::kVoiceMute);
}

}  // namespace
