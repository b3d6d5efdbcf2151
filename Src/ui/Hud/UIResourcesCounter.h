#pragma once
// Two small number displays of the player HUD.
// - UISurvivalClock: the battle's game time as "MM:SS" (minutes never wrap) in its child label
//   "survivalClockLabel", read each frame from the owner HUD's combat properties.
// - UIResourcesCounter: an amount as four rolling digits of a mechanical counter. The amount is
//   sampled at most once a second; the digits glide from the previous sample to the latest one
//   over the following interval (and extrapolate until the next sample). While the game is paused
//   they stand still unless the amount moved by at least "resource_counter_pause_reaction"; the
//   first frame after a pause re-anchors the glide so the digits continue where they stood.
// Rules: main thread. Times are seconds of the unscaled wall clock, so the counters move on
// while the battle is paused; the forms taking a time and a pause state serve tests.
#include <cstdint>

#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {
class XLabel;
}
namespace gatherer {
class CombatProperties;
}

class UISurvivalClock : public kv::XPanel {
 public:
  // The time comes from the properties (null: the clock shows nothing).
  UISurvivalClock(kv::XWin* parent, gatherer::CombatProperties* properties, const kv::kvString& name);
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  // Without "survivalClockLabel": the error "UIInit: control not found - %s".
  void onGUICreate() override;
  bool Run() override;
  // "%02d:%02d" of the game time in milliseconds (minutes unbounded).
  static kv::kvString Format(int32_t milliseconds);

 private:
  gatherer::CombatProperties* m_properties;
  int32_t m_label = -1;
  int32_t m_shownSeconds = -1;  // the whole game seconds the label shows; -1 before the first
};

class UIResourcesCounter : public kv::XSprite {
 public:
  // Shown amounts are clamped to this range.
  static constexpr int32_t kMaxShown = 9999;
  // Seconds between two samples, at least.
  static constexpr float kSampleInterval = 1.0f;

  explicit UIResourcesCounter(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  kv::kvString GetClassName() const override { return kv::kvString(u"XSprite"); }
  void InitValue(const char* key, const kv::variant& value) override;
  void onGUICreate() override;
  // The digits, then the control's own picture and children over them.
  void onDraw() override;

  // A new sample unless the last one is at most a second old.
  void AddSample(float amount);
  void AddSample(float amount, float now, bool paused);
  // The amount to show at the time.
  float GetShownValue(float now);
  float GetShownValue(float now, bool paused);

  // The four digit cells to draw for a shown value: digit and roll offset (pixels into the
  // next digit of the strip) by place, units first.
  struct Digit {
    int32_t digit;
    int32_t roll;
  };
  static void ComputeDigits(float shown, int32_t digitHeight, Digit (&out)[4]);

  int32_t GetDigitWidth() const { return m_digWidth; }
  int32_t GetDigitHeight() const { return m_digHeight; }

 private:
  float m_latestValue = 0.0f;
  float m_latestTime = -1.0f;
  float m_previousValue = 0.0f;
  float m_previousTime = -1.0f;
  float m_shownValue = 0.0f;
  float m_sinceLatest = 0.0f;
  bool m_bigChange = false;
  bool m_wasPaused = false;
  int32_t m_digWidth = 0;
  int32_t m_digHeight = 0;
  kv::kvString m_digSpriteText;
  int32_t m_digLeft = 0;
  int32_t m_digTop = 0;
  kv::kvSpriteDesc m_digits;
};
