/*
 * Cuts the text from the front, one line per pass, until nothing remains; each cut is found by
 * measuring ever longer prefixes in the item font.
 */
#include "ui/Screens/UIAutoWrappedListBox.h"

#include <string_view>

#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvSpriteDesc.h"

UIAutoWrappedListBox::UIAutoWrappedListBox(kv::XWin* parent, const kv::kvString& name) : kv::XListBox(parent, name) {}

kv::kvString UIAutoWrappedListBox::GetClassName() const { return kv::kvString(u"UIAutoWrappedListBox"); }

void UIAutoWrappedListBox::AddWrappedText(uint32_t colour, const kv::kvString& text) {
  // Measured where the fonts live: the toolkit services' renderer.
  kv::kvGUIRenderer* renderer = kv::XWinServices::Get().GetGUIRenderer();
  kv::kvFontRef font;
  font.SetSpecifier(GetItemFont());
  const int32_t fontId = font.Acquire(renderer);
  const kv::XRect client = GetClientRect();
  const int32_t available = client.right - client.left;
  const std::u16string_view breaks(kBreaks);
  std::u16string remaining(text);
  while (!remaining.empty()) {
    size_t length = remaining.size();
    for (size_t n = 1; n <= remaining.size(); ++n) {
      kv::kvGUIRect measured{0, 0, 0, 0};
      // Without a renderer the measured width stays 0, so the whole text goes in as one item.
      if (renderer != nullptr) renderer->MeasureText(fontId, remaining.substr(0, n).c_str(), measured);
      if (measured.right - measured.left <= available) continue;
      // The n-th character does not fit: end after the last break before it, else before it.
      length = n - 1;
      // If "ab cd" fails at n = 5, the scan starts at i = 4 and stops at i = 3, giving "ab " and
      // leaving "cd".
      for (size_t i = n - 1; i > 0; --i) {
        if (breaks.find(remaining[i - 1]) != std::u16string_view::npos) {
          length = i;
          break;
        }
      }
      break;
    }
    // When even the first character is too wide, length is 0; taking one anyway lets the loop end.
    if (length == 0) length = 1;
    const kv::kvString line(remaining.substr(0, length));
    remaining.erase(0, length);
    InitValue("text_color", kv::variant::FromDouble(colour));
    InitValue("over_color", kv::variant::FromDouble(colour));
    AddTextItem(line, 0);
    ScrollBy(GetCount() - 1);
  }
}
