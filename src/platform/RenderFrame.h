#pragma once
// Everything the GL renderer draws in one frame, as plain data. The engine's render system fills it each
// frame (keeping capacity, so steady frames allocate nothing); pointers stay valid until Draw returns.
// A field added here must also go into FrameFingerprint, or the window will not notice when it changes.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/UiDrawList.h"

namespace burrow::platform {

// The most blend shapes the GPU mixes into a mesh.
inline constexpr size_t kMaxMorphShapes = 8;

// Vertex arrays owned by the caller. The renderer uploads once per (id, version).
struct MeshView {
  uint64_t id = 0;
  uint64_t version = 0;
  uint32_t vertexCount = 0;
  const float* positions = nullptr;  // 3 per vertex
  const float* normals = nullptr;    // 3 per vertex, or null
  const float* uvs = nullptr;        // 2 per vertex, or null
  const float* colors = nullptr;     // 4 per vertex, or null (white)
  uint32_t indexCount = 0;
  const uint32_t* indices = nullptr;
  // Blend shapes mixed on the GPU by each draw's weights: per shape, 3 floats of position offset per vertex.
  uint32_t morphShapes = 0;
  std::array<const float*, kMaxMorphShapes> morphDeltas{};
};

enum class ShaderKind : uint8_t { Lit, Unlit };

struct MeshDraw {
  MeshView mesh;
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
  glm::mat4 model{1.f};
  glm::vec4 color{1.f};      // base colour times tint, straight alpha
  glm::vec4 rimColor{1.f};
  float rimMin = 0.55f;
  float rimMax = 1.f;
  float rimStrength = 0.35f;
  ShaderKind shader = ShaderKind::Lit;
  std::array<float, kMaxMorphShapes> morphWeights{};  // for a mesh with blend shapes: each shape's weight, 0..1
};

struct ShadowBlob {
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float opacity = 0.35f;
};

struct ParticleQuad {
  glm::vec3 position{0.f};
  float size = 0.1f;
  glm::vec4 color{1.f};
};

enum class TextHAlign : uint8_t { Left, Center, Right };

// A label in the world: `model` maps text space (x right, y up, one unit per line height, the middle of the
// first line at the origin) to the world.
struct WorldTextRun {
  glm::mat4 model{1.f};
  std::string_view text;
  glm::vec4 color{1.f};
  TextHAlign align = TextHAlign::Center;
};

struct CameraParams {
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::vec3 position{0.f};
  float farClip = 200.f;
  float fogStart = 110.f;  // metres
  glm::vec4 skyTop{0.42f, 0.68f, 0.95f, 1.f};
  glm::vec4 skyHorizon{0.93f, 0.86f, 0.74f, 1.f};
  glm::vec3 lightDirection{-0.35f, -0.85f, 0.4f};  // the way the light travels
  glm::vec3 lightColor{0.72f, 0.7f, 0.64f};
  glm::vec3 ambientSky{0.5f, 0.55f, 0.66f};
  glm::vec3 ambientGround{0.42f, 0.38f, 0.33f};
};

struct RenderFrame {
  bool hasCamera = false;  // without one only the sky gradient and the UI are drawn
  CameraParams camera;
  std::vector<MeshDraw> meshes;
  std::vector<ShadowBlob> shadows;
  std::vector<ParticleQuad> particles;
  std::vector<WorldTextRun> texts;
  std::vector<const UiDrawList*> ui;  // drawn in order, after the world

  void Clear() {
    hasCamera = false;
    meshes.clear();
    shadows.clear();
    particles.clear();
    texts.clear();
    ui.clear();
  }
};

}  // namespace burrow::platform
