#!/bin/sh
# Installs what is missing, checks the formatting, builds with warnings as errors, and runs
# every test: the normal build, the web page (scripts/build-web.sh --test: the WebAssembly
# module against the normal build's program, and the page in headless Chromium), the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the Windows build under Wine
# (scripts/test-windows.sh), and a short run of each fuzz target.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)

sh scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
sh scripts/build-web.sh --test

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDEDEVUZ_SANITIZE=ON -DDEDEVUZ_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
sh scripts/test-windows.sh build
sh scripts/fuzz-smoke.sh
