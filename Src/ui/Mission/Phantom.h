#pragma once
// The formation preview's pieces on the ground: Phantom, the preview of one company while the
// player drags (the footprint rectangle, the company's phantom model and, on request, the fire-range
// rings of its units), and CentralMarker, the pointer model at the reference point of a preview of
// several companies. Both drive engine items through controllers the display back end
// (dsp::InterfaceGraphic) makes, and give them back to it when they go.
// Map points (x, y) stand at engine (x, ground height + 2.0, y); a facing d turns an item by
// pi/2 - d about the vertical, so that its forward axis (+z) points along (cos d, sin d).
// Ownership: a formation processor owns its phantoms and marker until it hands them to a
// DspPhantomUpdater of the disappear or remove kind (ui/Mission/DspPhantomUpdater.h).
// Rules: main thread only; the back end (and, for rings at the units' places, the display
// dispatcher) must outlive the objects.
#include <cstdint>
#include <map>
#include <memory>

#include "logic/Orders/Shape.h"

namespace dsp {
class BaseController;
class CmdDispatcher;
class InterfaceGraphic;
class UnitEntity;
}  // namespace dsp

namespace mission {

// The models the preview uses.
inline constexpr const char16_t* kCentralMarkerModel = u"Data\\Models\\Models_Rus\\W_Experiment\\pointer1\\pointer1Entity.lua";
inline constexpr const char16_t* kFireRangeCarrierModel = u"Data\\Dummy\\EmptyModel\\EmptyModel.lua";
// The preview colours the order tools give: the base move and rotate tools, then the others (and
// a new phantom).
inline constexpr uint32_t kPhantomColourPlain = 0xFFFFCEFFu;
inline constexpr uint32_t kPhantomColour = 0xFF00CEFFu;
// Items stand this far above the ground.
inline constexpr float kPhantomLift = 2.0f;

class Phantom {
 public:
  // Where the symbol stands relative to the phantom's position.
  enum TransformationType : int32_t { kCentred = 0, kFrontCentre = 1 };
  // Which fire-range rings the phantom shows.
  enum FireRangeMode : int32_t { kNoFireRanges = 0, kShapeFireRanges = 1, kUnitFireRanges = 2 };
  struct Pose {
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
  };

  // A phantom at the shape's anchor and facing, relative to the reference (x, y, angle); with a
  // symbol the back end makes the footprint of the shape's width and depth in the colour. A null
  // back end is the registered one; a null dispatcher the active one (for the rings at the units'
  // places).
  Phantom(float referenceX, float referenceY, float referenceAngle, int32_t tag, int32_t transformationType,
          const logic::Shape& shape, uint32_t colour, bool hasSymbol, int32_t companyPrototypeId, int32_t companyId,
          dsp::InterfaceGraphic* graphics = nullptr, dsp::CmdDispatcher* dispatcher = nullptr);
  // Gives symbol, model and ring carriers back.
  ~Phantom();
  Phantom(const Phantom&) = delete;
  Phantom& operator=(const Phantom&) = delete;

  // Makes the company prototype's "phantom" model once, when the prototype names one.
  void Show();
  // Places symbol, model and rings at the current pose.
  void Update();
  // Carries the current pose rigidly with the reference; both directions become the new angle.
  void SetReference(float x, float y, float angle);
  // One glide step towards the target at max(minimumSpeed, distance / remaining) since the last
  // step; a step that reaches or passes the target ends on it and stops the movement.
  void MoveStep(float remaining, float minimumSpeed, float now);
  // The symbol's colour with the phantom's alpha in its top byte.
  void SetSymbolColour(uint32_t colour);
  // Stores the alpha and gives the symbol its colour again.
  void SetAlpha(float alpha);
  // The model's transparency.
  void SetSymbolAlpha(float alpha);
  // Mode 0 removes the rings; 1 puts a ring carrier on every unit place of the shape, 2 on every
  // display unit of the company; the colours are drawn XOR 0x01010101.
  void AddFireRanges(int32_t mode, uint32_t primaryColour, uint32_t secondaryColour);
  void RemoveFireRanges();
  // Deletes the model (the cancel tint shows the footprint alone).
  void RemoveModel();

