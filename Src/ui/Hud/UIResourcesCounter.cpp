/*
 * Turns two battle values into HUD displays that refresh as the windows run and draw. The clock
 * compares whole game seconds in Run and rewrites its label only on a change. The counter keeps
 * two timed samples: AddSample shifts the latest into the previous, GetShownValue interpolates
 * between them, and onDraw splits the result into four strip offsets. GetShownValue also changes
 * the pause state and the sample times, so it belongs to the frame loop and is no plain getter.
 */
#include "ui/Hud/UIResourcesCounter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/Gatherers/CombatProperties.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIGamePauser.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinServices.h"

namespace {

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

bool GamePaused() {
  if (const UIGamePauser* pauser = UIGamePauser::Get()) return pauser->IsPaused();
  return UIGamePauser::IsPausedNow();
}

}  // namespace

// ---- Survival clock ----

UISurvivalClock::UISurvivalClock(kv::XWin* parent, gatherer::CombatProperties* properties, const kv::kvString& name)
    : kv::XPanel(parent, name), m_properties(properties) {}

kv::kvString UISurvivalClock::Format(int32_t milliseconds) {
  // Negative times show 00:00. 3725000 ms gives 62:05, as minutes are not folded into hours.
  const int32_t t = std::max(milliseconds, 0);
  return kv::kvString::Format(u"%02d:%02d", t / 60000, (t % 60000) / 1000);
}

void UISurvivalClock::onGUICreate() {
  kv::XSprite::onGUICreate();
  auto* label = dynamic_cast<kv::XLabel*>(FindChildByName(kv::kvString(u"survivalClockLabel"), false));
  if (label == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"survivalClockLabel");
    return;
  }
  // The id is kept, not the pointer, so Run looks the label up again and copes with one that is
  // gone.
  m_label = label->GetId();
  m_shownSeconds = -1;
}

bool UISurvivalClock::Run() {
  if (HasFlag(kVisible) && m_properties != nullptr) {
    // The game time is one 32-bit value the gatherer publishes without its lock. The text shows
    // whole seconds: it is made again only when they change.
    const int32_t seconds = std::max(m_properties->GetGameTime(), 0) / 1000;
    // The lookup is made only when the second changed. The shown second starts at -1, which no
    // clamped time equals, so the first pass writes; while the label is missing it stays unchanged
    // and the next frame tries again.
    auto* label = seconds != m_shownSeconds ? dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_label)) : nullptr;
    if (label != nullptr) {
      label->SetText(Format(seconds * 1000));
      m_shownSeconds = seconds;
    }
  }
  return kv::XWin::Run();
}

// ---- Resources counter ----

UIResourcesCounter::UIResourcesCounter(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name) {}

void UIResourcesCounter::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "dig_width") == 0) {
    m_digWidth = value.AsInt();
  } else if (std::strcmp(key, "dig_height") == 0) {
    m_digHeight = value.AsInt();
  } else if (std::strcmp(key, "dig_left_offset") == 0) {
    m_digLeft = value.AsInt();
  } else if (std::strcmp(key, "dig_top_offset") == 0) {
    m_digTop = value.AsInt();
  } else if (std::strcmp(key, "dig_sprite") == 0) {
    m_digSpriteText = value.AsString();
  } else {
    kv::XSprite::InitValue(key, value);
  }
}

void UIResourcesCounter::onGUICreate() {
  // The sprite text must have arrived through InitValue by now; a later "dig_sprite" would only
  // change the stored text.
  m_digits.Set(m_digSpriteText);
  kv::XSprite::onGUICreate();
}

void UIResourcesCounter::AddSample(float amount) { AddSample(amount, WallClock(), GamePaused()); }

void UIResourcesCounter::AddSample(float amount, float now, bool paused) {
  // A sample at 11.0 after one at 10.0 is dropped, one at 11.1 is taken. The latest time starts at
  // -1, so the first sample needs a time above 0.
  if (now <= m_latestTime + kSampleInterval) return;
  m_previousTime = m_latestTime;
  // During a pause the previous value stays put, so small changes add up against the pause
  // threshold instead of being forgotten with each sample. Once the threshold is passed, the
  // samples shift normally again.
  if (!paused || m_bigChange) m_previousValue = m_latestValue;
  m_latestValue = amount;
  m_latestTime = now;
}

