/*
 * Turns fluid positions into upright quads in batch shaders by two routes that share SinkOf and
 * WriteFluidQuad. On the first, CreatePhysXParticles gives the emitter from GetPhysXEmitter an
 * element that loops over the caller's arrays each frame. On the second, handleMessage keeps a
 * count and a pointer, passes them to the shared pool record at the scene update and rewinds its
 * cursor, which the pool particles then advance as they move. The scene update must therefore come
 * before those moves. Positions are not copied into storage of their own, so the arrays must stay
 * valid while particles read them.
 */
#include "engine/Particles/tPS_PhysX.h"

#include <memory>

#include "engine/Particles/PS_BatchVertex.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_ShaderFx.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

// Fluid particles are drawn upright at this fixed angle.
constexpr float kFluidAngle = 0.1f;

// Source of the serials, counting up from 0 over all fluid particles. EndPhysXParticles finds a
// particle by this number, so it must not be reset while particles live.
int32_t g_serial = 0;
std::unique_ptr<tPS_PhisXHandler> g_handler;

// Checks the id before it indexes the table. The slot itself may also be null, so callers test the
// result in either case.
tPS_ShaderFx* SinkOf(const FrameContext* context, int32_t id) {
  if (context == nullptr || context->shaders == nullptr || id < 0 || id >= tPS_Shaders::kMaxShaders) return nullptr;
  return context->shaders[id];
}

// One upright quad at the position, every corner w = size, uv from the rectangle.
void WriteFluidQuad(tPS_ShaderFx& sink, const PS_Corners& corners, const crvVec3& position, float size, float u0,
                    float v0, float u1, float v1, float alpha) {
  const std::array<PS_QuadCorner, 4> quad{{{size, corners[0], u0, v0},
                                           {size, corners[1], u1, v0},
                                           {size, corners[2], u0, v1},
                                           {size, corners[3], u1, v1}}};
  if (uint8_t* place = sink.ReserveQuad()) PS_FillQuad(place, position, quad, 1.0f, 1.0f, 1.0f, 1.0f, alpha);
}

// Registers the pool's shader, then builds one emitter and fills it with kPoolSize particles. The
// shader id goes into the shared record first, since the particles read it from there and draw
// nothing while it is negative.
void CreatePool() {
  tPS_main* root = PS_Root();
  if (root == nullptr) return;
  PS_PhysXPool& pool = PS_PhysXPoolState();
  pool.shaderId = PS_RegisterShader(tPS_PhisXHandler::kPoolShader, tPS_PhisXHandler::kPoolTexture);
  ParticleEmitterDesc desc;
  desc.InitDefaults();
  desc.block.Set<float>(ParticleEmitterDesc::kLifetimeMin, -0.01f);
  desc.block.Set<float>(ParticleEmitterDesc::kLifetimeMax, 0.0f);
  desc.SetShaderId(pool.shaderId);
  desc.block.Set<int32_t>(ParticleEmitterDesc::kParticleKind, ParticleEmitterDesc::kBatchedParticle);
  desc.block.SetText(ParticleEmitterDesc::kTextureFile, ParticleEmitterDesc::kTextLength, "tex_effects.tga");
  desc.block.SetText(ParticleEmitterDesc::kShaderFile, ParticleEmitterDesc::kTextLength, "ps_pxisx.fx");
  desc.block.Set<float>(ParticleEmitterDesc::kSizeMin, 0.2f);
  tPS_Emitter* emitter = CreateEmitterFromDesc(desc);
  if (emitter == nullptr) return;
  root->AddEmitter(emitter);
  for (int32_t i = 0; i < tPS_PhisXHandler::kPoolSize; ++i) emitter->AddParticle(new tPS_Particle_PhisX());
}

}  // namespace

PS_PhysXPool& PS_PhysXPoolState() {
  static PS_PhysXPool pool;
  return pool;
}

// Resets the record only: emitters and particles already made stay. As toCreate is true again, the
// next kParticles message that finds a root builds another pool.
void PS_ResetPhysXPool() { PS_PhysXPoolState() = {}; }

