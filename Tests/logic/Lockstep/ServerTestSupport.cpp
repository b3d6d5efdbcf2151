/*
 * Plays the client side against a real game server: commands are encoded into packets, sent
 * through the transport, and the replies are decoded and applied to a recording client. The
 * fixture first writes the slots of each scenario into a data tree, and the server is then started
 * on one of those nodes. Clients open a session, send their join and get the answer only once the
 * event queue is processed, so each step has to be followed by a delivery before its result is
 * read.
 */
#include "tests/logic/Lockstep/ServerTestSupport.h"

#include "app/Version/AppVersion.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"

namespace test {

using logic::cmd::Command;
using logic::cmd::protocol::ClientParam;
using logic::cmd::protocol::ServerParam;

ClientConnector::ClientConnector(int32_t queue, const char16_t* name) : m_queue(queue) { SetName(this, name); }

ClientConnector::~ClientConnector() { DisconnectAll(0, nullptr); }

// Runs while the queue dispatches an event, since the payload is taken from the queue's current
// event. A packet that can't be decoded is dropped without being counted, and a container counts
// as one packet however many commands it holds.
void ClientConnector::OnReceive() {
  const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
  ClientParam context{&client};
  std::unique_ptr<Command<ClientParam>> command =
      logic::cmd::protocol::DecodePacket(static_cast<const uint8_t*>(event->payload), event->size, context);
  if (!command) return;
  ++packets;
  // Handshake answers are kept as records instead of being applied, so a test can read them in the
  // order they came.
  if (const auto* answer = dynamic_cast<const logic::cmd::protocol::ClientHandshake*>(command.get())) {
    answers.push_back(answer->Record());
    return;
  }
  command->Apply(context);
}

bool ClientConnector::Open(const char16_t* uri) {
  hrxTransport* transport = hrxTransport::Instance();
  closed = false;
  session = transport->CreateSession(uri);
  if (session == -1 || !Attach(session)) return false;
  if (!transport->Connect(session)) return false;
  // A refusal arrives as a disconnect event, not as a result of Connect. Processing the queue here
  // lets OnDisconnect set closed before the session is judged open.
  kv::kvEventManager::Instance()->ProcessQueue(m_queue);
  if (closed) session = -1;
  return session != -1;
}

bool ClientConnector::Send(std::unique_ptr<Command<ServerParam>> command) {
  std::vector<uint8_t> bytes;
  if (!logic::cmd::protocol::EncodeCommand(command, bytes)) return false;
  return hrxTransport::Instance()->Send(session, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The vector is taken by value and its commands are moved into the container in their given order.
bool ClientConnector::SendAll(std::vector<std::unique_ptr<Command<ServerParam>>> commands) {
  auto container = std::make_unique<logic::cmd::protocol::ServerCmdContainer>();
  for (auto& command : commands) container->Add(std::move(command));
  return Send(std::move(container));
}

// True means only that the request was sent; whether the server accepted the client shows in
// answers after the next delivery.
bool ClientConnector::Join(const char16_t* uid) {
  kv::kvDataStorage record;
  record.Set(u"_cmd", u"join");
  record.Set(u"client_uid", uid);
  record.Set(u"game_version", GetAppVersionString().c_str());
  return Send(std::make_unique<logic::cmd::protocol::ServerHandshake>(record));
}

namespace {

// The mode follows from the number: combatant 3 is run by the computer and all others by people,
// so the guest's list {2, 3} holds one of each.
void AddClient(kv::kvDMNode* clients, const char16_t* uid, std::initializer_list<int32_t> combatants) {
  kv::kvDMNode* client = clients->AddChild(new kv::kvDMNode(u"client"));
  client->SetValueByPath(u"uid", Variant::fromWString(uid));
  kv::kvDMNode* list = client->AddChild(new kv::kvDMNode(u"combatants"));
  for (int32_t id : combatants) {
    kv::kvDMNode* combatant = list->AddChild(new kv::kvDMNode(u"combatant"));
    combatant->SetAttribute(u"id", kv::kvString::Format(u"%d", id).c_str());
    combatant->SetAttribute(u"mode", id == 3 ? u"ai" : u"human");
    combatant->SetAttribute(u"race", u"german");
  }
}

}  // namespace

GameServerTest::GameServerTest() {
  m_data = std::make_unique<kv::kvDataManager>();
  m_data->SetInstance(m_data.get());
  EXPECT_TRUE(m_data->Initialize());
  // The reader serves main.xml from memory and fails for any other path, so the tests need no
  // files on disk. "bare" gets no _server child below, unlike "empty", whose client list exists
  // but has no entries.
  m_data->SetResourceReader([](const kv::kvString& path, std::string& bytes) {
    if (path != u"main.xml") return false;
    bytes = "<root><game><scenarios><tests><scenario name=\"duel\"/><scenario name=\"trio\"/><scenario name=\"empty\"/><scenario name=\"bare\"/>"
            "</tests></scenarios></game></root>";
    return true;
  });
  EXPECT_TRUE(m_data->LoadRoot(u"main.xml"));
  kv::kvDMNode* duel = m_data->GetNode(u"/root/game/scenarios/tests/scenario[@name='duel']");
  kv::kvDMNode* clients = duel->AddChild(new kv::kvDMNode(u"_server"))->AddChild(new kv::kvDMNode(u"clients"));
  AddClient(clients, u"host", {1});
  AddClient(clients, u"guest", {2, 3});
  kv::kvDMNode* trio = m_data->GetNode(u"/root/game/scenarios/tests/scenario[@name='trio']");
  clients = trio->AddChild(new kv::kvDMNode(u"_server"))->AddChild(new kv::kvDMNode(u"clients"));
  AddClient(clients, u"host", {1});
  AddClient(clients, u"guest", {2, 3});
  AddClient(clients, u"third", {4});
  kv::kvDMNode* empty = m_data->GetNode(u"/root/game/scenarios/tests/scenario[@name='empty']");
  empty->AddChild(new kv::kvDMNode(u"_server"))->AddChild(new kv::kvDMNode(u"clients"));
  m_root = new hrxLogicEntryMain(m_queue);
}

GameServerTest::~GameServerTest() {
  // The clients leave before the root is destroyed, and the data manager stops being the shared
  // instance only after that, before m_data frees it.
  m_host.DisconnectAll(0, nullptr);
  m_guest.DisconnectAll(0, nullptr);
  m_third.DisconnectAll(0, nullptr);
  m_root->Destroy();
  m_data->SetInstance(nullptr);
}

logic::GameServer* GameServerTest::StartServer(const char16_t* scenario) {
  kv::kvDMNode* node = m_data->GetNode(kv::kvString(u"/root/game/scenarios/tests/scenario[@name='") + scenario + u"']");
  // An unknown scenario gives the node id -1.
  m_server = new logic::GameServer(m_root, node != nullptr ? node->GetNodeId() : -1);
  if (!m_server->Start()) {
    m_server->Destroy();
    m_server = nullptr;
  }
  return m_server;
}

// The ASSERT macros return only from this function, so a caller that needs the joins has to check
// their effect, as a count of the slots does.
void GameServerTest::JoinBoth() {
  ASSERT_TRUE(m_guest.Open(u"direct://game_v1"));
  ASSERT_TRUE(m_guest.Join(u"guest"));
  Process();
  ASSERT_TRUE(m_host.Open(u"local://game_v1"));
  ASSERT_TRUE(m_host.Join(u"host"));
  Process();
  Process();
}

void GameServerTest::JoinThree() {
  // The host's own client is let in last, once every other slot is bound.
  ASSERT_TRUE(m_third.Open(u"direct://game_v1"));
  ASSERT_TRUE(m_third.Join(u"third"));
  Process();
  JoinBoth();
}

// Needs a server that StartServer returned as started.
void GameServerTest::TickOnce() {
  Process();
  m_server->Tick();
  Process();
}

void GameServerTest::AllReady() {
  // The bits are added with |=, so whatever else is recorded in a slot's state is kept.
  for (logic::GameClientInfo& slot : m_server->m_clients)
    slot.m_State |= logic::GameServer::kSlotAcknowledged | logic::GameServer::kSlotLoaded;
}

}  // namespace test
