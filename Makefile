# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test bench deps build clean

# Until the viewer is built, the console demonstration stands in for it.
demo: build
	@if [ -x ./$(BUILD)/bookview ]; then ./$(BUILD)/bookview; else ./$(BUILD)/console_demo; fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	cmake --build build-bench --target run-benchmarks

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench
