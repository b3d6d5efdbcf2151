// The chat service over a second in-process layer for "udp": each recipient gets one connect
// request carrying the text, the receiving service posts it with the sender's address and route
// and refuses the session; registration, the registry and the bound on received texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Transport/Base64Star.h"
#include "app/Transport/TransportURI.h"
#include "online/Online/gsChatService.h"
#include "tests/app/Transport/TransportTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace {

// The in-process layer for "udp", noting every address it is asked to connect to; the address
// "unreachable" gets no connection.
class UdpLoopback : public hrxNetLayerLoopback {
 public:
  UdpLoopback() : hrxNetLayerLoopback(u"udp") {}
  int32_t Connect(const char16_t* uri) override {
    kv::kvString host;
    ParseTransportURI(uri, nullptr, nullptr, &host, nullptr, nullptr, nullptr);
    hosts.push_back(host.ToUtf8());
    if (host == kv::kvString(u"unreachable")) return -1;
    return hrxNetLayerLoopback::Connect(uri);
  }
  // Names its connection as a GT2 layer would once `address` is set.
  kv::kvString GetRemoteAddress(int32_t connection) override {
    return connection == kConnection ? address : kv::kvString();
  }
  std::vector<std::string> hosts;
  kv::kvString address;
};

// Listens to a chat service's receive event and keeps each payload.
class ChatListener : public kv::kvEventer {
 public:
  ChatListener(int32_t queue, int32_t eventId) : m_queue(queue) {
    SetName(this, kv::kvString(u"ChatListener"));
    kv::kvEventManager::Instance()->AddListener(eventId, GetEventerId(), this, &ChatListener::OnMessage, queue);
  }
  void OnMessage() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto* bytes = static_cast<const uint8_t*>(event->payload);
    raw.emplace_back(bytes, bytes + event->size);
    gs::ChatReceived message;
    EXPECT_TRUE(gs::ChatService::ReadReceived(event->payload, event->size, message));
    received.push_back(message);
  }
  std::vector<std::vector<uint8_t>> raw;
  std::vector<gs::ChatReceived> received;

 private:
  int32_t m_queue;
};

class ChatTest : public test::TransportTest {
 protected:
  ChatTest() {
    udp = new UdpLoopback();
    EXPECT_EQ(udp->Register(), 1);
    EXPECT_TRUE(gs::ChatService::Register(kv::kvString(gs::ChatService::kSessionType), chat.get()));
    listener = std::make_unique<ChatListener>(m_queue, chat->GetReceiveEventId());
  }
  ~ChatTest() override {
    listener.reset();
    chat.reset();
  }
  // One tick of the service, then the events.
  void Tick() {
    chat->Think();
    Process();
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> out;
    for (const gs::ChatReceived& message : listener->received) out.push_back(message.text);
    return out;
  }

  UdpLoopback* udp = nullptr;
  std::unique_ptr<gs::ChatService> chat = std::make_unique<gs::ChatService>();
  std::unique_ptr<ChatListener> listener;
};

TEST_F(ChatTest, RegistrationNamesTheServiceItsEventAndEndpoint) {
  EXPECT_EQ(chat->GetName(), kv::kvString(u"HRX_CHAT"));
  EXPECT_NE(chat->GetEndpointId(), -1);
  EXPECT_EQ(m_events->FindEvent(kv::kvString(u"HRX_CHAT.HRX_CHAT.OnReceiveMessage")), chat->GetReceiveEventId());
  const int32_t endpoint = chat->GetEndpointId();
  EXPECT_TRUE(gs::ChatService::Register(kv::kvString(u"HRX_CHAT"), chat.get())) << "the same service again";
  EXPECT_EQ(chat->GetEndpointId(), endpoint) << "and nothing registered twice";
  gs::ChatService other;
  EXPECT_FALSE(gs::ChatService::Register(kv::kvString(u"HRX_CHAT"), &other)) << "another service";
  EXPECT_EQ(other.GetEndpointId(), -1);
  EXPECT_TRUE(gs::ChatService::Unregister(kv::kvString(u"HRX_CHAT")));
  EXPECT_TRUE(chat->GetName().empty());
  EXPECT_EQ(chat->GetEndpointId(), -1);
  EXPECT_TRUE(gs::ChatService::Unregister(kv::kvString(u"HRX_CHAT"))) << "an unknown name is no failure";
  EXPECT_TRUE(gs::ChatService::Register(kv::kvString(u"HRX_CHAT"), &other)) << "free once unregistered";
  EXPECT_TRUE(gs::ChatService::Unregister(kv::kvString(u"HRX_CHAT")));
}

