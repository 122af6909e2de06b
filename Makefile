# Thin wrapper over CMake. See README.md and docs/development.md.
# JOBS: how many compilations run side by side.
JOBS        ?= $(shell nproc)
BUILD       ?= build
TEST_BUILD  ?= build-test
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
LUA_BUILD   ?= build-lua
WERROR      ?= OFF
# What the format check covers: the files the change touches (`--changed`), or, empty, the whole tree.
FORMAT_SCOPE ?= --changed
FUZZ_SECONDS ?= 5
# Far below what a hostile length field could make a decoder allocate (a PNG chunk claiming 2 GiB),
# far above what any accepted input needs.
FUZZ_RSS_MB ?= 512
# The compiler cache keys on paths relative to the checkout, so a fresh clone in another folder
# reuses what an earlier build on the machine compiled.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true

.PHONY: setup run installer test lua-shipped tsan build fuzz fuzz-smoke bench clean format

setup:
	@bash scripts/setup

# The game program alone (the tools and the installer are built by the tests' tree).
build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPUR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target larkspur

run: build
	@if [ ! -x $(BUILD)/app/larkspur ]; then \
	  echo "make run: the game program larkspur does not exist yet; see README.md"; exit 1; fi
	cd data && ../$(BUILD)/app/larkspur

# The patch installer alone, its window opened on the data folder (it installs the Chinese patch
# there); `build/app/larkpatch --install DIR` works on the command line.
installer: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPUR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target larkpatch
	cd data && ../$(BUILD)/app/larkpatch

# Formats every tracked C++ source with the committed .clang-format (`make test` checks the files a
# change touches).
format: setup
	bash tools/format/check_format.sh . --fix

# Tests build in Debug under AddressSanitizer and UndefinedBehaviorSanitizer.
test: setup
	bash tools/format/check_format.sh . $(FORMAT_SCOPE)
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKSPUR_SANITIZE=ON -DLARKSPUR_WERROR=$(WERROR)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) lua-shipped WERROR=$(WERROR)
	$(MAKE) tsan WERROR=$(WERROR)

# The Lua host's tests in the build the game ships (RelWithDebInfo, as `make run` builds it): its
# budgets, the heap's cap and the collector run there at the player's pace, not the sanitizers'.
lua-shipped: setup
	cmake -S . -B $(LUA_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPUR_WERROR=$(WERROR)
	cmake --build $(LUA_BUILD) -j $(JOBS) --target test_lua_host
	$(LUA_BUILD)/tests/test_lua_host --gtest_brief=1

# The threaded parts under ThreadSanitizer, in a small build of just their tests: the software
# device's rasteriser, the resource loader with its thread, the sound kit's mixer and video sound,
# the installer's worker.
TSAN_BUILD ?= build-tsan
tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPUR_TSAN=ON -DLARKSPUR_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_d3d9 test_resources_tsan test_sound_tsan test_video_tsan \
	  test_patcher_tsan
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/test_d3d9 --gtest_filter='WorkerPool.*:DeferredDrawing.*:*TiledRaster*'
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/test_resources_tsan
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/test_sound_tsan
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/test_video_tsan
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/test_patcher_tsan

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DLARKSPUR_FUZZ=ON -DLARKSPUR_TESTS=OFF -DLARKSPUR_WERROR=$(WERROR)
	# Only the fuzz programs and what they link: the rest of the tree is built by the tests.
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$(tr ';' ' ' < $(FUZZ_BUILD)/fuzz-targets.txt)

# Runs every fuzz target for a few seconds on its seed corpus; any finding fails.
fuzz-smoke: fuzz
	@set -e; for t in $$(cat $(FUZZ_BUILD)/fuzz-targets.txt | tr ';' ' '); do \
	  name=$$(basename $$t); corpus=tests/fuzz/corpus/$${name#fuzz_}; \
	  echo "fuzz-smoke: $$name"; \
	  work=$$(mktemp -d); [ -d $$corpus ] && cp -r $$corpus/. $$work/; \
	  $(FUZZ_BUILD)/tests/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=$(FUZZ_RSS_MB) $$work; \
	  rm -rf $$work; \
	done

bench: setup
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPUR_TESTS=OFF -DLARKSPUR_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ -x $$b ] && $$b; done

# Every build folder above: a new one joins this list.
clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(TSAN_BUILD) $(LUA_BUILD)
