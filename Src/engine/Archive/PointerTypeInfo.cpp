/*
 * Handles the mismatch case of GetPointerTypeInfo by logging both type names, then failing the
 * archive.
 */
#include "engine/Archive/PointerTypeInfo.h"

#include "platform/System/TypeNames.h"
#include "zorez/Log/kvLog.h"

namespace crv::detail {

void RefuseUndescribedObject(kv::Archive& archive, const char* describedTypeName, const std::type_info& actual) {
  // The converted names are temporaries that live until the call returns, so their c_str()
  // pointers stay valid.
  kv::kvLog::Error(u"[Serialization] Unregistered class: %s, %s (app aborted)",
                   kv::kvString::FromUtf8(describedTypeName).c_str(),
                   kv::kvString::FromUtf8(platform::ReadableTypeName(actual)).c_str());
  archive.MarkFailed("crv::GetPointerTypeInfo", "an owned object is not exactly of its described type");
}

}  // namespace crv::detail
