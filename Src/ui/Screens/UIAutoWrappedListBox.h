#pragma once
// UIAutoWrappedListBox: a text list box that wraps a long text into several lines, each a list
// item, breaking after the last space or punctuation that still fits ("\n" is no forced break).
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XListBox.h"

class UIAutoWrappedListBox : public kv::XListBox {
 public:
  // The characters a line may end after.
  static constexpr const char16_t* kBreaks = u" \n\r\t-=.,:;!?";

  explicit UIAutoWrappedListBox(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());

  kv::kvString GetClassName() const override;
  // Appends the text as lines no wider than the client rectangle (a line takes at least one
  // character), each in the colour (text and hover), and scrolls the newest line into view. An
  // empty text adds nothing.
  void AddWrappedText(uint32_t colour, const kv::kvString& text);
};
