// The plain item controllers: every operation's default is harmless, each class saves what its
// form says (the owner tag, the tag inside base parts, or nothing), the factory makes each by name
// with owner tag 0, and the fire point's controller answers placement from its transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FirepointItemController.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using dsp::ActorController;
using dsp::BaseController;
using dsp::ControlPointController;
using dsp::MultiUnitController;
using dsp::PhantomController;
using dsp::UnitController;

// Non-zero, to differ from the default tag, and with four different bytes, so that finding it in a
// stream by chance is unlikely.
constexpr int32_t kTag = 0x12345678;

// The bytes of one binary saving pass of root.
template <class T>
std::vector<uint8_t> SavedBytes(T& root) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  return stream.ToBytes();
}

// Roots to compare with: nothing saved, and one unnamed int.
struct NothingSaved {
  // Gives the bytes a root leaves when it writes no member, the yardstick for classes that drop
  // their tag.
  void Serialize(kv::Archive&) {}
};
// Its stream equals a controller's only if that controller writes the tag directly and unnamed,
// with no base node around it.
struct OneUnnamedInt {
  int32_t value = kTag;
  void Serialize(kv::Archive& ar) { ar.Unnamed(value); }
};

// A controller held by an owned pointer, as a display entity holds it.
struct Holder {
  // The static type is the base, so a load has to recreate the right derived class from what the
  // archive recorded.
  std::unique_ptr<BaseController> controller;
  void Serialize(kv::Archive& ar) { ar.Member("m_pController", controller); }
};

// Looks for the value low byte first at any offset: 0x12345678 is sought as 78 56 34 12.
bool Contains(const std::vector<uint8_t>& bytes, int32_t value) {
  const uint8_t word[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return std::search(bytes.begin(), bytes.end(), word, word + 4) != bytes.end();
}

// Where the owner tag lands in a class's saved form: directly, one base part down, two base parts
// down, or not at all.
enum class Saves { Tag, TagInBase, TagInBaseOfBase, Nothing };

// One row drives all the table tests: the name is the factory id, make returns a new object the
// caller must own, and type is what a load or the factory must produce. The type_info reference
// stays valid because such objects live until the program ends.
struct ClassCase {
  const char* name;
  std::function<BaseController*()> make;
  const std::type_info& type;
  bool hasGeometry;
  Saves saves;
};

// Built once, on first use. The order matters: the save test collects sizes in table order and
// expects the actor's before the unit's.
const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> cases = {
      {"dsp::BaseController", [] { return new BaseController(); }, typeid(BaseController), false, Saves::Tag},
      {"dsp::ActorController", [] { return new ActorController(); }, typeid(ActorController), false, Saves::TagInBase},
      {"dsp::UnitController", [] { return new UnitController(); }, typeid(UnitController), false,
       Saves::TagInBaseOfBase},
      {"dsp::MultiUnitController", [] { return new MultiUnitController(); }, typeid(MultiUnitController), false,
       Saves::Nothing},
      {"dsp::ControlPointController", [] { return new ControlPointController(); }, typeid(ControlPointController),
       true, Saves::Nothing},
      {"dsp::PhantomController", [] { return new PhantomController(); }, typeid(PhantomController), true,
       Saves::Nothing},
  };
  return cases;
}

