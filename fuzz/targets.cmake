# The two fuzz targets, shared by fuzz/CMakeLists.txt (clang with libFuzzer, see run.sh) and the main
# build (any compiler: a small driver main stands in for libFuzzer, so the targets are compiled with
# every build and cannot fall out of step with the sources they read). Set before including:
#   ZELMORA_FUZZ_OPTIONS  compile and link options (libFuzzer and the sanitizers, or nothing)
#   ZELMORA_FUZZ_DRIVER   a source with main() that feeds files to the target, or empty
set(ZELMORA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZELMORA_FUZZ_APP_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/app)

function(zelmora_fuzz_target name)
  add_executable(${name} ${ARGN} ${ZELMORA_FUZZ_DRIVER})
  target_include_directories(${name} PRIVATE ${ZELMORA_FUZZ_APP_DIR} ${CMAKE_CURRENT_BINARY_DIR}/fuzz-generated)
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER)
  target_compile_options(${name} PRIVATE ${ZELMORA_FUZZ_OPTIONS})
  target_link_options(${name} PRIVATE ${ZELMORA_FUZZ_OPTIONS})
  target_link_libraries(${name} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
endfunction()

file(GLOB_RECURSE ZELMORA_FUZZ_MODEL_SOURCES CONFIGURE_DEPENDS ${ZELMORA_FUZZ_APP_DIR}/data/remote/model/*.cpp)
zelmora_fuzz_target(fuzz_records ${ZELMORA_FUZZ_DIR}/fuzz_records.cpp ${ZELMORA_FUZZ_MODEL_SOURCES})

# The deployment values the configuration reader is built with (placeholders; the target sets its own).
configure_file(${ZELMORA_FUZZ_DIR}/../cmake/deployment_defaults.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/fuzz-generated/deployment_defaults.h @ONLY)
zelmora_fuzz_target(fuzz_network ${ZELMORA_FUZZ_DIR}/fuzz_network.cpp
  ${ZELMORA_FUZZ_APP_DIR}/utils/network_json.cpp
  ${ZELMORA_FUZZ_APP_DIR}/utils/socket_io_packet.cpp
  ${ZELMORA_FUZZ_APP_DIR}/utils/aes_helper.cpp
  ${ZELMORA_FUZZ_APP_DIR}/utils/log.cpp
  ${ZELMORA_FUZZ_APP_DIR}/data/remote/response_body.cpp
  ${ZELMORA_FUZZ_APP_DIR}/data/remote/model/json_reader.cpp
  ${ZELMORA_FUZZ_APP_DIR}/data/remote/api_service/base_api_service_reader.cpp
  ${ZELMORA_FUZZ_APP_DIR}/data/remote/url_helper.cpp
  ${ZELMORA_FUZZ_APP_DIR}/config/deployment.cpp)
target_link_libraries(fuzz_network PRIVATE Qt6::Network QCoro6::Core OpenSSL::Crypto)