// ---- fluid particle ----

tPS_PhysX_Particle::tPS_PhysX_Particle(int32_t shaderId, const Rect& rect, float size, const float* positions,
                                       const int32_t* liveCount, const float* alphas)
    : tPS_Element(kParticleBaseCode),
      m_shaderId(shaderId),
      m_size(size),
      m_positions(positions),
      m_liveCount(liveCount),
      m_alphas(alphas),
      m_rect(rect),
      m_serial(g_serial++) {
  SetLifetime(kLifetime);
}

void tPS_PhysX_Particle::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  tPS_Element::FrameMove(dt, camera, context);
  tPS_ShaderFx* sink = SinkOf(context, m_shaderId);
  tPS_main* root = PS_Root();
  if (sink == nullptr || root == nullptr || m_positions == nullptr || m_liveCount == nullptr) return;
  if ((context->flags & FrameContext::kParentOutsideBand) != 0) return;
  // The angle is the same for the whole fluid, so one lookup before the loop serves every quad.
  const PS_Corners& corners = root->UprightCorners().Lookup(kFluidAngle);
  // The count is the physics side's: read again at every particle.
  for (int32_t i = 0; i < *m_liveCount; ++i) {
    // Without an alpha array each particle is opaque. Positions are packed in threes, so particle
    // 2 reads floats 6, 7 and 8.
    const float alpha = m_alphas != nullptr ? m_alphas[i] : 1.0f;
    const crvVec3 p{m_positions[3 * i], m_positions[3 * i + 1], m_positions[3 * i + 2]};
    WriteFluidQuad(*sink, corners, p, m_size, m_rect.u0, m_rect.v0, m_rect.u1, m_rect.v1, alpha);
  }
}

// ---- pool particle ----

tPS_Particle_PhisX::tPS_Particle_PhisX() : tPS_Particle_Base(kParticleBaseCode) { SetLifetime(kLifetime); }

