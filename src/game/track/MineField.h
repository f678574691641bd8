#pragma once
// A stretch of track covered with mines, laid out from segments: resources "Minefield/S1" ... "Minefield/Sn",
// each a ready-made arrangement of mines. A field either keeps the segments saved with the level or, with
// RebuildSegments set, replaces them once with NumberOfSegments random ones, 30 apart along its local z.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class MineField : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MineField>& type);

  static constexpr const char* SpawnedModelTag = "MineFieldSegment";
  static constexpr const char* kSegmentPathFormat = "{0}S{1}";

  bool RebuildSegments = false;           // rebuild once when the field first becomes active
  int NumberOfAvailableSegmentTypes = 1;  // segments S1 .. S<this> to draw from
  int NumberOfSegments = 3;               // segments in a rebuilt field

  void OnStart() override;  // Instantiate

  // Rebuilds the segments if RebuildSegments is set, then clears it.
  void Instantiate();
  // Adds NumberOfSegments random segments after the current offset, removing none.
  void InstantiateSegments();
  std::string GetModelPrefabsPath() const { return "Minefield/"; }
  std::string SegmentPath(int number) const;

  float CurrentZOffset() const { return _currentZOffset; }

 private:
  // Reports every segment number the field may draw that has no resource; true when all exist.
  bool CheckSegmentsExist() const;
  void InstantiateRandomSegment();
  // Direct children tagged SpawnedModelTag go at the end of the frame.
  void DestroySpawnedModels();

  float segmentStepZ = 30.f;  // local z between consecutive segments
  float _currentZOffset = 0.f;
};

}  // namespace burrow::game
