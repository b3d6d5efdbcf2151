/*
 * Keeps a joined client's staging page in step with the LAN lobby. The start announces the client
 * as waiting and publishes its nick before the base start runs; after that, lobby events bring in
 * key changes, the host's presence, the chat's recipients and the start command. A version
 * differing from the host's blocks the ready state and is reported to the lobby. When the host
 * starts the battle, the page looks up the server's address and hands over to the LAN screen.
 */
#include "ui/Multiplayer/UILAN_ClientPage.h"

#include <cstring>
#include <map>

#include "app/Hooks/AppHooks.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Services/gsPosts.h"
#include "ui/Multiplayer/CantPlayCommand.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/StagingPageSupport.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/Multiplayer/UILANSlotsContainer.h"
#include "zorez/Text/Placeholder.h"

namespace {

constexpr int32_t kReasonVersion = 1;

}  // namespace

UILAN_ClientPage::UILAN_ClientPage(kv::XWin* parent) : UIMultiplayer_ClientPage(parent, kv::kvString(kName)) {
  m_Watcher = std::make_unique<LANCombatParamsWatcher>(GetEventQueue());
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreenFunction));
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    engine->GetQRWrapper();
  }
  ListenToLobby(this, u"ClientsUpdated", &UILAN_ClientPage::OnClientsUpdated);
  ListenToLobby(this, u"KeyUpdated", &UILAN_ClientPage::OnKeyUpdated);
  ListenToLobby(this, u"StorageArrived", &UILAN_ClientPage::OnStorageArrived);
  ListenToLobby(this, u"Disconnected", &UILAN_ClientPage::OnDisconnected);
}

// The watcher was given this page's event queue, so it goes first, before the other members and
// the base class.
UILAN_ClientPage::~UILAN_ClientPage() { m_Watcher.reset(); }

kv::kvString UILAN_ClientPage::GetClassName() const { return kv::kvString(u"UILAN_ClientPage"); }

void UILAN_ClientPage::onGUICreate() {
  UIMultiplayer_ClientPage::onGUICreate();
  // Done after the base call, when the page's controls can be looked up. Until a room is set the
  // panel has kNoRoom and shows no received line.
  if (auto* chat = dynamic_cast<UILANChat*>(GetChat())) chat->SetRoom(kChatRoom);
}

kv::XWinLua* UILAN_ClientPage::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName != nullptr && std::strcmp(typeName, "ctrlSlotsContainer") == 0)
    return new UILANSlotsContainer(parent, controlName);
  return nullptr;
}

bool UILAN_ClientPage::isHostPresent() {
  return WithLobbyClient([](gs::Engine&, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    return lobby.GetHost() != nullptr;
  });
}

bool UILAN_ClientPage::isInStage() {
  return WithLobbyClient([](gs::Engine&, gs::LobbyClient& lobby) { return lobby.IsJoined(); });
}

void UILAN_ClientPage::onCombatStart(const kv::kvString& sender) {
  // The sender is the key for finding the host in the browser, so an empty one cannot start
  // anything.
  if (sender.empty()) return;
  logic::COMBAT_PARAMS* params = GetCombatParams();
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    if (browser != nullptr) {
      gs::LocableGuard listing(*browser);
      const gs::SBServerInfo* entry = nullptr;
      // The sender's uid is looked up in the browsed list, and the entry is turned into an address
      // while the browser's lock still protects it.
      if (browser->FindServer(sender, &entry) == 3 && entry != nullptr)
        params->uri = browser->GetServerURI(*entry, kv::kvString(kGameService), nullptr);
    }
  }
  // The address and the announced status are settled before the screen starts the battle.
  AnnounceLANHostStatus(kLanClientPlaying);
  if (UILANGame* screen = GetLANGame()) screen->StartCombat();
}

void UILAN_ClientPage::leaveStage() {
  if (UILANGame* screen = GetLANGame()) screen->LeaveSession();
}

bool UILAN_ClientPage::sendReady(bool ready) {
  return WithLobbyClient([ready](gs::Engine& engine, gs::LobbyClient& lobby) {
    // Written under the own uid. UILANSlot::isReady compares with exactly "1", so the two texts
    // must stay in agreement.
    lobby.SetClientKey(engine.GetUniqueId(), kv::kvString(u"Ready"), kv::kvString(ready ? u"1" : u"0"));
    return true;
  });
}

void UILAN_ClientPage::applyStageKeys() {
  std::map<kv::kvString, kv::kvString> keys;
  WithLobbyClient([&keys](gs::Engine&, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    // Copied as a whole, so the loop below does not depend on the lobby's table. Without a key
    // manager the map stays empty and the loop does nothing.
    if (const gs::KeysManager* values = lobby.GetKeys()) keys = values->Values();
    return true;
  });
  // Outside the locks: the keys change the page's windows.
  for (const auto& [key, value] : keys) onStageKey(key, value);
}

