# Thin wrapper over CMake: `make play` runs the game, `make test` runs every test, `make asan`
# runs every test again under AddressSanitizer and UndefinedBehaviorSanitizer, `make install`
# and `make uninstall` put the game under PREFIX (DESTDIR honoured), `make deb` packages it.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
# Each goal first makes sure its tools and libraries are there (tools/install-deps, which on
# Debian installs the missing ones); DORALU_NO_DEPS=1 skips that.
DEPS = DORALU_MAKE_GOALS="$(MAKECMDGOALS)" tools/install-deps

.PHONY: build game play test install uninstall deb asan soak fuzz fuzz-build fuzz-long fuzz-rates bench \
        bench-pc bench-micro terminals clean web web-test lint coverage

build:
	@$(DEPS) $(or $(DEPS_GOAL),test)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The game and its icons alone: GoogleTest is needed only for the tests.
game:
	@$(DEPS) $(or $(DEPS_GOAL),play)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target game

play: game
	./$(BUILD)/doralu $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# The static checks: every C++ file as .clang-format has it (clang-format --dry-run), and
# clang-tidy (.clang-tidy) on the files of src/ in the normal build's compile database, JOBS at
# a time (under a minute on 2 cores). -Wno-sign-conversion as the build gives clang, and
# -Wno-unknown-warning-option for the GCC-only options of a GCC build's database (-Wno-restrict).
lint:
	@$(DEPS) lint
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	git ls-files '*.cc' '*.h' | xargs clang-format --dry-run -Werror
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet -extra-arg=-Wno-sign-conversion \
	  -extra-arg=-Wno-unknown-warning-option '$(CURDIR)/src/'

# Line and branch coverage of make test: every test run on a build with gcov's counters
# (build-coverage, at -Og so that lines and branches are close to the source's), then gcovr's
# summary of src/ and a page per file in build-coverage/coverage/index.html.
COVERAGE_BUILD ?= build-coverage
coverage:
	@$(DEPS) coverage
	find $(COVERAGE_BUILD) -name '*.gcda' -delete 2>/dev/null || true
	$(MAKE) test BUILD=$(COVERAGE_BUILD) CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DDORALU_COVERAGE=ON"
	mkdir -p $(COVERAGE_BUILD)/coverage
	gcovr --root . --filter 'src/' --object-directory $(COVERAGE_BUILD) -j $(JOBS) \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --html-details $(COVERAGE_BUILD)/coverage/index.html --print-summary \
	  --txt $(COVERAGE_BUILD)/coverage/files.txt
	@echo "Coverage per file: $(COVERAGE_BUILD)/coverage/files.txt and index.html"

# A relative PREFIX would install part of the game and then fail in CMake: it is refused before
# anything is built or installed.
ifneq ($(filter install uninstall,$(MAKECMDGOALS)),)
ifeq ($(filter /%,$(PREFIX)),)
$(error PREFIX must be an absolute directory, not '$(PREFIX)')
endif
endif

# The programs are installed stripped of their debug information (a tenth of the size);
# INSTALL_STRIP=0 keeps it, for packagers who split the debug symbols off themselves.
INSTALL_STRIP ?= 1
install: game
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" \
	  $(if $(filter 1,$(INSTALL_STRIP)),--strip)

# Removes what make install put there: the same install into a scratch directory lists it.
uninstall: game
	rm -rf $(BUILD)/uninstall-list
	DESTDIR="$(CURDIR)/$(BUILD)/uninstall-list" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null
	cd $(BUILD)/uninstall-list && find . ! -type d | while read -r f; do \
	  echo "Removing $(DESTDIR)/$${f#./}"; rm -f "$(DESTDIR)/$${f#./}"; done
	if [ -d "$(DESTDIR)$(PREFIX)/share/doc/doralu" ]; then \
	  find "$(DESTDIR)$(PREFIX)/share/doc/doralu" -depth -type d -empty -delete; fi
	rm -rf $(BUILD)/uninstall-list

