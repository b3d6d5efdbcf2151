/*
 * Turns the base page's hooks into lobby traffic: changed settings leave through the publish
 * methods, and lobby events come back to refresh the chat, handle a client's command or close the
 * stage. A start has two steps, first the message to the clients inside the lobby read, then the
 * announcement and the screen's own start. m_bClosed links closing with the disconnect handler, so
 * the stage is closed by one of them only.
 */
#include "ui/Multiplayer/UILAN_HostPage.h"

#include <cstring>
#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "ui/Multiplayer/CantPlayCommand.h"
#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/Multiplayer/UILANSlotsContainer.h"

UILAN_HostPage::UILAN_HostPage(kv::XWin* parent, int32_t createMode)
    : UIMultiplayer_HostPage(parent, kv::kvString(kName), createMode) {
  m_Watcher = std::make_unique<LANCombatParamsWatcher>(GetEventQueue());
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreenFunction));
  ListenToLobby(this, u"ClientsUpdated", &UILAN_HostPage::OnClientsUpdated);
  ListenToLobby(this, u"Disconnected", &UILAN_HostPage::OnDisconnected);
  ListenToLobby(this, u"StorageArrived", &UILAN_HostPage::OnStorageArrived);
}

// The watcher goes first, while the page whose event queue it was given is still whole.
UILAN_HostPage::~UILAN_HostPage() { m_Watcher.reset(); }

kv::kvString UILAN_HostPage::GetClassName() const { return kv::kvString(u"UILAN_HostPage"); }

void UILAN_HostPage::onGUICreate() {
  UIMultiplayer_HostPage::onGUICreate();
  if (auto* chat = dynamic_cast<UILANChat*>(GetChat())) chat->SetRoom(kChatRoom);
}

kv::XWinLua* UILAN_HostPage::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName != nullptr && std::strcmp(typeName, "ctrlSlotsContainer") == 0)
    return new UILANSlotsContainerHost(parent, controlName);
  return nullptr;
}

void UILAN_HostPage::OnStart() {
  if (gs::Engine* engine = gs::Engine::Instance()) {
    // The guard ends with this block, so the engine's lock is not held here during the two calls
    // that follow.
    gs::LocableGuard hold(*engine);
    if (gs::QRWrapper* report = engine->GetQRWrapper()) report->SetKey(gs::kQRRowHostId, engine->GetUniqueId());
  }
  AnnounceLANHostStatus(kLanOpenWaiting);
  PublishLANNickAndRequestStage();
}

void UILAN_HostPage::startCombat() {
  // The callback never returns false, so a false result comes from the read itself; then nothing
  // is announced and no battle starts.
  const bool told = ReadLobbyClients([](gs::Engine& engine, gs::LobbyClient& lobby, const gs::LobbyClientTable& clients) {
    const kv::kvString own = engine.GetUniqueId();
    kv::kvDataStorage start;
    start.Set(u"cmd", u"GStart");
    start.Set(u"sender", own.c_str());
    // The ids are copied before the first send, so a send that changed the client table could not
    // upset the loop over it. With clients A (own), B and C, two messages go out.
    std::vector<kv::kvString> others;
    for (const auto& [uid, client] : clients)
      if (uid != own) others.push_back(uid);
    for (const kv::kvString& uid : others) lobby.SendStorage(uid, start);
    return true;
  });
  if (!told) return;
  // The lobby's lock is let go first: the start reads the server browser, whose lock is never
  // taken inside the lobby's.
  AnnounceLANHostStatus(kLanClosedPlaying);
  if (UILANGame* screen = GetLANGame()) screen->StartCombat();
}

void UILAN_HostPage::closeStage() {
  // Set before the session is left, so a "Disconnected" that follows from leaving is ignored.
  m_bClosed = true;
  if (UILANGame* screen = GetLANGame()) screen->LeaveSession();
}

bool UILAN_HostPage::publishGameType(int32_t /*gameType*/) { return true; }

bool UILAN_HostPage::publishScenario(const kv::kvString& name) {
  return SetLANHostParam(kv::kvString(u"MN"), gs::kQRRowMap, name);
}

bool UILAN_HostPage::publishResourcesIncrease(int32_t value) {
  return SetLANHostParam(kv::kvString(u"RI"), kNoReportKey, kv::kvString::Format(u"%d", value));
}

bool UILAN_HostPage::publishResourcesQuantity(int32_t value) {
  return SetLANHostParam(kv::kvString(u"RQ"), kNoReportKey, kv::kvString::Format(u"%d", value));
}

// The host's own entry is checked like the others: "1" and "1" pass, "1" and "0" do not. An empty
// table also refuses, and the base is asked only when all are ready.
bool UILAN_HostPage::canStart() {
  const bool allReady = ReadLobbyClients([](gs::Engine&, gs::LobbyClient&, const gs::LobbyClientTable& clients) {
    for (const auto& [uid, client] : clients) {
      const kv::kvString* ready = client.keys.Find(kv::kvString(u"Ready"));
      if (ready == nullptr || ready->empty() || *ready == u"0") return false;
    }
    return !clients.empty();
  });
  return allReady && UIMultiplayer_HostPage::canStart();
}

void UILAN_HostPage::OnClientsUpdated() { UpdateLANChatRecipients(GetChat()); }

void UILAN_HostPage::OnDisconnected() {
  if (m_bClosed) return;
  closeStage();
  if (UILANGame* screen = GetLANGame()) screen->ShowNetworkPage();
}

void UILAN_HostPage::OnStorageArrived() {
  const kv::kvDataStorage storage = CurrentLobbyPayload(GetEventQueue());
  // "GStart" is the host's own command: a host page takes none.
  HandleCantPlayCommand(storage.Get(u"cmd", kLobbyEmpty), storage.Get(u"params", kLobbyEmpty), GetChat());
}
