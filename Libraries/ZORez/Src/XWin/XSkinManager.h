#pragma once
// kv::XSkinManager: the toolkit's table of default looks (sprite strings, fonts, colours, sizes,
// paddings and sounds) that a control takes for every setting its screen file leaves out. The
// root window makes it when it first makes its renderers and owns it; controls reach it through
// the root (XWinMain::GetSkinManager). The values come from the appearance file's InitSkin,
// which hands its pairs to InitValue as any screen file configures a window; so the manager is a
// Lua-configurable window, but one without parent or name that is never in the tree or drawn.
// Rules: main thread only. Keys compare byte for byte. Text values live in a store that only
// grows, so a value handed out stays valid after a reload. A reload started from inside a load
// (the appearance file calling UI_LoadSkin) is refused, so a skin cannot load itself forever.
#include <list>
#include <map>
#include <string>

#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {

class XSkinManager : public XWinLua {
 public:
  // The default appearance file, a resource path.
  static constexpr const char16_t* kDefaultSkin = u"data\\GUI\\common\\appearance.lua";

  // Loads the default file.
  XSkinManager();
  ~XSkinManager() override = default;

  kvString GetClassName() const override;
  // Empties the table and runs "<path>:InitSkin" (an empty path: the default file). False for a
  // load started during a load.
  bool LoadSkin(const kvString& path = kvString());
  // Stores the pair: numbers as they are, anything else as narrow text; within one load a key
  // keeps its first value.
  void InitValue(const char* key, const variant& value) override;
  // A copy of the value; a missing key is logged and reads as empty text (0 as a number).
  variant getValue(const char* key) const;
  // Whether the key has a value (no log record).
  bool HasValue(const char* key) const;
  // Plays the wave file under "sound_" and the name with every ':' made '_'; nothing without it.
  void PlaySkinSound(const char* name) const;

  size_t ValueCount() const { return m_values.size(); }

  // The root's skin value (getValue); empty text when there is no root or it has no skin yet.
  static variant Lookup(const char* key);

 private:
  // Found by any text (std::less<>): a look-up makes no key of its own.
  std::map<std::string, variant, std::less<>> m_values;
  std::list<std::string> m_texts;  // the characters the text variants refer to
  bool m_loading = false;
};

}  // namespace kv
