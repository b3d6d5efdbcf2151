#pragma once
// The Internet front page's sub-pages: the login page (saved profiles) and the new-profile page,
// made by the page's control provider for the Lua types "FrontPageInetLogin" and
// "FrontPageInetProfile" and refreshed by the page before it shows one. Until online play exists
// both are plain Lua windows whose refresh shows, in their label "lbInetStatus", the localised
// text of the service availability check's "not available" answer.
// Rules: main thread.
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

class UIInetSubPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kStatusLabel = u"lbInetStatus";

  UIInetSubPage(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {}

  // The sub-page's refresh before it is shown: the availability text into "lbInetStatus"
  // ("UIInit: control not found - %s" when it is missing).
  virtual void Refresh();
  // The text the refresh shows.
  static kv::kvString StatusText();
};

class UIInet_LoginPage : public UIInetSubPage {
 public:
  using UIInetSubPage::UIInetSubPage;
};

class UIInet_ProfilePage : public UIInetSubPage {
 public:
  using UIInetSubPage::UIInetSubPage;
};
