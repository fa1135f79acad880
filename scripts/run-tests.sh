#!/usr/bin/env bash
# Runs the test suite of a build folder:  scripts/run-tests.sh BUILD [ctest arguments...]
# Without VOLSKAR_TEST_PG it starts a private PostgreSQL server for the run (127.0.0.1 only)
# and stops it afterwards whatever the outcome, so that the PostgreSQL tests run too.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?build folder}
shift

if [ -z "${VOLSKAR_TEST_PG:-}" ]; then
    pgdir=$(mktemp -d /tmp/volskar-test-pg.XXXXXX)
    trap 'scripts/pg-test-cluster.sh stop "$pgdir" || true; rm -rf "$pgdir"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    eval "$(scripts/pg-test-cluster.sh start "$pgdir")"
    echo "PostgreSQL test server: $VOLSKAR_TEST_PG"
fi

ctest --test-dir "$build" --output-on-failure "$@"
