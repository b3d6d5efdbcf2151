#pragma once
// kv::XStateKeeper: a window without a look of its own that keeps its parent's state between runs
// of the program. A screen file places it as a child of the window to keep ("StateKeeper", with
// "save_parameters" naming what to keep: position, visibility, availability). On its first frame
// with a parent it restores that state from the profile section "XStateKeeper", the position
// clamped to the screen; on every frame it mirrors the parent's rectangle and its visible and
// disabled flags; when it is destroyed it writes what it mirrored last.
// The keys are the names of the keeper's ancestors from the root down to its parent, each
// followed by "_", then "X", "Y", "visible" or "enable": keepers under the same parent share them.
// Rules: main thread only. Nothing is reported: missing or unreadable values leave the parent as
// it is (but for the clamping). The destructor never reads the parent, which may be half
// destroyed by then.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

namespace kv {

class XStateKeeper : public XWinLua {
 public:
  // What "save_parameters" can name.
  static constexpr uint32_t kPosition = 1;
  static constexpr uint32_t kVisibility = 2;
  static constexpr uint32_t kAvailability = 4;
  // The profile section of every keeper.
  static constexpr const char16_t* kSection = u"XStateKeeper";

  explicit XStateKeeper(XWin* parent = nullptr, const kvString& name = kvString());
  // Writes the state the keeper mirrored last.
  ~XStateKeeper() override;

  kvString GetClassName() const override;
  // Restores once, mirrors the parent and runs the children; without a parent it does nothing.
  bool Run() override;
  // "save_parameters": words separated by spaces, commas or semicolons, any case; flags are only
  // added. Every other key as a Lua window.
  void InitValue(const char* key, const variant& value) override;

  uint32_t GetSaveFlags() const { return m_saveFlags; }
  // Empty until the first frame with a parent.
  const kvString& GetKeyPrefix() const { return m_keyPrefix; }
  const XRect& GetMirroredRect() const { return m_mirroredRect; }

 private:
  void Restore(XWin& parent) const;

  XRect m_mirroredRect{0, 0, 0, 0};
  kvString m_keyPrefix;
  uint32_t m_saveFlags = 0;
  // The parent's visible and disabled flags as seen on the last frame; a window's defaults until
  // then.
  uint32_t m_mirroredFlags = kVisible;
};

}  // namespace kv
