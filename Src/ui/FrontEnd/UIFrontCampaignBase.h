#pragma once
// UIFrontCampaignBase: the common part of the two campaign front pages (the new-campaign and the
// resume-campaign page): one panel per campaign key ("usa", then "ger"), each with its difficulty
// list "cbDifficultyLevel_<key>", filled with the three difficulties and set to the stored one
// ("settings/campaigns/<key>/progress/difficulty", medium when none is stored).
//
// Rules:
// - Main thread, except construction, which may run on the logic thread with the main menu: the
//   page's screen file is then run at the page's first main-thread Run (the toolkit builds screens
//   on the main thread only), before the menu's first drawing creates the windows.
// - Controls are found by name in the page; a missing one is logged ("UIInit: control not found -
//   %s") and ends the step that needs it, the page stays usable.
// - The settings are the profile's (app::Profile); without a profile every read is its default.
#include <cstdint>
#include <vector>

#include "ui/FrontEnd/UIFrontPageBase.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XComboBox;
class kvDMNode;
}

class UIFrontCampaignBase : public UIFrontPageBase {
 public:
  UIFrontCampaignBase(UIMainMenu* owner, const kv::kvString& windowName);

  // The campaign keys, in the order every per-campaign step walks them.
  const std::vector<kv::kvString>& GetCampaignKeys() const { return m_keys; }

  // Builds the page's screen once it can (see the rules), then runs as a window.
  bool Run() override;
  // Lays the page out, fills the difficulty lists and enables the menu button when any campaign
  // has missions.
  void onGUICreate() override;
  // Selects every campaign's stored difficulty (without a change event); nothing before the page
  // is created.
  void UpdatePage() override;
  // The shown page refreshes itself.
  void OnPageShow() override { UpdatePage(); }

  // The integer setting at the path of the key ("settings/campaigns/%s/<rest>"), or the default.
  static int32_t CampaignSetting(const kv::kvString& key, const char16_t* rest, int32_t fallback);
  // The stored difficulty of the key (1 when none is stored).
  static int32_t StoredDifficulty(const kv::kvString& key) { return CampaignSetting(key, u"progress/difficulty", 1); }

 protected:
  // Runs the page's screen file (when on the main thread; otherwise at the first Run).
  void BuildScreen(const char16_t* script);
  // The page's control of that name pattern for the key ("btnStartCampaign_%s"), logged with
  // `missing` when there is none (or it is not a T).
  template <class T>
  T* KeyControl(const char16_t* pattern, const kv::kvString& key, const char16_t* missing = kControlMissing) {
    return Control<T>(this, kv::kvString::Format(kv::RuntimeFormat(pattern), key.c_str()), missing);
  }
  template <class T>
  static T* Control(kv::XWin* in, const kv::kvString& name, const char16_t* missing = kControlMissing) {
    T* found = in != nullptr ? dynamic_cast<T*>(in->FindChildByName(name, false)) : nullptr;
    if (found == nullptr) LogMissing(missing, name);
    return found;
  }
  static void LogMissing(const char16_t* format, const kv::kvString& name);
  static void SetEnabled(kv::XWin& window, bool enabled) {
    window.ModifyFlags(enabled ? 0u : kDisabled, enabled ? kDisabled : 0u);
  }
  static void SetShown(kv::XWin& window, bool shown) {
    window.ModifyFlags(shown ? kv::XWin::kVisible : 0u, shown ? 0u : kv::XWin::kVisible);
  }
  // The data tree's node of the query with the name put in; null for none, no data manager or a
  // name that cannot be put in. The caller holds the data lock.
  static kv::kvDMNode* DataNode(const char16_t* pattern, const kv::kvString& name);
  // The eventer that sent the event being dispatched on the page's queue; -1 outside a dispatch.
  int32_t CurrentSender() const;
  // The key whose control of that pattern is the sender; empty when none is (a missing control is
  // logged and ends the search).
  kv::kvString SenderKey(const char16_t* pattern, int32_t sender);
  // Stores the difficulty chosen in the key's list in its progress, and the key as the current
  // campaign; false (logged) when the list is missing.
  bool StoreChoice(const kv::kvString& key);
  // Binds the button's "OnClick" to the handler; logs "UI control not found - %s" when missing.
  template <class T>
  void BindClick(const char16_t* pattern, const kv::kvString& key, void (T::*handler)()) {
    if (kv::XWin* button = KeyControl<kv::XWin>(pattern, key, kBindingMissing))
      BindClickOf(*button, static_cast<T*>(this), handler);
  }
  template <class T>
  void BindClickOf(kv::XWin& button, T* object, void (T::*handler)()) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->AddListener(kv::kvString::Format(u"%s.%s", button.GetEventerName().c_str(), u"OnClick"), GetEventerId(), object,
                          handler, GetEventQueue());
  }

  static constexpr const char16_t* kControlMissing = u"UIInit: control not found - %s";
  static constexpr const char16_t* kBindingMissing = u"UI control not found - %s";
  static constexpr const char16_t* kDifficultyList = u"cbDifficultyLevel_%s";
  static constexpr const char16_t* kCampaignNode = u"/root/preferences/campaigns/campaigns/campaign[@name='%s']";

 private:
  // False (logged) when a list is missing; the lists after it stay as they were.
  bool FillDifficultyLists();

  std::vector<kv::kvString> m_keys;
  const char16_t* m_script = nullptr;  // run at the first main-thread Run
};
