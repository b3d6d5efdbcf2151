#include "ui/FrontEnd/UIMainMenu.h"

#include <atomic>

#include "app/Lights/Lightfx.h"
#include "ui/FrontEnd/UIFrontCredits.h"
#include "ui/FrontEnd/UIFrontDeathmatch.h"
#include "ui/FrontEnd/UIFrontEndJobs.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIFrontNewCampaign.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIFrontResumeCampaign.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIJobs.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"

namespace {

std::atomic<UIMainMenu*> g_instance{nullptr};
// The page the last item click showed: a window id, so that a page gone with its menu is never
// touched again.
int32_t s_lastPageId = -1;

constexpr const char16_t* kReturnEvent = u"ReturnToMainMenu";
constexpr uint32_t kFakeItemFlags = 0x1408;

kv::XWinLua* AsLua(kv::XWin* window) { return dynamic_cast<kv::XWinLua*>(window); }

// The pressed look of a page item (the selected state of the toolkit's buttons).
bool Latched(kv::XWin* button) {
  kv::XWinLua* lua = AsLua(button);
  return lua != nullptr && (lua->GetState() & kv::XButton::kSelected) != 0;
}

void Latch(kv::XWin* button, bool on) {
  if (kv::XWinLua* lua = AsLua(button))
    lua->SetState(on ? (lua->GetState() | kv::XButton::kSelected) : (lua->GetState() & ~kv::XButton::kSelected));
}

bool IsCandidate(const kv::XWin* button) {
  return button != nullptr && (button->GetFlags() & kv::XWin::kDisabled) == 0 &&
         (button->GetFlags() & kv::XWin::kVisible) != 0 && button->GetTag() >= 0;
}

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

bool IsVisible(const kv::XWin* window) { return window != nullptr && (window->GetFlags() & kv::XWin::kVisible) != 0; }

kv::kvString ClickEvent(const kv::XWin& button) { return kv::kvString::Format(u"%s.%s", button.GetEventerName().c_str(), u"OnClick"); }

}  // namespace

UIMainMenu::UIMainMenu() : UIMainMenu(kv::kvString(kScript)) { CreateFrontPages(); }

UIMainMenu::UIMainMenu(const kv::kvString& script) : UICommon(nullptr, kv::kvString(u"UIMainMenu")), m_script(script) {
  // Hidden until the main window's switching shows it.
  ModifyFlags(0, kVisible);
  g_instance.store(this);
  RegisterPageEvents({kReturnEvent});
  m_returnEvent = UICommon::GetEventId(kv::kvString(kReturnEvent));
  // The front pages are made here, in the menu's order, each bound with AddPage.
  if (kv::UICreator::Instance().IsMainThread()) Build();
}

UIMainMenu::~UIMainMenu() {
  UIMainMenu* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
  // Pages never hung into the tree belong to nobody else.
  for (UIFrontPageBase* page : m_unbound)
    if (page->GetParent() == nullptr) page->Destroy();
}

void UIMainMenu::CreateFrontPages() {
  // The game's front pages, in the order of the menu column.
  AddPage(new UIFrontResumeCampaign(this));
  AddPage(new UIFrontNewCampaign(this));
  AddPage(new UIFrontDeathmatch(this));
  AddPage(new UIFrontLANGame(this));
  AddPage(new UIFrontInetGame(this));
  AddPage(new UIFrontCredits(this));
}

UIMainMenu* UIMainMenu::GetInstance() { return g_instance.load(); }

kv::kvString UIMainMenu::GetClassName() const { return kv::kvString(u"UIMainMenu"); }

void UIMainMenu::Build() {
  m_built = true;
  kv::UICreator::Instance().InitUI(this, m_script, true);
  for (const char16_t* name : {kPagesOwner, kPagesFrame, kMainPagesOwner, kMainPagesFrame, kBackground}) Control(name);
  for (UIFrontPageBase* page : m_unbound) BindPage(page);
  m_unbound.clear();
  // The first update refreshes every page and shows none.
  AddJob(new UIJob_UpdateContent(kShowNoPage));
}

