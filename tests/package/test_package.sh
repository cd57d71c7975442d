#!/usr/bin/env bash
# The Debian package, as a user gets it: made by CPack from this build tree,
# installed with apt-get, the installed program started (offscreen) until it
# writes "Window shown" in its diagnostic log, then removed again.
# Installing needs root; elsewhere the test is skipped.
#     test_package.sh BUILD-DIR
set -euo pipefail
build="$1"
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
    echo "needs root, apt-get and dpkg-shlibdeps: skipped"
    exit 77
fi
if dpkg-query -W -f='${Status}' brontel 2>/dev/null | grep -q "install ok installed"; then
    echo "brontel is installed on this machine already; not replacing it: skipped"
    exit 77
fi

work="$(mktemp -d)"
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brontel >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb="$(ls "$work"/brontel_*_*.deb)"
echo "built $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "dependencies were not worked out" >&2; exit 1; }
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in ca-certificates qt6-translations-l10n fonts-noto-cjk fonts-noto-color-emoji; do
    case ", $recommends," in
        *", $wanted,"*) ;;
        *) echo "the package does not recommend $wanted (Recommends: $recommends)" >&2; exit 1 ;;
    esac
done

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null
for file in /usr/bin/brontel /usr/share/applications/brontel.desktop \
    /usr/share/icons/hicolor/48x48/apps/brontel.png /usr/share/icons/hicolor/256x256/apps/brontel.png \
    /usr/share/metainfo/example.halvery.Brontel.metainfo.xml /usr/share/mime/packages/brontel.xml; do
    [ -e "$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done

# Without any display, the installed program answers its options.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/brontel --version)
case "$version" in
    "Brontel "*) echo "installed program: $version" ;;
    *) echo "brontel --version answered '$version'" >&2; exit 1 ;;
esac

export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
/usr/bin/brontel >/dev/null 2>&1 &
app=$!
shown=no
for _ in $(seq 1 200); do
    if grep -rqs "Window shown" "$XDG_DATA_HOME"; then
        shown=yes
        break
    fi
    sleep 0.1
done
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=
[ "$shown" = yes ] || { echo "the installed program did not show its window" >&2; exit 1; }
echo "installed program started and showed its window"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brontel >/dev/null
[ ! -e /usr/bin/brontel ] || { echo "still there after removal: /usr/bin/brontel" >&2; exit 1; }
echo "removed cleanly"
