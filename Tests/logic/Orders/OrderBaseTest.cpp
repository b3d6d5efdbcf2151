// Orders: the factory's registrations and type ids, the archive forms of the basic orders (the
// resting order's two versions), deep clones, the completed set, the shared default shape, and a
// stored order of an unknown class failing its load without leaving a hole in a queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/ParatroopOrders.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::order::OrderBase;
using order_test::Bytes;
using OrderFactory = kv::PatternFactory<OrderBase>;

// An order written as the resting order's version-1 records were: the base members directly in its
// own node. Its class id is swapped for "Default"'s in the bytes to forge such a record.
class VersionOneDefault : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class test::VersionOneDefault";
  int32_t getTypeId() const override { return 0; }
  std::unique_ptr<OrderBase> clone() const override { return std::make_unique<VersionOneDefault>(); }
  void Serialize(kv::Archive& ar) override { OrderBase::Serialize(ar); }
};
constexpr const char* kVersionOneKey = "VersionOneDefaultForTest";

bool TestOrderRegistered() {
  static const bool registered = OrderFactory::getInstance().Register<VersionOneDefault>(kVersionOneKey);
  return registered;
}

std::unique_ptr<logic::Shape> ShapeAt(float x, float y, float heading = 0.0f) {
  auto shape = std::make_unique<logic::RectangularShape>();
  shape->setUnitCount(4, 0.5f);
  shape->setPosition(x, y, heading);
  return shape;
}

logic::Layout LayoutOf(std::initializer_list<std::pair<int32_t, float>> companiesAtX, float y = 0.0f) {
  logic::Layout layout;
  for (const auto& [id, x] : companiesAtX) layout.setShape(id, ShapeAt(x, y));
  layout.transform(logic::Position{1.0f, 2.0f, 0.25f}, false);
  return layout;
}

using order_test::Load;
using order_test::Save;

// Replaces every little-endian occurrence of one class id by another; the number replaced.
int SwapClassId(Bytes& bytes, uint32_t from, uint32_t to) {
  int count = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    uint32_t value = 0;
    std::memcpy(&value, &bytes[i], 4);
    if (value != from) continue;
    std::memcpy(&bytes[i], &to, 4);
    ++count;
  }
  return count;
}

// Every base field set to something other than its default.
void FillBase(OrderBase& order) {
  order.m_Modifiers = 3;
  order.setLayout(LayoutOf({{1001, 5.0f}, {1002, 15.0f}}), false);
  order.setCompanyShape(1003, ShapeAt(-4.0f, 9.0f));
  order.setCompanyComplete(1001, true);
  order.setCompanyComplete(1002, true);
  order.m_StartTime = 4200;
  order.m_prolonged = true;
  order.m_initialized = true;
}

void ExpectSameBase(const OrderBase& a, const OrderBase& b) {
  EXPECT_EQ(a.getTypeId(), b.getTypeId());
  EXPECT_EQ(a.m_Modifiers, b.m_Modifiers);
  EXPECT_EQ(a.getDestination().getCompanyIds(), b.getDestination().getCompanyIds());
  EXPECT_TRUE(a.getDestination().isEqual(b.getDestination()));
  EXPECT_EQ(a.getVisualizationLayout().getCompanyIds(), b.getVisualizationLayout().getCompanyIds());
  EXPECT_TRUE(a.getVisualizationLayout().isEqual(b.getVisualizationLayout()));
  EXPECT_EQ(a.getCompleteCompanies(), b.getCompleteCompanies());
  EXPECT_EQ(a.m_StartTime, b.m_StartTime);
  EXPECT_EQ(a.m_prolonged, b.m_prolonged);
  EXPECT_EQ(a.m_initialized, b.m_initialized);
}

TEST(OrderFactory, EachOrderHasItsAliasVersionTypeNameAndTypeId) {
  struct Row {
    const char* alias;
    const char* typeName;
    const std::type_info& type;
    int32_t version;
    int32_t typeId;
  };
  namespace order = logic::order;
  const Row rows[] = {
      {"Default", "class logic::order::Default", typeid(order::Default), 2, 0},
      {"CancelActivity", "class logic::order::CancelActivity", typeid(order::CancelActivity), 1, 2},
      {"Movement", "class logic::order::Movement", typeid(order::Movement), 1, 3},
      {"Neutral", "class logic::order::Neutral", typeid(order::Neutral), 1, 9},
      {"Rotate", "class logic::order::Rotate", typeid(order::Rotate), 1, 14},
      {"Idle", "class logic::order::Idle", typeid(order::Idle), 1, 16},
      {"Attack", "class logic::order::Attack", typeid(order::Attack), 1, 4},
      {"AttackGround", "class logic::order::AttackGround", typeid(order::AttackGround), 1, 5},
      {"Airstrike", "class logic::order::Airstrike", typeid(order::Airstrike), 1, 10},
      {"FortificationOccupy", "class logic::order::FortificationOccupy", typeid(order::FortificationOccupy), 1, 11},
      {"AntiaircraftMode", "class logic::order::AntiaircraftMode", typeid(order::AntiaircraftMode), 1, 12},
      {"FortificationLeave", "class logic::order::FortificationLeave", typeid(order::FortificationLeave), 1, 13},
      {"FirepointSupport", "class logic::order::FirepointSupport", typeid(order::FirepointSupport), 1, 20},
      {"Parashute", "class logic::order::Parashute", typeid(order::Parashute), 1, 15},
      {"ParashuteLanded", "class logic::order::ParashuteLanded", typeid(order::ParashuteLanded), 1, 17},
      {"ParashuteDeliveryFirstStage", "class logic::order::ParashuteDeliveryFirstStage",
       typeid(order::ParashuteDeliveryFirstStage), 1, 18},
      {"ParashuteDeliverySecondStage", "class logic::order::ParashuteDeliverySecondStage",
       typeid(order::ParashuteDeliverySecondStage), 1, 19},
  };
  const auto& factory = OrderFactory::getInstance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alias);
    for (const char* key : {row.alias, row.typeName}) {
      const auto* record = factory.GetFactoryInfo(key);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->ExactType(), row.type);
    }
    const auto* record = factory.GetFactoryInfoById(StringId::Of(row.alias));
    ASSERT_EQ(record->ExactType(), row.type);
    EXPECT_EQ(record->GetVersion(), row.version);
    EXPECT_EQ(record->GetName(), row.alias);
    std::unique_ptr<OrderBase> order(record->Create());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->getTypeId(), row.typeId);
    EXPECT_NE(order->getTypeId(), 1);
    EXPECT_NE(order->getTypeId(), 8);
    EXPECT_EQ(order->getName(), kv::kvString::FromUtf8(row.typeName));
    EXPECT_FALSE(OrderFactory::getInstance().Register<logic::order::Neutral>(row.alias)) << "an alias is taken once";
  }
  const auto* base = factory.GetFactoryInfo("OrderBase");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->ExactType(), typeid(OrderBase));
  EXPECT_EQ(base->GetVersion(), 1);
  EXPECT_EQ(base->Create(), nullptr) << "the base creates nothing";
}

TEST(OrderBase, CompletedSetIgnoresMinusOneAndForgetsOnNotComplete) {
  logic::order::Default order;
  order.setCompanyComplete(5, true);
  order.setCompanyComplete(5, true);
  order.setCompanyComplete(-1, true);
  EXPECT_EQ(order.getCompleteCompanies(), (std::set<int32_t>{5}));
  order.setCompanyComplete(5, false);
  EXPECT_FALSE(order.isCompanyComplete(5));
  EXPECT_TRUE(order.getCompleteCompanies().empty());
}

TEST(OrderBase, AMissingCompanyGetsTheSameDefaultRectangleEveryTime) {
  logic::order::Rotate order;
  order.setCompanyShape(7, ShapeAt(3.0f, 4.0f));
  EXPECT_EQ(order.getCompanyShape(7).getX(), 3.0f);
  const logic::Shape& first = order.getCompanyShape(8);
  logic::order::Movement other;
  EXPECT_EQ(&first, &order.getCompanyShape(8));
  EXPECT_EQ(&first, &other.getCompanyShape(123));
  EXPECT_NE(dynamic_cast<const logic::RectangularShape*>(&first), nullptr);
}

