/*
 * Supplies the default for protocols that do not override sending: every contact is refused.
 */
#include "ui/Messenger/IMProtocol.h"

bool IMProtocol::SendMessage(const IMContact& /*to*/, const char16_t* /*text*/) { return false; }
