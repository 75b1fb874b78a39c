#!/usr/bin/env bash
# tools/check-layers on a small tree: the includes that run up or across the layers are named,
# each with its file, and nothing else is (an include beside the file, one from a lower layer
# and one of a generated header pass).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check="$here/../../tools/check-layers"
status=0

out=$("$check" "$here/fixture" 2>&1)
rc=$?
expected=$(cat <<'END'
engine/core/Core.cpp: includes "Tool.h": name it by its path from the top (pbtool/Tool.h)
engine/core/Core.cpp: includes "exchange/csv/Codec.h": exchange is not below engine
store/Store.cpp: includes "../ui/Window.h": ui is not below store
store/Store.h: includes "ui/Window.h": ui is not below store
check-layers: 4 include(s) against the layers of ARCHITECTURE.md
END
)
if [ $rc -ne 1 ] || [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
  echo "the fixture: exit $rc, printed:"; echo "$out"; echo "expected exit 1 and:"; echo "$expected"
  status=1
fi

exit $status
