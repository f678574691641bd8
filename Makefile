# make play ARGS="..."  install what is missing, build Release, start the game
# make test             install what is missing, build with ASan+UBSan, run every test
# make bench            build Release with the benchmarks and run them
JOBS ?= $(shell nproc)
ARGS ?=
RELEASE_DIR := build/release
ASAN_DIR := build/asan

.PHONY: setup play test bench release clean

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

test: setup $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

bench: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/*Bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
