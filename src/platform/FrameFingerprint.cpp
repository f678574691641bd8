/*
 * Folds a RenderFrame and the target size into one 64-bit number by feeding each value to a
 * running digest in a fixed order. FrameFingerprint walks the camera, meshes, shadows, particles,
 * texts and user interface, and Digest's overloads break each value down to 64-bit words. Equal
 * input gives equal output; different frames can in principle collide.
 */
#include "platform/FrameFingerprint.h"

#include <bit>
#include <string_view>

namespace burrow::platform {
namespace {

// Field by field (never raw struct bytes, whose padding holds garbage), a multiply-rotate mix per word.
class Digest {
 public:
  void Add(uint64_t word) {
    // A multiply carries differences only towards the high bits, so the rotation brings them down
    // again for the next word. The old state goes into each step, which makes the order of the
    // words count.
    state_ = std::rotl((state_ ^ word) * 0x9e3779b97f4a7c15ull, 29);
  }
  // Compares bits, not values: 0.0 and -0.0 give different digests.
  void Add(float value) { Add(uint64_t{std::bit_cast<uint32_t>(value)}); }
  void Add(const glm::vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const glm::vec4& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
    Add(v.w);
  }
  void Add(const glm::mat4& m) {
    for (int column = 0; column < 4; ++column) Add(m[column]);
  }
  void Add(std::string_view text) {
    // The length goes first, so "ab" then "c" differs from "a" then "bc". Characters are packed
    // eight to a word: "abc" adds 3 and then 0x616263.
    Add(uint64_t{text.size()});
    uint64_t word = 0;
    int filled = 0;
    for (const char c : text) {
      word = (word << 8) | static_cast<unsigned char>(c);
      if (++filled == 8) {
        Add(word);
        word = 0;
        filled = 0;
      }
    }
    if (filled > 0) Add(word);
  }
  void Add(const UiRect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  uint64_t Value() const { return state_; }

 private:
  uint64_t state_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t FrameFingerprint(const RenderFrame& frame, int width, int height) {
  Digest d;
  d.Add(uint64_t{static_cast<uint32_t>(width)} << 32 | static_cast<uint32_t>(height));
  d.Add(uint64_t{frame.hasCamera});
  if (frame.hasCamera) {
    const CameraParams& c = frame.camera;
    d.Add(c.view);
    d.Add(c.projection);
    d.Add(c.position);
    d.Add(c.farClip);
    d.Add(c.fogStart);
    d.Add(c.skyTop);
    d.Add(c.skyHorizon);
    d.Add(c.lightDirection);
    d.Add(c.lightColor);
    d.Add(c.ambientSky);
    d.Add(c.ambientGround);
  }
  // Each list's count precedes its items, so an item cannot pass for the start of the next list.
  d.Add(uint64_t{frame.meshes.size()});
  for (const MeshDraw& m : frame.meshes) {
    d.Add(m.mesh.id);
    d.Add(m.mesh.version);
    d.Add(uint64_t{m.indexStart} << 32 | m.indexCount);
    d.Add(m.model);
    d.Add(m.color);
    d.Add(m.rimColor);
    d.Add(m.rimMin);
    d.Add(m.rimMax);
    d.Add(m.rimStrength);
    d.Add(uint64_t{static_cast<uint8_t>(m.shader)});
    d.Add(uint64_t{m.mesh.morphShapes});
    // Weights past the mesh's own shapes are left out, so a change there does not alter the
    // digest.
    for (uint32_t k = 0; k < m.mesh.morphShapes && k < m.morphWeights.size(); ++k) d.Add(m.morphWeights[k]);
  }
  d.Add(uint64_t{frame.shadows.size()});
  for (const ShadowBlob& s : frame.shadows) {
    d.Add(s.center);
    d.Add(s.radius);
    d.Add(s.opacity);
  }
  d.Add(uint64_t{frame.particles.size()});
  for (const ParticleQuad& p : frame.particles) {
    d.Add(p.position);
    d.Add(p.size);
    d.Add(p.color);
  }
  d.Add(uint64_t{frame.texts.size()});
  for (const WorldTextRun& t : frame.texts) {
    d.Add(t.model);
    d.Add(t.text);
    d.Add(t.color);
    d.Add(uint64_t{static_cast<uint8_t>(t.align)});
  }
  d.Add(uint64_t{frame.ui.size()});
  for (const UiDrawList* list : frame.ui) {
    if (!list) continue;
    d.Add(uint64_t{list->items.size()});
    for (const UiDrawItem& item : list->items) {
      d.Add(uint64_t{static_cast<uint8_t>(item.kind)});
      // Only the half of the item that `kind` selects is read; leftovers in the other half do not
      // matter.
      if (item.kind == UiDrawItem::Kind::Quad) {
        d.Add(item.quad.rect);
        d.Add(item.quad.color);
        d.Add(item.quad.sprite);
        d.Add(item.quad.rotationDegrees);
      } else {
        d.Add(item.text.rect);
        d.Add(item.text.text);
        d.Add(item.text.color);
        d.Add(item.text.fontSize);
        d.Add(uint64_t{static_cast<uint8_t>(item.text.align)});
        d.Add(uint64_t{static_cast<uint32_t>(item.text.caretIndex)});
      }
    }
  }
  return d.Value();
}

}  // namespace burrow::platform