// Pairs each setter with its getter where there is one, to show that the value was not kept.
// Output arguments are filled with recognisable values beforehand, so a default that wrote to them
// would be noticed. Calls without a result need only return.
TEST(PlainControllers, EveryOperationAnswersItsDefaultAndTouchesNothing) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<BaseController> controller(c.make());
    BaseController& base = *controller;
    EXPECT_EQ(base.m_nOwnerTag, 0);
    base.SetRadius(3.0f);
    EXPECT_EQ(base.GetRadius(), 0.0f);
    base.SetSelected(true, 0xFF00FF00u);
    EXPECT_EQ(base.GetId(), -1);
    base.SetPosition2D(1.0f, 2.0f, 0.5f, 7);
    // Neither value is zero, so an operation that cleared its outputs would fail here.
    float a = 5.0f, b = 6.0f;
    base.GetPosition2D(&a, &b);
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 6.0f);
    EXPECT_EQ(base.GetDirection(), 0.0f);
    base.SetLandOrientation(2);
    EXPECT_EQ(base.GetLandOrientation(), 0);
    const float rotation[9] = {};
    base.SetRotation(rotation);
    EXPECT_EQ(base.GetRotation(), nullptr);
    const crvVec3 point{1.0f, 2.0f, 3.0f};
    base.SetPosition(&point);
    EXPECT_EQ(base.GetPosition(), nullptr);
    const crvMat34 transform;
    base.SetTransform(&transform);
    EXPECT_EQ(base.GetTransform(), nullptr);
    EXPECT_EQ(base.GetItemTransform(), nullptr);
    base.SetScale(2.0f);
    EXPECT_FALSE(base.HasNode(4, 0));
    crvMat34 node;
    node.translation = point;
    base.GetNodeWorldTransformation(&node, 4, 0);
    EXPECT_EQ(node.translation, point);
    EXPECT_EQ(base.GetNodeLocalTransformation(4, 0), nullptr);
    // The one answer in this common block that depends on the class, so it comes from the table.
    EXPECT_EQ(base.HasGeometry(), c.hasGeometry);
    base.AttachBox(1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    crvVec3 screen{7.0f, 8.0f, 9.0f};
    // The returned pointer must be the argument itself, and the next check shows that the point
    // behind it was left alone.
    EXPECT_EQ(base.GetScreenPosition(&screen), &screen);
    EXPECT_EQ(screen, (crvVec3{7.0f, 8.0f, 9.0f}));
    base.PlayEffect(3, 0, 0.0f);
    base.SetWaitAnimation(true);
    const dsp::ControllerColor red{1.0f, 0.0f, 0.0f, 1.0f};
    base.SetColors(&red, &red);
    dsp::ControllerColor first = red, second = red;
    EXPECT_FALSE(base.GetColors(&first, &second));
    EXPECT_EQ(first, red);
    base.Highlight(&red, &red, false);
    crvVec3 low = point, high = point;
    base.GetBoundingBox(&low, &high, false);
    EXPECT_EQ(low, point);
    EXPECT_EQ(high, point);
    base.SetNodeWorldTransformation(&transform, 4, 0);
    EXPECT_EQ(base.GetClothStateCount(), 0);
    base.SetClothState(1);
    base.SetTransparency(0.5f);
    base.ChangeDistanceAlphaBlend(true, 100.0f);
    base.SetVisible(false);

    // These blocks are not exclusive: a controller runs each one whose type it derives from. A
    // UnitController, for instance, goes through both the actor block and the unit block.
    if (auto* actor = dynamic_cast<ActorController*>(controller.get())) {
      EXPECT_EQ(actor->GetAnimationCount(), 0);
      EXPECT_EQ(actor->GetAnimationName(0), nullptr);
      EXPECT_EQ(actor->GetCurrentAnimation(), 0);
      EXPECT_EQ(actor->GetAnimationSpeed(), 1.0f);
      actor->SetAnimationSpeed(2.0f);
      // Still the default of 1, not the 2 just set.
      EXPECT_EQ(actor->GetAnimationSpeed(), 1.0f);
      actor->PlayAnimation(1, true, 1.0f, 0.2f);
      actor->StopAnimation();
      actor->ResetAnimation();
      actor->SetDamage(&point, 1.0f, 1.0f, 1.0f);
      EXPECT_EQ(actor->GetDamageLevelFor(0.5f), 0);
      EXPECT_EQ(actor->GetDamageLevel(), 0);
      actor->ReplaceItem(u"Models/wreck.mdl");
    }
    if (auto* unit = dynamic_cast<UnitController*>(controller.get())) {
      unit->SetFireRangeParams(1.0f, 10.0f, 0.5f);
      unit->ShowFireRange(true, 0xFFFF0000u);
      unit->AddFireRange(1.0f, 10.0f, 0.5f, 0xFF00FF00u);
      unit->RemoveFireRange(0xFF00FF00u);
      crvVec3 muzzle = point;
      EXPECT_EQ(unit->GetFirePointPosition(&muzzle, 0), &muzzle);
      EXPECT_EQ(muzzle, point);
      EXPECT_EQ(unit->GetWeaponYaw(0), 0.0f);
      unit->SetWeaponDirection(0, 1.0f);
      unit->SetWeaponYaw(1, 1.0f);
      unit->SetWeaponPitch(1, 0.2f);
      unit->AimWeaponAngles(0, 1.0f, 0.2f);
      unit->SetWheelsTurn(0.3f);
      unit->AimWeapon(0, &point);
      EXPECT_EQ(unit->GetWeaponYaw(0), 0.0f);
    }
    if (auto* multi = dynamic_cast<MultiUnitController*>(controller.get())) {
      // The passenger is a local that dies before the controller does, so the default AttachUnit
      // must not hold on to it.
      UnitController passenger;
      crvMat34 local;
      local.translation = point;
      EXPECT_EQ(multi->AttachUnit(&passenger, 4, 0, nullptr), 0);
      EXPECT_EQ(multi->GetAttachedUnit(4, 0, &local), nullptr);
      EXPECT_EQ(local.translation, point);
      EXPECT_EQ(multi->GetAttachedUnitCount(4), 0);
      multi->DetachUnit(4, 0);
    }
    if (auto* point2 = dynamic_cast<ControlPointController*>(controller.get())) {
      point2->SetCircleColors(0xFF0000FFu, 0xFFFF0000u, 0.5f);
      point2->SetCircleParam(0.3f);
      point2->SetFlag(u"flag.dds", 0.5f);
      // A null flag name is a permitted argument here.
      point2->SetFlag(nullptr, 0.0f);
      point2->SetCircleRadius(12.0f);
      EXPECT_EQ(point2->GetCircleRadius(), 0.0f);
    }
    if (auto* phantom = dynamic_cast<PhantomController*>(controller.get())) phantom->SetColor(0x80FFFFFFu);
    // Checked again at the end, since none of the calls above may change the owner tag.
    EXPECT_EQ(base.m_nOwnerTag, 0);
  }
}

