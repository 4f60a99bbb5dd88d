#!/usr/bin/env bash
# Installs what is missing, builds Plenvox and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
exec ./build/program/plenvox "$@"