# A Debian package in build-deb/package/, built without the tests, laid out under /usr with
# the programs in /usr/games.
DEB_BUILD ?= build-deb
deb:
	@$(DEPS) package
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games -DDORALU_DEB=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build $(DEB_BUILD) -j $(JOBS) --target game
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/package/*.deb

# Any sanitizer report fails the test that caused it; leaks are reported when a test program ends.
asan:
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORALU_SANITIZE=ON"

# The whole game measured from outside, as one table (about seven minutes); bench-micro runs the
# Google Benchmark programs of bench/*.cc.
bench: DEPS_GOAL = test bench
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bench/run.sh $(BUILD)
	@JOBS=$(JOBS) bench/pc_speed.sh $(BUILD)
	@# The fuzz rows, when clang is there; like the rows above, a missed bar shows as "no".
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory fuzz-rates || true; fi

# The emulated PC alone: headless speed and start-up instructions on every adapter, against the
# previous commit's build (BENCH_BASE_REF=commit or BENCH_BASE_BINARY=path for another).
bench-pc: DEPS_GOAL = test bench
bench-pc: build
	@JOBS=$(JOBS) bench/pc_speed.sh $(BUILD)

bench-micro: DEPS_GOAL = test bench
bench-micro: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf $(BUILD)

# The game in real terminals under Xvfb (tools/terminals/run.py): one table of colour level,
# Alt-digits, mouse, solid blocks and exit; TERMINALS= picks some by id (xterm tmux ...).
TERMINALS ?=
terminals: DEPS_GOAL = test terminals
terminals: build
	@tools/terminals/run.py --build $(BUILD) $(TERMINALS)

# The long soak: 100 000 spins and 1 000 visits to the Setup menu and the statistics window
# over every display class, with the scores checked at every spin and the memory watched.
SOAK_SPINS ?= 100000
SOAK_MENU_VISITS ?= 1000
soak: build
	DORALU_SOAK_SPINS=$(SOAK_SPINS) DORALU_SOAK_MENU_VISITS=$(SOAK_MENU_VISITS) \
	  ./$(BUILD)/tests/test_reliability --gtest_filter='Soak.*'

# The libFuzzer targets (clang): each runs FUZZ_RUNS inputs, starting from the seeds in
# fuzz/corpus/ (copied, so the inputs it finds stay in the build directory).
FUZZ_RUNS ?= 5000
FUZZ_BUILD ?= build-fuzz
fuzz-build:
	@$(DEPS) fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORALU_FUZZ=ON -DDORALU_WINDOW=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_setup_file fuzz_input fuzz_setup_file_parse \
	  fuzz_recording

# Each fuzzer in turn on FUZZ_JOBS processes (every core unless given) until it has run its
# inputs (10 million for the setup file's targets, 1 million for the input and recording ones;
# FUZZ_SECONDS caps each), growing a corpus in $(FUZZ_BUILD)/corpus_long from the kept one;
# prints inputs run, time, coverage and findings. FUZZ_KEEP=1 puts the merged corpus in
# fuzz/corpus/ (fuzz/check_corpus.sh holds it to its size).
FUZZ_SECONDS ?= 7200
fuzz-long: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(or $(FUZZ_JOBS),$(shell nproc)) \
	  FUZZ_KEEP=$(FUZZ_KEEP) fuzz/run_long.sh $(FUZZ_BUILD)

# Each fuzz target on one core for FUZZ_RATE_SECONDS: a row of its rate against its bar.
fuzz-rates: fuzz-build
	@FUZZ_RATE_SECONDS=$(or $(FUZZ_RATE_SECONDS),20) FUZZ_REFERENCE_BUILD=$(FUZZ_REFERENCE_BUILD) \
	  fuzz/rates.sh $(FUZZ_BUILD)

fuzz: fuzz-build
	@for t in setup_file input setup_file_parse recording; do \
	  rm -rf $(FUZZ_BUILD)/corpus/$$t && mkdir -p $(FUZZ_BUILD)/corpus/$$t && \
	  seeds=fuzz/corpus/$$t; [ -d $$seeds ] || seeds=fuzz/corpus/$${t%_parse}; \
	  cp $$seeds/* $(FUZZ_BUILD)/corpus/$$t/ || exit 1; \
	done
	cd $(FUZZ_BUILD) && \
	  { ASAN_OPTIONS=detect_leaks=1 ./fuzz/fuzz_setup_file -runs=$(FUZZ_RUNS) -max_len=512 -timeout=60 \
	      corpus/setup_file > fuzz_setup_file.log 2>&1 & a=$$!; \
	    ASAN_OPTIONS=detect_leaks=1 ./fuzz/fuzz_input -runs=$(FUZZ_RUNS) -max_len=64 -timeout=60 \
	      corpus/input > fuzz_input.log 2>&1 & b=$$!; \
	    ASAN_OPTIONS=detect_leaks=1 ./fuzz/fuzz_setup_file_parse -runs=$$(( $(FUZZ_RUNS) * 20 )) \
	      -max_len=512 -timeout=60 corpus/setup_file_parse > fuzz_setup_file_parse.log 2>&1 & c=$$!; \
	    ASAN_OPTIONS=detect_leaks=1 ./fuzz/fuzz_recording -runs=$(FUZZ_RUNS) -max_len=4096 \
	      -timeout=60 corpus/recording > fuzz_recording.log 2>&1 & d=$$!; \
	    ra=0; rb=0; rc=0; rd=0; wait $$a || ra=$$?; wait $$b || rb=$$?; wait $$c || rc=$$?; \
	    wait $$d || rd=$$?; \
	    tail -n 3 fuzz_setup_file.log fuzz_input.log fuzz_setup_file_parse.log fuzz_recording.log; \
	    if [ $$ra -ne 0 ]; then tail -n 40 fuzz_setup_file.log; fi; \
	    if [ $$rb -ne 0 ]; then tail -n 40 fuzz_input.log; fi; \
	    if [ $$rc -ne 0 ]; then tail -n 40 fuzz_setup_file_parse.log; fi; \
	    if [ $$rd -ne 0 ]; then tail -n 40 fuzz_recording.log; fi; \
	    [ $$ra -eq 0 ] && [ $$rb -eq 0 ] && [ $$rc -eq 0 ] && [ $$rd -eq 0 ]; }

# The web page: the game compiled to WebAssembly by Emscripten into a static site,
# $(WEB_BUILD)/site (index.html, doralu.js, doralu.wasm, the PC font, the app's manifest, its
# icons, which the native program in $(BUILD) draws, and the service worker). Debian's
# Emscripten finds its acorn module only through NODE_PATH.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@$(DEPS) $(or $(DEPS_GOAL),web)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target doralu
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DDORALU_ICON_TOOL=$(CURDIR)/$(BUILD)/doralu
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in the system's own headless Chromium, served on 127.0.0.1 and compared with the
# window's rasteriser through the headless runner ($(BUILD)); pictures in $(WEB_BUILD)/test.
web-test: DEPS_GOAL = test web-test
web-test: web build
	cd web && { [ node_modules/.package-lock.json -nt package-lock.json ] || \
	  npm ci --no-audit --no-fund --loglevel=error; }
	node web/test/web_test.mjs $(WEB_BUILD)/site $(BUILD)/doralu $(WEB_BUILD)/test
