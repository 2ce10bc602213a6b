#!/usr/bin/env bash
# Writes the profile the run-cost measurement and the soak use: "Fast" animation, statistics on,
# random planets, the display type rotating, no About box at start.
set -euo pipefail
cat >"$1" <<'INI'
[Zyloran]
StatsOn=1
RandomPlanet=1
StatsRandom=1
PlanetTimer:=250\0
AboutActive:=0\0
StatsType:=6132\0
INI
