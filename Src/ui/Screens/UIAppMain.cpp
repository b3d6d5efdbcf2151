/*
 * Runs the interface's root window, from its set-up and scaling to the console key, the control
 * types and the application hint. The constructor takes up the fonts, message boxes and movie
 * source that the destructor gives back. CreateRenderers works out the scale through Refresh
 * before it makes the permanent windows. Those windows and the hint are remembered by id and
 * looked up again at each use, so one that the tree has destroyed reads as null.
 */
#include "ui/Screens/UIAppMain.h"

#include <cstring>

#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/AppHooks.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIConsole.h"
#include "ui/Screens/UIFlashSprite.h"
#include "ui/Screens/UIGamePauser.h"
#include "ui/Screens/UIHttpSprite.h"
#include "ui/Screens/UIOperationStatus.h"
#include "ui/Screens/UIShadowLabel.h"
#include "ui/Screens/UIVerticalTextButton.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {
// The main window tests hits as the root does.
[[maybe_unused]] const bool g_plainHits = kv::XWin::HitsAsWindow<UIAppMain>();
}  // namespace

UIAppMain::UIAppMain(int32_t queue) : kv::XWinMain(queue) {
  ModifyFlags(kTransparent, 0);
  m_fonts.Load(kv::kvString(kFontFolder));
  InstallAppMessageBoxes();
  XVideoWnd::ReadMoviesFromResources(true);
}

// The order matters: the hint and the children, which may draw with the private fonts, are
// destroyed before the fonts are freed.
UIAppMain::~UIAppMain() {
  RemoveAppMessageBoxes();
  if (kv::XWin* panel = GetHintPanel()) panel->Destroy();
  DestroyChildren();
  m_fonts.Free();
  XVideoWnd::ReadMoviesFromResources(false);
}

// A dynamic_cast of null is null, so a missing root and a root of another class give the same
// answer.
UIAppMain* UIAppMain::Get() { return dynamic_cast<UIAppMain*>(kv::XWinMain::GetRoot()); }

bool UIAppMain::CreateRenderers() {
  Refresh();
  kv::XWinMain::CreateRenderers();
  new UIGamePauser(this);
  // The lookup keeps a further call from adding a second console while the first still exists; the
  // loading screen below is guarded the same way.
  if (GetConsole() == nullptr) m_consoleId = (new UIConsole(this))->GetId();
  if (GetOperationStatus() == nullptr) m_operationStatusId = (new UIOperationStatus(this))->GetId();
  return true;
}

UIConsole* UIAppMain::GetConsole() {
  // A negative id means that the console was not made yet. The cast also refuses a window of
  // another class found under the id.
  return m_consoleId >= 0 ? dynamic_cast<UIConsole*>(FindChildById(m_consoleId, true)) : nullptr;
}

UIOperationStatus* UIAppMain::GetOperationStatus() {
  return m_operationStatusId >= 0 ? dynamic_cast<UIOperationStatus*>(FindChildById(m_operationStatusId, true)) : nullptr;
}

int32_t UIAppMain::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  // Worked out at the first key press and kept, so later changes to the command line's options
  // have no effect.
  static const bool permitted = [] {
    const kv::kvCommandLine& line = kv::kvCommandLine::Instance();
    return line.GetOption("console").AsInt() == 1 || line.GetOption("cheats").AsInt() == 1;
  }();
  UIConsole* console = GetConsole();
  if (console == nullptr) return 1;
  if ((permitted && key == UIConsole::kKeyGrave) || key == UIConsole::kKeyKanji) {
    console->Toggle();
    return 0;
  }
  return 1;
}

void UIAppMain::onDraw() {
  if (HasFlag(kVisible)) kv::XWinMain::onDraw();
}

void UIAppMain::MoveToEnd(kv::XWin* window) {
  kv::XWin* parent = window != nullptr ? window->GetParent() : nullptr;
  if (parent == nullptr) return;
  // Inserting alone would list the window twice.
  parent->RemoveChild(window);
  parent->InsertChild(window, true);
}

float UIAppMain::InterfaceScale(int32_t width, int32_t height) {
  // The factors are 1/1280 and 1/800, and the smaller result wins so that the layout fits both
  // ways. A back buffer of 1920 x 1080 gives 1.5 and 1.35, hence 1.35; 1366 x 768 gives about 1.07
  // and 0.96, and 0.96 is then rounded to 1 below.
  const float byWidth = static_cast<float>(width) * 0.00078125f;
  const float byHeight = static_cast<float>(height) * 0.00125f;
  const float scale = byWidth < byHeight ? byWidth : byHeight;
  // Screens near the design size keep it exactly, so their pixels stay sharp.
  if (scale >= 0.9f && scale < 1.1250001f) return 1.0f;
  // An empty back buffer would give 0; the limit keeps the scale above zero.
  if (scale < 0.1f) return 0.1f;
  if (scale > 10.0f) return 10.0f;
  return scale;
}

void UIAppMain::Refresh() {
  // Takes off the scale pushed by the previous Refresh, so that one entry replaces another instead
  // of piling up. The new one has to be pushed before the base's Refresh, which lays out the tree.
  const float previous = kv::kvGUIRenderer::PopScale();
  const kv::XRect screen = GetScreenRect();
  const float scale = InterfaceScale(screen.right - screen.left, screen.bottom - screen.top);
  kv::kvGUIRenderer::PushScale(scale);
  kv::XWinMain::Refresh();
  const float change = previous - scale;
  // A previous scale of zero or less counts as none, so no change is reported for it. Going from
  // 1.35 to 1 calls onSize; a difference of 0.005 does not.
  if (previous > 0.0f && (change > 0.01f || change < -0.01f)) onSize();
}

