# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test bench fuzz soak deps configure build clean dos

# Only what the demo needs: the tools that build the programs, the programs
# and the sample book.
demo:
	@tools/install-deps.sh demo
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target demo
	./$(BUILD)/sample-book

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS in FUZZ_WORKERS processes, one fuzzer after
# the other; what they find is kept in $(BUILD)/fuzzing/*/found/.
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= 4
FUZZERS = book_source book_image key_decoder runpick_config
fuzz: build
	@for f in $(FUZZERS); do \
	    tests/fuzz/run_fuzzer.sh $(BUILD)/sanitized/tests/fuzz/fuzz_$$f tests/fuzz/corpus/$$f \
	        $(BUILD)/fuzzing/$$f $(FUZZ_SECONDS) $(FUZZ_WORKERS) || exit 1; \
	done

# The random-key soak of the viewer and of runpick, SOAK_SECONDS each; it
# prints how many keys and runs it survived.
SOAK_SECONDS ?= 600
soak: build
	$(BUILD)/sanitized/tests/soak/soak viewer --seconds $(SOAK_SECONDS)
	$(BUILD)/sanitized/tests/soak/soak runpick --seconds $(SOAK_SECONDS)

bench:
	@tools/install-deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS) --target run-benchmarks

# The DOS programs in $(BUILD)/dos/: BOOKVIEW.EXE, SAMPLE.EXE, RUNPICK.EXE.
dos: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target dos-programs
	@python3 programs/dos/dos_sizes.py $(BUILD)

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench
