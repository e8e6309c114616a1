# Every dependency is a Debian package installed by scripts/setup-deps.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
if(LUMOV_WEB)
  include(cmake/web.cmake)
  return()
endif()
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(GIF REQUIRED IMPORTED_TARGET libgif)
pkg_check_modules(IMAGEQUANT REQUIRED IMPORTED_TARGET imagequant)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
find_package(ZLIB REQUIRED)
# lumov-dev export-web: font subsetting and the pre-compressed copies.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)
pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLI_DEC REQUIRED IMPORTED_TARGET libbrotlidec)
find_package(Threads REQUIRED)
# The protocols' JSON (lumov-dev lsp and dap, the player's debug port).
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
if(LUMOV_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Dear ImGui ships as a static library without its backends compiled in.
add_library(lumov_imgui INTERFACE)
target_include_directories(lumov_imgui INTERFACE /usr/include/imgui /usr/include/imgui/backends)
# Its font rasteriser comes from Debian's stb.
target_link_libraries(lumov_imgui INTERFACE imgui stb PkgConfig::SDL2)
