#!/usr/bin/env bash
# Runs each step of large_block_cache_check (fuzz/large_block_cache_check.cpp) and checks the report it
# must give: the faults of a large block are still the sanitizers' to report with the cache in the
# fuzz build, a kept block comes back as a fresh one would be, and a block lost after coming back, or
# lost but for a pointer left in a deleted block, is found by the fuzzer's leak check of the input
# that lost it. Prints what failed; non-zero then.
#
#   fuzz/check_large_block_cache.sh build-fuzz/bin/large_block_cache_check
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME REPORT ARGS...: runs the check with ARGS and wants REPORT in its output (an empty REPORT
# wants a clean run).
expect() {
  local name=$1 report=$2 status
  shift 2
  "$check" "$@" >"$work/$name.log" 2>&1 </dev/null
  status=$?
  if [ -z "$report" ]; then
    [ "$status" -eq 0 ] && return
  elif [ "$status" -ne 0 ] && grep -qF -- "$report" "$work/$name.log"; then
    return
  fi
  echo "large block cache: step $name gave (exit $status):"
  tail -n 20 "$work/$name.log"
  failed=1
}

step() { mkdir -p "$work/$1" && printf '%s' "$2" >"$work/$1/$2" && echo "$work/$1/$2"; }

expect reuse "" "$(step a keep)" "$(step a reuse)"
expect tail "ERROR: AddressSanitizer: use-after-poison" "$(step b tail)"
expect deleted "ERROR: AddressSanitizer: use-after-poison" "$(step c deleted)"
expect twice "ERROR: AddressSanitizer: attempting double-free" "$(step d twice)"
expect array "alloc-dealloc-mismatch (operator new [] vs operator delete)" "$(step e array)"
expect malloc "alloc-dealloc-mismatch (malloc vs operator delete)" "$(step f malloc)"
expect free "alloc-dealloc-mismatch (operator new [] vs free)" "$(step g free)"
expect sized "ERROR: AddressSanitizer: new-delete-type-mismatch" "$(step h sized)"
# Fuzzing from a folder (keep runs first, being shorter) runs libFuzzer's own leak check of each input.
step i keep >/dev/null
step i leaked >/dev/null
expect leaked "INFO: a leak has been found in the initial corpus." -runs=0 -artifact_prefix="$work/" "$work/i"
# A kept block's old contents hide no leak: it is poisoned, and LeakSanitizer takes no pointers from
# poisoned memory (its use_poisoned=0).
step j stored >/dev/null
expect stored "INFO: a leak has been found in the initial corpus." -runs=0 -artifact_prefix="$work/" "$work/j"
exit $failed
