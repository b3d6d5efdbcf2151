/*
 * Turns a screen reference into a running Lua screen and makes the windows the screen asks for.
 * InitUI runs the file and calls the start function through script text; the script fetches its
 * window with GetCurrentUI and calls CreateUI, which checks the limits in MayCreateUnder and then
 * goes through CreateControl's table and the providers. Windows that a script or provider may
 * delete are remembered by id and looked up again before use. The current window and the screen
 * being built are kept in the single creator, so InitUI saves and restores them around nested
 * screens.
 */
#include "zorez/XWin/UICreator.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/CLuaInitableObj.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XHTMLView.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XMenu.h"
#include "zorez/XWin/XMultiListBox.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XStateKeeper.h"
#include "zorez/XWin/XWinLimits.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {
namespace {

// A plain pointer with a constant initial value, so it can be set or read before any constructor
// has run and without making the creator.
UICreator::LuaRegistration g_registration = nullptr;

// The toolkit's own control types, tried in this order before any provider. Each control adds
// its row where its type stands in the screen files' list of types.
struct BuiltInType {
  const char* name;
  XWinLua* (*make)(XWinLua* parent, const kvString& name);
};
template <class Control>
XWinLua* Make(XWinLua* parent, const kvString& name) {
  return new Control(parent, name);
}
template <int32_t kKind>
XWinLua* MakePane(XWinLua* parent, const kvString& name) {
  return new XScrollPane(parent, kKind, name);
}
template <bool kHorizontal>
XWinLua* MakeBar(XWinLua* parent, const kvString& name) {
  return new XScrollBar(parent, name, kHorizontal);
}
// Items belong in a pane (under its name they end up in its area); elsewhere a plain window.
XWinLua* MakeItem(XWinLua* parent, const kvString& name) {
  // A null parent casts to null and takes the fallback. The class name is compared as well because
  // the cast also accepts classes derived from XScrollPane; one that reports another name gets the
  // plain window.
  auto* pane = dynamic_cast<XScrollPane*>(parent);
  if (pane != nullptr && parent->GetClassName() == u"XScrollPane") return new XScrollItem(pane);
  kvLog::Error(u"XScrollItem: invalid parent: %s", parent != nullptr ? parent->GetFullName().c_str() : u"");
  return new XWinLua(parent, name);
}
constexpr BuiltInType kBuiltInTypes[] = {
    {"Button", &Make<XButton>},
    {"TextButton", &Make<XTextButton>},
    {"XWin", &Make<XWinLua>},
    {"Sprite", &Make<XSprite>},
    {"MultiSprite", &Make<XMultiSprite>},
    {"AnimatedSprite", &Make<XAnimatedSprite>},
    {"Panel", &Make<XPanel>},
    {"Caption", &Make<XCaption>},
    {"Edit", &Make<XEdit>},
    {"Memo", &Make<XMemo>},
    {"StaticText", &Make<XStaticText>},
    {"Label", &Make<XLabel>},
    {"LinkLabel", &Make<XLinkLabel>},
    {"CheckBox", &Make<XCheckBox>},
    {"Gauge", &Make<XGauge>},
    {"ScrollPane", &MakePane<XScrollPane::kPlainArea>},
    {"ScrollContainer", &MakePane<XScrollPane::kContainerArea>},
    {"ScrollBarVer", &MakeBar<false>},
    {"ScrollBarHor", &MakeBar<true>},
    {"ScrollItem", &MakeItem},
    {"ListBox", &Make<XListBox>},
    {"CustomListBox", &Make<XCustomListBox>},
    {"MultiListBox", &Make<XMultiListBox>},
    {"ComboBox", &Make<XComboBox>},
    {"Container", &Make<XContainer>},
    {"Splitter", &Make<XSplitter>},
    {"RadioGroup", &Make<XRadioGroup>},
    {"RadioButton", &Make<XRadioButton>},
    {"StateKeeper", &Make<XStateKeeper>},
    {"MenuItem", &Make<XMenuItem>},
    {"MainMenu", &Make<XMainMenu>},
    {"HTMLView", &Make<XHTMLView>},
};

// The type name a provider may answer for every type nobody makes.
constexpr const char* kUnknownType = "<Unknown>";

constexpr const char* kLuaKeywords[] = {"and",  "break", "do",     "else", "elseif", "end",   "false",
                                        "for",  "function", "if",  "in",   "local",  "nil",   "not",
                                        "or",   "repeat", "return", "then", "true",  "until", "while"};

// Numbers pass too, since lua_tostring turns them into text; a missing argument has the type
// LUA_TNONE and fails.
bool IsText(lua_State* L, int index) {
  const int type = lua_type(L, index);
  return type == LUA_TSTRING || type == LUA_TNUMBER;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// ---- Providers ----

UIProvider::UIProvider() { UICreator::Instance().AddProvider(this); }

UIProvider::~UIProvider() {
  // After the creator's exit routine there is no list to leave.
  if (UICreator* creator = UICreator::Existing()) creator->RemoveProvider(this);
}

XWinLua* UIProvider::CreateControl(XWinLua* /*parent*/, const char* /*typeName*/, const kvString& /*controlName*/) {
  return nullptr;
}

// ---- The creator ----

UICreator::UICreator() : m_mainThread(std::this_thread::get_id()) {}

void UICreator::InstallToolkit() {
  Instance();
  SetLuaRegistration(&UICreator::OpenLua);
}

void UICreator::SetLuaRegistration(LuaRegistration registration) { g_registration = registration; }

bool UICreator::HasLuaRegistration() { return g_registration != nullptr; }

bool UICreator::RegisterLua(lua_State* state) {
  if (state == nullptr) return false;
  if (g_registration == nullptr) {
    kvLog::Warning(u"%S: no interface toolkit; the script state gets no interface functions",
                   "kv::UICreator::RegisterLua");
    return false;
  }
  g_registration(state);
  return true;
}

void UICreator::OpenLua(lua_State* state) {
  CLuaInitableObj::OpenLua(state);  // with InitObject and GetInitObj
  XWinLua::OpenLua(state);
  lua_register(state, "CreateUI", CreateUI_lua);
  lua_register(state, "GetCurrentUI", GetCurrentUI_lua);
  lua_register(state, "GetUIChildByName", GetChildByName_lua);
  lua_register(state, "UI_LoadSkin", LoadSkin_lua);
  lua_register(state, "IncludeScript", IncludeScript_lua);
}

void UICreator::AddProvider(UIProvider* provider) {
  if (provider != nullptr) m_providers.push_back(provider);
}

void UICreator::RemoveProvider(UIProvider* provider) {
  auto it = std::find(m_providers.begin(), m_providers.end(), provider);
  if (it != m_providers.end()) m_providers.erase(it);
}

XWinLua* UICreator::GetCurrentUI() const {
  return m_currentId < 0 ? nullptr : dynamic_cast<XWinLua*>(XWin::FindById(m_currentId));
}

// Only the copy is lowered, so file and function keep their case: "ui\Shop.LUA:Open" gives the
// file "ui\Shop.LUA" and the function "Open". "Shop" gives "data\GUI\Shop\_init.lua" with
// "InitUI". A reference ending in its only colon gives an empty function name, which InitUI then
// refuses.
UICreator::ScreenReference UICreator::SplitReference(const kvString& reference) {
  kvString lower = reference;
  lower.MakeLower();
  if (lower.find(u".lua") != kvString::npos) {
    const size_t colon = reference.find(u':');
    if (colon == kvString::npos) return {reference, kvString(u"InitUI")};
    return {kvString(reference.substr(0, colon)), kvString(reference.substr(colon + 1))};
  }
  const bool asGiven = !reference.empty() && (reference[0] == u'/' || reference[0] == u'.');
  return {(asGiven ? kvString() : kvString(u"data\\GUI\\")) + reference + u"\\_init.lua", kvString(u"InitUI")};
}

// InitUI pastes the name into script text twice, so the test admits one bare name only; a dot,
// bracket or space could make it other code.
bool UICreator::IsLuaIdentifier(const kvString& name) {
  if (name.empty() || !IsAsciiLetter(name[0])) return false;
  if (!std::all_of(name.begin(), name.end(), [](char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); })) {
    return false;
  }
  return std::none_of(std::begin(kLuaKeywords), std::end(kLuaKeywords),
                      [&name](const char* keyword) { return name == kvString(keyword); });
}

void UICreator::InitUI(XWinLua* window, const kvString& reference, bool skipCreate) {
  constexpr const char* kMethod = "kv::UICreator::InitUI";
  if (!IsMainThread()) {
    kvLog::Error(u"%S: screens are built on the main thread only; '%s' is not run", kMethod, reference.c_str());
    return;
  }
  const ScreenReference screen = SplitReference(reference);
  if (!IsLuaIdentifier(screen.function)) {
    kvLog::Error(u"%S: '%s' is no start function name; the screen '%s' is not run", kMethod,
                 screen.function.c_str(), reference.c_str());
    return;
  }
  // Taken before any script runs; afterwards the window may be gone, and the pointer may be
  // compared but not followed.
  const int32_t windowId = window != nullptr ? window->GetId() : -1;
  XWinServices& services = XWinServices::Get();
  // Every screen's start function is a global of the one state, most of them "InitUI": without
  // this, a screen whose file is missing or broken would run the last screen's function on this
  // window.
  services.ExecScriptString(kvString::Format(u"%s = nil", screen.function.c_str()));
  services.ExecScriptFile(screen.file);
  // The windows the whole screen makes count against the limit, its nested screens' included.
  const bool outermost = m_screenFirstId < 0;
  // A nested InitUI, called from a start function, finds m_screenFirstId set and leaves the count,
  // the name and the refusal flags to the outermost call. The id stored is the next one to be
  // given out, so later windows are counted by subtraction.
  if (outermost) {
    XWinLimits::ReadSettings();
    m_screenFirstId = XWin::PeekNextId();
    m_screenName = reference;
    m_windowsRefused = false;
    m_depthRefused = false;
  }
  const int32_t previous = m_currentId;
  m_currentId = windowId;
  // The script gets its window from GetCurrentUI, which reads m_currentId, so the id must be set
  // before this line and put back after it.
  services.ExecScriptString(kvString::Format(u"%s(GetCurrentUI())", screen.function.c_str()));
  m_currentId = previous;
  if (outermost) m_screenFirstId = -1;
  // The start function may have destroyed its own window.
  if (!skipCreate && window != nullptr && XWin::FindById(windowId) == window) window->onGUICreate();
}

XWinLua* UICreator::CreateControl(XWinLua* parent, const char* typeName, const kvString& controlName) {
  const char* type = typeName != nullptr ? typeName : "";
  // Fixed before the type is looked up: an unnamed "Button" with the next id 7 becomes
  // "Button007". The retry with the placeholder type receives this same name, not one made from
  // "<Unknown>".
  const kvString name = controlName.empty() ? kvString::Format(u"%S%03d", type, XWin::PeekNextId()) : controlName;
  for (const BuiltInType& builtIn : kBuiltInTypes) {
    if (std::strcmp(builtIn.name, type) == 0) return builtIn.make(parent, name);
  }
  // A provider may destroy the parent (a screen that closes itself): nobody is asked to build
  // under it then.
  const int32_t parentId = parent != nullptr ? parent->GetId() : -1;
  // The id is read up front and the pointer only compared, because the parent's memory may be
  // freed once a provider has run. A null parent never counts as gone.
  const auto parentGone = [parent, parentId] { return parent != nullptr && XWin::FindById(parentId) != parent; };
  // By index: a provider may add or remove providers while it is asked.
  for (size_t i = 0; i < m_providers.size() && !parentGone(); ++i) {
    if (XWinLua* control = m_providers[i]->CreateControl(parent, type, name)) return control;
  }
  // The retry logs as well: when no provider answers "<Unknown>" there are two records, one for
  // each type. In that second call the type test below returns null, which ends the recursion.
  kvLog::Error(u"Unknown UI type: %S (name: '%s')", type, name.c_str());
  if (std::strcmp(type, kUnknownType) == 0 || parentGone()) return nullptr;
  return CreateControl(parent, kUnknownType, name);
}

// ---- The script functions ----

bool UICreator::MayCreateUnder(const XWin& parent) {
  constexpr const char* kMethod = "kv::UICreator::CreateUI";
  const XWinLimits limits = XWinLimits::Get();
  if (m_screenFirstId >= 0 && XWin::PeekNextId() - m_screenFirstId >= limits.maxScreenWindows) {
    if (!m_windowsRefused) {
      m_windowsRefused = true;
      kvLog::Error(u"%S: the screen '%s' makes more than %d windows; it makes no more", kMethod, m_screenName.c_str(),
                   limits.maxScreenWindows);
    }
    return false;
  }
  if (parent.GetDepth(limits.maxDepth) >= limits.maxDepth) {
    if (!m_depthRefused) {
      m_depthRefused = true;
      kvLog::Error(u"%S: windows nest more than %d deep under '%s'; none is made deeper", kMethod, limits.maxDepth,
                   parent.GetWindowName().c_str());
    }
    return false;
  }
  return true;
}

// A wrong argument list, a first argument that names no live window or a refused limit returns no
// value at all; past these tests CreateControl's result is pushed even when it is null. The type
// name is Lua's own text and stays valid while the argument is on the stack.
int UICreator::CreateUI_lua(lua_State* L) {
  if (lua_gettop(L) != 3 || !IsText(L, 2) || !IsText(L, 3)) return 0;
  XWinLua* parent = XWinLua::FromLua(L, 1);
  if (parent == nullptr || !Instance().MayCreateUnder(*parent)) return 0;
  XWinLua* control = Instance().CreateControl(parent, lua_tostring(L, 2), kvString::FromNarrow(lua_tostring(L, 3)));
  XWinLua::PushLua(L, control);
  return 1;
}

int UICreator::GetCurrentUI_lua(lua_State* L) {
  if (lua_gettop(L) != 0) return 0;
  XWinLua::PushLua(L, Instance().GetCurrentUI());
  return 1;
}

int UICreator::GetChildByName_lua(lua_State* L) {
  if (lua_gettop(L) != 2 || !IsText(L, 2)) return 0;
  XWinLua* window = XWinLua::FromLua(L, 1);
  if (window == nullptr) return 0;
  // The name string lives in an inner scope so that it is destroyed before PushLua: a Lua error
  // raised there may leave by longjmp, which runs no destructors. A child that is not an XWinLua
  // casts to null and is reported as not found too.
  XWinLua* child = nullptr;
  {
    const kvString name = kvString::FromNarrow(lua_tostring(L, 2));
    child = dynamic_cast<XWinLua*>(window->FindChildByName(name, false));
    if (child == nullptr) kvLog::Error(u"%S: child '%s' not found", "kv::UICreator::GetChildByName_lua", name.c_str());
  }
  XWinLua::PushLua(L, child);
  return 1;
}

// The script gets no value on any path, so only the log tells that a skin was not loaded for want
// of a manager.
int UICreator::LoadSkin_lua(lua_State* L) {
  if (lua_gettop(L) != 1 || !IsText(L, 1)) return 0;
  const kvString path = kvString::FromNarrow(lua_tostring(L, 1));
  XWinMain* root = XWinMain::GetRoot();
  XSkinManager* skin = root != nullptr ? root->GetSkinManager() : nullptr;
  if (skin == nullptr) {
    kvLog::Warning(u"%S: there is no skin manager yet; the skin '%s' is not loaded", "kv::UICreator::UI_LoadSkin",
                   path.c_str());
    return 0;
  }
  skin->LoadSkin(path);
  return 0;
}

// Unlike InitUI this clears nothing first, so a global function the file defines replaces an
// earlier one of that name, a start function included.
int UICreator::IncludeScript_lua(lua_State* L) {
  if (lua_gettop(L) != 1 || !IsText(L, 1)) return 0;
  XWinServices::Get().ExecScriptFile(kvString::FromNarrow(lua_tostring(L, 1)));
  return 0;
}

}  // namespace kv
