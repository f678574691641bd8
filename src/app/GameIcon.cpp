#include "app/GameIcon.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace burrow::app {
namespace {

struct Rgb {
  float r = 0.f, g = 0.f, b = 0.f;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Shapes are signed distances in icon units (0..1 across), negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RoundedSquare(float x, float y, float corner) {
  const float qx = std::fabs(x - 0.5f) - (0.5f - corner), qy = std::fabs(y - 0.5f) - (0.5f - corner);
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - corner;
}

// The worm from tail to head: centre x, centre y (down from the top), radius.
constexpr std::array<std::array<float, 3>, 5> kSegments = {{
    {0.25f, 0.86f, 0.12f}, {0.32f, 0.71f, 0.135f}, {0.42f, 0.57f, 0.145f}, {0.54f, 0.45f, 0.155f},
    {0.66f, 0.34f, 0.17f},
}};
constexpr Rgb kSkyTop{0.33f, 0.62f, 0.95f};
constexpr Rgb kSkyLow{0.80f, 0.90f, 0.98f};
constexpr Rgb kSand{0.97f, 0.80f, 0.50f};
constexpr Rgb kSandShade{0.88f, 0.64f, 0.36f};
constexpr Rgb kWorm{0.95f, 0.45f, 0.58f};
constexpr Rgb kPlate{0.80f, 0.30f, 0.45f};
constexpr Rgb kEye{1.f, 1.f, 1.f};
constexpr Rgb kPupil{0.15f, 0.10f, 0.12f};

// Ground line: a gentle dune, higher on the left.
float GroundAt(float x) { return 0.74f + 0.06f * x; }

}  // namespace

std::vector<uint8_t> DrawGameIcon(int size) {
  assert(size > 0 && "an icon needs pixels");
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float pixel = 1.f / static_cast<float>(size);
  // Coverage of a shape at distance d, smoothed over about one pixel.
  auto cover = [pixel](float d) { return std::clamp(0.5f - d / pixel, 0.f, 1.f); };
  const auto& head = kSegments.back();

  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const float x = (static_cast<float>(column) + 0.5f) * pixel, y = (static_cast<float>(row) + 0.5f) * pixel;
      // Sky, then the sand below the dune line.
      Rgb c = Mix(kSkyTop, kSkyLow, std::clamp(y / GroundAt(x), 0.f, 1.f));
      c = Mix(c, Mix(kSand, kSandShade, std::clamp((y - GroundAt(x)) * 4.f, 0.f, 1.f)), cover(GroundAt(x) - y));
      // Body segments, back to front, lit from the upper left, each with a darker plate ring.
      for (const auto& [sx, sy, r] : kSegments) {
        const float d = Circle(x, y, sx, sy, r);
        const float light = std::clamp(0.9f - ((x - sx) + (y - sy)) / r * 0.25f, 0.6f, 1.15f);
        Rgb body = Scale(kWorm, light);
        body = Mix(body, Scale(kPlate, light), cover(std::fabs(d + r * 0.18f) - r * 0.06f));
        c = Mix(c, body, cover(d));
      }
      // The rim of the hole the worm comes out of hides its tail.
      c = Mix(c, kSandShade, cover(std::max(Circle(x, y, 0.24f, 0.98f, 0.2f), GroundAt(x) - 0.03f - y)));
      // Eyes on the head, looking ahead and up.
      for (const float ex : {head[0] - 0.06f, head[0] + 0.07f}) {
        const float ey = head[1] - 0.04f;
        c = Mix(c, kEye, cover(Circle(x, y, ex, ey, 0.045f)));
        c = Mix(c, kPupil, cover(Circle(x, y, ex + 0.012f, ey - 0.01f, 0.022f)));
      }
      const float alpha = cover(RoundedSquare(x, y, 0.2f));
      uint8_t* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column)) * 4];
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255.f));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255.f));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255.f));
      p[3] = static_cast<uint8_t>(std::lround(alpha * 255.f));
    }
  }
  return pixels;
}

}  // namespace burrow::app
