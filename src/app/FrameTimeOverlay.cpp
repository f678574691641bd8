/*
 * Keeps the times of the last kHistory frames in a ring and turns them into a panel, one line of
 * text and stacked bars. Record overwrites the oldest sample once the ring is full. Build reads
 * the ring, with the three figures worked out afresh over the filled samples, and rewrites its
 * draw list in place. The list it returns belongs to the overlay and changes with the next Build.
 */
#include "app/FrameTimeOverlay.h"

#include <algorithm>
#include <cstdio>

namespace burrow::app {
namespace {

using engine::FramePhase;

constexpr glm::vec4 kPanel{0.f, 0.f, 0.f, 0.55f};
constexpr glm::vec4 kGame{0.35f, 0.85f, 0.4f, 0.95f};
constexpr glm::vec4 kDraw{0.35f, 0.6f, 1.f, 0.95f};
constexpr glm::vec4 kPresent{1.f, 0.65f, 0.2f, 0.95f};
constexpr glm::vec4 kLine{1.f, 1.f, 1.f, 0.45f};
constexpr glm::vec4 kText{1.f, 1.f, 1.f, 1.f};
constexpr float kGraphMs = 20.f;  // the graph's full height

}  // namespace

// Game time is what remains of the total after drawing and presenting, so unlisted phases count as
// game. The clamp keeps rounding from making it negative.
void FrameTimeOverlay::Record(const engine::FrameProfile::Frame& frame, double intervalSeconds) {
  const auto phase = [&frame](FramePhase p) { return frame.phases[static_cast<size_t>(p)]; };
  Sample sample;
  sample.draw = phase(FramePhase::RenderBuild) + phase(FramePhase::GlSubmit);
  sample.present = phase(FramePhase::Swap);
  sample.game = std::max(0.f, frame.total - sample.draw - sample.present);
  sample.interval = static_cast<float>(intervalSeconds);
  samples_[next_] = sample;
  next_ = (next_ + 1) % kHistory;
  count_ = std::min(count_ + 1, kHistory);
}

// Frames over summed time, not a mean of rates: intervals of 10 ms and 30 ms give 2 / 0.04 = 50.
double FrameTimeOverlay::FramesPerSecond() const {
  double seconds = 0.0;
  for (size_t i = 0; i < count_; ++i) seconds += samples_[i].interval;
  return seconds > 0.0 ? static_cast<double>(count_) / seconds : 0.0;
}

double FrameTimeOverlay::MeanFrameMs() const {
  double sum = 0.0;
  for (size_t i = 0; i < count_; ++i) sum += samples_[i].game + samples_[i].draw + samples_[i].present;
  return count_ ? sum / static_cast<double>(count_) : 0.0;
}

double FrameTimeOverlay::WorstFrameMs() const {
  float worst = 0.f;
  for (size_t i = 0; i < count_; ++i) worst = std::max(worst, samples_[i].game + samples_[i].draw + samples_[i].present);
  return worst;
}

// Growing the list can move its items, so a reference from here must not be used after the next
// call.
platform::UiDrawItem& FrameTimeOverlay::Next(size_t& count) {
  if (count == list_.items.size()) list_.items.emplace_back();
  return list_.items[count++];
}

const platform::UiDrawList& FrameTimeOverlay::Build(int width, int height) {
  size_t count = 0;
  // Sized from the window's height so it reads the same on any screen, kept inside narrow windows.
  const float unit = static_cast<float>(height) / 960.f;
  const float margin = 8.f * unit;
  const float graphWidth = std::min(static_cast<float>(width) - 2.f * margin, 360.f * unit);
  const float graphHeight = 90.f * unit;
  const float textHeight = 26.f * unit;
  const float left = margin;
  const float bottom = static_cast<float>(height) - margin - textHeight - graphHeight;
  const float msToPixels = graphHeight / kGraphMs;

  auto quad = [&](float x, float y, float w, float h, const glm::vec4& color) {
    platform::UiDrawItem& item = Next(count);
    item.kind = platform::UiDrawItem::Kind::Quad;
    item.quad.rect = {x, y, w, h};
    item.quad.color = color;
    item.quad.sprite.clear();
    item.quad.rotationDegrees = 0.f;
  };

  quad(left, bottom, graphWidth, graphHeight + textHeight, kPanel);
  // The label comes before the bars, whose number grows at first, so its text keeps its storage.
  platform::UiDrawItem& label = Next(count);
  label.kind = platform::UiDrawItem::Kind::Text;
  label.text.rect = {left + 4.f * unit, bottom + graphHeight, graphWidth - 8.f * unit, textHeight};
  label.text.color = kText;
  label.text.fontSize = 18.f * unit;
  label.text.align = platform::TextAlign::MiddleLeft;
  label.text.caretIndex = -1;
  char line[96];
  std::snprintf(line, sizeof line, "%.0f fps   %.2f ms   worst %.2f ms", FramesPerSecond(), MeanFrameMs(),
                WorstFrameMs());
  label.text.text.assign(line);

  const float barWidth = graphWidth / static_cast<float>(kHistory);
  // Oldest on the left, newest on the right.
  for (size_t i = 0; i < count_; ++i) {
    // Adding kHistory first keeps the unsigned sum from wrapping: with 3 samples, (3 + 120 - 3 +
    // 0) % 120 is slot 0.
    const Sample& s = samples_[(next_ + kHistory - count_ + i) % kHistory];
    const float x = left + barWidth * static_cast<float>(kHistory - count_ + i);
    float y = bottom;
    for (const auto& [ms, color] : {std::pair{s.game, kGame}, std::pair{s.draw, kDraw}, std::pair{s.present, kPresent}}) {
      // Clips the stack at the graph's top: at height 960 a millisecond is 4.5 pixels, so after 15
      // ms of game only 22.5 pixels remain for the rest.
      const float h = std::min(ms * msToPixels, bottom + graphHeight - y);
      if (h > 0.f) quad(x, y, std::max(barWidth - 1.f, 1.f), h, color);
      y += std::max(h, 0.f);
    }
  }
  for (float ms : {1000.f / 120.f, 1000.f / 60.f}) quad(left, bottom + ms * msToPixels, graphWidth, std::max(unit, 1.f), kLine);

  // Empty segments add no quad, so the count varies; this drops what a longer earlier list left
  // behind.
  list_.items.resize(count);
  return list_;
}

}  // namespace burrow::app
