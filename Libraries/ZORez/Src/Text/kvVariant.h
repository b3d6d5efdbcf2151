#pragma once
// kv::variant: a tagged value (number, integer, narrow or wide text) that converts itself on
// request; command-line options and settings-store values are variants.
// Rules: text given to FromNarrow/FromWide is not copied: its owner keeps it alive while the
// variant exists. Conversions to text are made once and kept by the variant (AsNarrow/AsWide
// pointers stay valid until the variant is cleared or destroyed). Not thread-safe.
#include <cstdint>
#include <memory>
#include <string>

#include "zorez/Text/kvString.h"

namespace kv {

class variant {
 public:
  enum Kind : int32_t { None = 0, Float = 1, Int = 2, Narrow = 3, Wide = 4 };

  variant() = default;
  ~variant() = default;
  // Copies kind, number and the text the variant was built from; conversions are made again.
  variant(const variant& other) { Copy(other); }
  variant& operator=(const variant& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  static variant FromInt(int32_t value);
  static variant FromDouble(double value);
  // Keeps the pointer; the text is not copied.
  static variant FromNarrow(const char* text);
  static variant FromWide(const char16_t* text);

  void Copy(const variant& other);
  // Frees the conversions made on request.
  void Clear();

  Kind GetKind() const { return m_kind; }
  // Numbers as float; text parsed ("0x" hexadecimal, else a leading decimal number, else 0).
  float AsFloat() const;
  // The same in double precision.
  double AsDouble() const;
  // Truncated toward zero to 32 bits.
  int32_t AsInt() const;
  bool AsBool() const { return AsInt() != 0; }
  // Text forms: the variant's own text, or "%f" / decimal / converted text made once and kept;
  // "" for a variant without a value.
  const char* AsNarrow() const;
  const char16_t* AsWide() const;
  kvString AsString() const { return kvString(AsWide()); }

 private:
  double ParsedNumber() const;

  Kind m_kind = None;
  double m_number = 0.0;
  const char* m_narrow = nullptr;      // kind Narrow: the given text
  const char16_t* m_wide = nullptr;    // kind Wide: the given text
  mutable std::unique_ptr<std::string> m_narrowCopy;     // made on request
  mutable std::unique_ptr<std::u16string> m_wideCopy;    // made on request
};

}  // namespace kv
