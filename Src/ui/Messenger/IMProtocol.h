#pragma once
// IMProtocol: a plug-in that carries a text to a contact over one service ("ProtPeer",
// "ProtChat" ...). It accepts only the contacts its service reaches; the messenger tries the
// protocols in creation order until one accepts.
// Rules: main thread only.
#include "ui/Messenger/IMPlugin.h"
#include "zorez/Text/kvString.h"

class IMContact;

class IMProtocol : public IMPluginProcessor {
 public:
  IMProtocol(IMMessenger* messenger, const kv::kvString& name) : IMPluginProcessor(messenger), m_sName(name) {}

  // Sends the text to the contact; true when it went. The base reaches nobody.
  virtual bool SendMessage(const IMContact& to, const char16_t* text);

  const kv::kvString& GetName() const { return m_sName; }

 private:
  kv::kvString m_sName;
};
