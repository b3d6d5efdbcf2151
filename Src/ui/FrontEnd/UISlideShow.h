#pragma once
// UISlideShow: the demo buttons' full-screen picture viewer: the "*.jpg" pictures of a resource
// folder, sorted by their paths' 16-bit codes, one at a time in the largest rectangle of the
// pictures' proportions that fits the screen. A click (left or right) or a key shows the next
// picture; Escape empties the list first; after the last picture the next press closes the
// viewer. Every press is consumed. An empty folder closes on the first press.
// Rules: main thread. Made under the main window and shown through its switching (a cross-fade);
// it removes itself in the Run after the closing press.
#include <cstdint>
#include <vector>

#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XSprite;
}

class UISlideShow : public UICommon {
 public:
  static constexpr int32_t kKeyEscape = 1;

  UISlideShow(const kv::kvString& folder, int32_t width, int32_t height, int32_t padding);

  kv::kvString GetClassName() const override;
  bool Run() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onRightButtonDown(kv::XPoint point) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  // The pictures still to show, and the one shown ("" before the first).
  const std::vector<kv::kvString>& GetPending() const { return m_pending; }
  const kv::kvString& GetShown() const { return m_shown; }
  bool IsClosing() const { return m_closing; }
  kv::XSprite* GetPicture() const;

 private:
  void ShowNext();
  // The press's rule: with nothing left, close; otherwise the next picture.
  int32_t Press();

  std::vector<kv::kvString> m_pending;
  kv::kvString m_shown;
  int32_t m_pictureId = -1;
  bool m_closing = false;
};
