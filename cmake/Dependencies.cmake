# Every dependency comes from Debian packages installed by scripts/setup.sh.
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Qml Quick QuickControls2 Network WebSockets Svg Sql DBus NetworkAuth Test QuickTest)
qt_standard_project_setup()

find_package(QCoro6 REQUIRED COMPONENTS Core Network WebSockets)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# The desktop sound theme's event sounds (the download completion sound).
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
