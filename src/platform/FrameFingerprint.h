#pragma once
// A 64-bit digest of everything a RenderFrame would put on screen at a given size, so the window can skip
// drawing a picture it already shows. Meshes count by id and version, not by their vertex arrays: a mesh
// whose vertices change gets a new version.
#include <cstdint>

#include "platform/RenderFrame.h"

namespace burrow::platform {

uint64_t FrameFingerprint(const RenderFrame& frame, int width, int height);

}  // namespace burrow::platform
