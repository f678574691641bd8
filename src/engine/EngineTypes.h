#pragma once
// Registers every engine behaviour type and value codec; call once before loading data.

namespace burrow::engine {

void RegisterEngineTypes();

}  // namespace burrow::engine
