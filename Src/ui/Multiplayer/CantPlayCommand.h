#pragma once
// HandleCantPlayCommand: the stage command "CntPl", with which another copy reports that it cannot
// take part (0: no direct connection, 1: another application version, anything else unknown).
// Both staging pages hand every stage command to it. The parameter text is the other copy's: it is
// decoded with the bounded wide Base64 (WideBase64Star.h; more than its 512 bytes reads as empty),
// read as key/value text, and its values enter the localised message only as values, never as a
// format. The message goes to the chat panel (a system line) when there is one, and to the log.
// Rules: main thread (the texts localise, the panel is a window).
#include "zorez/Text/kvString.h"

class UIChat;

inline constexpr const char16_t* kCantPlayCommand = u"CntPl";

// False (and nothing done) for any other command; true once the notice is out.
bool HandleCantPlayCommand(const kv::kvString& command, const kv::kvString& params, UIChat* chat);