// Recipient lists: each address once per message, in order; empty fields and runs of separators
// are skipped.
TEST_F(ChatTest, EachRecipientGetsOneRequestInListOrder) {
  struct Row {
    const char16_t* recipients;
    std::vector<std::string> hosts;
  };
  for (const Row& row : {Row{u"a;b;", {"a", "b"}}, Row{u"a,,b", {"a", "b"}}, Row{u";,a", {"a"}},
                         Row{u"", {}}, Row{u";;,", {}}, Row{u"10.0.0.2:44497,c", {"10.0.0.2", "c"}},
                         Row{u"unreachable;a", {"unreachable", "a"}}}) {
    udp->hosts.clear();
    listener->received.clear();
    gs::ChatService::PostMessage(*chat, kv::kvString(row.recipients), kv::kvString(u"hi"));
    Tick();
    EXPECT_EQ(udp->hosts, row.hosts) << kv::kvString(row.recipients).ToUtf8();
    const size_t reached = static_cast<size_t>(std::count_if(row.hosts.begin(), row.hosts.end(),
                                                             [](const std::string& host) { return host != "unreachable"; }));
    EXPECT_EQ(listener->received.size(), reached) << "an address without a session is skipped";
    EXPECT_EQ(chat->QueuedCount(), 0u);
  }
}

TEST_F(ChatTest, MessagesGoInQueueOrderEachToAllItsRecipientsFirst) {
  gs::ChatService::PostMessage(*chat, kv::kvString(u"a;b"), u"first %d", 1);
  gs::ChatService::PostMessage(*chat, kv::kvString(u"c"), kv::kvString(u"second"));
  EXPECT_EQ(chat->QueuedCount(), 2u);
  Tick();
  EXPECT_EQ(udp->hosts, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"first 1", u"first 1", u"second"}));
}

// Texts arrive as sent, code unit for code unit: empty, outside ASCII, format-like, NUL inside.
TEST_F(ChatTest, TextsArriveUnchangedWithTheSendersRoute) {
  const std::u16string withNul(u"a\0b", 3);
  for (const std::u16string& text : {std::u16string(), std::u16string(u"from=Kö\nmsg=Grüße — 日本 \U0001F396\nroom=3"),
                                     std::u16string(u"%s%n%d %%"), withNul}) {
    listener->received.clear();
    listener->raw.clear();
    gs::ChatService::PostMessage(*chat, kv::kvString(u"peer"), kv::kvString(text));
    Tick();
    ASSERT_EQ(listener->received.size(), 1u);
    // A text ends at its first NUL, as a reader of the text sees it.
    const std::u16string seen = text.substr(0, text.find(u'\0'));
    EXPECT_EQ(listener->received[0].text, seen);
    EXPECT_EQ(listener->received[0].sender, (TransportRoute{udp->GetId(), hrxNetLayerLoopback::kConnection}));
    EXPECT_EQ(listener->received[0].senderAddress, u"") << "a layer that names no addresses";
    // The payload: the units, a NUL, then the route.
    ASSERT_EQ(listener->raw[0].size(), seen.size() * 2 + 2 + 8);
    EXPECT_EQ(listener->raw[0][seen.size() * 2], 0);
    EXPECT_EQ(listener->raw[0][seen.size() * 2 + 1], 0);
  }
}

// The sender's address is named on arrival, by the layer, while the requester's connection is
// there: a text cannot add an address of its own after a NUL.
TEST_F(ChatTest, TheLayerNamesTheSendersAddressOnArrival) {
  udp->address = kv::kvString(u"10.1.2.3:44497");
  gs::ChatService::PostMessage(*chat, kv::kvString(u"peer"), kv::kvString(std::u16string(u"hi\0" u"10.9.9.9:1", 13)));
  Tick();
  ASSERT_EQ(listener->received.size(), 1u);
  EXPECT_EQ(listener->received[0].text, u"hi");
  EXPECT_EQ(listener->received[0].senderAddress, u"10.1.2.3:44497");
  EXPECT_EQ(listener->received[0].sender, (TransportRoute{udp->GetId(), hrxNetLayerLoopback::kConnection}));
  EXPECT_EQ(listener->raw[0].size(), (2 + 1 + 14 + 1) * 2 + 8u) << "text, NUL, address, NUL, route";
}

