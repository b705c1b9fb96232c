# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that start the real binary twice on one throw-away profile; sourced, not run.

# Ends the script unless it runs inside a throw-away session (with-session.sh), never the person's own.
require_throwaway_session() {
    [[ -n "${XDG_RUNTIME_DIR:-}" && -n "${XDG_DATA_HOME:-}" && "$XDG_DATA_HOME" != "$HOME/.local/share" ]] \
        || { echo "refusing to run outside a throw-away session (use with-session.sh)"; exit 1; }
}

# Waits up to ten seconds for a session checkpoint of practice $2 in storage folder $1.
wait_for_checkpoint() {
    for _ in $(seq 100); do
        grep -qs "\"$2\"" "$1"/active-*.json && return 0
        sleep 0.1
    done
    return 1
}