// Checks each class twice: the bytes of the controller saved as a root show the form, then a round
// trip through an owning pointer shows that class and tag come back.
TEST(PlainControllers, EachClassSavesItsOwnFormAndALoadGivesTheTagItSaved) {
  const std::vector<uint8_t> nothing = [] {
    NothingSaved root;
    return SavedBytes(root);
  }();
  const std::vector<uint8_t> tagOnly = [] {
    OneUnnamedInt root;
    return SavedBytes(root);
  }();
  std::vector<size_t> sizesWithTag;
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<BaseController> controller(c.make());
    // Set on every class, including those that do not save it, so that a lost tag can be told from
    // one never set.
    controller->m_nOwnerTag = kTag;
    const std::vector<uint8_t> bytes = SavedBytes(*controller);
    switch (c.saves) {
      case Saves::Tag:
        EXPECT_EQ(bytes, tagOnly);
        break;
      case Saves::TagInBase:
      case Saves::TagInBaseOfBase:
        EXPECT_TRUE(Contains(bytes, kTag));
        EXPECT_GT(bytes.size(), tagOnly.size()) << "the tag sits in a base part's node";
        // Filled by the actor and unit rows alone, in that order, for the size comparison after
        // the loop.
        sizesWithTag.push_back(bytes.size());
        break;
      case Saves::Nothing:
        // Equal to an empty root byte for byte, so the tag set above is dropped without a trace.
        EXPECT_EQ(bytes, nothing);
        break;
    }

    // Moves the controller out, so the direct save above has to come first; the local pointer is
    // null from here on.
    Holder saved{std::move(controller)};
    ArchiveHolder saving;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(*saving.CreateBinary(), stream, saved));
    // Saving leaves the stream at its end; the load has to start from the first byte.
    stream.Seek(0, kv::kvSeekBegin);
    Holder loaded;
    ArchiveHolder loading;
    ASSERT_TRUE(kv::LoadRoot(*loading.CreateBinary(), stream, loaded));
    // Must stop the test on null, because the next lines dereference the pointer.
    ASSERT_NE(loaded.controller, nullptr);
    EXPECT_EQ(typeid(*loaded.controller), c.type);
    // A class that saves nothing comes back with the constructor's 0; the others give 0x12345678
    // again.
    EXPECT_EQ(loaded.controller->m_nOwnerTag, c.saves == Saves::Nothing ? 0 : kTag);
  }
  ASSERT_EQ(sizesWithTag.size(), 2u);
  // Both streams hold the same tag, so the extra bytes come from the additional level of nesting.
  EXPECT_LT(sizesWithTag[0], sizesWithTag[1]) << "the unit's actor part holds the base part in turn";
}