TEST(OrderBase, SetLayoutAndSetCompanyShapeKeepTheShownFormationApart) {
  logic::order::Neutral order;
  order.setLayout(LayoutOf({{1, 0.0f}}), true);
  order.setLayout(LayoutOf({{2, 9.0f}}), false);
  EXPECT_EQ(order.getDestination().getCompanyIds(), std::vector<int32_t>{2});
  EXPECT_EQ(order.getVisualizationLayout().getCompanyIds(), std::vector<int32_t>{1}) << "only with both";

  order.setCompanyShape(3, ShapeAt(1.0f, 1.0f));
  ASSERT_NE(order.getVisualizationLayout().getShape(3), nullptr);
  EXPECT_NE(order.getVisualizationLayout().getShape(3), order.getDestination().getShape(3)) << "a clone is shown";
  order.setCompanyShape(3, nullptr);
  EXPECT_EQ(order.getDestination().getShape(3), nullptr);
  EXPECT_EQ(order.getVisualizationLayout().getShape(3), nullptr);
}

TEST(OrderBase, ACloneIsEqualAndIndependent) {
  auto rotate = std::make_unique<logic::order::Rotate>();
  FillBase(*rotate);
  rotate->m_fDirection = 1.5f;
  std::unique_ptr<OrderBase> copy = rotate->clone();
  ASSERT_NE(dynamic_cast<logic::order::Rotate*>(copy.get()), nullptr);
  EXPECT_EQ(static_cast<logic::order::Rotate&>(*copy).m_fDirection, 1.5f);
  ExpectSameBase(*rotate, *copy);
  EXPECT_NE(copy->getDestination().getShape(1001), rotate->getDestination().getShape(1001)) << "shapes cloned";
  rotate.reset();
  EXPECT_EQ(copy->getCompleteCompanies(), (std::set<int32_t>{1001, 1002}));
  EXPECT_TRUE(copy->m_initialized);
  EXPECT_EQ(copy->getDestination().getShape(1001)->getX(), 5.0f);

  logic::order::Idle idle;
  idle.m_eStatus = logic::order::Idle::kReleased;
  EXPECT_EQ(static_cast<logic::order::Idle&>(*idle.clone()).m_eStatus, logic::order::Idle::kReleased);
}

