#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators.
#     validate_desktop.sh DESKTOP-FILE METAINFO-FILE
set -euo pipefail
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
desktop-file-validate "$1"
appstreamcli validate --no-net --explain "$2"
