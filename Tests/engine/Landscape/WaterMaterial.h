#pragma once
// A water material description whose pass-type 3 and 4 shaders differ at every quality, and the
// table of which original quality each slot now holds, so that tests can follow the swaps of
// crvWaterGeometry::swapQualityShaders. Main thread.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Scene/Camera1.h"

namespace test {

struct WaterMaterial {
  static constexpr int32_t kPasses[2] = {crv::SHT_DEFAULT, crv::SHT_W_SHADS_CLDS};

  WaterMaterial() {
    for (int32_t pass = 0; pass < 2; ++pass) {
      for (int32_t q = 0; q < 4; ++q) {
        shaders[pass][q] = crv::Pointer<crv::Shader>(new crv::Shader());
        material->SetSpecialRenderShader(shaders[pass][q].get(), kPasses[pass], q);
      }
    }
  }
  // What a swap of (a, b) should do to the table.
  void expectSwap(int32_t a, int32_t b) {
    if (a != b) std::swap(holds[a], holds[b]);
  }
  // The material holds, at every quality of both passes, the shader the table says.
  void expectTable(const char* what) const {
    for (int32_t pass = 0; pass < 2; ++pass) {
      for (int32_t q = 0; q < 4; ++q) {
        EXPECT_EQ(material->getShaderFor(kPasses[pass], q), shaders[pass][holds[q]].get())
            << what << ": pass " << kPasses[pass] << ", quality " << q;
      }
    }
  }

  crv::Pointer<crv::MetaShader> material{new crv::MetaShader()};
  std::array<std::array<crv::Pointer<crv::Shader>, 4>, 2> shaders;
  std::array<int32_t, 4> holds{0, 1, 2, 3};
};

}  // namespace test
