#include "online/Online/gsBaseService.h"

#include "app/Localization/Localization.h"

namespace gs {

const char16_t* BaseService::GetErrorText() const {
  // The localised text lives in the localisation tables for the rest of the run.
  if (!m_error.empty() && m_error[0] == u'$') return app::Localize(kv::kvString(m_error.substr(1))).c_str();
  return m_error.c_str();
}

void BaseService::SetError(const char16_t* text) {
  if (text == nullptr) {
    m_error.clear();
    return;
  }
  m_error = kv::kvString(text);
}

}  // namespace gs
