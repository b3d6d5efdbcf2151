// The shell-hole map: discs of cells taken and refused, the picture of forbidden ground decoded on
// the renderer's Direct3D 9 device, craters placed by their script in the engine's Lua state,
// clearing, and a saved form whose bit count does not fit its size.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/Script/LuaVM.h"
#include "engine/dx9/MaskPictureDX9.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "zorez/Text/kvString.h"

namespace {

namespace d3d9 = platform::d3d9;

// A headless renderer that owns a Direct3D 9 device on a recording executor and decodes mask
// pictures on it as the Direct3D 9 renderer does.
class DeviceRenderer : public crv::HeadlessRenderer {
 public:
  // The back buffer's 64 x 32 has no bearing on the masks, whose width and height come with each
  // readMaskTexels call.
  DeviceRenderer() {
    d3d9::Direct3D9 d3d(d3d9::DefaultAdapterConfiguration());
    d3d9::PresentParameters parameters;
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 32;
    // A constructor cannot hold gtest's ASSERT macros, which return from the function, so a failed
    // creation is recorded as a test failure and construction goes on.
    EXPECT_EQ(d3d.CreateDevice(0, 0, parameters, m_device, std::make_unique<d3d9::RecordingExecutor>()),
              d3d9::Result::Ok);
  }
  // The device stays owned by this renderer, so the returned pointer is good only as long as the
  // renderer lives.
  void* getDevice() override { return m_device.get(); }
  bool readMaskTexels(std::span<const uint8_t> picture, int32_t width, int32_t height, std::vector<float>& texels,
                      MaskPictureFailure* failure = nullptr) override {
    return crv::ReadMaskTexelsDX9(m_device.get(), picture, width, height, texels, failure);
  }

 private:
  std::unique_ptr<d3d9::Device> m_device;
};

class DeviceBackEnd : public crv::EngineBackEnd {
 public:
  // The flag withDevice is read when the engine asks for its renderer, so a change after that has
  // no effect on a running engine. A render type other than 0 gets no renderer.
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    if (!withDevice) return std::make_unique<crv::HeadlessRenderer>();
    return std::make_unique<DeviceRenderer>();
  }
  bool withDevice = true;
};

// A picture of width x height pixels, each grey level from `grey` (column, row from the top).
template <class Grey>
std::string Picture(uint32_t width, uint32_t height, Grey grey) {
  // X8R8G8B8 holds four bytes a pixel, which the offsets below rely on.
  d3d9::Image image = *d3d9::MakeImage(width, height, 1, 1, d3d9::Format::X8R8G8B8);
  std::vector<uint8_t>& pixels = image.At(0, 0);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t column = 0; column < width; ++column) {
      const uint8_t level = grey(column, row);
      // Rows are packed without padding: in a picture 3 wide, column 2 of row 1 starts at byte (1
      // * 3 + 2) * 4 = 20.
      uint8_t* p = pixels.data() + (static_cast<size_t>(row) * width + column) * 4;
      // Equal colour bytes make the pixel grey whatever order the channels are stored in.
      p[0] = p[1] = p[2] = level;
      p[3] = 255;
    }
  }
  const std::vector<uint8_t> bytes = d3d9::WriteTga(image);
  // Built from a range and not from a C string, so zero bytes inside the picture are kept.
  return std::string(bytes.begin(), bytes.end());
}

constexpr const char16_t* kCrater = u"data/shellholes/crater.lua";
constexpr const char16_t* kNoCrater = u"data/shellholes/nothing.lua";

