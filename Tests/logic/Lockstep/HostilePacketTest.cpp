// What a hostile peer sends the game server over the real transport: command containers nested
// deep or by the hundred thousand in one packet, from a session without a slot and from a guest.
// Each packet is refused with one record and its session closed, the server runs on, and a
// container read from a packet costs only what the packet holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/StateCommands.h"
#include "tests/Support/HeapUsage.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Lockstep/HostilePackets.h"
#include "tests/logic/Lockstep/ServerTestSupport.h"

namespace {

namespace protocol = logic::cmd::protocol;
using Container = protocol::ServerCmdContainer;

// The archive with the transport header before it, as a receiver gets it from session 7.
std::vector<uint8_t> AsReceived(const std::vector<uint8_t>& archive) {
  // Sized once and filled in place: growing an 8-byte list by insertion draws a false
  // out-of-bounds warning from g++ 12 at -O2.
  std::vector<uint8_t> packet(8 + archive.size(), 0);
  packet[0] = 1;
  packet[4] = 7;
  std::copy(archive.begin(), archive.end(), packet.begin() + 8);
  return packet;
}

TEST(HostilePackets, TheBuiltPacketsAreWhatTheEncoderWrites) {
  auto outer = std::make_unique<Container>();
  auto middle = std::make_unique<Container>();
  middle->Add(std::make_unique<Container>());
  outer->Add(std::move(middle));
  std::unique_ptr<logic::cmd::Command<protocol::ServerParam>> nested = std::move(outer);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(protocol::EncodeCommand(nested, bytes));
  EXPECT_EQ(test::NestedServerContainers(3), bytes);

  auto many = std::make_unique<Container>();
  for (int i = 0; i < 3; ++i) many->Add(std::make_unique<Container>());
  std::unique_ptr<logic::cmd::Command<protocol::ServerParam>> flat = std::move(many);
  ASSERT_TRUE(protocol::EncodeCommand(flat, bytes));
  EXPECT_EQ(test::ManyEmptyServerContainers(3), bytes);
}

TEST(HostilePackets, ContainersDecodeUpToTheirBoundsOnBothSides) {
  struct Row {
    const char* what;
    std::vector<uint8_t> archive;
    bool toServer;
    bool decodes;
  };
  const uint32_t deepest = Container::kMaxNesting;
  const uint32_t most = Container::kMaxCommands;
  const Row rows[] = {
      {"containers nested as deep as the bound", test::NestedServerContainers(deepest), true, true},
      {"one level deeper", test::NestedServerContainers(deepest + 1), true, false},
      {"30,000 levels", test::NestedServerContainers(30000), true, false},
      {"as many empty containers as the bound", test::ManyEmptyServerContainers(most), true, true},
      {"one more", test::ManyEmptyServerContainers(most + 1), true, false},
      {"131,000 in one packet", test::ManyEmptyServerContainers(131000), true, false},
      {"a server's packet nested as deep as the bound", test::NestedClientContainers(deepest), false, true},
      {"a server's packet of 30,000 levels", test::NestedClientContainers(30000), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<uint8_t> packet = AsReceived(row.archive);
    test::LogCapture log;
    bool decoded = false;
    if (row.toServer) {
      protocol::ServerParam context;
      decoded = protocol::DecodePacket(packet.data(), packet.size(), context) != nullptr;
    } else {
      protocol::ClientParam context;
      decoded = protocol::DecodePacket(packet.data(), packet.size(), context) != nullptr;
    }
    EXPECT_EQ(decoded, row.decodes);
    if (!row.decodes) {
      ASSERT_FALSE(log.Lines().empty());
      EXPECT_NE(log.Lines()[0].find(u"logic::cmd::CommandContainer::Serialize"), std::u16string::npos);
    }
  }
}

TEST(HostilePackets, AContainerReadFromAPacketReservesNothing) {
  constexpr uint32_t kContainers = 16000;
  const std::vector<uint8_t> packet = AsReceived(test::ManyEmptyServerContainers(kContainers));
  const size_t before = test::HeapBytesInUse();
  protocol::ServerParam context;
  std::unique_ptr<logic::cmd::Command<protocol::ServerParam>> decoded =
      protocol::DecodePacket(packet.data(), packet.size(), context);
  ASSERT_NE(decoded, nullptr);
  const size_t held = test::HeapBytesInUse() - before;
  // An empty container is a small object and a pointer in its parent: far less than 512 pointers.
  EXPECT_LT(held, size_t{kContainers} * 128) << held / kContainers << " bytes per empty container";
}

using HostileSessions = test::GameServerTest;

TEST_F(HostileSessions, APacketPastTheBoundsIsRefusedOnceAndClosesItsSessionWhoeverSendsIt) {
  struct Row {
    const char* what;
    bool fromGuest;  // else a session without a slot
    std::vector<uint8_t> archive;
  };
  const Row rows[] = {
      {"30,000 nested containers from a stranger", false, test::NestedServerContainers(30000)},
      {"131,000 empty containers from a stranger", false, test::ManyEmptyServerContainers(131000)},
      {"30,000 nested containers from the guest", true, test::NestedServerContainers(30000)},
      {"131,000 empty containers from the guest", true, test::ManyEmptyServerContainers(131000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(StartServer(u"duel"), nullptr);
    test::ClientConnector stranger(m_queue, u"Stranger");
    test::ClientConnector& sender = row.fromGuest ? m_guest : stranger;
    ASSERT_TRUE(sender.Open(u"direct://game_v1"));
    if (row.fromGuest) {
      ASSERT_TRUE(m_guest.Join(u"guest"));
      Process();
      ASSERT_EQ(m_server->m_clients.back().m_session != -1, true);
    }
    test::LogCapture refusals(201);
    ASSERT_TRUE(hrxTransport::Instance()->Send(sender.session, row.archive.data(), static_cast<uint32_t>(row.archive.size())));
    Process();
    EXPECT_TRUE(sender.closed);
    ASSERT_EQ(refusals.Lines().size(), 1u);
    EXPECT_NE(refusals.Lines()[0].find(u"GameServer::ReceivePacket"), std::u16string::npos);
    EXPECT_EQ(m_server->m_clients.back().m_session, -1) << "the guest's slot is free again";
    EXPECT_TRUE(m_server->IsWaitingForClients()) << "the server runs on";

    // The server still lets its clients in and hears them.
    m_guest.answers.clear();
    m_host.answers.clear();
    JoinBoth();
    ASSERT_FALSE(m_host.answers.empty());
    EXPECT_EQ(m_host.answers.back().GetInt(u"client_id", -1), 0);
    EXPECT_FALSE(m_server->IsWaitingForClients());
    m_host.DisconnectAll(0, nullptr);
    m_guest.DisconnectAll(0, nullptr);
    stranger.DisconnectAll(0, nullptr);
    Process();
    m_server->Destroy();
    m_server = nullptr;
  }
}

}  // namespace
