/*
 * Carries a window's position and flags from one session to the next through the profile.
 * InitValue gathers which parts to keep, and has to do so before the first Run that finds a
 * parent, because that Run restores once and later words affect only what is written. Run then
 * refreshes the copies in the members, and the destructor writes those copies under the prefix
 * that Restore read from.
 */
#include "zorez/XWin/XStateKeeper.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

namespace {

// A stored value that leaves the flag as it is: anything but 0 and 1.
constexpr int32_t kNotStored = 2;

// x clamped so that a window `size` long lies inside [low, high); one longer than that starts at
// low.
int32_t ClampInto(int64_t x, int64_t size, int64_t low, int64_t high) {
  // Also ensures low < high - size below, since std::clamp needs its bounds in order. On a screen
  // 0 to 1024, a window 300 wide stored at 900 comes back at 724.
  if (size >= high - low) return static_cast<int32_t>(low);
  return static_cast<int32_t>(std::clamp(x, low, high - size));
}

}  // namespace

XStateKeeper::XStateKeeper(XWin* parent, const kvString& name) : XWinLua(parent, name) {}

XStateKeeper::~XStateKeeper() {
  const kvProfile& profile = kvProfile::Instance();
  if (m_saveFlags & kPosition) {
    profile.WriteInt(kSection, m_keyPrefix + u"X", m_mirroredRect.left);
    profile.WriteInt(kSection, m_keyPrefix + u"Y", m_mirroredRect.top);
  }
  if (m_saveFlags & kVisibility) {
    profile.WriteInt(kSection, m_keyPrefix + u"visible", (m_mirroredFlags & kVisible) != 0 ? 1 : 0);
  }
  if (m_saveFlags & kAvailability) {
    // Stored the other way round from the flag: 1 means not disabled, as Restore reads it.
    profile.WriteInt(kSection, m_keyPrefix + u"enable", (m_mirroredFlags & kDisabled) != 0 ? 0 : 1);
  }
}

kvString XStateKeeper::GetClassName() const { return kvString(u"XStateKeeper"); }

void XStateKeeper::InitValue(const char* givenKey, const variant& value) {
  // A null key is compared as empty text, because a string_view can't be built from null.
  if (std::string_view(givenKey != nullptr ? givenKey : "") != "save_parameters") {
    XWinLua::InitValue(givenKey, value);
    return;
  }
  const kvString text = value.AsString();
  size_t position = 0;
  kvString word;
  while (position < text.size()) {
    text.Tokenize(word, u" ,;", position);
    // Tokenize splits at spaces already; tabs and line ends stay inside a word's ends.
    size_t first = word.find_first_not_of(u" \t\n\r");
    if (first == kvString::npos) continue;
    kvString trimmed(word.substr(first, word.find_last_not_of(u" \t\n\r") - first + 1));
    trimmed.MakeLower();
    if (trimmed == u"position") {
      // Unknown words are skipped, so "Position, size; VISIBILITY" gives 1 | 2 = 3.
      m_saveFlags |= kPosition;
    } else if (trimmed == u"visibility") {
      m_saveFlags |= kVisibility;
    } else if (trimmed == u"availability") {
      m_saveFlags |= kAvailability;
    }
  }
}

void XStateKeeper::Restore(XWin& parent) const {
  const kvProfile& profile = kvProfile::Instance();
  if (m_saveFlags & kPosition) {
    const XRect& r = parent.GetRect();
    // The current place is the default, so a missing key still passes through the clamp.
    const int32_t x = profile.ReadInt(kSection, m_keyPrefix + u"X", r.left);
    const int32_t y = profile.ReadInt(kSection, m_keyPrefix + u"Y", r.top);
    // The screen in GUI coordinates, as the parent's rectangle is.
    const XRect screen = kvGUIRenderer::UnscaleRect(XWinServices::Get().GetScreenRect());
    parent.MoveTo(ClampInto(x, int64_t{r.right} - r.left, screen.left, screen.right),
                  ClampInto(y, int64_t{r.bottom} - r.top, screen.top, screen.bottom));
  }
  if (m_saveFlags & kVisibility) {
    const int32_t visible = profile.ReadInt(kSection, m_keyPrefix + u"visible", kNotStored);
    if (visible == 0) parent.ModifyFlags(0, kVisible);
    if (visible == 1) parent.ModifyFlags(kVisible, 0);
  }
  if (m_saveFlags & kAvailability) {
    const int32_t enabled = profile.ReadInt(kSection, m_keyPrefix + u"enable", kNotStored);
    if (enabled == 0) parent.ModifyFlags(kDisabled, 0);
    if (enabled == 1) parent.ModifyFlags(0, kDisabled);
  }
}

bool XStateKeeper::Run() {
  XWin* parent = GetParent();
  if (parent == nullptr) return true;
  // The empty prefix doubles as the "not restored yet" mark: each ancestor adds at least "_", so
  // this block can't run twice.
  if (m_keyPrefix.empty()) {
    std::vector<const XWin*> chain;
    for (const XWin* w = parent; w != nullptr; w = w->GetParent()) chain.push_back(w);
    // Root Main with parent Bag gives "Main_Bag_", hence the key "Main_Bag_X". Later renaming or
    // moving to another parent doesn't change it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m_keyPrefix += (*it)->GetWindowName() + u"_";
    Restore(*parent);
  }
  // Copied after Restore, so that the first copy already holds the restored state.
  m_mirroredRect = parent->GetRect();
  m_mirroredFlags = parent->GetFlags() & (kVisible | kDisabled);
  return XWinLua::Run();
}

}  // namespace kv