bool UIMainMenu::Run() {
  if (!m_built && kv::UICreator::Instance().IsMainThread()) Build();
  // The program's first frame with the menu in the main window shows it: without this the player
  // of a program started without a battle looked at a black screen. A battle started from the
  // start-up scripts has asked for its own screens already; the menu then waits until it returns.
  static bool s_firstRun = true;  // main thread
  UIAppMain* main = UIAppMain::Get();
  if (s_firstRun && main != nullptr && GetParent() == main) {
    s_firstRun = false;
    if (main->GetCurrentScreen() == nullptr && main->GetPendingCount() == 0) {
      main->ScheduleShow(this, true);
      main->SetCursor(0);
    }
  }
  return UICommon::Run();
}

kv::XWin* UIMainMenu::Control(const char16_t* name) const {
  kv::XWin* window = const_cast<UIMainMenu*>(this)->FindChildByName(kv::kvString(name), false);
  if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return window;
}

void UIMainMenu::Show(const char16_t* name, bool visible) const {
  SetVisible(const_cast<UIMainMenu*>(this)->FindChildByName(kv::kvString(name), false), visible);
}

kv::XWin* UIMainMenu::FakeItem() {
  if (kv::XWin* found = FindChildByName(kv::kvString(kFakeItem), true)) return found;
  kv::XWin* item = new kv::XButton(this, kv::kvString(kFakeItem));
  item->ModifyFlags(kFakeItemFlags, kVisible);
  return item;
}

void UIMainMenu::AddPage(UIFrontPageBase* page) {
  if (page == nullptr) return;
  m_pages.push_back(page);
  if (m_built) {
    BindPage(page);
  } else {
    m_unbound.push_back(page);
  }
}

void UIMainMenu::BindPage(UIFrontPageBase* page) {
  // A page made before the windows goes under "frontpages_owner"; without it (a broken screen
  // file) the page still belongs to the menu's tree.
  if (page->GetParent() == nullptr) {
    kv::XWin* owner = FindChildByName(kv::kvString(kPagesOwner), false);
    (owner != nullptr ? owner : this)->InsertChild(page, true);
  }
  kv::XWin* button = FindChildByName(kv::kvString::Format(u"btn_On%s", page->GetWindowName().c_str()), false);
  if (button == nullptr) button = FakeItem();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(ClickEvent(*button), GetEventerId(), this, &UIMainMenu::onMenuItemPressed, GetEventQueue());
  SetVisible(page, false);
  page->SetMenuButton(button);
}

int32_t UIMainMenu::GetEventId(const kv::kvString& eventName) const {
  if (eventName == kReturnEvent) return m_returnEvent;
  for (const UIFrontPageBase* page : m_pages) {
    const int32_t id = page->GetEventId(eventName);
    if (id != -1) return id;
  }
  return -1;
}

bool UIMainMenu::GetMusicName(kv::kvString& name) {
  name = kv::kvString(u"main_menu");
  return true;
}

void UIMainMenu::OnUpdateContent(int32_t flags) {
  if (app::Lightfx* lights = kv::SubsystemRegistry::Find<app::Lightfx>()) lights->PlayEffect(6, 0);
  const bool mainPageOpen = IsVisible(FindChildByName(kv::kvString(kMainPagesFrame), false));
  Show(kBackground, !mainPageOpen);
  Show(kPagesFrame, !mainPageOpen);
  Show(u"main_menu_items_container", true);
  Show(u"ingame_menu_items_container", false);
  if (mainPageOpen) return;
  UIFrontPageBase* first = nullptr;
  UIFrontPageBase* selected = nullptr;
  for (UIFrontPageBase* page : m_pages) {
    if ((flags & kKeepPages) == 0) page->UpdatePage();
    kv::XWin* button = page->GetMenuButton();
    if (IsCandidate(button)) {
      if (first == nullptr) first = page;
      if (Latched(button)) selected = page;
    }
    SetVisible(page, false);
    Latch(button, false);
  }
  UIFrontPageBase* shown = selected != nullptr ? selected : first;
  if (shown == nullptr || (flags & kShowNoPage) != 0) {
    Show(kPagesFrame, false);
    return;
  }
  SetVisible(shown, true);
  Latch(shown->GetMenuButton(), true);
}

