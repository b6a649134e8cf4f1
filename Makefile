# Two entry points: `make run` plays the shipped content headless, `make test` builds and runs every test.
# The page for phone browsers: `make web` builds build-web/kickchain.html, `make web-test` plays it
# in headless Chromium; only these two install the web toolchain and Chromium.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
RUN_ARGS ?=
BUILD_WEB ?= build-web

.PHONY: all setup configure build test run bench sanitize report-check web web-test clean

all: build

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKC_SANITIZE=$(SANITIZE)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

run: build
	./$(BUILD)/app/kickchain run --content content $(RUN_ARGS)

# A small balance sweep's report.html opened in headless Chromium: its charts in the DOM and on screen.
report-check: build
	bash scripts/setup.sh --browser
	python3 tests/report/report_in_browser.py $(BUILD)/app/kickchain content $(BUILD)/report-check

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

sanitize:
	$(MAKE) test BUILD=build-asan SANITIZE=ON BUILD_TYPE=Debug

# Emscripten's tools need Debian's Node modules (acorn), which a Node from elsewhere does not look for.
web: export NODE_PATH := /usr/share/nodejs
web:
	bash scripts/setup-web.sh $(BUILD_WEB)/deps
	emcmake cmake -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release -DKC_WEB_DEPS=$(abspath $(BUILD_WEB))/deps
	cmake --build $(BUILD_WEB) -j$(JOBS)

web-test: web
	node tests/web/web_test.mjs $(BUILD_WEB)

clean:
	rm -rf $(BUILD) build-asan $(BUILD_WEB)
