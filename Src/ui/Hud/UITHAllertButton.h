#pragma once
// UITHAllertButton ("talkHeadAllert"): the talking head of a scripted scene, a portrait
// ("headIco") and a line of text ("headLabel") in a frame ("talkHead"), built by
// "data/GUI/Game/UICombatantHuman.lua:InitTalkHead". It fades in during the half second after its
// creation, fades out during the half second before its end time, and after the end time shows
// fully again until the scene command that drives it destroys it. A head whose screen lacks one
// of the three children fades the ones it has.
// Rules: main thread only; times are the wall clock.
#include <cstdint>

#include "app/Process/CombatAlerts.h"

class UITHAllertButton : public app::TalkHeadAlertWindow {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/Game/UICombatantHuman.lua:InitTalkHead";
  static constexpr float kFadeSeconds = 0.5f;

  explicit UITHAllertButton(kv::XWin* hud);
  kv::kvString GetClassName() const override;

  // The label shows the key's localised text.
  void SetText(const kv::kvString& key) override;
  void SetPicture(const kv::kvString& picture) override;
  // The end time: the fade-out runs during the half second before it.
  void SetHideTime(float appTime) override;
  bool Run() override;

  const kv::kvString& GetText() const { return m_textKey; }
  const kv::kvString& GetPicture() const { return m_picture; }
  float GetHideTime() const { return m_end; }
  float GetFade() const { return m_fade; }
  // The children found, null when missing.
  kv::XWin* GetIcon() const;
  kv::XWin* GetLabel() const;
  kv::XWin* GetFrame() const;

 private:
  void SetAlphas(uint32_t frame, uint32_t others);

  int32_t m_icon = -1;
  int32_t m_label = -1;
  int32_t m_frame = -1;
  uint32_t m_frameColour = 0xFFFFFFFFu;
  float m_end;
  float m_fadeOutStart;
  float m_fade = 0.0f;
  float m_fadeInEnd;
  kv::kvString m_textKey;
  kv::kvString m_picture;
};
