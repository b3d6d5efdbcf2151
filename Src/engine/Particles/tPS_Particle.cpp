/*
 * Implements the two kinds of leaf particle and the size rule of the batched kind's base. A sprite
 * particle loads its texture when it is built, takes its size and speed scales from the parent
 * emitter's timelines in FrameMove, and draws at the position stored there. A batched particle is
 * allocated from a shared block pool and holds a texture rectangle, which is either split into
 * animation frames or narrowed to one random cell. Each kind keeps a process-wide count of its
 * live particles through its constructors and destructor.
 */
#include "engine/Particles/tPS_Particle.h"

#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Core/ParticleSpriteDrawing.h"
#include "engine/Particles/PS_BlockPool.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

int32_t g_sprites = 0;
int32_t g_batched = 0;

// About a second of a heavy emitter's particles per slab.
constexpr size_t kParticlesPerSlab = 1024;

// Created at the first use and shared by all batched particles. Each block has exactly the size of
// tPS_Particle_Fx, which is why operator new and delete compare sizes.
PS_BlockPool& BatchedPool() {
  static PS_BlockPool pool(sizeof(tPS_Particle_Fx), kParticlesPerSlab);
  return pool;
}

// The lower bound keeps the cell size from dividing by zero. The upper one keeps columns times
// rows at 65536 or less.
int32_t GridSide(int32_t n) { return n < 1 ? 1 : (n > tPS_Particle_Fx::kMaxGridSide ? tPS_Particle_Fx::kMaxGridSide : n); }

}  // namespace

// ---- billboard and sprite particle ----

tDX_Billboard::tDX_Billboard() = default;

tDX_Billboard::~tDX_Billboard() = default;

tPS_Particle::tPS_Particle(const std::string& textureFile)
    : tPS_Element(kElementCode), m_textureFile(textureFile.empty() ? kDefaultTexture : textureFile) {
  SetFlags(kBillboard);
  ++g_sprites;
  // Without a root or a sprite side the texture stays empty, and FrameRender then draws nothing.
  if (tPS_main* root = PS_Root(); root != nullptr && root->SpriteDrawing() != nullptr) {
    m_texture = root->SpriteDrawing()->loadTexture(toWideTemp(m_textureFile.c_str()));
  }
}

tPS_Particle::~tPS_Particle() { --g_sprites; }

int32_t tPS_Particle::LiveCount() { return g_sprites; }

void tPS_Particle::ApplySpawnParams(const ParticleSpawnParams& params) {
  tPS_Element::ApplySpawnParams(params);
  // The billboard has its own size field, so the spawn size is copied over its default of 20.
  m_size = params.size;
}

void tPS_Particle::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  // The base step runs first, so the timelines below are read with the age after this step.
  tPS_Element::FrameMove(dt, camera, context);
  auto* emitter = Parent() != nullptr && (Parent()->Flags() & kIsEmitter) != 0 ? static_cast<tPS_Emitter*>(Parent())
                                                                                 : nullptr;
  if (emitter != nullptr && !IsFinished()) {
    const float t = Lifetime() > 0.0f ? Age() / Lifetime() : 1.0f;
    if ((Flags() & ParticleEmitterDesc::kSizeTimeline) != 0) {
      // A missing line gives a scale of 1, so the particle keeps its spawn size.
      const float* value = emitter->LookupLine(tPS_Emitter::kSize, t);
      m_sizeScale = value != nullptr ? *value : 1.0f;
    }
    if ((Flags() & ParticleEmitterDesc::kSpeedTimeline) != 0) {
      const float* value = emitter->LookupLine(tPS_Emitter::kSpeed, t);
      SetSpeedScale(value != nullptr ? *value : 1.0f);
    }
  }
  m_billboardPosition = Position();
}

void tPS_Particle::FrameRender(platform::d3d9::Device* /*device*/, uint32_t /*param*/) {
  tPS_main* root = PS_Root();
  ParticleSpriteDrawing* side = root != nullptr ? root->SpriteDrawing() : nullptr;
  if (side == nullptr || !m_texture || m_texture->width == 0 || !side->hasSprite()) return;
  // The sprite is measured in texels: a texture 64 wide with size 16 and size scale 2 gives 0.5,
  // so it is drawn 32 wide. The height uses the same scale, which keeps the proportions. The zero
  // width excluded above would divide by zero here.
  const float scale = m_size * m_sizeScale / static_cast<float>(m_texture->width);
  if (!side->isBegun()) return;
  D3DXMATRIX transform{};
  transform.m[0][0] = scale;
  transform.m[1][1] = scale;
  transform.m[2][2] = scale;
  transform.m[3][0] = m_billboardPosition.x;
  transform.m[3][1] = m_billboardPosition.y;
  transform.m[3][2] = m_billboardPosition.z;
  transform.m[3][3] = 1.0f;
  // Half the texture's width and height, in texels, so the sprite sits centred on its position.
  const crvVec3 centre{static_cast<float>(m_texture->width) * 0.5f, static_cast<float>(m_texture->height) * 0.5f,
                       0.0f};
  side->draw(*m_texture, transform, centre);
}

