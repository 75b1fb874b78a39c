#!/usr/bin/env python3
"""Prints the engine/SQLite ratio of each row from engine_bench's JSON output (medians)."""
import json
import sys

data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
medians = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    name = b["run_name"]
    side, rest = name.split("_", 1)
    row = rest.replace("/iterations:3", "").replace("/real_time", "")
    medians.setdefault(row, {})[side] = b["real_time"]
print(f"{'row':40} {'engine us':>12} {'sqlite us':>12} {'ratio':>7}")
for row, sides in medians.items():
    if "Engine" in sides and "Sqlite" in sides:
        e, s = sides["Engine"], sides["Sqlite"]
        print(f"{row:40} {e:12.0f} {s:12.0f} {e / s:7.2f}")