TEST(PlainControllers, TheFactoryMakesEachByNameWithOwnerTagZero) {
  auto& factory = dsp::ControllerFactory::getInstance();
  std::vector<ClassCase> cases = Classes();
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(factory.HasId(StringId::Of(c.name)));
    // The factory returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<BaseController> made(factory.CreateById(StringId::Of(c.name)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), c.type);
    EXPECT_EQ(made->m_nOwnerTag, 0);
  }
}

// Unlike the plain controllers, this one gives real answers, all drawn from one matrix. The test
// checks the getters, then the default constructor, then that the matrix and not the tag survives
// a save.
TEST(FirepointItemController, AnswersPlacementFromItsTransformAndSavesOnlyThat) {
  FirepointItemController firepoint(crvVec3{10.0f, 4.5f, 20.0f});
  firepoint.m_nOwnerTag = kTag;
  const crvVec3 place{10.0f, 4.5f, 20.0f};
  ASSERT_NE(firepoint.GetPosition(), nullptr);
  EXPECT_EQ(*firepoint.GetPosition(), place);
  ASSERT_NE(firepoint.GetTransform(), nullptr);
  EXPECT_EQ(firepoint.GetTransform()->x, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(firepoint.GetTransform()->z, (crvVec3{0.0f, 0.0f, 1.0f}));
  // Compares addresses, not values: both getters must return the same matrix, not a copy of it.
  EXPECT_EQ(firepoint.GetItemTransform(), firepoint.GetTransform());
  // The rotation is a pointer to the first float of the matrix's x axis, so it points into the
  // controller and is valid only while that lives.
  EXPECT_EQ(firepoint.GetRotation(), &firepoint.GetTransform()->x.x);
  crvMat34 node;
  // The node numbers make no difference: the answer is the whole transform.
  firepoint.GetNodeWorldTransformation(&node, 8, 3);
  EXPECT_EQ(node, *firepoint.GetTransform());
  crvVec3 muzzle;
  EXPECT_EQ(firepoint.GetFirePointPosition(&muzzle, 1), &muzzle);
  EXPECT_EQ(muzzle, place);
  firepoint.PlayEffect(4, 0, 0.0f);
  EXPECT_EQ(*firepoint.GetPosition(), place);

  // The default constructor leaves all four vectors zero, the axes included, so the matrix is not
  // an identity until something is loaded or set.
  FirepointItemController made;
  const crvMat34& zero = *made.GetTransform();
  EXPECT_EQ(zero.x, crvVec3{});
  EXPECT_EQ(zero.y, crvVec3{});
  EXPECT_EQ(zero.z, crvVec3{});
  EXPECT_EQ(zero.translation, crvVec3{});

  // Neither of unit length nor along an axis, so a save that rebuilt or normalised the axes would
  // not give it back.
  firepoint.m_Transformation.y = {0.0f, 2.0f, 0.5f};
  const std::vector<uint8_t> bytes = SavedBytes(firepoint);
  EXPECT_FALSE(Contains(bytes, kTag)) << "the base parts are not saved";
  Holder saved{std::make_unique<FirepointItemController>(place)};
  // The cast holds because the holder was filled with exactly this class one line up.
  static_cast<FirepointItemController&>(*saved.controller).m_Transformation.y = {0.0f, 2.0f, 0.5f};
  ArchiveHolder saving;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*saving.CreateBinary(), stream, saved));
  stream.Seek(0, kv::kvSeekBegin);
  Holder loaded;
  ArchiveHolder loading;
  ASSERT_TRUE(kv::LoadRoot(*loading.CreateBinary(), stream, loaded));
  auto* back = dynamic_cast<FirepointItemController*>(loaded.controller.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_Transformation, static_cast<FirepointItemController&>(*saved.controller).m_Transformation);
  EXPECT_EQ(back->m_nOwnerTag, 0);

  // Registered under its bare name, without the dsp:: prefix that the ids in the table carry.
  std::unique_ptr<BaseController> byName(
      dsp::ControllerFactory::getInstance().CreateById(StringId::Of("FirepointItemController")));
  ASSERT_NE(dynamic_cast<FirepointItemController*>(byName.get()), nullptr);
  // Made through the default constructor, so its position is present but zero.
  EXPECT_EQ(*byName->GetPosition(), crvVec3{});
}

}  // namespace