float UIResourcesCounter::GetShownValue(float now) { return GetShownValue(now, GamePaused()); }

float UIResourcesCounter::GetShownValue(float now, bool paused) {
  // The glide runs one interval behind the samples. With 100 taken at 10 s and 130 at 12 s, it
  // shows 100 at 12 s, 115 at 13 s and 130 at 14 s, then goes on at the same slope. The two times
  // must differ, since their distance is the divisor.
  const auto glide = [this](float at) {
    return m_previousValue + (m_latestValue - m_previousValue) * (at - m_latestTime) / (m_latestTime - m_previousTime);
  };
  const bool twoSamples = m_previousTime != m_latestTime && m_previousTime > 0.0f;
  if (paused) {
    m_wasPaused = true;
    const float step = ui::GetInterfaceConsoleVariables().resource_counter_pause_reaction.Get();
    if (std::fabs(m_latestValue - m_previousValue) >= step) m_bigChange = true;
    if (m_bigChange && twoSamples) m_shownValue = glide(now);
    return m_shownValue;
  }
  m_bigChange = false;
  if (m_wasPaused) {
    m_wasPaused = false;
    // The samples move in time so that the glide resumes at the value shown when the pause began.
    const float spacing = m_latestTime - m_previousTime;
    m_latestTime = now - m_sinceLatest;
    m_previousTime = m_latestTime - spacing;
    // k is how far the glide had come, in sample intervals. The previous value is solved from
    // shown = previous + (latest - previous) * k: latest 130, shown 115 and k 0.5 give (65 - 115)
    // / -0.5 = 100.
    const float k = (now - m_latestTime) / (m_latestTime - m_previousTime);
    // k = 1 leaves no previous value that passes through the shown one: the glide starts from it.
    m_previousValue = k != 1.0f && std::isfinite(k) ? (k * m_latestValue - m_shownValue) / (k - 1.0f) : m_shownValue;
  }
  if (m_previousTime != m_latestTime && m_previousTime > 0.0f) {
    // Kept for the first frame after a pause, which places the latest sample this far back again.
    m_sinceLatest = now - m_latestTime;
    m_shownValue = glide(now);
  } else {
    m_shownValue = m_latestValue;
  }
  return m_shownValue;
}

void UIResourcesCounter::ComputeDigits(float shown, int32_t digitHeight, Digit (&out)[4]) {
  // NaN and values out of range land on the ends: below 0 shows 0000, above 9999 shows 9999.
  const float bounded = std::isnan(shown) ? 0.0f : std::clamp(shown, 0.0f, static_cast<float>(kMaxShown));
  const int32_t n = static_cast<int32_t>(bounded);
  const float fraction = std::clamp(bounded - static_cast<float>(n), 0.0f, 1.0f);
  const int32_t roll = static_cast<int32_t>(fraction * static_cast<float>(digitHeight));
  bool carry = true;  // every lower digit is 9 (always for the units)
  int32_t power = 1;
  // A digit rolls only while all lower ones are 9, as in a mechanical counter. 199.5 with 20-pixel
  // digits gives a roll of 10 for the units, tens and hundreds, and 0 for the thousands.
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t digit = (n % (power * 10)) / power;
    out[i] = {digit, carry ? roll : 0};
    carry = carry && digit == 9;
    power *= 10;
  }
}

void UIResourcesCounter::onDraw() {
  if (!IsCreated()) onGUICreate();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr && !m_digits.IsEmpty() && m_digWidth > 0 && m_digHeight > 0) {
    Digit digits[4];
    ComputeDigits(GetShownValue(WallClock()), m_digHeight, digits);
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t x = m_rect.left + (3 - i) * m_digWidth + m_digLeft;
      const int32_t y = m_rect.top + m_digTop;
      // The strip holds its digits from top to bottom. A rolling 9 reads beyond the tenth cell, so
      // the picture needs another cell below it for the digit that follows.
      const int32_t sourceTop = digits[i].digit * m_digHeight + digits[i].roll;
      const kv::kvGUIRect source{0, sourceTop, m_digWidth, sourceTop + m_digHeight};
      const kv::kvGUIRect destination{x, y, x + m_digWidth, y + m_digHeight};
      m_digits.Draw(renderer, &source, destination, 0xFFFFFFFFu, false, 0.0f);
    }
  }
  kv::XSprite::onDraw();
}
