# Thin wrappers over CMake and CTest. `make run` and `make test` install what
# is missing first (scripts/install-deps is a no-op when all is there).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

ASAN_DIR ?= build-asan
# Sanitizer reports stop the test at the first error; leaks count as errors.
# Allocations keep full stacks (not the frame-pointer walk, which stops in
# libraries built without frame pointers), so a leak suppressed by a library
# function's name is recognised. Each test runs through scripts/sanitizer-run,
# which writes the reports to files and fails the test when any process wrote
# one: a child whose error output its parent dropped included.
ASAN_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

.PHONY: all deps configure build run test test-asan fuzz test-kills bench clean

all: build

deps:
	@scripts/install-deps

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The programs only: tests and benchmarks are built by their own targets.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps build
	$(BUILD_DIR)/bin/Corvane

# A test that hangs fails after TEST_TIMEOUT seconds rather than holding the run.
TEST_TIMEOUT ?= 900
test: deps build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target all_tests
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target all all_tests
	@cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen $(ASAN_ENV) ctest --output-on-failure --timeout $$(($(TEST_TIMEOUT) * 3)) -j $(JOBS)

# The long fuzzing run of every reader of outside input (the suite runs a short one).
FUZZ_ITERATIONS ?= 20000
FUZZ_SEED ?= 1
fuzz: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target corvane_fuzz
	@tests/utilities/convert/fetch-monitor-mdb.sh $(BUILD_DIR)/tests/utilities/convert/data/Monitor.mdb
	@$(BUILD_DIR)/tests/corvane_fuzz --iterations $(FUZZ_ITERATIONS) --seed $(FUZZ_SEED)

# The long kill run: the day's work killed at KILLS seeded random rows (the suite kills a few).
KILLS ?= 240
KILL_SEED ?= 20241105
test-kills: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target test_reliability
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen CORVANE_KILLS=$(KILLS) CORVANE_KILL_SEED=$(KILL_SEED) \
		ctest -R '^KillHarnessTest\.' --timeout 3600 -V > kills.log 2>&1; rc=$$?; \
		grep -E -A3 'Failure|kills survived' kills.log | grep -v '^--$$' | tail -n 40; exit $$rc

bench: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; done

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
