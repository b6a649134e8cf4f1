# Two entry points: `make run` plays the shipped content headless, `make test` builds and runs every test.
# The page for phone browsers: `make web` builds build-web/kickchain.html, `make web-test` plays it
# in headless Chromium; only these two install the web toolchain and Chromium.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
RUN_ARGS ?=
BUILD_WEB ?= build-web
# ON also builds the web test's page (BUILD_WEB/test-page/) with its test hooks; make web-test sets it.
KC_WEB_TEST_HOOKS ?= OFF
# e.g. SERVE_ARGS="--host 0.0.0.0 --port 8080" to let a phone on the same network open the page.
SERVE_ARGS ?=
WEB_CMAKE_ARGS ?=
CMAKE_ARGS ?=
CLANG = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The sanitizer build: asserts on, -O1 (fast enough to run, quicker to build than -O2), line
# tables for the reports, no benchmarks.
SANITIZE_ARGS = $(CLANG) -DKC_BENCH=OFF '-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only' '-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only'

.PHONY: all setup configure build test run bench sanitize fuzz report-check tuning slurm-test format-check web web-test web-serve clean

# No "Entering directory" lines from the builds below: the output is the program's and the tests'.
MAKEFLAGS += --no-print-directory

all: build

setup:
	@bash scripts/setup.sh

# CMake's own report goes to the log; its errors still reach the terminal.
configure: setup
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKC_SANITIZE=$(SANITIZE) $(CMAKE_ARGS) > $(BUILD)/configure.log

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# CTest passes a skipped test (exit code 77, GTEST_SKIP) and an empty run: its JUnit report is read
# too, and any test that did not run and pass fails the target.
test: build
	@rm -f $(BUILD)/ctest-junit.xml
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --output-junit $(abspath $(BUILD))/ctest-junit.xml
	@python3 scripts/check-test-results.py $(BUILD)/ctest-junit.xml

# The build's progress goes to a log (shown when it fails): what is printed is the game's run.
run: configure
	@echo "make run: building into $(BUILD)/ (log: $(BUILD)/build.log; the first build takes a few minutes)"
	@cmake --build $(BUILD) -j$(JOBS) > $(BUILD)/build.log 2>&1 || { tail -n 40 $(BUILD)/build.log; exit 1; }
	@./$(BUILD)/app/kickchain run --content content $(RUN_ARGS)

# A small balance sweep's report.html opened in headless Chromium: its charts in the DOM and on screen.
report-check: build
	bash scripts/setup.sh --browser
	python3 tests/report/report_in_browser.py $(BUILD)/app/kickchain content $(BUILD)/report-check

# The fixed-seed sweep of the shipped content (scripts/tuning.py, which names it): writes README's
# tuning figures and prints each claim the content is tuned to meet, holds or fails.
tuning: build
	python3 scripts/tuning.py update $(BUILD)/app/kickchain content $(BUILD)/tuning README.md

# A balance sweep through scripts/balance-slurm.sh on a one-node Slurm cluster that the test starts
# on the loopback and stops (as root; installs slurm-wlm and munge).
slurm-test: build
	bash scripts/setup.sh --slurm
	bash tests/slurm/slurm_cluster_test.sh $(BUILD)/app/kickchain content

# Every tracked C++ file as Debian's clang-format lays it out by the root .clang-format; names the
# files that differ and fails. `clang-format -i FILE` formats one.
FORMAT_FILES = git ls-files '*.cpp' '*.h' 'cmake/web/include/*'
format-check:
	@bash scripts/setup.sh --format
	@files=$$($(FORMAT_FILES)); test -n "$$files" || { echo "format-check: no C++ files found"; exit 1; }; \
	clang-format --dry-run -Werror $$files && echo "format-check: $$(echo $$files | wc -w) files, all formatted"

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Every test built with clang's address, undefined, float-cast-overflow and integer sanitizers
# (the fuzz corpus replay included); any report fails the test. Debug (asserts on) at -O1.
sanitize:
	bash scripts/setup.sh --clang
	$(MAKE) test BUILD=build-sanitize SANITIZE=ON BUILD_TYPE=Debug CMAKE_ARGS="$(SANITIZE_ARGS)"

# The libFuzzer program of the content loader, optimized, in build-fuzz/ (only that target: the
# rest of the tree is built by the other builds). Run it as fuzz/CMakeLists.txt shows.
fuzz:
	bash scripts/setup.sh --clang
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKC_FUZZ=ON -DKC_WINDOW=OFF $(CLANG)
	cmake --build build-fuzz -j$(JOBS) --target fuzz_content_loader

# Emscripten's tools need Debian's Node modules (acorn), which a Node from elsewhere does not look for.
web: export NODE_PATH := /usr/share/nodejs
web:
	bash scripts/setup-web.sh $(BUILD_WEB)/deps
	emcmake cmake -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release -DKC_WEB_DEPS=$(abspath $(BUILD_WEB))/deps \
	  -DKC_WEB_TEST_HOOKS=$(KC_WEB_TEST_HOOKS) $(WEB_CMAKE_ARGS)
	cmake --build $(BUILD_WEB) -j$(JOBS)

web-test: build
	$(MAKE) web KC_WEB_TEST_HOOKS=ON
	node tests/web/web_test.mjs $(BUILD_WEB) $(BUILD)/app/kickchain

# The built page served compressed (scripts/web-serve.mjs), at http://127.0.0.1:8080/ by default.
web-serve:
	node scripts/web-serve.mjs $(SERVE_ARGS) $(BUILD_WEB)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(BUILD_WEB)
