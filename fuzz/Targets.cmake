# The fuzz targets: each builds fuzz_<name> from its source and seeds from corpus/<name>/.
set(BURROW_FUZZ_TARGETS scene_decoder preferences level_recipe headless_start)
set(BURROW_FUZZ_SOURCE_scene_decoder SceneDecoderFuzzer.cpp)
set(BURROW_FUZZ_SOURCE_preferences PreferencesFuzzer.cpp)
set(BURROW_FUZZ_SOURCE_level_recipe LevelRecipeFuzzer.cpp)
set(BURROW_FUZZ_SOURCE_headless_start HeadlessStartFuzzer.cpp)
