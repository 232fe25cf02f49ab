# The two entry points: `make run` and `make check`.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_SANITIZE := build/sanitize

.PHONY: run check deps release sanitize test-release test-sanitize bench clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake -S . -B $(BUILD_RELEASE) -DCMAKE_BUILD_TYPE=Release -DASTAR_WERROR=ON >/dev/null
	@cmake --build $(BUILD_RELEASE) -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(BUILD_SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DASTAR_SANITIZE=ON -DASTAR_WERROR=ON >/dev/null
	@cmake --build $(BUILD_SANITIZE) -j $(JOBS)

# Starts the windowed demonstration (needs a display).
run: release
	$(BUILD_RELEASE)/bin/astar-demo

test-release: release
	cd $(BUILD_RELEASE) && ctest --output-on-failure -j $(JOBS)

test-sanitize: sanitize
	cd $(BUILD_SANITIZE) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

check: test-release test-sanitize

bench: release
	$(BUILD_RELEASE)/bin/astar-bench

clean:
	rm -rf build
