// Localisation files ("KEY<tab>text" lines, code-page declarations), read as the loader reads a
// file's narrow text, then looked up.
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "app/Localization/Localization.h"
#include "zorez/Text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::ResetLocalization();
  app::ParseLocalizationText(kv::NarrowToWide(std::string_view(reinterpret_cast<const char*>(data), size)));
  app::Localize(u"APP_LANG", false);
  app::LocalizeIfKey(u"$APP_CODEPAGE");
  kv::kvString path(u"Data/ru/Units_ru.xml");
  app::LocalizePath(path);
  app::ResetLocalization();
  return 0;
}
