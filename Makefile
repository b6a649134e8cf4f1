# Two entry points: `make run` plays the shipped content headless, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
RUN_ARGS ?=

.PHONY: all setup configure build test run bench sanitize clean report-check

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

clean:
	rm -rf $(BUILD) build-asan
