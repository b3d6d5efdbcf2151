/*
 * Follows the server browser and starts the two ways into a stage. Creating and joining each hand
 * their work to a waiting dialog together with an event id obtained in the constructor; that event
 * brings control back to a finish handler, which changes the page only when FinishStep returns
 * true.
 */
#include "ui/Multiplayer/UILAN_NetworkPage.h"

#include <atomic>
#include <cstring>

#include "online/Online/gsEngine.h"
#include "online/Online/gsLanJobs.h"
#include "ui/Multiplayer/LanBrowserReads.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANPlayersList.h"
#include "ui/Multiplayer/UILANStagesList.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "ui/Screens/UIWaiting.h"

namespace {

std::atomic<UILAN_NetworkPage*> g_instance{nullptr};

}  // namespace

UILAN_NetworkPage::UILAN_NetworkPage(kv::XWin* parent) : UIMultiplayer_NetworkPage(parent, kv::kvString(kName)) {
  g_instance.store(this);
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"SBWrapper.ListUpdated"), GetEventerId(), this,
                        &UILAN_NetworkPage::OnServerListUpdated, GetEventQueue());
  m_nJoinFinishedEvent = ListenToPageEvent(u"JoinStageFinished", &UILAN_NetworkPage::OnJoinStageFinished);
  m_nCreateFinishedEvent = ListenToPageEvent(u"CreateStageFinished", &UILAN_NetworkPage::OnCreateStageFinished);
}

UILAN_NetworkPage::~UILAN_NetworkPage() {
  UILAN_NetworkPage* self = this;
  // Clears the pointer only while it still names this page, so a newer page that has already
  // registered stays reachable. The exchange overwrites its first argument on failure, hence the
  // local copy.
  g_instance.compare_exchange_strong(self, nullptr);
}

UILAN_NetworkPage* UILAN_NetworkPage::GetInstance() { return g_instance.load(); }

kv::kvString UILAN_NetworkPage::GetClassName() const { return kv::kvString(u"UILAN_NetworkPage"); }

void UILAN_NetworkPage::onGUICreate() {
  UIMultiplayer_NetworkPage::onGUICreate();
  // A page the base left unbound gets neither a chat room nor filled lists.
  if (!IsBound()) return;
  if (auto* chat = dynamic_cast<UILANChat*>(m_pChat)) chat->SetRoom(kChatRoom);
  RefillLists();
}

bool UILAN_NetworkPage::Run() {
  if (!IsLanBrowsing()) return true;
  return UIMultiplayer_NetworkPage::Run();
}

kv::XWinLua* UILAN_NetworkPage::CreateControl(kv::XWinLua* parent, const char* typeName,
                                              const kv::kvString& controlName) {
  if (typeName == nullptr) return nullptr;
  if (std::strcmp(typeName, "ctrlLANStagesList") == 0) return new UILANStagesList(parent, controlName);
  if (std::strcmp(typeName, "ctrlLANPlayersList") == 0) return new UILANPlayersList(parent, controlName);
  return nullptr;
}

void UILAN_NetworkPage::RefillLists() {
  // Each list is checked by itself, so a page with only one of them still refreshes it.
  if (m_pPlayersList != nullptr) m_pPlayersList->Refill();
  if (m_pStagesList != nullptr) m_pStagesList->Refill();
}

void UILAN_NetworkPage::OnServerListUpdated() { RefillLists(); }

void UILAN_NetworkPage::CreateStage() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  // Drops an error left by an earlier attempt, so it is not mistaken for a result of this one.
  engine->ClearError();
  auto* queue = new gs::JobQueue();
  queue->AddJob(new gs::JobLANStageCreate());
  // Queued after the creation because the key belongs to a client of the lobby which that job
  // brings up. Without it the host page's canStart would find the host itself unready and refuse
  // the start.
  queue->AddJob(new gs::JobLobbySetClientKey(engine->GetUniqueId(), kv::kvString(u"Ready"), kv::kvString(u"1")));
  new UIWaiting(this, kv::kvString(u"CreateStage"), queue, true, m_nCreateFinishedEvent);
}

void UILAN_NetworkPage::JoinStage() {
  gs::Engine* engine = gs::Engine::Instance();
  UIMultiplayerStageInfo* stage = m_pStagesList != nullptr ? m_pStagesList->GetSelectedStage() : nullptr;
  if (engine == nullptr || stage == nullptr) return;
  kv::kvString stageId;
  // The id is copied out during the read, so the join job does not depend on the browser's entry
  // afterwards. If the read fails, for instance because the selected game is no longer listed, no
  // dialog opens.
  if (!ReadBrowsedEntry(stage->GetKey(), [&stageId](const gs::SBServerInfo& entry) {
        stageId = entry.uniqueId;
        return true;
      }))
    return;
  engine->ClearError();
  new UIWaiting(this, kv::kvString(u"JoinStage"), new gs::JobLANStageJoin(stageId), true, m_nJoinFinishedEvent);
}

void UILAN_NetworkPage::OnJoinStageFinished() {
  if (!FinishStep(u"MSG_STAGE_CANT_JOIN")) return;
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowClientPage();
}

void UILAN_NetworkPage::OnCreateStageFinished() {
  if (!FinishStep(u"MSG_STAGE_CANT_CREATE")) return;
  // The create mode is read only now, when the job has finished, and the screen is looked up again
  // because it may be gone by then.
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowHostPage(m_nCreateMode);
}
