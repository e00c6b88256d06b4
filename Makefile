# The two commands of a fresh machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra cmake options, e.g. CMAKE_FLAGS=-DKALVESTA_WERROR=ON as .ci/run passes.
CMAKE_FLAGS ?=
# ccache, which `make deps` installs: looked for when the build is configured,
# after deps has run, so a fresh machine uses it from its first build.
LAUNCHER = $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all deps configure build run test bench fuzz screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVESTA_WERROR=OFF $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/deploy-tools.sh "" $(BUILD_DIR)/lib/kalvesta
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

screenshots: build
	@bash scripts/screenshots.sh $(BUILD_DIR)

# The benchmarks are not part of the default build: built here, then run.
bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh $(BUILD_DIR)

# Each libFuzzer target for a minute, with sanitizers, in build-fuzz/.
fuzz:
	@bash scripts/install-deps.sh fuzz
	@JOBS=$(JOBS) bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz
