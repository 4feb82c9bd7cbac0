# Build and test entry points. Each target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: all deps web pages build program asan run test test-host test-asan test-web test-e2e test-fuzz bench clean

all: build

deps:
	@scripts/install-deps

# What the pages are made from: their sources, the catalogs, the package
# lock and the bundler's settings. The pages are rebuilt (type check and
# bundle) only when one of these is newer than the last build; `make web`
# always rebuilds.
PAGE_INPUTS := $(shell find web i18n -name node_modules -prune -o -type f -print) \
               package.json package-lock.json vite.config.ts
PAGES_STAMP ?= dist/.pages-built

web: deps
	npm run build
	@touch $(PAGES_STAMP)

pages: deps $(PAGES_STAMP)

$(PAGES_STAMP): $(PAGE_INPUTS)
	npm run build
	@touch $@

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: pages $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLQ_SANITIZE=ON -DLQ_TESTS_ONLY=ON

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target lq_tests

# The program alone, without the unit tests and the test programs.
program: pages $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target lumenquill

run: program
	scripts/run-program $(BUILD)/lumenquill $(ARGS)

test-host: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-web: deps
	npm run typecheck
	npm run lint
	npx vitest run

test-e2e: build
	scripts/run-e2e

# The document decoder under libFuzzer (clang) for a bounded time.
test-fuzz: deps
	FUZZ_SECONDS=$${FUZZ_SECONDS:-30} scripts/run-fuzz

test: test-host test-asan test-web test-e2e test-fuzz

bench: build
	@for b in bench/*; do [ -x "$$b" ] && [ ! -d "$$b" ] && echo "== $$b" && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) dist
