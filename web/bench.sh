#!/usr/bin/env bash
# Builds the web edition and measures the page's first screen and start-up against its budgets
# (web/bench.js). LOADS sets the number of fresh loads timed (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
web/build.sh
node web/bench.js "${LOADS:-20}"
