/*
 * Shows a folder's pictures one by one over the main window. The constructor sizes the picture
 * window, collects and sorts the paths and shows the first. Each later press goes through Press,
 * which either takes the next path or marks the viewer as closing, and the following Run destroys
 * it.
 */
#include "ui/FrontEnd/UISlideShow.h"

#include <algorithm>

#include "ui/Screens/UIAppMain.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"

namespace {
// The toolkit's layouts: centred in the parent; the parent's whole client rectangle.
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignFill = 2;
}  // namespace

UISlideShow::UISlideShow(const kv::kvString& folder, int32_t width, int32_t height, int32_t padding)
    : UICommon(UIAppMain::Get(), kv::kvString(u"UISlideShow")) {
  ApplyLayout(kAlignFill);
  ModifyFlags(kTabStop, 0);
  InitValue("padding", kv::variant::FromInt(padding));
  SetFocus();
  auto* picture = new kv::XSprite(this, kv::kvString());
  // The id is kept instead of the pointer, so GetPicture gives null once the picture window is
  // gone.
  m_pictureId = picture->GetId();
  const kv::XRect client = GetClientRect();
  const float clientWidth = static_cast<float>(client.right - client.left);
  const float clientHeight = static_cast<float>(client.bottom - client.top);
  // Keeps zero sizes out of the divisions; without a valid size the picture window is not resized.
  if (width > 0 && height > 0) {
    // The smaller ratio wins, so both sides fit. An 800x600 picture in a 1600x900 client has
    // ratios 2.0 and 1.5 and becomes 1200x900.
    const float scale = clientHeight / static_cast<float>(height) > clientWidth / static_cast<float>(width)
                            ? clientWidth / static_cast<float>(width)
                            : clientHeight / static_cast<float>(height);
    picture->SetSize(static_cast<int32_t>(static_cast<float>(width) * scale),
                     static_cast<int32_t>(static_cast<float>(height) * scale));
  }
  // Centred after sizing, because the position depends on the size.
  picture->ApplyLayout(kAlignCentre);
  if (kv::kvResourceManager* resources = kv::kvResourceManager::Instance())
    resources->Enumerate(folder, kv::kvString(u"*.jpg"), &m_pending, false);
  // By the 16-bit codes: a path that begins another comes first.
  std::sort(m_pending.begin(), m_pending.end(),
            [](const kv::kvString& a, const kv::kvString& b) { return std::u16string_view(a) < std::u16string_view(b); });
  ShowNext();
  if (UIAppMain* main = UIAppMain::Get()) main->ScheduleShow(this, false);
}

kv::kvString UISlideShow::GetClassName() const { return kv::kvString(u"UISlideShow"); }

kv::XSprite* UISlideShow::GetPicture() const { return dynamic_cast<kv::XSprite*>(kv::XWin::FindById(m_pictureId)); }

void UISlideShow::ShowNext() {
  if (m_pending.empty()) return;
  m_shown = m_pending.front();
  m_pending.erase(m_pending.begin());
  if (kv::XSprite* picture = GetPicture()) picture->SetSprite(kv::kvString::Format(u"texture:%s, mode:none", m_shown.c_str()));
}

int32_t UISlideShow::Press() {
  if (m_pending.empty()) {
    // Only marks the end, so the window is not destroyed inside its own input handler.
    m_closing = true;
  } else {
    ShowNext();
  }
  return 0;
}

int32_t UISlideShow::onLeftButtonDown(kv::XPoint) { return Press(); }
int32_t UISlideShow::onRightButtonDown(kv::XPoint) { return Press(); }

int32_t UISlideShow::onKeyDown(int32_t key, int32_t) {
  // With the list emptied, the Press below closes the viewer on this same key.
  if (key == kKeyEscape) m_pending.clear();
  return Press();
}

bool UISlideShow::Run() {
  if (m_closing) {
    Destroy();
    // Returns at once, because the base Run must not work on a destroyed window.
    return false;
  }
  return UICommon::Run();
}
