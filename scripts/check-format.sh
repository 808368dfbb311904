#!/bin/sh
# Fails when a C++ file of the tree differs from what clang-format makes of it with the
# tree's .clang-format; `clang-format -i FILE` mends one.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting: clean"
