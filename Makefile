# The two commands of the README (and the benchmark). Each installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run play check test bench deb deps configure fuzz fuzz-deep web

deps:
	@bash scripts/setup-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Builds what `cmake --install` copies (the game, its data, its icon), then plays.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target farrun_game
	@$(MAKE) --no-print-directory play

# The game opens every file relative to its working directory: it runs in its data directory.
# Its orderly end is "OFF" with status 1, which is no failure of make's; any other status (255
# for "Can Not Init", a crash) is, and is named.
GAME_DIR ?= $(BUILD)/game
GAME ?= $(abspath $(BUILD))/farrun
play:
	@cd "$(GAME_DIR)" || exit 1; "$(GAME)"; status=$$?; \
	if [ $$status -ne 1 ]; then echo "make: the game ended with status $$status" >&2; exit 1; fi

# The inner loop: every fast test (unit and headless, seconds each), in parallel.
check: configure
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -L fast -j $(JOBS) --output-on-failure

# The browser's tests (label web) play the page of make web, built here first.
test: configure web
	cmake --build $(BUILD) -j $(JOBS)
	JOBS=$(JOBS) bash scripts/run-tests.sh $(BUILD)

# Every libFuzzer target for FUZZ_SECONDS each (36 by default): FUZZ_SECONDS=3600 make fuzz is the
# longer run made once per change to a loader (scripts/test-fuzz.sh).
fuzz: deps
	bash scripts/test-fuzz.sh $(BUILD)

# The BMP target against an SDL 1.2 built here from Debian's source package with coverage and
# AddressSanitizer, FUZZ_SECONDS (600 by default); not part of make test (scripts/fuzz-deep.sh).
fuzz-deep: deps
	bash scripts/fuzz-deep.sh $(BUILD)

# The frame budget on SDL's dummy video driver (bench/farrun_bench.cpp); its figures are in docs/performance.md.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target farrun_bench gamedata
	$(BUILD)/bench/farrun_bench

# The Debian package build/farrun_VERSION_ARCH.deb, built in build/deb (scripts/make-deb.sh).
deb: deps
	bash scripts/make-deb.sh $(BUILD)

# The game in a browser page, in build-web/ (scripts/build-web.sh): installs emscripten, Chromium
# and SDL 1.2's source package first (scripts/setup-web-deps.sh), none of which make run needs.
WEB ?= build-web
web: configure
	JOBS=$(JOBS) bash scripts/build-web.sh $(BUILD) $(WEB)