void UILAN_ClientPage::onPageStarted() {
  // One refusal is enough: once the flag is set, neither the notice nor the warning is repeated.
  if (m_bCannotPlay) return;
  kv::kvString hostVersion, ownId, ownNick;
  bool found = false;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    gs::QRWrapper* report = engine->GetQRWrapper();
    // With a service missing nothing can be compared; the flag stays unset, so a later call can
    // still make the check.
    if (browser == nullptr || report == nullptr || engine->FindLobbyClient() == nullptr) return;
    ownId = report->GetKey(gs::kQRRowUniqueId);
    ownNick = report->GetKey(gs::kQRRowNick);
    // The stage id in the own report is the key under which the host is looked up in the browser.
    const kv::kvString stage = report->GetKey(gs::kQRRowStageId);
    gs::LocableGuard listing(*browser);
    const gs::SBServerInfo* entry = nullptr;
    if (browser->FindServer(stage, &entry) == 3 && entry != nullptr) {
      hostVersion = entry->version;
      found = true;
    }
  }
  const kv::kvString ownVersion = GetAppVersionString();
  // A host that is not listed counts as no mismatch, since its version is unknown. The texts are
  // compared exactly, so "1.0" and "1.00" would differ.
  if (!found || hostVersion == ownVersion) return;
  adjustReadyBlock(true);
  m_bCannotPlay = true;
  kv::kvDataStorage notice;
  notice.Set(u"nick", ownId.c_str());
  notice.Set(u"uinick", ownNick.c_str());
  notice.SetInt(u"reason", kReasonVersion);
  notice.Set(u"ver_host", hostVersion.c_str());
  notice.Set(u"ver_client", ownVersion.c_str());
  kv::kvString encoded;
  // The notice is a storage of its own; encoding its text lets it travel as the single "params"
  // value of the command.
  EncodeWideBase64Star(encoded, notice.Text());
  kv::kvDataStorage command;
  command.Set(u"cmd", kCantPlayCommand);
  command.Set(u"params", encoded.c_str());
  WithLobbyClient([&command](gs::Engine& engine, gs::LobbyClient& lobby) {
    command.Set(u"sender", engine.GetUniqueId().c_str());
    // Goes to the whole lobby, where the pages' OnStorageArrived hands it to
    // HandleCantPlayCommand.
    lobby.SendStorageToAll(command);
    return true;
  });
  // The versions fill the text as values, never as a format.
  PostStagingWarning(kv::FillPlaceholdersInOrder(AppTranslateText("MSG_CANT_PLAY_DIFFVER1"), {ownVersion, hostVersion}));
}

void UILAN_ClientPage::OnStart() {
  AnnounceLANHostStatus(kLanClientWaiting);
  PublishLANNickAndRequestStage();
  UIMultiplayer_ClientPage::OnStart();
}

void UILAN_ClientPage::OnClientsUpdated() {
  // The recipients follow the client table, so they are renewed on each change of it, before the
  // host's presence is checked.
  UpdateLANChatRecipients(GetChat());
  checkHostPresent();
}

void UILAN_ClientPage::OnKeyUpdated() {
  const kv::kvDataStorage payload = CurrentLobbyPayload(GetEventQueue());
  const kv::kvString key = payload.Get(u"key");
  // Only the key must be present. An empty value is passed on, because emptying a key is a change
  // too.
  if (!key.empty()) onStageKey(key, payload.Get(u"value"));
}

void UILAN_ClientPage::OnStorageArrived() {
  const kv::kvDataStorage storage = CurrentLobbyPayload(GetEventQueue());
  const kv::kvString command = storage.Get(u"cmd", kLobbyEmpty);
  // Offered each storage first; the lines below deal with "GStart" alone.
  HandleCantPlayCommand(command, storage.Get(u"params", kLobbyEmpty), GetChat());
  if (command != u"GStart") return;
  // The lobby server wrote the sender from the connection the storage came on.
  const kv::kvString sender = storage.Get(u"sender", kLobbyEmpty);
  // Only the host may start the battle. The answer is carried out of the locks, because
  // onCombatStart takes the engine's and the browser's locks itself and then starts the battle.
  const bool fromHost = WithLobbyClient([&sender](gs::Engine&, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    return lobby.IsHost(sender);
  });
  if (fromHost) onCombatStart(sender);
}

// A lost connection takes the same path as a kick, with whatever reason the payload carries.
void UILAN_ClientPage::OnDisconnected() { onKicked(CurrentLobbyPayload(GetEventQueue()).Get(u"reason")); }
