# The web build (-DLUMOV_WEB=ON under emcmake, driven by scripts/build-web):
# the libraries come from LUMOV_WEB_PREFIX, built for wasm from Debian's
# sources. The browser has no font configuration, no General MIDI synthesizer
# and no module loading: their platform files have _web twins, and their
# libraries are empty targets here.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "LUMOV_WEB=ON needs the emscripten toolchain (scripts/build-web)")
endif()
if(NOT LUMOV_WEB_PREFIX OR NOT LUMOV_CP932_TABLE)
  message(FATAL_ERROR "LUMOV_WEB needs LUMOV_WEB_PREFIX and LUMOV_CP932_TABLE (scripts/build-web)")
endif()

add_library(lumov_web_empty INTERFACE)
add_library(PkgConfig::FONTCONFIG ALIAS lumov_web_empty)
add_library(PkgConfig::FLUIDSYNTH ALIAS lumov_web_empty)
add_library(PkgConfig::GIF ALIAS lumov_web_empty)
add_library(PkgConfig::IMAGEQUANT ALIAS lumov_web_empty)
add_library(Threads::Threads ALIAS lumov_web_empty)
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${LUMOV_WEB_PREFIX}/include
  INTERFACE_LINK_LIBRARIES ${LUMOV_WEB_PREFIX}/lib/libz.a)

# Dear ImGui for the menus, built from Debian's source by scripts/build-web.
add_library(lumov_imgui INTERFACE)
target_include_directories(lumov_imgui INTERFACE ${LUMOV_WEB_PREFIX}/include/imgui
  ${LUMOV_WEB_PREFIX}/include/imgui/backends ${LUMOV_WEB_PREFIX}/include/stb)
target_link_libraries(lumov_imgui INTERFACE ${LUMOV_WEB_PREFIX}/lib/libimgui.a PkgConfig::SDL2)

add_compile_definitions(LUMOV_WEB=1 LUMOV_CP932_TABLE="${LUMOV_CP932_TABLE}")

# Script errors are C++ exceptions: catching them needs emscripten's exception support.
string(APPEND CMAKE_CXX_FLAGS " -fexceptions -include ${PROJECT_SOURCE_DIR}/src/platform/web/cxx20_compat.h")