class ShellHoleMapTest : public test::EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    // The file table is static and outlives each test, so it is emptied here as well as in
    // TearDown.
    Files().clear();
    // The crater script hands over its result through the global "item"; the other script sets
    // only a local and so leaves no global behind.
    Files()[kCrater] = "item = CreateItem()\nitem:insertNodesTree(CreateNode1())\n";
    Files()[kNoCrater] = "local made = 1\n";
    params.getFileCallback = &Serve;
  }
  void TearDown() override {
    Files().clear();
    // The facade holds a plain pointer to the fixture's engine, so it is reset before the base
    // class tears down.
    crv::facade::EnginePointer() = nullptr;
    EngineMainTest::TearDown();
  }
  // Starts the engine over a renderer with or without a device and a battle map of the size.
  void StartOnMap(float x, float z, bool withDevice = true) {
    // Set ahead of Start(), because the back end chooses the renderer by this flag when the engine
    // asks for one.
    devices.withDevice = withDevice;
    crv::EngineBackEnd::install(&devices);
    ASSERT_TRUE(Start());
    // The map reads the battle map's size and the files through the engine's facade.
    crv::facade::EnginePointer() = engine.get();
    // A borrowed pointer, available only once Start() has succeeded.
    scene = crvMain::pSceneManager;
    scene->getPhysicsManager()->setTerrainSize({x, 0.0f, z});
    // Drops the records of start-up, so that Logged() finds only what the test itself causes.
    log.Clear();
  }
  crv::crvShellHoleMap& Map() { return scene->shellHoleMap(); }
  // Matches any part of a line, so a record may carry more text before or after the words looked
  // for.
  bool Logged(const std::u16string& part) const {
    for (const std::u16string& line : log.Lines()) {
      if (line.find(part) != std::u16string::npos) return true;
    }
    return false;
  }
  // Counts through isTaken over the map's current size. A map without cells also gives 0, so tests
  // that expect 0 after sizing a map check the width separately where it matters.
  size_t TakenCells() {
    size_t taken = 0;
    for (int32_t z = 0; z < Map().height(); ++z) {
      for (int32_t x = 0; x < Map().width(); ++x) taken += Map().isTaken(x, z) ? 1 : 0;
    }
    return taken;
  }
  // Static because Serve, a plain function callback, has no fixture to reach it through.
  static std::map<std::u16string, std::string>& Files() {
    static std::map<std::u16string, std::string> files;
    return files;
  }

  DeviceBackEnd devices;
  crv::SceneManager* scene = nullptr;

 private:
  // Answers the engine's file requests from the table first and passes unknown names on to the
  // shared effect files. Either output may be null, and the size is returned in each case, so a
  // caller can ask for the size alone.
  static int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
    // Names must match exactly, including case: "data/ShellHoles/crater.lua" and
    // "data/shellholes/crater.lua" are two entries.
    const auto found = Files().find(name);
    if (found == Files().end()) return test::ServeEffectFile(name, buffer, size);
    const std::string& bytes = found->second;
    // The block passes to the caller, as nothing here keeps or frees it. It is one byte longer
    // than the size reported, and that last byte is not set.
    if (buffer != nullptr) {
      *buffer = new uint8_t[bytes.size() + 1];
      std::memcpy(*buffer, bytes.data(), bytes.size());
    }
    if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
    return static_cast<int32_t>(bytes.size());
  }
};

TEST(ShellHoleMap, ADiscTakesItsCellsWithoutTheSquaresCornersAndRefusesOverlapsAndEdges) {
  crv::crvShellHoleMap map;
  ASSERT_TRUE(map.resize(4, 4));
  ASSERT_TRUE(map.tryOccupy(1, 1, 1));
  struct Cell {
    int32_t x, z;
    bool taken;
  };
  // With radius 1 about (1, 1) the square spans 0 to 2 both ways. Its corners lie at squared
  // distance 1 + 1 = 2, above 1 * 1, and stay clear.
  const Cell cells[] = {{1, 1, true},  {0, 1, true},  {2, 1, true},  {1, 0, true},  {1, 2, true},
                        {0, 0, false}, {2, 2, false}, {2, 0, false}, {0, 2, false}, {3, 3, false}};
  for (const Cell& cell : cells) EXPECT_EQ(map.isTaken(cell.x, cell.z), cell.taken) << cell.x << ", " << cell.z;
  // (2, 1) is taken; the square of (0, 0) leaves the map; neither changes a cell.
  EXPECT_FALSE(map.tryOccupy(2, 2, 1));
  // Radius 1 about (0, 0) would need column -1 and row -1.
  EXPECT_FALSE(map.tryOccupy(0, 0, 1));
  EXPECT_FALSE(map.isTaken(2, 2));
  EXPECT_FALSE(map.isTaken(0, 0));
  // Radius 0 takes exactly its own cell.
  ASSERT_TRUE(map.tryOccupy(3, 3, 0));
  EXPECT_TRUE(map.isTaken(3, 3));
  EXPECT_FALSE(map.isTaken(3, 2));
  EXPECT_FALSE(map.isTaken(2, 3));
  EXPECT_FALSE(map.tryOccupy(3, 3, 0));
  // Releasing frees the disc; a disc reaching out of the map frees what lies inside.
  map.releaseDisc(1, 1, 1);
  // The square runs from -2 to 8 on a map of 0 to 3. Unlike tryOccupy, releaseDisc accepts that
  // and works on the part inside.
  map.releaseDisc(3, 3, 5);
  // This disc needs (2, 1) and (1, 2), which the first disc held until its release.
  EXPECT_TRUE(map.tryOccupy(2, 2, 1));
}

