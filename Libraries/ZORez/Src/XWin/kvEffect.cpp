#include "zorez/XWin/kvEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffectualRenderer.h"

namespace kv {
namespace {

float Now() { return XWinServices::Get().GetTimeSeconds(true); }

// Alpha factors stay within 0..1 (a text that reads as no number counts as 0).
float Clamp01(float value) {
  if (!(value == value)) return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace

void kvEffect::Reset() {
  m_begin = -1.0f;
  m_end = -1.0f;
  m_colour[0] = m_colour[1] = m_colour[2] = 255;
  m_duration = 0.0f;
  m_startTime = 0.0f;
  m_flags = 0;
}

kvEffect& kvEffect::Parse(const kvString& text) {
  Reset();
  kvLook::NoteChange();
  size_t position = 0;
  kvString item;
  for (;;) {
    text.Tokenize(item, u",;", position);
    if (item.empty()) break;
    size_t inItem = 0;
    kvString key;
    kvString value;
    item.Tokenize(key, u": ", inItem);
    item.Tokenize(value, u": ", inItem);
    const variant number = variant::FromWide(value.c_str());
    if (key == u"alpha") {
      m_end = Clamp01(number.AsFloat());
      m_flags |= kHasAlpha;
    } else if (key == u"alpha_begin") {
      m_begin = Clamp01(number.AsFloat());
      m_flags |= kHasAlpha;
    } else if (key == u"alpha_end") {
      m_end = Clamp01(number.AsFloat());
      m_flags |= kHasAlpha;
    } else if (key == u"duration") {
      const float seconds = number.AsFloat();
      m_duration = seconds == seconds ? seconds : 0.0f;
    } else if (key == u"endless") {
      if (number.AsInt() != 0) m_flags |= kEndless;
    } else if (key == u"color") {
      const uint32_t rgb = static_cast<uint32_t>(number.AsInt());
      m_colour[0] = static_cast<uint8_t>(rgb >> 16);
      m_colour[1] = static_cast<uint8_t>(rgb >> 8);
      m_colour[2] = static_cast<uint8_t>(rgb);
      m_flags |= kHasColour;
    }
  }
  return *this;
}

void kvEffect::Start() {
  kvLook::NoteChange();
  m_startTime = Now();
  m_flags |= kRunning | kComplete;
}

void kvEffect::Start(kvEffect* other) {
  Start();
  if (other == nullptr || other == this) return;
  uint32_t colour = kOpaqueWhite;
  Advance(colour);  // completes begin and end
  uint32_t theirs = kOpaqueWhite;
  other->Advance(theirs);
  const float standing = static_cast<float>(theirs >> 24) / 255.0f;
  const float low = std::min(m_begin, m_end);
  const float high = std::max(m_begin, m_end);
  const float d = std::clamp(standing, low, high);
  const float span = std::fabs(m_end - m_begin);
  // With begin equal to end every start gives the same value: it starts now.
  if (span > 0.0f) m_startTime -= m_duration * (1.0f - std::fabs(m_end - d) / span);
  if (!other->IsStopped()) {
    other->RequestStop();
    uint32_t again = kOpaqueWhite;
    other->Advance(again);
  }
}

void kvEffect::Advance(uint32_t& colour) {
  const float elapsed = Now() - m_startTime;
  float t = 1.0f;
  if (m_duration > elapsed) {
    t = elapsed / m_duration;
  } else if ((m_flags & kEndless) == 0) {
    m_flags &= ~kRunning;
  }
  if (m_flags & kComplete) {
    if (m_begin < 0.0f && m_end < 0.0f) {
      m_begin = 1.0f;
      m_end = 1.0f;
    } else if (m_begin < 0.0f) {
      m_begin = Clamp01(1.0f - m_end);
    } else if (m_end < 0.0f) {
      m_end = Clamp01(1.0f - m_begin);
    }
    m_flags &= ~kComplete;
  }
  // A clock that went back (or a start moved past now) must not push the factor out of 0..1.
  const float factor = Clamp01(m_begin + (m_end - m_begin) * t);
  const float alpha = factor * static_cast<float>(colour >> 24);
  colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}

void kvEffect::PushActive(kvEffect* effect) {
  if (effect == nullptr) return;
  if (effect->m_flags & kStopRequested) effect->m_flags &= ~(kRunning | kStopRequested);
  if (effect->m_flags & kRunning) {
    s_active.push_back(effect);
    NoteActiveChanged();
    // Its window is drawn: the effect runs on the clock whether or not a draw inside follows (a
    // window whose contents are all hidden would otherwise never finish its fade). Advanced once
    // pushed, so that the frame in which it finishes still draws under it.
    uint32_t colour = kOpaqueWhite;
    effect->Advance(colour);
  }
}

void kvEffect::NoteActiveChanged() { kvEffectualRenderer::NoteEffects(); }

kvEffect* kvEffect::Active(size_t index) {
  const std::vector<kvEffect*>& list = s_active;
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace kv