// ---- particle base ----

tPS_Emitter* tPS_Particle_Base::ParentEmitter() const {
  tPS_Element* parent = Parent();
  // The flag is tested before the cast because a parent can be an element that is not an emitter.
  return parent != nullptr && (parent->Flags() & kIsEmitter) != 0 ? static_cast<tPS_Emitter*>(parent) : nullptr;
}

float tPS_Particle_Base::SizeFrom(const tPS_Emitter* emitter) const {
  // Starts from the spawn size at each call, so the timeline's factor does not build up: size 4
  // with a value of 0.5 is 2 every time.
  float size = SpawnParams().size;
  if ((Flags() & ParticleEmitterDesc::kSizeTimeline) != 0) {
    if (emitter != nullptr) {
      if (const float* value = emitter->LookupLine(tPS_Emitter::kSize, NormalisedAge())) size *= *value;
    }
  }
  return size;
}

// ---- batched particle ----

tPS_Particle_Fx::tPS_Particle_Fx(int32_t shaderId, const Rect& rect)
    : tPS_Particle_Base(kParticleFxCode), m_shaderId(shaderId), m_rect(rect) {
  ++g_batched;
}

tPS_Particle_Fx::~tPS_Particle_Fx() { --g_batched; }

void* tPS_Particle_Fx::operator new(size_t size) {
  return size == sizeof(tPS_Particle_Fx) ? BatchedPool().Allocate() : ::operator new(size);
}

void tPS_Particle_Fx::operator delete(void* block, size_t size) {
  // The destructor is virtual, so the size passed here is that of the real object. A block
  // therefore returns to the source operator new took it from.
  if (size == sizeof(tPS_Particle_Fx)) {
    BatchedPool().Release(block);
  } else {
    ::operator delete(block);
  }
}

int32_t tPS_Particle_Fx::LiveCount() { return g_batched; }

crvVec3 tPS_Particle_Fx::GetDisplacement(float dt) const {
  const crvVec3 moved = Velocity() * (dt * SpeedScale());
  // The speed scale affects the velocity only; the drift along the spin axis runs at its own
  // speed.
  return moved + m_spinAxis * (m_axisSpeed * dt);
}

// Splits the rectangle into equal cells without changing it. Over a full 0..1 rectangle, 8
// columns, 4 rows and a rate of 16 give cells of 0.125 by 0.25, 32 frames and 0.0625 per frame. A
// rate that is not positive gives a duration of 1.
void tPS_Particle_Fx::SetAnimation(int32_t columns, int32_t rows, float rate, bool randomStart) {
  Animation& a = m_animation;
  a.columns = GridSide(columns);
  a.rows = GridSide(rows);
  a.frameWidth = (m_rect.u1 - m_rect.u0) / static_cast<float>(a.columns);
  a.frameHeight = (m_rect.v1 - m_rect.v0) / static_cast<float>(a.rows);
  a.frameCount = a.columns * a.rows;
  a.frameDuration = rate > 0.0f ? 1.0f / rate : 1.0f;
  a.frame = 0;
  a.timer = 0.0f;
  if (randomStart) {
    a.frame = static_cast<int32_t>(std::lround(PS_Random01() * static_cast<float>(a.frameCount)));
    // round(r x count) reaches the count for r near 1: that is frame 0 again.
    if (a.frame >= a.frameCount) a.frame = 0;
  }
  SetOptions(Options() | kAnimated);
}

// Overwrites the rectangle, so a second call would pick a cell within the cell. With 4 columns and
// 2 rows over 0..1, g = 6 is column 2, row 1: u runs from 0.5 to 0.75 and v from 0.5 to 1.
void tPS_Particle_Fx::PickRandomFrame(int32_t columns, int32_t rows) {
  const int32_t c = GridSide(columns);
  const int32_t r = GridSide(rows);
  const int32_t g = static_cast<int32_t>(std::lround(PS_Random01() * static_cast<float>(c * r - 1)));
  const float width = (m_rect.u1 - m_rect.u0) / static_cast<float>(c);
  const float height = (m_rect.v1 - m_rect.v0) / static_cast<float>(r);
  const int32_t column = g % c;
  const int32_t row = g / c;
  // Rows count from the top: row 0 is the cell whose v is lowest.
  m_rect.u0 += width * static_cast<float>(column);
  // Uses the u0 already moved above, and the width was taken before the move, so the order
  // matters.
  m_rect.u1 = m_rect.u0 + width;
  m_rect.v0 += height * static_cast<float>(row);
  m_rect.v1 = m_rect.v0 + height;
}

}  // namespace crv
