# Each fuzz target runs for a few seconds from its seeds with the other tests, so a target that no longer
# builds or falls over at once is caught. The targets are clang builds in their own folder (make fuzz-build,
# which make test runs first); without them the tests are skipped.
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
set(BURROW_FUZZ_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/fuzz" CACHE PATH "Folder of the clang build of the fuzz targets")
foreach(target ${BURROW_FUZZ_TARGETS})
  add_test(NAME FuzzSmoke.${target}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh --build ${BURROW_FUZZ_BUILD_DIR} --smoke ${target})
  set_tests_properties(FuzzSmoke.${target} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