// Each order saved and loaded as an owned object comes back as its class with every field.
TEST(OrderArchive, BasicOrdersComeBackWithTheirFields) {
  struct Row {
    const char* name;
    std::function<std::unique_ptr<OrderBase>()> make;
    std::function<void(const OrderBase&)> own;  // checks the class's own fields
  };
  const Row rows[] = {
      {"Default", [] { return std::make_unique<logic::order::Default>(); }, [](const OrderBase&) {}},
      {"CancelActivity", [] { return std::make_unique<logic::order::CancelActivity>(); }, [](const OrderBase&) {}},
      {"Neutral", [] { return std::make_unique<logic::order::Neutral>(); }, [](const OrderBase&) {}},
      {"Rotate",
       [] {
         auto o = std::make_unique<logic::order::Rotate>();
         o->m_fDirection = -2.5f;
         return o;
       },
       [](const OrderBase& o) { EXPECT_EQ(static_cast<const logic::order::Rotate&>(o).m_fDirection, -2.5f); }},
      {"Idle",
       [] {
         auto o = std::make_unique<logic::order::Idle>();
         o->m_eStatus = 1;
         return o;
       },
       [](const OrderBase& o) { EXPECT_EQ(static_cast<const logic::order::Idle&>(o).m_eStatus, 1); }},
      {"Attack",
       [] {
         auto o = std::make_unique<logic::order::Attack>();
         o->m_enemiesIDs = {7, 3, 7};
         o->m_bLeaveFortification = true;
         return o;
       },
       [](const OrderBase& o) {
         const auto& a = static_cast<const logic::order::Attack&>(o);
         EXPECT_EQ(a.m_enemiesIDs, (std::list<int32_t>{7, 3, 7}));
         EXPECT_TRUE(a.m_bLeaveFortification);
       }},
      {"AttackGround",
       [] {
         auto o = std::make_unique<logic::order::AttackGround>();
         o->m_point = {12.5f, -3.0f};
         return o;
       },
       [](const OrderBase& o) {
         EXPECT_EQ(static_cast<const logic::order::AttackGround&>(o).getPoint(), (common::PointT<float>{12.5f, -3.0f}));
       }},
      {"AntiaircraftMode", [] { return std::make_unique<logic::order::AntiaircraftMode>(); }, [](const OrderBase&) {}},
      {"Airstrike",
       [] {
         auto o = std::make_unique<logic::order::Airstrike>();
         o->m_attackTime = 2147483647;
         o->m_OriginalPoint = {300.0f, 40.0f};
         o->m_rArriveDirection = -1.5f;
         o->m_isRandomTrajectory = true;
         return o;
       },
       [](const OrderBase& o) {
         const auto& a = static_cast<const logic::order::Airstrike&>(o);
         EXPECT_EQ(a.m_attackTime, 2147483647);
         EXPECT_EQ(a.m_prototypeID, -1);
         EXPECT_EQ(a.m_OriginalPoint, (common::PointT<float>{300.0f, 40.0f}));
         EXPECT_EQ(a.m_rArriveDirection, -1.5f);
         EXPECT_TRUE(a.m_isRandomTrajectory);
       }},
      {"FortificationOccupy",
       [] {
         auto o = std::make_unique<logic::order::FortificationOccupy>();
         o->m_nFortNumber = 6;
         return o;
       },
       [](const OrderBase& o) {
         EXPECT_EQ(static_cast<const logic::order::FortificationOccupy&>(o).m_nFortNumber, 6);
       }},
      {"FortificationLeave", [] { return std::make_unique<logic::order::FortificationLeave>(); },
       [](const OrderBase&) {}},
      {"FirepointSupport",
       [] {
         auto o = std::make_unique<logic::order::FirepointSupport>();
         o->m_nFortNumber = 2;
         return o;
       },
       [](const OrderBase& o) { EXPECT_EQ(static_cast<const logic::order::FirepointSupport&>(o).m_nFortNumber, 2); }},
      {"ParashuteDeliveryFirstStage",
       [] {
         auto o = std::make_unique<logic::order::ParashuteDeliveryFirstStage>();
         o->m_prototypeID = 12;
         o->m_originalPoint = {90.0f, 60.0f};
         o->m_direction = 1.25f;
         o->m_attackType = 0;
         o->m_timeToDeliver = 7000;
         o->m_bPassedNeedPoint = true;
         o->m_isRandomTrajectory = true;
         return o;
       },
       [](const OrderBase& o) {
         const auto& a = static_cast<const logic::order::ParashuteDeliveryFirstStage&>(o);
         EXPECT_EQ(a.m_prototypeID, 12);
         EXPECT_EQ(a.m_originalPoint.x, 90.0f);
         EXPECT_EQ(a.m_originalPoint.y, 60.0f);
         EXPECT_EQ(a.m_direction, 1.25f);
         EXPECT_EQ(a.m_attackType, 0);
         EXPECT_EQ(a.m_timeToDeliver, 7000);
         EXPECT_TRUE(a.m_bPassedNeedPoint);
         EXPECT_TRUE(a.m_isRandomTrajectory);
       }},
      {"ParashuteDeliverySecondStage",
       [] {
         auto o = std::make_unique<logic::order::ParashuteDeliverySecondStage>();
         o->m_combatantID = 1;
         o->m_companyID = 2000;
         o->m_planeCompanyID = 1004;
         o->m_position = {90.0f, 60.0f, 0.5f};
         o->setCompanyProtoName(u"I_G.Mixed");
         return o;
       },
       [](const OrderBase& o) {
         const auto& a = static_cast<const logic::order::ParashuteDeliverySecondStage&>(o);
         EXPECT_EQ(a.m_combatantID, 1);
         EXPECT_EQ(a.m_companyID, 2000);
         EXPECT_EQ(a.m_planeCompanyID, 1004);
         EXPECT_EQ(a.m_position, (logic::Position{90.0f, 60.0f, 0.5f}));
         EXPECT_EQ(a.m_CompanyProtoName, u"I_G.Mixed");
       }},
      {"ParashuteLanded",
       [] {
         auto o = std::make_unique<logic::order::ParashuteLanded>();
         o->m_combatantID = 3;
         o->m_companies = {2001, 2000};
         return o;
       },
       [](const OrderBase& o) {
         const auto& a = static_cast<const logic::order::ParashuteLanded&>(o);
         EXPECT_EQ(a.m_combatantID, 3);
         EXPECT_EQ(a.m_companies, (std::list<int32_t>{2001, 2000}));
       }},
  };
  for (const Row& row : rows) {
    for (const bool simple : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (simple ? " simple" : " binary"));
      std::unique_ptr<OrderBase> out = row.make();
      FillBase(*out);
      std::unique_ptr<OrderBase> in;
      ASSERT_TRUE(Load(Save(out, simple), in, simple));
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(typeid(*in), typeid(*out));
      ExpectSameBase(*out, *in);
      row.own(*in);
      row.own(*out->clone());  // a clone copies the own fields too
    }
  }
}