  // Puts the phantom at once where the pose says (its target too, its shape following), not moving.
  void SetCurrent(const Pose& pose);
  void SetTarget(const Pose& target) { m_target = target; }
  void SetMoving(bool moving) { m_moving = moving; }
  void SetLastTime(float seconds) { m_lastTime = seconds; }

  int32_t tag() const { return m_tag; }
  int32_t transformationType() const { return m_transformationType; }
  const logic::Shape& shape() const { return *m_shape; }
  const Pose& current() const { return m_current; }
  const Pose& target() const { return m_target; }
  const Pose& reference() const { return m_reference; }
  float width() const { return m_width; }
  float depth() const { return m_depth; }
  uint32_t colour() const { return m_colour; }
  float alpha() const { return m_alpha; }
  bool moving() const { return m_moving; }
  float lastTime() const { return m_lastTime; }
  bool hasSymbol() const { return m_hasSymbol; }
  int32_t companyPrototypeId() const { return m_companyPrototypeId; }
  int32_t companyId() const { return m_companyId; }
  int32_t fireRangeMode() const { return m_fireRangeMode; }
  dsp::BaseController* symbol() const { return m_symbol; }
  dsp::BaseController* model() const { return m_model; }
  // Ring carriers by unit slot (mode 1) or unit id (mode 2).
  const std::map<int32_t, std::unique_ptr<dsp::UnitEntity>>& fireRangeCarriers() const { return m_carriers; }

 private:
  dsp::CmdDispatcher* dispatcher() const;
  void applyColour();
  void followAnchor();
  // A ring carrier on the empty model with the unit prototype's rings, in the colours; null when
  // the back end makes no item.
  std::unique_ptr<dsp::UnitEntity> makeCarrier(int32_t unitPrototypeId, uint32_t primaryColour,
                                               uint32_t secondaryColour) const;
  void release(dsp::BaseController*& controller);

  int32_t m_tag;
  int32_t m_transformationType;
  std::unique_ptr<logic::Shape> m_shape;
  dsp::BaseController* m_symbol = nullptr;
  dsp::BaseController* m_model = nullptr;
  Pose m_current;
  Pose m_target;
  float m_width;
  float m_depth;
  uint32_t m_colour;
  Pose m_reference;
  bool m_moving = false;
  float m_lastTime = 0.0f;
  float m_alpha = 1.0f;
  bool m_hasSymbol;
  int32_t m_companyPrototypeId;
  int32_t m_companyId;
  int32_t m_fireRangeMode = kNoFireRanges;
  std::map<int32_t, std::unique_ptr<dsp::UnitEntity>> m_carriers;
  dsp::InterfaceGraphic* m_graphics;
  dsp::CmdDispatcher* m_dispatcher;
};

class CentralMarker {
 public:
  // Hidden: no item until Create. A null back end is the registered one.
  explicit CentralMarker(dsp::InterfaceGraphic* graphics = nullptr);
  ~CentralMarker();
  CentralMarker(const CentralMarker&) = delete;
  CentralMarker& operator=(const CentralMarker&) = delete;

  // Makes the pointer model (once) and gives it the stored alpha.
  void Create();
  // Stores the place; the item, when made, stands 2.0 above the ground, turned by
  // pi/2 - WrapAngle(direction + pi, pi). A marker without its item stays hidden: a preview of one
  // company places it without showing it.
  void SetPosition(float x, float y, float direction);
  void SetAlpha(float alpha);

  dsp::BaseController* controller() const { return m_controller; }
  float x() const { return m_x; }
  float y() const { return m_y; }
  float direction() const { return m_direction; }
  float alpha() const { return m_alpha; }

 private:
  dsp::BaseController* m_controller = nullptr;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_direction = 0.0f;
  float m_alpha = 1.0f;
  dsp::InterfaceGraphic* m_graphics;
};

}  // namespace mission
