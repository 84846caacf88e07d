# Thin wrapper over CMake: `make play` runs the game, `make test` runs every test, `make asan`
# runs every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: build play test asan soak bench bench-micro clean

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/doralu $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Any sanitizer report fails the test that caused it; leaks are reported when a test program ends.
asan:
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORALU_SANITIZE=ON"

# The whole game measured from outside, as one table (about four minutes); bench-micro runs the
# Google Benchmark programs of bench/*.cc.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run.sh $(BUILD)

bench-micro: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf $(BUILD)

# The long soak: 100 000 spins and 1 000 visits to the Setup menu and the statistics window
# over every display class, with the scores checked at every spin and the memory watched.
SOAK_SPINS ?= 100000
SOAK_MENU_VISITS ?= 1000
soak: build
	DORALU_SOAK_SPINS=$(SOAK_SPINS) DORALU_SOAK_MENU_VISITS=$(SOAK_MENU_VISITS) \
	  ./$(BUILD)/tests/test_reliability --gtest_filter='Soak.*'
