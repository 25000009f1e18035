# The two commands of the README:
#   make play   installs what the build needs, builds the game and starts it
#   make test   installs what the build needs, builds and runs the whole test suite
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

# make fuzz FUZZ_SECONDS=900 runs each fuzz target that long (default 60 s); see fuzz/README.md.
FUZZ_SECONDS ?= 60

.PHONY: play test test-asan fuzz deps build build-debug build-asan build-fuzz bench format clean

play: deps build
	./build/release/hookbridge $(ARGS)

test: deps build-debug
	ctest --preset debug -j $(JOBS)

test-asan: deps build-asan
	ctest --preset asan -j $(JOBS)

fuzz: deps build-fuzz
	bash fuzz/run $(FUZZ_SECONDS)

deps:
	@bash scripts/setup-deps

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

build-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The benchmarks are built only here (not by play or test); see bench/README.md for reading them.
bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target hookbridge benchmarks
	@for b in build/release/bench/*_bench; do [ -x "$$b" ] && SDL_AUDIODRIVER=dummy "$$b"; done

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
