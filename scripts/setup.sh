#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  # Qt 6 and QML modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qt6-websockets-dev qt6-networkauth-dev qt6-l10n-tools
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qt5compat-graphicaleffects
  qml6-module-qttest qml6-module-qtqml qml6-module-qtquick-shapes
  # the file and folder dialogs of Qt Quick list folders with it where no native dialog exists
  qml6-module-qt-labs-folderlistmodel
  # Qt's own Persian texts (qtbase_fa, qtdeclarative_fa): the toolkit's dialogs and their buttons
  qt6-translations-l10n
  # data, network, security
  qtkeychain-qt6-dev libqt6sql6-sqlite libsqlite3-dev libssl-dev libqrencode-dev
  nlohmann-json3-dev qcoro-qt6-dev libcurl4-openssl-dev
  # media
  libmpv-dev ffmpeg
  mpv
  # headless runs, secure store, desktop integration
  xvfb xauth libgl1-mesa-dri dbus dbus-x11 gnome-keyring libsecret-tools xdg-utils
  # the desktop sound theme's completion sound, played through libcanberra
  libcanberra-dev sound-theme-freedesktop
  # tests of the real program: its X window, closed as a window manager does, clicked through X input
  libxcb1-dev xdotool
  # fake service
  python3 python3-socketio python3-aiohttp python3-cryptography openssl
  # fonts, fuzzing
  fonts-noto-core clang libclang-rt-14-dev
)
# node and npm for the font package: the machine's own when present, else Debian's
if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(nodejs npm); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Persian fonts (OFL) from the npm registry; not committed: Vazirmatn for the interface and the
# subtitles, Sahel as the subtitles' second face (the third is Noto Naskh Arabic of fonts-noto-core).
# npm's own output is kept and shown when the install fails, so a failure always says why.
install_font() { # package major-version file-it-provides
  [ -f "third_party/fonts/node_modules/$3" ] && return 0
  mkdir -p third_party/fonts
  npm_log=$(mktemp)
  if ! (cd third_party/fonts && npm install --no-audit --no-fund "$1@$2" >"$npm_log" 2>&1 \
          || npm install --no-audit --no-fund "$1" >>"$npm_log" 2>&1); then
    echo "setup: npm could not install the font package $1:" >&2
    cat "$npm_log" >&2
    rm -f "$npm_log"
    exit 1
  fi
  rm -f "$npm_log"
}
install_font vazirmatn 33 vazirmatn/fonts/ttf/Vazirmatn-Regular.ttf
install_font sahel-font 3 sahel-font/dist/Sahel.ttf
echo "setup: done"
