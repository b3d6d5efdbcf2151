#include "zorez/Data/Variant.h"

#include <cstring>

#include "zorez/Text/NumberText.h"

Variant::Variant(uint8_t kind, const void* value, int owned) : m_kind(kind), m_owned(owned == 1 ? 1 : 0) {
  m_payload.text = nullptr;
  switch (kind) {
    case Int:
    case Float:
      if (value) std::memcpy(&m_payload.i, value, 4);
      break;
    case Text:
      if (!value) break;
      if (m_owned) m_payload.text = new kv::kvString(*static_cast<const kv::kvString*>(value));
      else m_payload.text = const_cast<kv::kvString*>(static_cast<const kv::kvString*>(value));
      break;
    default:
      break;
  }
}

Variant::Variant(Variant&& other) noexcept
    : m_payload(other.m_payload), m_kind(other.m_kind), m_owned(other.m_owned) {
  other.m_payload.text = nullptr;
  other.m_kind = None;
  other.m_owned = 0;
}

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) assign(other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    reset();
    m_payload = other.m_payload;
    m_kind = other.m_kind;
    m_owned = other.m_owned;
    other.m_payload.text = nullptr;
    other.m_kind = None;
    other.m_owned = 0;
  }
  return *this;
}

Variant Variant::fromInt(int32_t value) { return Variant(Int, &value, 0); }
Variant Variant::fromFloat(float value) { return Variant(Float, &value, 0); }
Variant Variant::fromWString(const kv::kvString& text) { return Variant(Text, &text, 1); }

void Variant::assign(const Variant& other) {
  if (this == &other) return;
  Variant copy(other.m_kind, other.m_kind == Text ? static_cast<const void*>(other.m_payload.text)
                                                   : static_cast<const void*>(&other.m_payload.i),
               other.m_owned);
  *this = std::move(copy);
}

void Variant::reset() {
  if (m_kind == Text && m_owned) delete m_payload.text;
  m_payload.text = nullptr;
  m_kind = None;
  m_owned = 0;
}

int32_t Variant::toInt() const {
  switch (m_kind) {
    case Int: return m_payload.i;
    case Float: return kv::TruncateToInt32(m_payload.f);
    case Text: {
      if (!m_payload.text) return 0;
      const std::u16string_view text = *m_payload.text;
      if (text.size() >= 2 && text[0] == u'0' && text[1] == u'x') {
        return static_cast<int32_t>(kv::ParseHexDigits32(text.substr(2)));
      }
      return kv::ParseLeadingInt32(text);
    }
    default: return 0;
  }
}

float Variant::toFloat() const {
  switch (m_kind) {
    case Int: return static_cast<float>(m_payload.i);
    case Float: return m_payload.f;
    case Text: {
      if (!m_payload.text) return 0.0f;
      const std::u16string_view text = *m_payload.text;
      if (text.size() >= 2 && text[0] == u'0' && text[1] == u'x') return static_cast<float>(toInt());
      return static_cast<float>(kv::ParseLeadingDouble(text));
    }
    default: return 0.0f;
  }
}

kv::kvString Variant::toWString() const {
  switch (m_kind) {
    case Int: return kv::kvString::Format(u"%d", m_payload.i);
    case Float: return kv::kvString::Format(u"%.3f", static_cast<double>(m_payload.f));
    case Text: return m_payload.text ? *m_payload.text : kv::kvString();
    default: return kv::kvString();
  }
}