void UIMainMenu::onMenuItemPressed() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  UIFrontPageBase* before = nullptr;
  UIFrontPageBase* after = nullptr;
  for (UIFrontPageBase* page : m_pages) {
    if (Latched(page->GetMenuButton())) before = page;
    if (page->GetMenuButton() == sender) after = page;
  }
  for (UIFrontPageBase* page : m_pages) Latch(page->GetMenuButton(), page == after);
  if (before == after) return;
  if (before == nullptr && s_lastPageId >= 0) {
    before = dynamic_cast<UIFrontPageBase*>(kv::XWin::FindById(s_lastPageId));
    // Only a page of this menu: another menu's page may have taken the id's place.
    if (before != nullptr && before->GetOwner() != this) before = nullptr;
  }
  if (before != nullptr) before->OnPageHide();
  if (after != nullptr) after->OnPageShow();
  Show(kPagesFrame, after != nullptr);
  AddJob(new UIJob_LockScreen(true));
  if (after != nullptr) AddJob(new UIJob_ChangeVisibility(after, true));
  if (before != nullptr && before != after) AddJob(new UIJob_ChangeVisibility(before, false));
  if (after != nullptr) AddJob(new UIJob_ChangeVisibility(after, true));
  AddJob(new UIJob_LockScreen(false));
  s_lastPageId = after != nullptr ? after->GetId() : -1;
}

void UIMainMenu::SelectPage(const kv::kvString& windowName) {
  for (UIFrontPageBase* page : m_pages) {
    if (page->GetWindowName() != windowName) continue;
    kv::XWin* button = page->GetMenuButton();
    if (button == nullptr || (button->GetFlags() & kDisabled) != 0) return;
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEventByName(ClickEvent(*button), button->GetEventerId(), nullptr, 0);
    return;
  }
}

void UIMainMenu::InvokeEvent(int32_t eventId, const void* payload, uint32_t size) {
  if ((GetFlags() & kVisible) != 0) {
    AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kBackground), false), false));
    AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kPagesFrame), false), false));
  }
  AddJob(new UIJob_InvokeEvent(eventId, payload, size, this));
}

void UIMainMenu::ShowMainPage(kv::XWin* page) {
  kv::XWin* owner = Control(kMainPagesOwner);
  if (page == nullptr || owner == nullptr) return;
  if (kv::XWin* parent = page->GetParent()) parent->RemoveChild(page);
  owner->InsertChild(page, true);
  UIAppMain* main = UIAppMain::Get();
  if (main != nullptr && (GetFlags() & kVisible) == 0) main->ScheduleShow(this, true);
  kv::XWin* frame = FindChildByName(kv::kvString(kMainPagesFrame), false);
  if (main != nullptr) {
    AddJob(new UIJob_AppearUI(frame));
  } else {
    AddJob(new UIJob_ChangeVisibility(frame, true));
  }
}

void UIMainMenu::CloseMainPage(kv::XWin* page) {
  AddJob(new UIJob_LockScreen(true));
  AddJob(new UIJob_ChangeVisibility(FindChildByName(kv::kvString(kMainPagesFrame), false), false));
  AddJob(new UIJob_AppearUI(FindChildByName(kv::kvString(kBackground), false)));
  AddJob(new UIJob_AppearUI(FindChildByName(kv::kvString(kPagesFrame), false)));
  AddJob(new UIJob_RemoveUI(page));
  AddJob(new UIJob_UpdateContent(0));
  AddJob(new UIJob_LockScreen(false));
}
