#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs in with the real application against the server stand-in over HTTPS, through the settings screen
# and AT-SPI (signin-driver.py), with the set-up of run-a11y.sh: its own virtual display, D-Bus session,
# throw-away HOME/XDG folders and gnome-keyring, accessibility bus. The application is given nothing
# about certificates: it runs in a private mount namespace where a copy of the system's certificate
# folder, holding the stand-in's CA as well, is mounted over /etc/ssl/certs, so it trusts the stand-in
# through the system store alone. Outside the namespace nothing changes. Every process it starts is
# stopped by its pid. Ends with 77 (skipped), saying why, when the namespace or a tool is not available.
#   run-signin.sh APP STANDIN            signs in and syncs
#   run-signin.sh APP STANDIN untrusted  the same without the mount: the sign-in must be refused
#   run-signin.sh APP STANDIN dropped    the server drops the sign-in's connection before replying: it
#                                        must be sent once and end with the lost-connection sentence
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:?usage: run-signin.sh APP STANDIN}
standin=${2:?usage: run-signin.sh APP STANDIN}
mode=${3:-trusted}
system_certs=/etc/ssl/certs
# The stores of the environment are not the system's: the application must not be helped by them.
unset SSL_CERT_FILE SSL_CERT_DIR

skip() {
    echo "skipped: $*"
    exit 77
}

if [[ "${ORLENBY_E2E_STAGE:-}" == namespace ]]; then
    tmp=$(mktemp -d)
    standin_pid=
    cleanup() {
        if [[ -n "$standin_pid" ]]; then
            kill -TERM "$standin_pid" 2>/dev/null
            for _ in $(seq 50); do
                kill -0 "$standin_pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$standin_pid" 2>/dev/null
            wait "$standin_pid" 2>/dev/null
        fi
        rm -rf "$tmp"
    }
    trap cleanup EXIT

    "$standin" --certs "$tmp/standin" >"$tmp/standin.out" 2>"$tmp/standin.err" &
    standin_pid=$!
    ca=
    for _ in $(seq 100); do
        ca=$(sed -n 's/^ca //p' "$tmp/standin.out")
        [[ -n "$ca" ]] && break
        kill -0 "$standin_pid" 2>/dev/null || break
        sleep 0.1
    done
    root=$(sed -n 's/^root //p' "$tmp/standin.out")
    if [[ -z "$ca" || -z "$root" ]]; then
        echo "FAIL: the stand-in did not start: $(cat "$tmp/standin.err")"
        exit 1
    fi

    # The system's folder as it is (links followed), plus the CA as a file, its hash link and a line in
    # the bundle file, mounted in its place.
    trust_standin() {
        local certs="$tmp/certs"
        mkdir "$certs"
        cp -rL "$system_certs/." "$certs/" 2>"$tmp/cp.err" \
            || echo "note: not every entry of $system_certs was copied: $(head -n3 "$tmp/cp.err")"
        cp "$ca" "$certs/orlenby-test-ca.pem"
        if [[ -f "$certs/ca-certificates.crt" ]]; then
            cat "$ca" >>"$certs/ca-certificates.crt"
        fi
        openssl rehash "$certs" >/dev/null 2>&1 || c_rehash "$certs" >/dev/null 2>&1 \
            || { echo "FAIL: the certificate folder could not be hashed"; exit 1; }
        mount --bind "$certs" "$system_certs" 2>"$tmp/mount.err" \
            || skip "the certificate folder cannot be mounted over $system_certs here: $(cat "$tmp/mount.err")"
        if ! openssl verify -CApath "$system_certs" -no-CAfile "$ca" >/dev/null 2>&1; then
            echo "FAIL: the mounted certificate folder does not vouch for the stand-in's CA"
            exit 1
        fi
    }

    driver_args=(--root "$root" --ca "$ca")
    if [[ "$mode" == untrusted ]]; then
        driver_args+=(--untrusted)
        echo "the stand-in is at $root; its CA is in no store the application reads"
    else
        trust_standin
        echo "the stand-in is at $root; its CA is in the system store of this namespace only"
        if [[ "$mode" == dropped ]]; then
            driver_args+=(--dropped)
        fi
    fi

    ORLENBY_A11Y_DRIVER="$here/signin-driver.py" ORLENBY_A11Y_TIMEOUT="${ORLENBY_E2E_TIMEOUT:-90}" \
        "$here/../a11y/run-a11y.sh" "$app" "${driver_args[@]}"
    exit $?
fi

for tool in unshare mount openssl; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[[ -x "$standin" ]] || skip "the server stand-in $standin is not built"
[[ -d "$system_certs" ]] || skip "this machine has no certificate folder $system_certs"

# As root a mount namespace of its own; otherwise inside a user namespace that maps us to root.
if [[ "$(id -u)" -eq 0 ]]; then
    flags=(--mount --propagation private)
else
    flags=(--map-root-user --mount --propagation private)
fi
if ! why=$(unshare "${flags[@]}" true 2>&1); then
    skip "this machine forbids a private mount namespace (unshare ${flags[*]}: ${why:-refused})"
fi
ORLENBY_E2E_STAGE=namespace exec unshare "${flags[@]}" -- "$0" "$@"
