#pragma once
// A lock-step protocol packet as a game server or client receives it, for the fuzz target and the
// seed maker: received by a server with two client slots (session 7 holds the first, so its
// packets pass the sender checks, orders decoded included; other sessions may only ask handshake
// questions) or applied to a client that ignores what reaches it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Core/RuleFlags.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/Handshake.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "fuzz/logic/Scenario/ScriptCommandSeeds.h"

namespace fuzz {

class IgnoringClient : public logic::cmd::protocol::ClientOperations {
 public:
  void AdjustTime(int32_t) override {}
  void ScheduleControl(std::unique_ptr<logic::cmd::control::ControlBase>, int32_t) override {}
  void SetState(logic::ClientPhase) override {}
  void ScheduleCRC(int32_t, int32_t) override {}
  void OnAbort(int32_t) override {}
  int32_t GetClientID() const override { return 0; }
  logic::ScenarioTracker* GetScenarioTracker() override { return &m_tracker; }
  uint32_t GetGameFeatures() const override { return logic::kRuleNetPauseEvents; }

 private:
  logic::ScenarioTracker m_tracker;
};

// Even family byte: a packet from a client to the server; odd: from the server to a client.
inline void ApplyProtocolPacket(uint8_t family, const uint8_t* data, size_t size) {
  if ((family & 1) == 0) {
    logic::GameServer server;
    for (int32_t id = 0; id < 2; ++id) {
      logic::GameClientInfo& slot = server.m_clients.emplace_back();
      slot.m_ClientID = id;
      slot.m_uid = id == 0 ? u"A" : u"B";
      slot.m_session = id == 0 ? 7 : -1;
      slot.m_Combataints.emplace_back().m_combatantID = id + 1;
    }
    server.ReceivePacket(data, size);
  } else {
    IgnoringClient client;
    logic::cmd::protocol::ClientParam context{&client};
    logic::cmd::protocol::ApplyPacket(data, size, context);
  }
}

// Packets of every command, with the family byte first, by name.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> ProtocolSeedPackets() {
  using namespace logic::cmd::protocol;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  auto add = [&](const std::string& name, uint8_t family, auto command) {
    std::vector<uint8_t> bytes;
    EncodeCommand(command, bytes);
    const uint8_t header[] = {family, 1, 0, 0, 0, 7, 0, 0, 0};
    bytes.insert(bytes.begin(), header, header + sizeof header);
    seeds.emplace_back(name, std::move(bytes));
  };
  auto toServer = std::make_unique<ServerCmdContainer>();
  toServer->Add(std::make_unique<ClientTimeAdjusted>(0));
  toServer->Add(std::make_unique<GameControlRequest>(std::vector<uint8_t>{1, 2, 3}));
  {
    // A decodable order: the server checks it against the sender's slot.
    auto surrender = std::make_unique<logic::cmd::control::WinLoseCmd>();
    surrender->m_combatantID = 1;
    surrender->m_isSurrender = true;
    std::unique_ptr<logic::cmd::control::ControlBase> order = std::move(surrender);
    std::vector<uint8_t> block;
    EncodeControl(order, kControlSimpleArchive, block);
    toServer->Add(std::make_unique<GameControlRequest>(std::move(block)));
    // Orders the sender's slot may give and one only the host may give.
    auto destroy = std::make_unique<logic::cmd::control::DestroyCompanies>();
    destroy->m_companies = {1000};
    auto disposition = std::make_unique<logic::cmd::control::GameControlCmd_LoadDisposition>();
    disposition->m_data = {1, 2, 3};
    std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> more;
    more.push_back(std::move(destroy));
    more.push_back(std::move(disposition));
    for (auto& next : more) {
      std::vector<uint8_t> encoded;
      EncodeControl(next, kControlSimpleArchive, encoded);
      toServer->Add(std::make_unique<GameControlRequest>(std::move(encoded)));
    }
  }
  {
    // The creators and the purchase, each with its shape or held command.
    using namespace logic::cmd::control;
    auto buy = std::make_unique<BuyCompany>();
    buy->m_combatantID = 1;
    buy->m_sPrototypeName = u"Rifles";
    buy->m_pShape = std::make_unique<logic::Shape>();
    auto create = std::make_unique<CreateCompany>();
    create->m_combatantID = 1;
    create->m_nUnitCount = 3;
    create->m_nFlags = CreateCompany::kInTransport;
    create->m_pShape = std::make_unique<logic::Shape>();
    auto handOver = std::make_unique<DelayedCreateCompaniesFromFL>();
    handOver->m_pCmd = std::make_unique<CreateCompaniesFromFL>();
    handOver->m_pCmd->m_flUnits = {4, 5};
    handOver->m_pCmd->m_pShape = std::make_unique<logic::Shape>();
    handOver->m_TimeGoToLogic = 3000;
    auto collapse = std::make_unique<DelayedDamageTaggedBuilding>();
    collapse->m_pCmd = std::make_unique<DamageTaggedBuilding>();
    // The panel's bought supports, and an unpaid one that only the host may send.
    auto barrage = std::make_unique<BuyArtillerySupport>();
    barrage->m_combatantID = 1;
    barrage->m_point = {50.0f, 60.0f};
    auto strike = std::make_unique<BuyAirstrike>();
    strike->m_combatantID = 1;
    strike->m_nUnitCount = -1;
    strike->m_bRandomTrajectory = true;
    auto drop = std::make_unique<BuyParashute>();
    drop->m_combatantID = 1;
    drop->m_position = {40.0f, 30.0f, 1.0f};
    auto unpaid = std::make_unique<Airstrike>();
    unpaid->m_combatantID = 1;
    std::unique_ptr<ControlBase> orders[] = {std::move(buy),     std::move(create), std::move(handOver),
                                             std::move(collapse), std::move(barrage), std::move(strike),
                                             std::move(drop),     std::move(unpaid)};
    for (auto& order : orders) {
      std::vector<uint8_t> block;
      EncodeControl(order, kControlSimpleArchive, block);
      toServer->Add(std::make_unique<GameControlRequest>(std::move(block)));
    }
  }
  {
    // A move of a company with a formation shape and waypoints, as the order tools send it.
    auto move = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
    move->m_companies = {1000, 1001};
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->setPosition(50.0f, 60.0f, 0.5f);
    move->m_layout.setShape(1000, std::move(shape));
    move->m_waypoints = {{10.0f, 20.0f}, {30.0f, 40.0f}};
    move->m_sTempShape = u"wedge";
    std::unique_ptr<logic::cmd::control::ControlBase> order = std::move(move);
    std::vector<uint8_t> block;
    EncodeControl(order, kControlSimpleArchive, block);
    toServer->Add(std::make_unique<GameControlRequest>(std::move(block)));
  }
  toServer->Add(std::make_unique<ClientStateUpdated>(5, 0));
  toServer->Add(std::make_unique<GamePauseRequest>(2, true));
  toServer->Add(std::make_unique<ClientCRCCalculated>(0, 77));
  toServer->Add(std::make_unique<SkipMOB>(4000));
  add("server_container", 0, std::unique_ptr<logic::cmd::Command<ServerParam>>(std::move(toServer)));
  auto toClient = std::make_unique<ClientCmdContainer>();
  toClient->Add(std::make_unique<AdjustClientTime>(1000));
  toClient->Add(std::make_unique<GameControl>(500, std::vector<uint8_t>{0xAA, 0xBB}, 1));
  toClient->Add(std::make_unique<StartCombat>());
  toClient->Add(std::make_unique<DoGamePause>(2, true, 0, 0));
  toClient->Add(std::make_unique<CalculateClientCRC>(20000, 0));
  toClient->Add(std::make_unique<AbortGame>(0, kv::kvString(u"A")));
  add("client_container", 1, std::unique_ptr<logic::cmd::Command<ClientParam>>(std::move(toClient)));
  {
    // Past the containers' bounds: nested deeper than they may be, and more of them than one
    // packet may hold (the fuzzer grows both towards 2 MB).
    auto nested = std::make_unique<ServerCmdContainer>();
    for (int depth = 1; depth < 32; ++depth) {
      auto outer = std::make_unique<ServerCmdContainer>();
      outer->Add(std::move(nested));
      nested = std::move(outer);
    }
    add("deep_nesting", 0, std::unique_ptr<logic::cmd::Command<ServerParam>>(std::move(nested)));
    auto many = std::make_unique<ClientCmdContainer>();
    for (int i = 0; i < 20000; ++i) many->Add(std::make_unique<ClientCmdContainer>());
    add("many_containers", 1, std::unique_ptr<logic::cmd::Command<ClientParam>>(std::move(many)));
  }
  {
    // The mission script's commands: asked for by a client (the server relays the host's only) and
    // stamped for a client.
    auto requests = std::make_unique<ServerCmdContainer>();
    auto orders = std::make_unique<ClientCmdContainer>();
    int32_t stamp = 1000;
    for (auto& command : ScriptCommandSeeds()) {
      std::vector<uint8_t> block;
      EncodeControl(command, kControlSimpleArchive, block);
      requests->Add(std::make_unique<GameControlRequest>(block));
      orders->Add(std::make_unique<GameControl>(stamp += 100, std::move(block), kControlSimpleArchive));
    }
    add("script_requests", 0, std::unique_ptr<logic::cmd::Command<ServerParam>>(std::move(requests)));
    add("script_orders", 1, std::unique_ptr<logic::cmd::Command<ClientParam>>(std::move(orders)));
  }
  const char16_t* requests[][2] = {{u"join", u"client_uid"}, {u"get_scenario", u"client_id"},
                                   {u"lobby_info", u"client_uid"}, {u"client_ready", u"client_id"}};
  for (const auto& request : requests) {
    logic::protocol::Handshake record;
    record.MakeRequest(request[0]);
    record.Set(request[1], request[1][7] == u'u' ? u"B" : u"0");
    add(kv::kvString(request[0]).ToUtf8(), 0,
        std::unique_ptr<logic::cmd::Command<ServerParam>>(std::make_unique<ServerHandshake>(record)));
  }
  logic::protocol::Handshake answer;
  answer.MakeResponse(1, u"ok");
  add("answer", 1, std::unique_ptr<logic::cmd::Command<ClientParam>>(std::make_unique<ClientHandshake>(answer)));
  return seeds;
}

}  // namespace fuzz
