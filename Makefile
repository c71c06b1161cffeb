# Two entry points: `make run ARGS="…"` builds and runs velmora, `make test` builds and passes every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
ARGS       ?= logs sync --dry-run

.PHONY: bootstrap build run test test-release test-asan test-tsan bench clean

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	$(BUILD)/cli/velmora $(ARGS)

test-release: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target all_qmllint
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

test-asan: bootstrap $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(JOBS) --output-on-failure

test: test-release test-asan

# ThreadSanitizer over the tests whose code crosses threads: a tree of its own, not part of `make test`.
# Without precompiled headers: GCC cannot map them back in under -fsanitize=thread ("PCH allocation failure").
$(TSAN_BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=thread -DVELMORA_BUILD_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON

test-tsan: bootstrap $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target velmora velmora_tests velmora_kit_tests
	scripts/test-tsan $(TSAN_BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; \
	  case $$b in *bar_window_bench) $$b $(BUILD)/app/bar/tests/fixtures/api ;; *) $$b ;; esac; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
