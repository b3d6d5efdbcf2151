#include "ui/Screens/UIWaiting.h"

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"

UIWaiting::UIWaiting(kv::XWin* parent, const kv::kvString& name, gs::Job* root, bool cancellable,
                     int32_t finishedEvent)
    : UICommon(parent, name), gs::JobProcessor(root), m_bCancellable(cancellable), m_nFinishedEvent(finishedEvent) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  SetFocus();
  SetCursorIdRecursive(kCursorId);
}

UIWaiting::~UIWaiting() {
  // Whatever the tree still holds is undone, but the caller hears nothing: its page is going.
  m_bDestroying = true;
  gs::JobProcessor::Abort();
}

kv::kvString UIWaiting::GetClassName() const { return kv::kvString(u"UIWaiting"); }

void UIWaiting::onGUICreate() {
  kv::XWin* child = FindChildByName(kv::kvString(kCancelButton), false);
  if (child == nullptr) {
    // The draw asks again every frame while the window stays uncreated: one record is enough.
    if (!m_bCreateLogged) kv::kvLog::Error(u"UIInit: control not found - %s", kCancelButton);
    m_bCreateLogged = true;
    return;
  }
  if (auto* button = dynamic_cast<kv::XButton*>(child)) {
    if (m_bCancellable) {
      button->ModifyFlags(kVisible, 0);
      if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
        events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"),
                            GetEventerId(), this, &UIWaiting::OnCancelClicked, GetEventQueue());
      }
    } else {
      button->ModifyFlags(0, kVisible);
    }
  }
  kv::XWinLua::onGUICreate();
}

bool UIWaiting::Run() {
  // True once the tree has ended: the window is gone by then.
  if (gs::JobProcessor::IsFinished()) return true;
  return UICommon::Run();
}

void UIWaiting::Start() { m_bStarted = true; }

void UIWaiting::OnFinish(bool success) {
  if (m_bDestroying) return;
  RaiseFinished(success);
  Destroy();
}

void UIWaiting::OnCancelClicked() {
  m_bCanceled = true;
  const bool started = m_bStarted;
  gs::JobProcessor::Abort();
  // A tree not started yet is dropped untold by the processor, which then does not end either:
  // the click still ends the window, as a cancelled tree.
  if (!started) OnFinish(false);
}

void UIWaiting::RaiseFinished(bool success) {
  if (m_nFinishedEvent == -1) return;
  const int32_t event = m_nFinishedEvent;
  m_nFinishedEvent = -1;
  kv::kvDataStorage outcome;
  outcome.Set(u"name", GetWindowName().c_str());
  outcome.SetInt(u"success", success ? 1 : 0);
  outcome.SetInt(u"canceled", m_bCanceled ? 1 : 0);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(event, GetEventerId(), outcome.Data(), outcome.ByteSize());
}
