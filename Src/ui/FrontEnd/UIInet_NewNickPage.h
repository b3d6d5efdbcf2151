#pragma once
// UIInet_NewNickPage ("AddNewNick"): the dialog over the account page that adds a further nick to
// an existing account, built from "Data/GUI/Outgame/Multiplayer/UIInetLogin.lua:InitCreateNewNick":
// the nick edit "edNick" (normalised as it is typed), "btnCreate" (enabled for a valid nick) and
// the close buttons "btnClose" and "btnClose2", which destroy the dialog and start nothing.
// "btnCreate" runs, in a waiting dialog "CreateNick" over the account page, the engine into
// Internet mode, the availability check, the account's creation with the nick reserved as unique
// nick and the nick query; then the dialog destroys itself: the end is the account page's event.
// Rules: main thread. It keeps the account's e-mail and password for that one job and logs neither.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
class XButton;
class XEdit;
}  // namespace kv

class UIInet_NewNickPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kWindowName = u"AddNewNick";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetLogin.lua:InitCreateNewNick";
  static constexpr const char16_t* kJobName = u"CreateNick";

  UIInet_NewNickPage(kv::XWin* parent, const kv::kvString& email, const kv::kvString& password, int32_t finishedEvent);

  void onGUICreate() override;
  // "btnCreate" enabled exactly for a valid nick; then the children.
  bool Run() override;

  void OnNickChanged();
  void CreateNick();
  void OnClose();

  kv::XEdit* GetNickEdit() const { return m_nick; }
  kv::XButton* GetCreateButton() const { return m_create; }

 private:
  kv::XEdit* m_nick = nullptr;
  kv::XButton* m_create = nullptr;
  int32_t m_finishedEvent = -1;
  kv::kvString m_email;
  kv::kvString m_password;
  bool m_bClosing = false;
};