void tPS_Particle_PhisX::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  tPS_Element::FrameMove(dt, camera, context);
  PS_PhysXPool& pool = PS_PhysXPoolState();
  // The cursor is shared by the whole pool. With 3 positions published, the first three particles
  // to move take floats 0 to 2, 3 to 5 and 6 to 8; the others return here and draw nothing.
  if (pool.shaderId < 0 || pool.publishedCount < 1 || pool.cursor >= pool.publishedCount || pool.published == nullptr) {
    return;
  }
  const float* p = pool.published + 3 * pool.cursor;
  // Moves on before the sink is checked, so a position counts as taken even if its quad cannot be
  // drawn.
  ++pool.cursor;
  SetPosition(p[0], p[1], p[2]);
  tPS_ShaderFx* sink = SinkOf(context, pool.shaderId);
  tPS_main* root = PS_Root();
  if (sink == nullptr || root == nullptr) return;
  WriteFluidQuad(*sink, root->UprightCorners().Lookup(kFluidAngle), Position(), kSize, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// ---- handler ----

int32_t tPS_PhisXHandler::handleMessage(int32_t kind, EngineMessage* message) {
  tSimplyMessageHandler::handleMessage(kind, message);
  PS_PhysXPool& pool = PS_PhysXPoolState();
  if (kind == EngineMessageKind::kParticles) {
    // While there is no root the flag stays set and a later kParticles message tries again. Once a
    // root exists it is cleared before CreatePool runs, so creation is attempted once.
    if (pool.toCreate && PS_Root() != nullptr) {
      pool.toCreate = false;
      CreatePool();
    }
    // A message without a body leaves the previous count and pointer in force. New values reach
    // the particles only at the next kSceneUpdate.
    if (message != nullptr) {
      m_count = message->value;
      m_positions = static_cast<const float*>(message->data);
    }
    return 0;
  }
  if (kind == EngineMessageKind::kSceneUpdate) {
    // Without this rewind the cursor would stay at the end of the last frame's positions and the
    // pool would draw nothing more. If no new data came, the same positions are published again.
    pool.cursor = 0;
    pool.publishedCount = m_count;
    pool.published = m_positions;
    return EngineMessageKind::kSceneUpdate;
  }
  return kind;
}

tPS_PhisXHandler* PS_CreatePhisXHandler() {
  // Later calls return the same handler. After a failed registration g_handler is empty, so the
  // next call tries afresh.
  if (!g_handler) {
    g_handler = std::make_unique<tPS_PhisXHandler>();
    // A handler that no list holds would never hear of fluids: it is not kept.
    if (!tSimplyMessageHandler::registerHandler(g_handler.get())) g_handler.reset();
  }
  return g_handler.get();
}

// Pointers handed out by PS_CreatePhisXHandler dangle after this.
void PS_DeletePhisXHandler() { g_handler.reset(); }

// ---- the PhysX emitter and its particles ----

tPS_Emitter* GetPhysXEmitter() {
  tPS_main* root = PS_Root();
  if (root == nullptr) return nullptr;
  tPS_list& list = root->SecondPassList();
  for (size_t i = 0; i < list.Size(); ++i) {
    tPS_Element* element = list.At(i);
    // A finished emitter is passed over, so a new one is made rather than particles being added to
    // one that is ending.
    if (element != nullptr && !element->IsFinished() && dynamic_cast<tPS_PhysX_Emitter*>(element) != nullptr) {
      return static_cast<tPS_Emitter*>(element);
    }
  }
  ParticleEmitterDesc desc;
  desc.InitDefaults();
  desc.block.Set<float>(ParticleEmitterDesc::kLifetimeMin, -0.01f);
  desc.block.Set<float>(ParticleEmitterDesc::kLifetimeMax, 1.0f);
  desc.block.Set<int32_t>(ParticleEmitterDesc::kParticleKind, ParticleEmitterDesc::kBatchedParticle);
  auto* emitter = new tPS_PhysX_Emitter();
  emitter->ApplyDescription(desc);
  list.Append(emitter);
  emitter->SetParent(root);
  return emitter;
}

int32_t ParticleSystem::CreatePhysXParticles(const char16_t* shaderFile, const char16_t* textureFile,
                                             const float rect[4], float size, const float* positions,
                                             const int32_t* liveCount, const float* alphas) {
  if (PS_Root() == nullptr) {
    PS_LogError("PS:: ERROR : PhysX particles requested before the particle system was initialised");
    return -1;
  }
  const int32_t shader = PS_RegisterShader(shaderFile, textureFile);
  tPS_Emitter* emitter = GetPhysXEmitter();
  if (emitter == nullptr) return -1;
  tPS_PhysX_Particle::Rect r;
  // A null rectangle leaves Rect's defaults, the whole texture from 0 to 1. The four floats are
  // copied, unlike the position, count and alpha arrays, of which the particle keeps only the
  // pointers.
  if (rect != nullptr) r = {rect[0], rect[1], rect[2], rect[3]};
  auto* particle = new tPS_PhysX_Particle(shader, r, size, positions, liveCount, alphas);
  const int32_t serial = particle->Serial();
  emitter->AddParticle(particle);
  return serial;
}

int32_t PS_CreatePhysXTestParticles() {
  // Static because the particle goes on reading both through pointers after this function returns.
  // Repeated calls share them, and each adds a further particle over the same data.
  static float positions[256 * 3];
  static int32_t count = 256;
  for (int32_t i = 0; i < 256; ++i) {
    positions[3 * i] = 256.0f + static_cast<float>(i);
    positions[3 * i + 1] = 100.0f + static_cast<float>(i);
    positions[3 * i + 2] = 256.0f + static_cast<float>(i);
  }
  count = 256;
  const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  return ParticleSystem::CreatePhysXParticles(u"ps_pxisx.fx", u"tex_effects.dds", rect, 2.0f, positions, &count,
                                              nullptr);
}

}  // namespace crv
