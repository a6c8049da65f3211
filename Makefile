# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps configure clean bench bench-rows sanitize-engine fuzz

# The sample world, copied once into the user's data folder and opened from there.
SAMPLE_HOME ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/braxel/samples
SAMPLE_COPY := $(SAMPLE_HOME)/courtyard

# Only the program and what it loads: the tests, benchmarks and fuzz replays wait for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target program
	@scripts/install-sample.sh samples/courtyard "$(SAMPLE_COPY)"
	$(BUILD)/bin/braxel "$(SAMPLE_COPY)/courtyard.wld"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The engine's tests and every fuzz corpus replay, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a tree of their own; CI runs it after `make test`.
SANITIZE_BUILD ?= build-asan
sanitize-engine: deps
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON -DVX_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target engine_tests
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L 'engine|corpus'

# The libFuzzer targets (and what they link, with the sanitizers) built with clang in a tree of
# their own, as the README's command configures it; CI builds them once, and runs none.
FUZZ_BUILD ?= build-fuzz
fuzz:
	@scripts/install-deps.sh clang libclang-rt-dev
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja -DVX_FUZZ=ON -DVX_BENCH=OFF \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

deps:
	@scripts/install-deps.sh

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# The rows a designer waits on, each beside its anchor, on one CPU (bench/README.md).
BENCH_CPU ?= 0
BENCH_RUNS ?= 3
bench-rows: configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_viewports bench_wld bench_reduction bench_gizmo \
	  bench_group_tree bench_join bench_light_maps bench_editor_save bench_duplicate
	scripts/bench_rows.py --build $(BUILD) --cpu $(BENCH_CPU) --runs $(BENCH_RUNS)

clean:
	rm -rf $(BUILD)
