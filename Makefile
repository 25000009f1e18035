# The two commands of the README:
#   make play   installs what the build needs, builds the game and starts it
#   make test   installs what the build needs, builds and runs the whole test suite
# `make play` compiles the game alone (no test, no benchmark), so a first run reaches its first
# frame soon; `make test` compiles the game and its tests (benchmarks are built by `make bench`
# and by CI's release build).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
PREFIX ?= /usr/local

# make fuzz FUZZ_SECONDS=900 runs each fuzz target that long (default 60 s); see fuzz/README.md.
FUZZ_SECONDS ?= 60

# make serve-web PORT=8000 serves the browser build there (default 8080), on this machine only.
PORT ?= 8080

.PHONY: play test test-asan fuzz assets deps build build-debug build-asan build-fuzz bench install format clean \
        web serve-web test-web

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

# Rewrites every generated file (the tools/make_*.py scripts, in order) and lists each tool's files
# in docs/levels.md. Needs Python 3 only, not the build.
assets:
	python3 scripts/make-assets

# The game alone, optimised.
build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target hookbridge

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

# The game, its assets, desktop entry, icons and AppStream file under PREFIX.
install: deps build
	cmake --install build/release --prefix $(PREFIX)

# The game in a web browser (README, "In a web browser"): WebAssembly from Debian's emscripten, every library
# built from its Debian source into build/web (the first build fetches and builds them, later ones
# reuse them). The page is build/web/site.
web:
	@bash scripts/setup-web-deps build
	JOBS=$(JOBS) bash web/build build/web

serve-web: web
	@echo "Serving the game on http://127.0.0.1:$(PORT)/ (Ctrl+C stops)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory build/web/site

# The browser test: headless Chromium plays the page (tests/web/run.sh; exit code 77 = skipped).
test-web: web
	@bash scripts/setup-web-deps
	bash tests/web/run.sh build/web/site build/web/browser-test

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
