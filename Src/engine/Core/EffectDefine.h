#pragma once
// crv::EffectDefine: one define an effect is compiled with, a name and its definition, as the engine's
// classes choose them before any device is involved; each back end turns a list of them into the
// form its effect compiler takes.
#include <string>

namespace crv {

struct EffectDefine {
  std::string name;
  std::string definition;
};

}  // namespace crv
