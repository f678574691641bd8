#pragma once
// A scene file read straight into object descriptions, without a parse tree of the whole file: only field values
// are kept as JSON (the build decodes them later). This is the quick way for a scene with nothing to report;
// the reader gives up at the first thing it would have to report or is not sure to read exactly as the full way
// does (ParseJsonText, then ParseObjectDescription), and the caller then reads the file the full way, which finds
// and words every problem. Either way gives the same descriptions for the same good file.
#include <string_view>
#include <vector>

#include "engine/data/ObjectDescription.h"

namespace burrow::engine {

// The root objects of a scene's text ({"objects": [...]}) into `roots`; false, with `roots` left empty, when the
// text is not plain, good scene data.
bool ReadPlainScene(std::string_view text, std::vector<ObjectDescription>& roots);

}  // namespace burrow::engine
