#pragma once
// UISShotMaker and the console command "tools": screenshots for developers. "tools sshot make"
// takes one shot; "tools sshot auto N" (N not 0) makes an invisible maker under the GUI root that
// takes one shot every frame until "tools sshot auto 0". Shots go into a folder of the
// "screenshots" mount named after the local minute ("26.12.31 16.45"), as "scr00000000.tga" and
// on; a maker that may reuse a folder (make) writes into the latest one, numbering on.
// Safety: a shot never replaces a file: a new folder's numbering starts past the shots already
// in it (a second series in the same minute). A folder that cannot be made is said once
// ("Can not create directory \"%s\"") and that maker writes no shot at all. The format argument
// names the file's extension and must be a plain name.
// Rules: main thread only (the console and the root's per-frame walk). At most one maker exists.
#include <cstdint>

#include "zorez/Console/kvConsole.h"
#include "zorez/XWin/XWin.h"

class UISShotMaker : public kv::XWin {
 public:
  // reuseFolder: may write into the latest folder made; format: "tga" (code 0, also for an empty
  // or unknown text, which still names the extension), "jpg" (1) or "dds" (2), any case.
  UISShotMaker(bool reuseFolder, const kv::kvString& format);
  ~UISShotMaker() override;

  // One shot into the maker's folder (made at the first shot unless one may be reused).
  bool Run() override;

  // The maker that exists, or null.
  static UISShotMaker* Current();
  // The real path of the latest folder made ("" before the first); tests.
  static const kv::kvString& CurrentFolder();
  // Forgets the latest folder and its count, as at program start; tests.
  static void ResetFolder();

  int32_t GetFormatCode() const { return m_format; }
  const kv::kvString& GetExtension() const { return m_extension; }

 private:
  // The folder for the next shot, made when needed; false when no folder can be had.
  bool NextFolder();

  bool m_reuseFolder = false;
  bool m_folderFailed = false;
  int32_t m_format = 0;
  kv::kvString m_extension;
};

// The console command "tools" (arguments with the command name first); registered at start-up.
bool ToolsCommand(const kv::kvConsoleArgs& arguments);
// Registers "tools" with its help text on the console.
void RegisterToolsConsoleCommand();
