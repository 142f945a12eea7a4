# The two commands of the README. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: run test build deps bench

deps:
	@bash scripts/setup-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The game opens every file relative to its working directory: run it from its data directory.
run: build
	cd $(BUILD)/game && ../farrun

test: build
	bash scripts/run-tests.sh $(BUILD)

# The frame budget on SDL's dummy video driver (bench/farrun_bench.cpp); the figures of the README.
bench: build
	$(BUILD)/bench/farrun_bench
