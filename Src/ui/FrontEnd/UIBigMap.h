#pragma once
// UIBigMap: the single scenario page's map of the theatre (Lua type "UIBigMap", made by that page's
// control provider): a large picture seen through a shaped window. The part of the picture that
// fills the window (the view, in picture pixels) glides towards the selected mission's point,
// closing 5 % of the remaining distance per step, at most one step per 10 ms, and stops within a
// pixel; once it rests, an animated marker (a horizontal strip of square frames) is drawn centred
// on the point. The mask picture gives the window its shape and frame: mask and map are composed
// into one window-sized texture, which is composed again only while the view moves.
// Lua keys: "sprite" (the map), "sprite_mask", "anim_sprite" (the marker strip), "anim_cell_size"
// (the side of a frame and of the drawn marker), "anim_speed" (seconds between frames),
// "move_speed" (kept), "point_left", "point_top", "point_width", "point_height" (the window's area
// in which the marker comes to rest).
// Rules: main thread only. Times come from the toolkit's wall clock; the resting place is drawn
// from the application's generator (app::SingletonRandom), never a battle's.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UIBigMap : public kv::XSprite {
 public:
  // Seconds between two glide steps at most, the share of the distance a step closes, and the
  // distance (picture pixels) under which an axis counts as arrived.
  static constexpr float kStepPeriod = 0.01f;
  static constexpr float kStepShare = 0.05f;
  static constexpr float kArrived = 1.0f;

  struct View {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    friend bool operator==(const View&, const View&) = default;
  };

  UIBigMap(kv::XWin* parent, const kv::kvString& name);
  // Releases the composed texture.
  ~UIBigMap() override;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // The sprite's creation, then the point rectangle from its keys and the view at the picture's
  // top-left corner, the window's size.
  void onGUICreate() override;
  // The pictures loaded for the new size, then the sprite's size change.
  void onSize() override;
  // The glide step, the composed map, the marker while the view rests, then the children.
  void onDraw() override;

  // Stores the point (picture pixels) and aims the view so that the point comes to rest at a
  // random place of the point rectangle.
  void MoveToPoint(kv::XPoint point);
  // Loads the mask, then the map, each when it has no texture yet; false (logged) when one cannot
  // be made.
  bool EnsureTextures();

  // Whether the view is still further than a pixel from its target on either axis.
  bool IsMoving() const;

  const View& GetView() const { return m_view; }
  float GetTargetLeft() const { return m_targetLeft; }
  float GetTargetTop() const { return m_targetTop; }
  const kv::XRect& GetPointRect() const { return m_pointRect; }
  kv::XPoint GetMapPoint() const { return m_mapPoint; }
  int32_t GetComposedTexture() const { return m_composed; }
  int32_t GetFrameIndex() const { return m_frameIndex; }
  int32_t GetFrameCount() const { return m_frameCount; }
  float GetMoveSpeed() const { return m_moveSpeed; }

 private:
  // One step towards the target when the step period has passed.
  void Step(float now);
  // Mask and map drawn into the composed texture (reopened, or made at the window's size).
  void Compose();
  void DrawMarker(float now);

  View m_view;
  float m_targetLeft = 0.0f;
  float m_targetTop = 0.0f;
  kv::XRect m_pointRect{};
  float m_moveSpeed = 1.0f;
  int32_t m_pointLeft = 0;
  int32_t m_pointTop = 0;
  int32_t m_pointWidth = 0;
  int32_t m_pointHeight = 0;
  float m_lastStepTime = 0.0f;
  int32_t m_composed = 0;  // 0: none
  kv::kvSpriteDesc m_mask;
  kv::kvSpriteDesc m_marker;
  kv::kvString m_maskText;
  kv::kvString m_mapText;
  int32_t m_cellSize = 0;
  int32_t m_frameIndex = 0;
  float m_frameInterval = 0.0f;
  kv::XPoint m_mapPoint{};
  float m_lastFrameTime = 0.0f;
  int32_t m_frameCount = 0;  // 0: not known yet
};
