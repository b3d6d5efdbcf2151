#pragma once
// UIAlertButton: one message of the mission HUD's alert column ("allertContainer") or chat column
// ("chatMsgContainer"): a button with a shadowed label "lbText", built by
// "data/GUI/Game/UICombatantHuman.lua:InitUIAllertCtrl_<colour word>". It fades in over
// "show_alpha_time" seconds, stays, fades out over the last "hide_alpha_time" seconds of its
// "time_to_live" and then destroys itself; its containers close up. With "is_alpha_button" false
// only the label fades. A double click on an alert about a control point (captured, lost,
// exhausted) moves the camera over the point, keeping its height above the ground.
// ShowScenarioAlerts turns the scenario events gathered for a player into such alerts.
// Rules: main thread only; times are the wall clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "logic/Scenario/ScEvent.h"
#include "zorez/XWin/XButton.h"

class UIShadowLabel;

class UIAlertButton : public kv::XButton {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/Game/UICombatantHuman.lua:InitUIAllertCtrl_";
  static constexpr const char16_t* kChatContainer = u"chatMsgContainer";
  // The camera's pitch used for the jump is at most this (60 degrees).
  static constexpr float kMaxPitch = 1.0471976f;

  UIAlertButton(kv::XWin* parent, const kv::kvString& name, std::unique_ptr<logic::ScEventBasic> event,
                const kv::kvString& colourWord);
  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  void onGUICreate() override;
  bool Run() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;

  // The label's text, the button grown to hold it, the columns arranged again.
  void SetText(const kv::kvString& text);
  void SetTimeToLive(float seconds) { m_timeToLive = seconds; }
  UIShadowLabel* GetLabel() const;
  const logic::ScEventBasic* GetEvent() const { return m_event.get(); }
  float GetTimeToLive() const { return m_timeToLive; }

  // Moves the camera over the map point (x, y), keeping its view and its height above the ground.
  static void MoveCameraTo(float x, float y);

  // The gathered events of a HUD's player `us`: with the HUD hidden every event is dropped;
  // otherwise each becomes its alert (or none) in the alert or chat column. The list is emptied.
  struct Columns {
    kv::XWin* alerts = nullptr;
    kv::XWin* chat = nullptr;
  };
  static void ShowScenarioAlerts(std::vector<std::unique_ptr<logic::ScEventBasic>>& events, bool hudVisible,
                                 int32_t us, const std::function<bool(int32_t)>& isEnemy, const Columns& columns);
  // A chat line in the chat column, its label coloured RGB.
  static UIAlertButton* AddChatMessage(kv::XWin* chat, const kv::kvString& text, uint32_t rgb);

 private:
  static void ArrangeContainers(kv::XWin* parent);

  int32_t m_label = -1;
  std::unique_ptr<logic::ScEventBasic> m_event;
  float m_showTime = 1.0f;
  float m_hideTime = 1.0f;
  float m_timeToLive = 10.0f;
  float m_created;
  float m_lastClick = 0.0f;
  bool m_fadeButton = true;
};
