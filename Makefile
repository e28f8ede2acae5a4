# The two front doors: `make play` runs the game, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)

FUZZ_BUILD ?= build-fuzz
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: help play test bench deps configure game build asan assets assets-preview userdata unit e2e \
        level-table soak fuzz install deb clean

# Only what the game needs: the program and its resources, not the tests and benchmarks.
play: game userdata
	./$(BUILD)/tides

help:
	@echo "make play       build the game and its resources, and play (from this folder)"
	@echo "make test       build everything and run every test (unit, sanitizer, fuzz, e2e)"
	@echo "make unit       the unit tests;  make e2e: the end-to-end tests under Xvfb"
	@echo "make bench      the benchmarks;  make soak: ten minutes in one level"
	@echo "make level-table  how hard each level is for the bot players"
	@echo "make assets-preview  every picture on one contact sheet"
	@echo "make install    install the game (PREFIX=$(PREFIX), DESTDIR for a staging folder)"
	@echo "make deb        a Debian package of the game in $(BUILD)/packages"
	@echo "make deps       install the Debian packages the build and tests need"
	@echo "make clean      remove every build folder"

test: build asan assets userdata
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)
	cd $(ASAN_BUILD) && ctest -L unit -j $(JOBS) --output-on-failure
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

unit: build
	cd $(BUILD) && ctest -L unit -j $(JOBS) --output-on-failure

e2e: build assets userdata
	cd $(BUILD) && ctest -L e2e --output-on-failure

# The data-file readers under libFuzzer for FUZZ_SECONDS, in their own clang build tree.
fuzz: deps assets
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# How hard each level is: bot players of three skills, each with a quiet, an ordinary and a
# loud voice, and a shouter, sing every level through the microphone; one row per level and
# bot (finished, seconds played, seconds left on the countdown, score).
level-table: build assets userdata
	@rm -f $(BUILD)/tests/artifacts/bots-*.txt
	@cd $(BUILD) && LEVEL_TABLE=full ctest -R LevelBotTest -j $(JOBS) --timeout 3000 > /dev/null 2>&1; status=$$?; \
	  echo "| level | bot | voice | finished | time (s) | left (s) | score |"; \
	  echo "|---|---|---|---|---|---|---|"; \
	  cat tests/artifacts/bots-tuto.txt $$(ls tests/artifacts/bots-[0-9]*.txt | sort -V); \
	  exit $$status

# Ten minutes in one level with a looping sung input: frame times and memory (SOAK_MINUTES).
soak: build assets userdata
	bash tests/e2e/soak.sh $(CURDIR)/$(BUILD)/tides

bench: build assets userdata
	scripts/run-benchmarks $(BUILD)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

game: configure
	cmake --build $(BUILD) -j $(JOBS) --target tides assets

asan: deps
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTIDES_SANITIZE=ON -DTIDES_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Images, sounds and fonts are made by the generators in tools/.
assets: configure
	cmake --build $(BUILD) -j $(JOBS) --target assets

# Every picture with its cell grid in one PNG (build/contact-sheet.png), and each sound's levels.
assets-preview: build
	cmake --build $(BUILD) --target assets-preview

# The player's save file: created empty once, never overwritten.
userdata:
	@mkdir -p res/dat
	@test -f res/dat/userData.tid || printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<tides>\n  <userData/>\n</tides>\n' > res/dat/userData.tid

# The installed game reads its resources from PREFIX/share/singing-tides and keeps its players
# and settings in the user's folders.
install: game
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

deb: game
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-*/
