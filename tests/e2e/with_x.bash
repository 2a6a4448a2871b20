#!/usr/bin/env bash
# Runs a command under a private Xvfb server: with_x.bash COMMAND [ARGS...]
set -u
source "$(dirname "$0")/common.bash"
e2e_start_x
"$@"
