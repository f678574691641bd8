#pragma once
// Draws a RenderFrame with OpenGL 3.3 core (shaders kept GLES 3 compatible): lit and rim-lit meshes in
// batches of up to 128 instances per sub-mesh (one draw call each, near to far), the sky gradient and fog,
// blob shadows, particles, blended meshes, world texts, then the user interface.
// Needs the window's GL context current on the calling thread for every call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/RenderFrame.h"

namespace burrow::platform {

class GlyphAtlas;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  // meshes drawn by the batched draws
  int triangles = 0;  // of those meshes
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles shaders and bakes the font. False with `error` when the GL or the font is not usable.
  [[nodiscard]] bool Init(const std::string& fontPath, std::string* error);
  // Draws into the default framebuffer of `width` x `height` pixels.
  void Draw(const RenderFrame& frame, int width, int height);
  const RenderStats& LastStats() const { return stats_; }
  const GlyphAtlas& Font() const;

  // The default framebuffer's pixels as RGBA rows, top row first.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_{};
};

}  // namespace burrow::platform
