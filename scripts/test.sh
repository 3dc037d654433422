#!/usr/bin/env bash
# Builds the program and runs every test, on SQLite and on PostgreSQL.
# PostgreSQL: the server named by EVASORD_PG_HOST/EVASORD_PG_PORT/EVASORD_PG_USER/EVASORD_PG_PASSWORD
# when set, otherwise a throw-away cluster started here. With EVASORD_PG_REQUIRED=1 a
# PostgreSQL-backed test that cannot connect fails instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build

# shellcheck source=pg-throwaway.sh
source scripts/pg-throwaway.sh
pg_server_or_throwaway test

status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@" || status=$?
# What a failed test printed, again at the end, where a log cut to its tail still shows it.
if [ "$status" -ne 0 ] && [ -f build/Testing/Temporary/LastTest.log ]; then
  # from its first failure on (at most 300 lines), or else its last 120
  awk '/^[0-9]+\/[0-9]+ Test: /{n=0; f=-1; nome=$0} {riga[n++]=$0} f < 0 && /Failure$/{f=n-1}
       /^Test [A-Z]/ && !/^Test Pass/ && nome != "" {
         da = f >= 0 ? f : (n > 120 ? n - 120 : 0); a = da + 300 < n ? da + 300 : n
         print "==== " nome; for (i = da; i < a; i++) print riga[i]; nome=""}' \
    build/Testing/Temporary/LastTest.log
fi
exit "$status"