int32_t UIAppMain::SetCursor(int32_t cursorId) {
  // Repeats stop here, before the renderer is looked up. The id is kept as given: -3 is stored as
  // -3 while the renderer gets 0. As m_cursor starts at -1, a first request for -1 reaches no
  // renderer.
  if (cursorId != m_cursor) {
    m_cursor = cursorId;
    if (crv::GUI_Renderer* renderer = AppGetGUIRenderer()) renderer->SetCurrentCursor(cursorId < 0 ? 0 : cursorId);
  }
  return -1;
}

kv::XWinLua* UIAppMain::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName == nullptr) return nullptr;
  // Type names are compared exactly, including upper and lower case.
  if (std::strcmp(typeName, "<Unknown>") == 0) {
    auto* placeholder = new kv::XSprite(parent, controlName);
    placeholder->InitValue("sprite", kv::variant::FromNarrow("texture:data/GUI/white.dds"));
    return placeholder;
  }
  if (std::strcmp(typeName, "VideoWnd") == 0) return new XVideoWnd(parent, controlName);
  if (std::strcmp(typeName, "FlashSprite") == 0) return new UIFlashSprite(parent, controlName);
  if (std::strcmp(typeName, "ShadowLabel") == 0) return new UIShadowLabel(parent, controlName);
  if (std::strcmp(typeName, "VerticalTextButton") == 0) return new UIVerticalTextButton(parent, controlName);
  if (std::strcmp(typeName, "AutoWrappedListBox") == 0) return new UIAutoWrappedListBox(parent, controlName);
  if (std::strcmp(typeName, "HttpSprite") == 0) return new UIHttpSprite(parent, controlName);
  return nullptr;
}

bool UIAppMain::PlayMusic(const kv::kvString& name) {
  app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>();
  return sound != nullptr && sound->PlayMusic(name);
}

kv::XWin* UIAppMain::GetHintPanel() const {
  kv::XWin* panel = m_hintPanelId >= 0 ? kv::XWin::FindById(m_hintPanelId) : nullptr;
  // FindById is not tied to this window, so the parent check refuses a window that does not hang
  // directly under the root.
  return panel != nullptr && panel->GetParent() == this ? panel : nullptr;
}

kv::XWin* UIAppMain::GetHintLabel() const {
  kv::XWin* panel = GetHintPanel();
  return panel != nullptr ? panel->FindChildById(m_hintLabelId, true) : nullptr;
}

void UIAppMain::BuildHint() {
  auto* panel = new kv::XPanel(nullptr, kv::kvString(u"_HintPanel"));
  // Set before the insertion, so that the panel already counts as topmost when it takes its place
  // among the children.
  panel->ModifyFlags(kTopmost, 0);
  panel->InitValue("padding", kv::XSkinManager::Lookup("app_hint_padding"));
  panel->InitValue("sprite", kv::XSkinManager::Lookup("app_hint_sprite"));
  InsertChild(panel, true);
  auto* label = new kv::XLabel(panel, kv::kvString(u"_HintLabel"));
  label->InitValue("text_font", kv::XSkinManager::Lookup("app_hint_text_font"));
  label->InitValue("text_color", kv::XSkinManager::Lookup("app_hint_text_color"));
  label->InitValue("layout", kv::variant::FromNarrow("autosize"));
  panel->onGUICreate();
  m_HintFont.SetFromLua(kv::XSkinManager::Lookup("app_hint_text_font"));
  m_hintPanelId = panel->GetId();
  m_hintLabelId = label->GetId();
  // The new label is empty. Without this, ShowHint would take a repeat of the last text for one
  // already laid out and return early with nothing in the panel.
  m_lastHint.clear();
}

int32_t UIAppMain::ShowHint(const char16_t* text, kv::XPoint /*point*/) {
  if (text == nullptr || text[0] == 0) return -1;
  if (GetHintPanel() == nullptr || GetHintLabel() == nullptr) BuildHint();
  // The static casts rely on BuildHint, which makes exactly these types and stores their ids.
  auto* panel = static_cast<kv::XWinLua*>(GetHintPanel());
  auto* label = static_cast<kv::XLabel*>(GetHintLabel());
  if (m_lastHint == text) return panel->GetId();
  kv::kvTextWrapper wrapper(GetEffectRenderer());
  label->SetText(wrapper.Wrap(kv::kvString(text), kHintWidth, m_HintFont.Acquire(), kv::kvTextWrapper::kLeft));
  const kv::XRect panelRect = panel->GetRect();
  const kv::XRect labelRect = label->GetRect();
  // The label's offset from the panel's edge is counted on both sides as the margin. With the
  // panel's left at 100 and the label from 104 to 204, the width is 100 + 2 * 4 = 108.
  const int32_t width = (labelRect.right - labelRect.left) + 2 * (labelRect.left - panelRect.left);
  const int32_t height = (labelRect.bottom - labelRect.top) + 2 * (labelRect.top - panelRect.top);
  panel->SetSize(width, height);
  m_lastHint = text;
  label->SetPosition(0, 0);
  ++m_hintLayouts;
  return panel->GetId();
}
