# Shared helpers for scripts/run and scripts/test.

# What the scripts run reads and writes UTF-8 (bash's $'\u00e9' among it),
# also in a bare root shell or container that sets no locale.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
    *[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
    *) export LC_ALL=C.UTF-8 ;;
esac

# Installs, with apt-get, whichever of the given Debian packages are missing.
# Runs `apt-get update` once, and only when something has to be installed.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || {
            echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
            return 1
        }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    # Servers the tests start themselves (nginx) are not started as system
    # services by their packages: nothing of ours listens on port 80.
    local policy=/usr/sbin/policy-rc.d made=0 status=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
        "${sudo[@]}" chmod 755 "$policy"
        made=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || status=$?
    [ "$made" -eq 0 ] || "${sudo[@]}" rm -f "$policy"
    return "$status"
}

BUILD_PACKAGES=(g++ make cmake qt6-base-dev qt6-base-dev-tools libgl-dev)

# Installs the npm packages the tests use as references (a .http client and
# the HAR validator) into the folder given, with Node.js from Debian when the
# machine has none. Does nothing when they are there already.
install_npm_references() {
    local folder="$1"
    if [ -x "$folder/node_modules/.bin/httpyac" ] && [ -d "$folder/node_modules/har-validator" ]; then
        return 0
    fi
    if ! command -v npm >/dev/null 2>&1; then
        ensure_packages nodejs npm || return 1
    fi
    mkdir -p "$folder"
    echo "Installing the tests' npm references (httpyac, har-validator) into $folder (up to 10 minutes)..."
    # Bounded: an unreachable registry must not hold the tests up for long.
    timeout 600 npm install --prefix "$folder" --no-audit --no-fund --loglevel=error \
        --fetch-timeout=60000 --fetch-retries=1 httpyac@6.16.7 har-validator@5.1.5 >/dev/null
}