// The sender sees every request refused; a peer's request for a type with no chat service (gone
// or never there) raises no event.
TEST_F(ChatTest, EveryRequestIsRefusedAndAnUnregisteredTypeRaisesNoEvent) {
  test::RecordingConnector peer(u"peer", m_queue);
  kv::kvString encoded;
  const std::u16string text = u"hello";
  EncodeBase64Star(reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2, encoded);
  const auto request = [&](const char16_t* type) {
    const kv::kvString uri = kv::kvString::Format(u"udp://%s@x?%s", type, encoded.CStr());
    const int32_t session = m_transport->CreateSession(uri.CStr());
    EXPECT_NE(session, -1);
    EXPECT_TRUE(peer.Attach(session));
    EXPECT_TRUE(m_transport->Connect(session));
    Process();
    return session;
  };
  const int32_t accepted = request(u"HRX_CHAT");
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"hello"}));
  ASSERT_FALSE(peer.Lines().empty());
  EXPECT_EQ(peer.Lines().back(), "disconnect " + std::to_string(accepted) + " 0 ");

  gs::ChatService::Unregister(kv::kvString(u"HRX_CHAT"));
  request(u"HRX_CHAT");
  EXPECT_EQ(listener->received.size(), 1u) << "no event once unregistered";
  EXPECT_NE(peer.Lines().back().find("MSG_NETSERVICE_NOT_FOUND"), std::string::npos);
  request(u"HRX_OTHER");
  EXPECT_EQ(listener->received.size(), 1u);
}

// The bound is on the code units of a text: one past it is dropped before decoding when received
// and not queued when posted.
TEST_F(ChatTest, AnOversizedTextIsDropped) {
  test::LogCapture log;
  chat->SetMaxTextLength(8);
  gs::ChatService::PostMessage(*chat, kv::kvString(u"a"), kv::kvString(u"123456789"));
  EXPECT_EQ(chat->QueuedCount(), 0u);
  gs::ChatService::PostMessage(*chat, kv::kvString(u"a"), kv::kvString(u"12345678"));
  Tick();
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"12345678"}));

  // A peer that sends more than we accept; its request is refused all the same.
  chat->SetMaxTextLength(4);
  for (int i = 0; i < 3; ++i) {
    gs::ChatService::PostMessage(*chat, kv::kvString(u"a"), kv::kvString(u"1234"));
    chat->SetMaxTextLength(1000);
    gs::ChatService::PostMessage(*chat, kv::kvString(u"a"), kv::kvString(std::u16string(5 + 100 * i, u'y')));
    chat->SetMaxTextLength(4);
  }
  Tick();
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"12345678", u"1234", u"1234", u"1234"}));
  size_t lines = 0;
  for (const std::u16string& line : log.Lines()) lines += line.find(u"passes the bound") != std::u16string::npos;
  EXPECT_EQ(lines, 2u) << "one line for the post, one for the first drop";
}

TEST_F(ChatTest, ReadReceivedSplitsTextAddressAndRouteAndRefusesOtherPayloads) {
  gs::ChatReceived out;
  const std::vector<uint8_t> noNul = {'a', 0, 'b', 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_FALSE(gs::ChatService::ReadReceived(noNul.data(), static_cast<uint32_t>(noNul.size()), out));
  EXPECT_FALSE(gs::ChatService::ReadReceived(noNul.data(), 9, out));
  EXPECT_FALSE(gs::ChatService::ReadReceived(nullptr, 0, out));
  const std::vector<uint8_t> empty = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  ASSERT_TRUE(gs::ChatService::ReadReceived(empty.data(), static_cast<uint32_t>(empty.size()), out));
  EXPECT_TRUE(out.text.empty());
  EXPECT_EQ(out.sender, (TransportRoute{1, 2}));
  const std::vector<uint8_t> addressed = {'a', 0, 0, 0, '1', 0, ':', 0, '2', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  ASSERT_TRUE(gs::ChatService::ReadReceived(addressed.data(), static_cast<uint32_t>(addressed.size()), out));
  EXPECT_EQ(out.text, u"a");
  EXPECT_EQ(out.senderAddress, u"1:2");
  EXPECT_EQ(out.sender, (TransportRoute{1, 2}));
  const std::vector<uint8_t> threeParts = {'a', 0, 0, 0, '1', 0, 0, 0, '2', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_FALSE(gs::ChatService::ReadReceived(threeParts.data(), static_cast<uint32_t>(threeParts.size()), out));
}

}  // namespace