// The halt order writes the base members in its own node; the others wrap them in a base-class
// node.
TEST(OrderArchive, CancelActivityHasTheBaseMembersInlineAndTheOthersABaseClassNode) {
  // The halt order's record is byte for byte an order that writes the base members directly,
  // but for the class id.
  ASSERT_TRUE(TestOrderRegistered());
  std::unique_ptr<OrderBase> a = std::make_unique<logic::order::CancelActivity>();
  FillBase(*a);
  std::unique_ptr<OrderBase> b = std::make_unique<VersionOneDefault>();
  FillBase(*b);
  Bytes cancelBytes = Save(a);
  Bytes inlineBytes = Save(b);
  ASSERT_EQ(SwapClassId(inlineBytes, StringId::Of(kVersionOneKey), StringId::Of("CancelActivity")), 1);
  EXPECT_EQ(cancelBytes, inlineBytes);

  std::unique_ptr<OrderBase> neutral = std::make_unique<logic::order::Neutral>();
  FillBase(*neutral);
  Bytes neutralBytes = Save(neutral);
  ASSERT_EQ(SwapClassId(neutralBytes, StringId::Of("Neutral"), StringId::Of("CancelActivity")), 1);
  EXPECT_NE(neutralBytes, cancelBytes) << "a base-class node around the members";
}

TEST(OrderArchive, ADefaultRecordedAtVersionOneLoadsLikeVersionTwo) {
  ASSERT_TRUE(TestOrderRegistered());
  std::unique_ptr<OrderBase> current = std::make_unique<logic::order::Default>();
  FillBase(*current);
  std::unique_ptr<OrderBase> old = std::make_unique<VersionOneDefault>();
  FillBase(*old);
  Bytes oldBytes = Save(old);
  ASSERT_EQ(SwapClassId(oldBytes, StringId::Of(kVersionOneKey), StringId::Of("Default")), 1);

  std::unique_ptr<OrderBase> fromTwo;
  std::unique_ptr<OrderBase> fromOne;
  ASSERT_TRUE(Load(Save(current), fromTwo));
  ASSERT_TRUE(Load(oldBytes, fromOne));
  ASSERT_NE(dynamic_cast<logic::order::Default*>(fromOne.get()), nullptr);
  ExpectSameBase(*fromTwo, *fromOne);
  ExpectSameBase(*current, *fromOne);
  EXPECT_EQ(Save(current), Save(fromOne)) << "saved again, it is a version-2 record";
}

TEST(OrderArchive, AnOrderOfAnUnknownClassFailsTheLoadAndAQueueKeepsNoHole) {
  ASSERT_TRUE(TestOrderRegistered());
  std::unique_ptr<OrderBase> stranger = std::make_unique<VersionOneDefault>();
  Bytes bytes = Save(stranger);
  ASSERT_EQ(SwapClassId(bytes, StringId::Of(kVersionOneKey), StringId::Of("NoSuchOrder")), 1);
  std::unique_ptr<OrderBase> in = std::make_unique<logic::order::Neutral>();
  EXPECT_FALSE(Load(bytes, in)) << "the class resolves to the base, which creates nothing";

  logic::Group group;
  group.appendOrder(std::make_unique<VersionOneDefault>());
  group.appendOrder(std::make_unique<logic::order::Idle>());
  Bytes queue = Save(group);
  ASSERT_EQ(SwapClassId(queue, StringId::Of(kVersionOneKey), StringId::Of("NoSuchOrder")), 1);
  logic::Group loaded;
  EXPECT_FALSE(Load(queue, loaded));
  for (const auto& order : loaded.m_Orders.orders()) EXPECT_NE(order, nullptr);
}

}  // namespace
