#include "zorez/Resource/kvPkgException.h"

#include <utility>

#include "zorez/Resource/ResourcePath.h"
#include "platform/System/FileHandle.h"

namespace kv {

kvPkgException::kvPkgException(int32_t code, std::u16string message)
    : m_code(code),
      m_systemText(WideFromUtf8(platform::FileHandle::ErrorText(code))),
      m_message(std::move(message)) {}

}  // namespace kv
