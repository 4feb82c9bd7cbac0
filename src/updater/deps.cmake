# Updater: libcurl for the manifest and the download (https only, verified),
# libsodium for the minisign signatures. The settings of the build live in
# src/updater/build/ and are linked into each program (cmake/updater_programs.cmake).
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(lq_updater PUBLIC PkgConfig::LIBCURL PkgConfig::SODIUM)

# Where releases are published and the key they are signed with, in the
# configuration's form: the manifest address with its {{target}} placeholder,
# and the Base64 of the two-line minisign public-key text.
set(LQ_UPDATE_ENDPOINT "https://updates.lumenquill.app/updates/{{target}}.json" CACHE STRING "Update manifest address")
set(LQ_UPDATE_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjZFMzQ0OTM0OTEwMDg3QQpSV1I2Q0JCSmswVGp0am5aNFRSaWl3OXIyTXF1ek1UYWg0Q05xdjZjN21BR1hiZ3pSK2g2SFJ2YQo="
    CACHE STRING "Update signature public key (Base64 of the minisign public-key text)")
if(NOT LQ_UPDATE_ENDPOINT MATCHES "^https://")
  message(FATAL_ERROR "LQ_UPDATE_ENDPOINT must be an https address")
endif()
