# The two entry points: `make run` and `make check`.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_SANITIZE := build/sanitize
BUILD_RUN := build/run
BUILD_THREADS := build/tsan

.PHONY: run check deps release sanitize test-release test-sanitize bench clean web serve-web test-web threads check-threads

deps:
	@scripts/install-deps.sh

release: deps
	@cmake -S . -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=Release -DASTAR_WERROR=ON >/dev/null
	@cmake --build $(BUILD_RELEASE) -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(BUILD_SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DASTAR_SANITIZE=ON -DASTAR_WERROR=ON >/dev/null
	@cmake --build $(BUILD_SANITIZE) -j $(JOBS)

# Starts the windowed demonstration. Without a display it says so (and what
# to do instead) before anything is installed or built. It builds astar-demo
# alone in a folder of its own, build/run, without warnings as errors: a
# newer compiler's new warning must not keep anyone from running the program
# (`make check` keeps them errors, in build/release and build/sanitize, whose
# cached ASTAR_WERROR=ON this never touches).
run:
	@scripts/check-display.sh
	@scripts/install-deps.sh
	@cmake -S . -B $(BUILD_RUN) -DCMAKE_BUILD_TYPE=Release -DASTAR_WERROR=OFF \
	  -DASTAR_BUILD_TESTS=OFF -DASTAR_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_RUN) --target astar-demo -j $(JOBS)
	$(BUILD_RUN)/bin/astar-demo

test-release: release
	cd $(BUILD_RELEASE) && ctest --output-on-failure -j $(JOBS) -LE web

# The web build and its page in Chromium and Firefox ESR (tests labelled
# "web", one at a time: each runs a browser).
test-web: release web
	cd $(BUILD_RELEASE) && ctest --output-on-failure -L web

test-sanitize: sanitize
	cd $(BUILD_SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The tests that run jps+ and sg's preprocessing on threads of their own
# (and the shell's tests of it), in a Debug build of the two test programs
# under ThreadSanitizer; any race it reports fails the run.
THREAD_TESTS := BackgroundPreprocess.*:MovementPlanners.*
FRONT_THREAD_TESTS := ShellPanelText.*:WorkbenchCommandsTest.*:PlannerViewsTest.*:RouteNoticesTest.*
threads: deps
	@cmake -S . -B $(BUILD_THREADS) -DCMAKE_BUILD_TYPE=Debug -DASTAR_TSAN=ON -DASTAR_WERROR=ON \
	  -DASTAR_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_THREADS) --target astar-tests astar-front-tests -j $(JOBS)

check-threads: threads
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_THREADS)/bin/astar-tests --gtest_filter='$(THREAD_TESTS)'
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_THREADS)/bin/astar-front-tests --gtest_filter='$(FRONT_THREAD_TESTS)'

check: test-release test-sanitize test-web test-fuzz check-threads

# All four benchmark programs: the planners, the character's CPU side, the
# skinned draw and a big map's grid (the last two start their own Xvfb when
# DISPLAY is unset).
bench: release
	$(BUILD_RELEASE)/bin/astar-bench
	$(BUILD_RELEASE)/bin/astar-anim-bench
	$(BUILD_RELEASE)/bin/astar-skin-bench
	$(BUILD_RELEASE)/bin/astar-grid-bench

clean:
	rm -rf build

# The demo for the browser, a static folder: build/web (scripts/web/build.sh).
# serve-web serves it on 127.0.0.1 (WEB_PORT, default 8080; 0 takes a free one).
WEB_PORT ?= 8080
web: deps
	@scripts/web/build.sh $(JOBS)

serve-web:
	@scripts/web/serve.py --port $(WEB_PORT) build/web

# Fuzzing the lab's map and scenario readers (clang, libFuzzer) for
# FUZZ_SECONDS, with any further libFuzzer options in FUZZ_FLAGS; new inputs
# go to build/fuzz/corpus, crashes to build/fuzz/artifacts. The committed
# corpus is fuzz/corpus.
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
BUILD_FUZZ := build/fuzz

.PHONY: fuzz fuzz-build test-fuzz
fuzz-build: deps
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DASTAR_FUZZ=ON -DASTAR_SANITIZE=ON -DASTAR_WERROR=ON -DASTAR_BUILD_TESTS=OFF -DASTAR_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build $(BUILD_FUZZ) --target astar-fuzz -j $(JOBS)

# What `make check` does of the fuzzing: builds the libFuzzer target with
# clang (warnings as errors, so that clang's warnings cannot break `make
# fuzz` unseen) and runs it once over every committed input.
test-fuzz: fuzz-build
	$(BUILD_FUZZ)/bin/astar-fuzz -runs=0 -dict=fuzz/moving_ai.dict fuzz/corpus

fuzz: fuzz-build
	@mkdir -p $(BUILD_FUZZ)/corpus $(BUILD_FUZZ)/artifacts
	$(BUILD_FUZZ)/bin/astar-fuzz -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/moving_ai.dict \
	  -artifact_prefix=$(BUILD_FUZZ)/artifacts/ $(FUZZ_FLAGS) $(BUILD_FUZZ)/corpus fuzz/corpus
