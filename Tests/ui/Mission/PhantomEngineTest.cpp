// The formation preview on the engine's graphics back end (the Direct3D 9 renderer recording its
// calls): the sample company's phantom model, the ring carriers on the sample's empty model and the
// central marker's pointer are engine items the sample's files make, and their fades go through the
// engine items' transparency, without the fallback of controllers that have none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "ui/Mission/Phantom.h"
#include "zorez/Data/kvDataManager.h"

namespace mission {
namespace {

// Loads the sample's own preferences, then runs one preview from company prototype to fading
// items. SetUp reads the preference file into memory, feeds it to a data manager and makes that
// manager the current one, so the prototype lookup in the test resolves against the sample.
// TearDown undoes this in reverse: entities first, then the prototypes and the instance pointer,
// then the base fixture. The test builds a phantom and a marker on the shared graphics and
// dispatcher, and checks each item by casting it to the engine's controller class.
class PhantomEngineTest : public test::ProgramFrameTest {
 protected:
  PhantomEngineTest() : ProgramFrameTest(platform::d3d9::DrawBackEnd::Recorder) {}
  void SetUp() override {
    ProgramFrameTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so its result is checked
    // again before anything is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    // The sample's preferences: its companies with their phantom models.
    std::ifstream file(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path().parent_path() / "game" / "main.xml",
                       std::ios::binary);
    ASSERT_TRUE(file.good());
    preferences.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    data.Initialize();
    // The reader ignores the requested name and returns the stored bytes, so the name given to
    // LoadRoot selects nothing.
    data.SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = preferences;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    data.SetInstance(&data);
    logic::ResetPrototypeStoreForTests();
  }
  void TearDown() override {
    dispatcher.DestroyEntities();
    logic::ResetPrototypeStoreForTests();
    // The manager is a member of this fixture, so the global pointer must be cleared before the
    // fixture goes.
    data.SetInstance(nullptr);
    ProgramFrameTest::TearDown();
  }
  static bool Translucent(dsp::BaseController* controller) {
    // A null controller, a foreign class and a controller without an item all give false, so a
    // false result proves opacity only once the item is known to exist.
    auto* item = dynamic_cast<dsp::CrvBaseController*>(controller);
    return item != nullptr && item->GetItemController() != nullptr && item->GetItemController()->getItem() != nullptr &&
           item->GetItemController()->getItem()->translucent();
  }

  std::string preferences;
  kv::kvDataManager data;
  dsp::CrvInterfaceGraphic graphics;
  dsp::CmdDispatcher dispatcher;
};

TEST_F(PhantomEngineTest, TheSamplesModelsMakeThePreviewsItemsAndFadeThroughThem) {
  test::LogCapture log;
  const logic::CompanyPrototype* tanks = logic::GetCompanyPrototype(u"Tanks");
  ASSERT_NE(tanks, nullptr);
  EXPECT_EQ(tanks->phantom, kv::kvString(u"data/Models/Sample/Tank/TankEntity.lua"));
  logic::RectangularShape shape;
  shape.setUnitCount(2, 2.0f);
  shape.setPosition(20.0f, 20.0f, 0.0f);
  Phantom phantom(20.0f, 20.0f, 0.0f, 0, Phantom::kFrontCentre, shape, kPhantomColour, true, tanks->prototypeID, 1,
                  &graphics, &dispatcher);
  EXPECT_NE(dynamic_cast<dsp::CrvPhantomController*>(phantom.symbol()), nullptr);
  phantom.Show();
  ASSERT_NE(dynamic_cast<dsp::CrvBaseController*>(phantom.model()), nullptr);
  phantom.AddFireRanges(Phantom::kShapeFireRanges, 0xFF20C020u, 0xFFC02020u);
  // The shape has two units, hence two carriers.
  ASSERT_EQ(phantom.fireRangeCarriers().size(), 2u);
  for (const auto& [slot, carrier] : phantom.fireRangeCarriers()) {
    auto* ring = dynamic_cast<dsp::CrvBaseController*>(carrier->GetItemController());
    ASSERT_NE(ring, nullptr) << slot;
    EXPECT_FALSE(ring->HasGeometry()) << "the empty model shows nothing of its own";
    EXPECT_TRUE(ring->HasNode(crv::FN_FIRERANGE, 0)) << "the tank gun's ring, slot " << slot;
  }
  phantom.Update();
  // The opaque state is checked first; otherwise an item translucent from the start would pass the
  // check after the fade.
  EXPECT_FALSE(Translucent(phantom.model()));
  phantom.SetSymbolAlpha(0.5f);
  EXPECT_TRUE(Translucent(phantom.model()));

  CentralMarker marker(&graphics);
  marker.Create();
  marker.SetPosition(25.0f, 25.0f, 1.0f);
  // The item is looked up only after both Create and SetPosition, since the pointer is made from
  // the two together.
  auto* pointer = dynamic_cast<dsp::CrvBaseController*>(marker.controller());
  ASSERT_NE(pointer, nullptr);
  EXPECT_TRUE(pointer->HasGeometry());
  marker.SetAlpha(0.3f);
  EXPECT_TRUE(Translucent(marker.controller()));
  (void)Frames(2);
  // The log is searched last, so that it covers the making of the items, the fades and the drawn
  // frames.
  EXPECT_EQ(log.Text().find(u"CreateItem"), std::u16string::npos) << "every model is the sample's";
  EXPECT_EQ(log.Text().find(u"can't transform"), std::u16string::npos) << "no fallback on engine items";
}

}  // namespace
}  // namespace mission