TEST(ShellHoleMap, AMapAboveTheCellCapOrOfNegativeSizeIsRefused) {
  crv::crvShellHoleMap map;
  const int32_t cap = crv::GetEngineConsoleVariables().ShellHoleMapCellsMax;
  // The cap applies to the product of the sides: cap * 2 is refused, while cap * 1 below is
  // exactly the cap and is accepted.
  EXPECT_FALSE(map.resize(cap, 2));
  EXPECT_FALSE(map.resize(-1, 4));
  EXPECT_EQ(map.width(), 0);
  // Without cells even a disc of radius 0 finds no place.
  EXPECT_FALSE(map.tryOccupy(0, 0, 0));
  EXPECT_TRUE(map.resize(cap, 1));
}

TEST_F(ShellHoleMapTest, AWhitePictureLeavesEveryCellClearWhateverItsSize) {
  // The fraction is dropped, not rounded: 8.9 gives 8 columns.
  StartOnMap(8.9f, 6.0f);
  Files()[u"white.tga"] = Picture(3, 2, [](uint32_t, uint32_t) { return uint8_t{255}; });
  ASSERT_TRUE(scene->setupShellHoleMap(u"white.tga"));
  EXPECT_EQ(Map().width(), 8);
  EXPECT_EQ(Map().height(), 6);
  EXPECT_EQ(TakenCells(), 0u);
}

TEST_F(ShellHoleMapTest, TheTopLeftPixelIsTheCellAtTheMapsLastRow) {
  StartOnMap(8.0f, 6.0f);
  Files()[u"corner.tga"] =
      Picture(8, 6, [](uint32_t column, uint32_t row) { return column == 0 && row == 0 ? uint8_t{0} : uint8_t{255}; });
  ASSERT_TRUE(scene->setupShellHoleMap(u"corner.tga"));
  // Picture rows count from the top and map rows from z = 0 upwards, so row 0 lands on z = 6 - 1 =
  // 5.
  EXPECT_TRUE(Map().isTaken(0, 5));
  // Picture and map have the same size here, so one black pixel forbids one cell and does not
  // spread to its neighbours.
  EXPECT_EQ(TakenCells(), 1u);
  EXPECT_FALSE(Map().tryOccupy(0, 5, 0));
  EXPECT_TRUE(Map().tryOccupy(2, 2, 1));
}

TEST_F(ShellHoleMapTest, AMissingFileOrDeviceOrABrokenPictureAppliesNothing) {
  StartOnMap(4.0f, 4.0f, false);
  Files()[u"white.tga"] = Picture(4, 4, [](uint32_t, uint32_t) { return uint8_t{255}; });
  // The picture itself is good and present, so the refusal comes from the renderer alone.
  EXPECT_FALSE(scene->setupShellHoleMap(u"white.tga"));
  EXPECT_TRUE(Logged(u"crvShellHoleMap::setupShellHoleMap: no Direct3D 9 device to decode white.tga"));
  // The cells are sized (all clear) before the picture is read.
  EXPECT_EQ(Map().width(), 4);
  // The renderer still has no device, yet the record speaks of the file: reading comes before the
  // check for a device.
  EXPECT_FALSE(scene->setupShellHoleMap(u"missing.tga"));
  EXPECT_TRUE(Logged(u"crvShellHoleMap::setupShellHoleMap: cannot read missing.tga"));
}

