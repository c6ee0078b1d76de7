#!/usr/bin/env bash
# Installs what is missing, builds, and then starts the program (run), runs
# every test (test), or runs every test in the AddressSanitizer and
# UndefinedBehaviorSanitizer build (asan).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

BUILD_PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libssl-dev"
RUN_PACKAGES="fonts-noto-cjk qt6-translations-l10n adwaita-icon-theme"
TEST_PACKAGES="libgtest-dev libgmock-dev vsftpd python3-pyftpdlib curl openssl xvfb xauth openbox $RUN_PACKAGES"
# Debian's FTP servers conflict with each other as packages, so vsftpd is
# installed and proftpd and pure-ftpd are unpacked into the build folder (with
# the libraries they need installed) for the tests that need their own reading
# of a command.
UNPACKED_SERVERS="proftpd-core pure-ftpd"
UNPACKED_SERVER_LIBS="libhiredis0.14 libmemcached11 libmemcachedutil2 libpcre2-posix3 libsodium23 libidn2-0 libacl1 libcap2 libcrypt1 libncursesw6"

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

unpack_test_servers() {
    local target=build/test-servers
    if [ -x "$target/usr/sbin/proftpd" ] && [ -x "$target/usr/sbin/pure-ftpd" ]; then return; fi
    local debs
    debs=$(mktemp -d)
    chmod 0777 "$debs"
    if ! (cd "$debs" && apt-get download $UNPACKED_SERVERS >/dev/null 2>&1); then
        $SUDO apt-get update -qq
        (cd "$debs" && apt-get download $UNPACKED_SERVERS >/dev/null)
    fi
    mkdir -p "$target"
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$target"; done
    rm -rf "$debs"
}

jobs=$(nproc 2>/dev/null || echo 2)

case "$mode" in
run)
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $RUN_PACKAGES
    cmake --preset release -DLANTERNBAY_TESTS=OFF -DLANTERNBAY_BENCH=OFF >/dev/null
    cmake --build --preset release -j "$jobs"
    exec ./build/release/app/lanternbay
    ;;
test | asan)
    # Tests build without optimisation (quicker to compile) and without the
    # benchmark programs, which the tests never run.
    preset=debug
    [ "$mode" = asan ] && preset=asan
    # shellcheck disable=SC2086
    install_missing $BUILD_PACKAGES $TEST_PACKAGES $UNPACKED_SERVER_LIBS
    unpack_test_servers
    cmake --preset "$preset" -DLANTERNBAY_TESTS=ON -DLANTERNBAY_BENCH=OFF >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$jobs"
    ;;
*)
    echo "usage: $0 run|test|asan" >&2
    exit 2
    ;;
esac
