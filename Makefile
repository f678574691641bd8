# make play ARGS="..."  install what is missing, build Release, start the game
# make test             install what is missing, build with ASan+UBSan, run every test
# make bench            build Release with the benchmarks and run them
# make fuzz             build the fuzz targets with clang and fuzz each for FUZZ_SECONDS (FUZZ_TARGETS, FUZZ_JOBS)
# make soak             long autoplay runs that must stay clean and keep their memory flat (scripts/soak.sh)
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
RELEASE_DIR := build/release
ASAN_DIR := build/asan
FUZZ_DIR := build/fuzz

.PHONY: setup play test bench release clean fuzz fuzz-build soak

setup:
	@./scripts/setup.sh

$(RELEASE_DIR)/build.ninja: | setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBURROW_BENCH=ON

release: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) --target burrow -j $(JOBS)

play: release
	./$(RELEASE_DIR)/burrow $(ARGS)

$(ASAN_DIR)/build.ninja: | setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBURROW_SANITIZE=ON -DBURROW_BENCH=OFF

$(FUZZ_DIR)/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBURROW_FUZZ=ON -DBURROW_BENCH=OFF

fuzz-build: setup $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)

fuzz: fuzz-build
	./scripts/fuzz.sh --build $(FUZZ_DIR) --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS) $(FUZZ_TARGETS)

# The fuzz targets are built too: each runs for a few seconds among the tests.
test: setup $(ASAN_DIR)/build.ninja fuzz-build
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

soak: setup $(RELEASE_DIR)/build.ninja $(ASAN_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) --target burrow -j $(JOBS)
	cmake --build $(ASAN_DIR) --target burrow -j $(JOBS)
	./scripts/soak.sh

bench: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/*Bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