TEST_F(ShellHoleMapTest, ABrokenPictureIsRefusedWithARecord) {
  // Started with a device, so the bytes get as far as the decoder.
  StartOnMap(4.0f, 4.0f);
  Files()[u"broken.tga"] = "not a picture at all";
  EXPECT_FALSE(scene->setupShellHoleMap(u"broken.tga"));
  EXPECT_TRUE(Logged(u"crvShellHoleMap::setupShellHoleMap: broken.tga is not a picture D3DX reads"));
  EXPECT_EQ(TakenCells(), 0u);
}

TEST_F(ShellHoleMapTest, ACraterIsPlacedFacingItsDirectionAndTakesItsDisc) {
  StartOnMap(16.0f, 16.0f);
  ASSERT_TRUE(Map().resize(16, 16));
  // The position falls in cell (5, 6) by dropping fractions, the radius 1.2 is rounded up to 2
  // cells, and the direction of length 2 is brought to length 1 before it enters the transform.
  ASSERT_TRUE(Map().placeShellHole(kCrater, {5.7f, 1.0f, 6.2f}, {0.0f, 0.0f, 2.0f}, 1.2f));
  ASSERT_EQ(Map().shells().size(), 1u);
  const crv::crvShellHoleMap::ShellInfo_t& shell = Map().shells().front();
  EXPECT_EQ(shell.radius, 2);
  EXPECT_EQ(shell.x, 5);
  EXPECT_EQ(shell.z, 6);
  ASSERT_TRUE(shell.item);
  const crvMat34& placed = shell.item->getTransform();
  // Rows d = (0, 0, 1), (0, 1, 0) and (-1, 0, 0): the columns below.
  EXPECT_EQ(placed.x, (crvVec3{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(placed.y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(placed.z, (crvVec3{1.0f, 0.0f, 0.0f}));
  // The item keeps the exact position; only the map's bookkeeping uses whole cells.
  EXPECT_EQ(placed.translation, (crvVec3{5.7f, 1.0f, 6.2f}));
  // Two cells from the centre column 5, on the rim of the disc of radius 2.
  EXPECT_TRUE(Map().isTaken(7, 6));
  EXPECT_FALSE(Map().placeShellHole(kCrater, {7.0f, 0.0f, 6.0f}, {}, 0.0f));
  // The script's global is left empty.
  EXPECT_EQ(dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine)->getUserPointer("item", nullptr), nullptr);
}

TEST_F(ShellHoleMapTest, AScriptThatLeavesNoItemFreesTheDiscAndTakesNoOtherItem) {
  StartOnMap(16.0f, 16.0f);
  ASSERT_TRUE(Map().resize(16, 16));
  // An item an earlier script left in the global is not the crater's.
  auto* vm = dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine);
  vm->ExecuteStringA("item = CreateItem()");
  // Holding the earlier item keeps it alive, so its address cannot be reused for the new crater
  // and the last comparison stays meaningful.
  const crv::Pointer<crv::Object> earlier(static_cast<crv::Object*>(vm->getUserPointer("item", nullptr)));
  ASSERT_TRUE(earlier);
  EXPECT_FALSE(Map().placeShellHole(kNoCrater, {8.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 2.0f));
  EXPECT_TRUE(Map().shells().empty());
  EXPECT_EQ(TakenCells(), 0u);
  // Same place and radius as the refused try, which works only if that try gave its cells back.
  EXPECT_TRUE(Map().placeShellHole(kCrater, {8.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 2.0f));
  EXPECT_NE(Map().shells().front().item.get(), earlier.get());
}

TEST_F(ShellHoleMapTest, AfterClearTheCratersLeaveTheSceneAndNothingFits) {
  StartOnMap(16.0f, 16.0f);
  ASSERT_TRUE(Map().resize(16, 16));
  ASSERT_TRUE(Map().placeShellHole(kCrater, {8.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 1.0f));
  // A plain pointer, since clear() empties the list of shells; afterwards only the address is
  // compared.
  crv::Item* crater = Map().shells().front().item.get();
  scene->insertItem(crater);
  Map().clear();
  ASSERT_EQ(scene->itemRequests().size(), 1u);
  EXPECT_EQ(scene->itemRequests().front().item.get(), crater);
  EXPECT_TRUE(Map().shells().empty());
  EXPECT_EQ(Map().width(), 0);
  // The width is 0 now, so cells that were inside the 16 x 16 map lie outside it.
  for (int32_t x : {0, 3, 8, 15}) EXPECT_FALSE(Map().tryOccupy(x, x, 0));
  EXPECT_FALSE(Map().placeShellHole(kCrater, {8.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 0.0f));
}

TEST_F(ShellHoleMapTest, TheSamplePictureAndCraterScriptRunInTheEngine) {
  StartOnMap(16.0f, 16.0f);
  const std::filesystem::path root(FIELDRUN_SAMPLE_DATA);
  for (const char* name : {"ShellHoles/shellholes.tga", "ShellHoles/crater.lua"}) {
    // Binary mode keeps the picture's bytes from being changed as line endings.
    std::ifstream file(root / name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Stored under the same names the calls below ask for.
    Files()[u"data/" + kv::kvString::FromUtf8(name)] = bytes.str();
  }
  ASSERT_TRUE(scene->setupShellHoleMap(u"data/ShellHoles/shellholes.tga"));
  // The picture forbids its left half.
  EXPECT_TRUE(Map().isTaken(0, 0));
  EXPECT_FALSE(Map().isTaken(15, 15));
  // Radius 1 at x 3 covers columns 2 to 4, in the forbidden half; at x 12 it covers 11 to 13, in
  // the free one.
  EXPECT_FALSE(Map().placeShellHole(u"data/ShellHoles/crater.lua", {3.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 1.0f));
  ASSERT_TRUE(Map().placeShellHole(u"data/ShellHoles/crater.lua", {12.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 0.0f}, 1.0f));
  EXPECT_TRUE(Map().shells().front().item->adjustHmap());
}

TEST(ShellHoleMap, ASavedMapComesBackCellForCell) {
  crv::crvShellHoleMap saved;
  // Unequal sides would show a swapped width and height, and 15 cells do not fill a whole number
  // of bytes.
  ASSERT_TRUE(saved.resize(5, 3));
  ASSERT_TRUE(saved.tryOccupy(2, 1, 1));
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { saved.serialize(ar); });
  crv::crvShellHoleMap loaded;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  ASSERT_EQ(loaded.width(), 5);
  ASSERT_EQ(loaded.height(), 3);
  for (int32_t z = 0; z < 3; ++z) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(loaded.isTaken(x, z), saved.isTaken(x, z)) << x << ", " << z;
  }
  // (2, 0) belongs to the saved disc, while (4, 1) lies two cells from its centre and is free: the
  // loaded map takes new discs by the restored cells.
  EXPECT_FALSE(loaded.tryOccupy(2, 0, 0));
  EXPECT_TRUE(loaded.tryOccupy(4, 1, 0));
}

TEST(ShellHoleMap, ASavedMapWhoseBitsDoNotFitItsSizeRefusesEveryCrater) {
  test::EngineLogCapture log;
  // A 4 x 4 map that says it holds 8 bits (one byte), and no crater.
  const std::vector<uint8_t> bytes = test::SavePass([](kv::Archive& ar) {
    // The values must be written in the order serialize reads them, height before width.
    int32_t height = 4;
    int32_t width = 4;
    uint32_t bits = 8;
    uint32_t blockSize = 2;  // one byte of bits and the closing zero
    // make_unique zeroes the array, so no stored bit marks a cell as taken and the refusals below
    // come from the size mismatch: 16 cells against 8 bits.
    auto packed = std::make_unique<char[]>(2);
    uint32_t craters = 0;
    crv::archive::value(ar, height);
    crv::archive::value(ar, width);
    crv::archive::value(ar, bits);
    crv::archive::buffer(ar, packed, blockSize);
    crv::archive::value(ar, craters);
  });
  crv::crvShellHoleMap loaded;
  // The mismatch does not fail the load; the map keeps its size and only refuses craters.
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(loaded.width(), 4);
  for (int32_t z = 0; z < 4; ++z) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_FALSE(loaded.tryOccupy(x, z, 0)) << x << ", " << z;
  }
  // Cell (3, 3) would be bit 3 * 4 + 3 = 15, past the 8 held. It reads as not taken, although
  // tryOccupy refuses it.
  EXPECT_FALSE(loaded.isTaken(3, 3));
  // One record from loading, and none from the sixteen refused tries.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines().front(), u"crvShellHoleMap::serialize: 8 bits for a map of 4 x 4 cells; no crater fits");
}

}  // namespace
