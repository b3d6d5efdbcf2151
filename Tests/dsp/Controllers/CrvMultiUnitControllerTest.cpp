// The carrier's saved form: its attached units come back in their node functions' order with their
// flags and local places, each as the controller class it was; a loaded carrier drops the units it
// had. Saved without an engine controller (the damaged-save case), which the carrier answers as a
// controller without an item does.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Controllers/CrvMultiUnitController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Gives the archive's root functions the Serialize member they call and passes it on to the
// controller. It does not own the controller, and saving and loading both use it so that the two
// layouts agree.
struct Root {
  dsp::BaseController* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

bool Save(dsp::BaseController& object, kv::kvMemStream& stream) {
  ArchiveHolder holder;
  Root root{&object};
  return kv::SaveRoot(*holder.CreateBinary(), stream, root);
}

bool Load(dsp::BaseController& object, kv::kvMemStream& stream) {
  // Saving leaves the stream at its end, so it is rewound before reading.
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root root{&object};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

// The tag identifies a unit after loading, when the objects and their addresses are new.
dsp::BaseController* Tagged(dsp::BaseController* controller, int32_t tag) {
  controller->m_nOwnerTag = tag;
  return controller;
}

TEST(CrvMultiUnitController, AttachedUnitsAreSavedAndLoadedInOrderWithTheirFlags) {
  ASSERT_TRUE(dsp::RegisterDisplayControllers());
  dsp::CrvMultiUnitController carrier;
  crvMat34 lifted;
  lifted.translation = {0.0f, 1.5f, -2.0f};
  // The tags 3, 1, 2 and the node functions are deliberately out of step with the attach order, so
  // a unit restored to the wrong slot shows. The test deletes none of the units; they are left to
  // the carrier.
  carrier.AttachUnit(Tagged(new dsp::UnitController(), 0x10000003), crv::FN_TURNWHEEL0, 0x1, nullptr);
  carrier.AttachUnit(Tagged(new dsp::UnitController(), 0x10000001), crv::FN_GUNTOWER0, 0x100 | 1, &lifted);
  carrier.AttachUnit(Tagged(new dsp::ActorController(), 0x10000002), crv::FN_GUNTOWER0, 0x200, nullptr);
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(carrier, stream));

  dsp::CrvMultiUnitController loaded;
  // A unit on a node function the saved carrier does not use, so nothing loaded can hide it if it
  // stays.
  loaded.AttachUnit(new dsp::UnitController(), crv::FN_ROOT, 0, nullptr);
  ASSERT_TRUE(Load(loaded, stream));
  EXPECT_EQ(loaded.GetItemController(), nullptr);
  EXPECT_EQ(loaded.GetAttachedUnitCount(crv::FN_ROOT), 0) << "the units it had stayed";
  ASSERT_EQ(loaded.GetAttachedUnitCount(crv::FN_GUNTOWER0), 2);
  ASSERT_EQ(loaded.GetAttachedUnitCount(crv::FN_TURNWHEEL0), 1);
  crvMat34 local;
  // The index counts within one node function, in the order the units were attached there.
  dsp::BaseController* first = loaded.GetAttachedUnit(crv::FN_GUNTOWER0, 0, &local);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_nOwnerTag, 0x10000001);
  // typeid on the object compares the exact class, where a dynamic_cast would also accept a
  // derived one.
  EXPECT_EQ(typeid(*first), typeid(dsp::UnitController));
  EXPECT_EQ(local, lifted);
  dsp::BaseController* second = loaded.GetAttachedUnit(crv::FN_GUNTOWER0, 1, &local);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m_nOwnerTag, 0x10000002);
  EXPECT_EQ(typeid(*second), typeid(dsp::ActorController));
  // The variable still held the lifted place from the call before, so this also proves that a unit
  // attached without a matrix writes the default one.
  EXPECT_EQ(local, crvMat34());
  EXPECT_EQ(loaded.GetAttachedUnit(crv::FN_TURNWHEEL0, 0, nullptr)->m_nOwnerTag, 0x10000003);
  // Two units stand there, so index 2 is the first past the end and gives null.
  EXPECT_EQ(loaded.GetAttachedUnit(crv::FN_GUNTOWER0, 2, nullptr), nullptr);
}

TEST(CrvMultiUnitController, WithoutAnEngineControllerItAnswersAsABaseController) {
  dsp::CrvMultiUnitController carrier;
  dsp::BaseController plain;
  EXPECT_EQ(carrier.GetRadius(), plain.GetRadius());
  EXPECT_EQ(carrier.GetPosition(), nullptr);
  EXPECT_EQ(carrier.GetTransform(), nullptr);
  EXPECT_FALSE(carrier.HasNode(crv::FN_ROOT, 0));
  EXPECT_FALSE(carrier.HasGeometry());
  EXPECT_EQ(carrier.GetDirection(), 0.0f);
  EXPECT_EQ(carrier.GetAnimationCount(), 0);
  EXPECT_EQ(carrier.GetWeaponYaw(0), 0.0f);
  EXPECT_FALSE(carrier.PlayEffectNow(0, 0));
  crvVec3 out{1.0f, 2.0f, 3.0f};
  // The caller's vector comes back by pointer with its values untouched, which is why it starts
  // with three distinct numbers.
  EXPECT_EQ(*carrier.GetScreenPosition(&out), (crvVec3{1.0f, 2.0f, 3.0f}));
  // These calls have no result to check; they pass by returning, SetDamage even with a null first
  // argument.
  carrier.SetPosition2D(1.0f, 2.0f, 0.5f, 0);
  carrier.SetSelected(true, 0xFFFFFFFFu);
  carrier.PlayAnimation(0, true, 1.0f, 0.0f);
  carrier.SetDamage(nullptr, 1.0f, 1.0f, 50.0f);
}

}  // namespace
