#pragma once
// The Direct3D 10 renderer started through the engine (the recorder draws), with an engine file
// system that serves the files a test puts in Files() by name (the effect pool's globals file is
// served as an empty effect unless the test gives one), and helpers for the pictures and effects
// the resource tests feed it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/D3D9/ImageCodec.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"

namespace test {

class ResourcesDX10Test : public RendererDX10Test {
 protected:
  static std::map<std::u16string, std::vector<uint8_t>>& Files() {
    static std::map<std::u16string, std::vector<uint8_t>> files;
    return files;
  }
  void SetUp() override {
    RendererDX10Test::SetUp();
    Files().clear();
    Files()[u"DATA/SHADERS/globals.fx"] = Text("shared cbuffer Globals { float4 Tint : FogColor; };\n");
    params.fullScreen = 0;
    params.width = 64;
    params.height = 64;
    params.getFileCallback = &Serve;
    BeforeStart();
    ASSERT_TRUE(Start());
    log.Clear();
  }
  void TearDown() override {
    engine.reset();
    Files().clear();
    RendererDX10Test::TearDown();
  }
  // What a test changes before the engine starts (the executor, the folder).
  virtual void BeforeStart() {}
  static std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }
  // A BMP picture of width x height grey texels, texel (x, y) of value shade(x, y).
  template <class Shade>
  static std::vector<uint8_t> GreyPicture(uint32_t width, uint32_t height, Shade shade) {
    std::optional<platform::d3d9::Image> image =
        platform::d3d9::MakeImage(width, height, 1, 1, platform::d3d9::Format::X8R8G8B8);
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    std::vector<uint8_t>& bytes = image->At(0, 0);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t v = shade(x, y);
        uint8_t* texel = bytes.data() + (static_cast<size_t>(y) * width + x) * 4;
        texel[0] = texel[1] = texel[2] = v;
        texel[3] = 0xFF;
      }
    }
    return platform::d3d9::WriteBmp(*image);
  }
  // The find-files callback of forest tests: the ".spt" files of Files() in the folder.
  static void ListTreeFiles(const char16_t* path, const char16_t*, std::vector<std::u16string>& list, bool) {
    const std::u16string folder = std::u16string(path) + u"/";
    for (const auto& [name, bytes] : Files()) {
      if (name.rfind(folder, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, u".spt") == 0) {
        list.push_back(name);
      }
    }
  }
  size_t LoggedPart(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

 private:
  static int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
    const auto found = Files().find(name);
    if (found == Files().end() || found->second.empty()) return 0;
    const std::vector<uint8_t>& bytes = found->second;
    if (buffer != nullptr) {
      *buffer = new uint8_t[bytes.size()];
      std::memcpy(*buffer, bytes.data(), bytes.size());
    }
    if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
    return static_cast<int32_t>(bytes.size());
  }
};

}  // namespace test
