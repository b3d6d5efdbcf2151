#pragma once
// The Internet front page's new-profile sub-page, made by the page's control provider for the Lua
// type "FrontPageInetProfile" and refreshed by the page before it shows it (the login sub-page is
// UIInet_LoginPage.h). Until account creation exists it is a plain Lua window whose refresh shows,
// in its label "lbInetStatus", the localised text of the service availability check's "not
// available" answer.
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

class UIInet_ProfilePage : public UIInetSubPage {
 public:
  using UIInetSubPage::UIInetSubPage;
};
