# VOLSKAR: `make run` starts the program on the demo family folder (`make run-lumbrek` and
# `make run-vascolin` its two utilities), `make test` runs every test,
# `make test-sanitize` runs them again built with AddressSanitizer and UndefinedBehaviorSanitizer,
# but for those whose time is LibreOffice's or the server's: the server's tests of the database
# layer, where our code talks to the server, run there too.
BUILD   ?= build
SANITIZE_BUILD ?= build-sanitize
DEMO    ?= demo
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
# CI needs no debugger: its builds keep only the sanitizer's line tables, which spares most of
# their room on disk and much of the linker's time.
ifeq ($(CI),true)
CMAKE_FLAGS += -DVOLSKAR_WERROR=ON -DVOLSKAR_DEBUG_INFO=OFF
endif
# Without VOLSKAR_TEST_PG the test runs start a private PostgreSQL server of their own.
CTEST_FLAGS ?= -j $(JOBS) --timeout 600

.PHONY: all deps configure build test run run-lumbrek run-vascolin demo clean build-sanitize test-sanitize fuzz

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
	scripts/run-tests.sh $(BUILD) $(CTEST_FLAGS)

$(SANITIZE_BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVOLSKAR_SANITIZE=ON -DVOLSKAR_BENCHMARKS=OFF $(CMAKE_FLAGS)

build-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The sanitizer pass: our code's memory and undefined behaviour, not a second wait on LibreOffice
# or the server (their tests run in `make test`).
SANITIZE_SKIP ?= libreoffice|postgresql
test-sanitize: build-sanitize
	scripts/run-tests.sh $(SANITIZE_BUILD) $(CTEST_FLAGS) -LE '$(SANITIZE_SKIP)'
	scripts/run-tests.sh $(SANITIZE_BUILD) $(CTEST_FLAGS) -L '^db$$' -R '/PostgreSQL'

# Every fuzz target for FUZZ_SECONDS seconds each, built with clang in build-fuzz/.
FUZZ_SECONDS ?= 8
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# The demo family folder is made once and never overwritten; a family made by an earlier build
# gets the project's report layouts it lacks, never one that is there replaced.
demo: build
	@[ -d $(DEMO) ] || $(BUILD)/apps/volskar/volskar --create-demo $(DEMO)
	@mkdir -p $(DEMO)/templates/reports
	@for f in templates/reports/*.rpt.xml; do \
		[ -e "$(DEMO)/templates/reports/$${f##*/}" ] || cp "$$f" "$(DEMO)/templates/reports/"; \
	done

run: demo
	cd $(DEMO)/VOLSKAR && exec $(abspath $(BUILD))/apps/volskar/volskar

# The family's two utilities, started in the demo's working folder as VOLSKAR is.
run-lumbrek: demo
	cd $(DEMO)/VOLSKAR && exec $(abspath $(BUILD))/apps/lumbrek/lumbrek

run-vascolin: demo
	cd $(DEMO)/VOLSKAR && exec $(abspath $(BUILD))/apps/vascolin/vascolin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-fuzz
