# The two commands of the README (and the benchmark). Each installs what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test bench deps configure

deps:
	@bash scripts/setup-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The game opens every file relative to its working directory: run it from its data directory.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target farrun gamedata
	cd $(BUILD)/game && ../farrun

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/run-tests.sh $(BUILD)

# The frame budget on SDL's dummy video driver (bench/farrun_bench.cpp); the figures of the README.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target farrun_bench gamedata
	$(BUILD)/bench/farrun_bench
