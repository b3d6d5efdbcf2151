#pragma once
// Variant: the value of a data-tree node and of a profile setting: none, a 32-bit integer, a
// float, or text that the value owns or only points to. It is not kv::variant (command-line and
// settings-store values); the two are never converted into each other.
// Rules: passed and returned by value; copying an owned text copies the text, copying an unowned
// text shares the pointer, which stays valid only as long as its owner keeps the text.
#include <cstdint>

#include "zorez/Text/kvString.h"

class Variant {
 public:
  enum Kind : uint8_t { None = 0, Int = 1, Float = 2, Text = 3 };

  Variant() = default;
  // Builds a value of `kind` from what `value` points to (4 bytes for Int and Float, a
  // kv::kvString for Text). Text is copied when `owned` is 1, else only pointed to.
  Variant(uint8_t kind, const void* value, int owned);
  Variant(const Variant& other) { assign(other); }
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { reset(); }

  static Variant fromInt(int32_t value);
  static Variant fromFloat(float value);
  // Owned text: a copy of `text`.
  static Variant fromWString(const kv::kvString& text);

  // Makes this value a copy of `other` (owned text copied, unowned text shared).
  void assign(const Variant& other);

  Kind kind() const { return static_cast<Kind>(m_kind); }
  bool isOwned() const { return m_owned == 1; }
  // Int: the value; Float: truncated toward zero; Text: "0x" hexadecimal or leading decimal
  // integer (0 when none); None: 0.
  int32_t toInt() const;
  // Int converted; Float; Text: "0x" as toInt, else the leading decimal number (0 when none).
  float toFloat() const;
  // Int "%d", Float "%.3f", Text a copy, None "".
  kv::kvString toWString() const;
  // The text of a Text value, or null.
  const kv::kvString* text() const { return m_kind == Text ? m_payload.text : nullptr; }

 private:
  void reset();

  union Payload {
    kv::kvString* text;  // first, so that zero-initialising the payload clears all of it
    int32_t i;
    float f;
  };
  Payload m_payload{nullptr};
  uint8_t m_kind = None;
  uint8_t m_owned = 0;
};
