# VOLSKAR: `make run` starts the program on the demo family folder, `make test` runs every test.
BUILD   ?= build
DEMO    ?= demo
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVOLSKAR_WERROR=ON
endif

.PHONY: all deps configure build test run demo clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The demo family folder is made once and never overwritten.
demo: build
	@[ -d $(DEMO) ] || $(BUILD)/apps/volskar/volskar --create-demo $(DEMO)

run: demo
	cd $(DEMO)/VOLSKAR && exec $(abspath $(BUILD))/apps/volskar/volskar

clean:
	rm -rf $(BUILD)
