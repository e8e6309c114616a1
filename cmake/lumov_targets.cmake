# lumov_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR.
# A directory without sources yet becomes an interface library, so the
# dependency graph holds from the start.
#
# A file NAME_web.cpp is the web build's twin of NAME.cpp: the web build
# compiles the twin in its place, the native build leaves every twin out.
function(lumov_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB web_twins CONFIGURE_DEPENDS ${dir}/*_web.cpp)
  if(LUMOV_WEB)
    foreach(twin IN LISTS web_twins)
      string(REGEX REPLACE "_web\\.cpp$" ".cpp" replaced ${twin})
      list(REMOVE_ITEM sources ${replaced})
    endforeach()
  elseif(web_twins)
    list(REMOVE_ITEM sources ${web_twins})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# lumov_unit_tests(NAME DIRS [DEPS ...]): one GoogleTest executable of every
# .cpp in DIRS (a list), each test registered with ctest.
include(GoogleTest)
function(lumov_unit_tests name dirs)
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LUMOV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests"
    LUMOV_BUILD_DIR="${PROJECT_BINARY_DIR}")
  # A test that hangs fails after two minutes instead of holding up the suite.
  # Each run starts with an empty class cache (tests/CMakeLists.txt). The units are
  # tested with the kernel's original texts, the catalogue's keys (the programs'
  # tests show the readable ones the kernel ships).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED empty_class_cache
    ENVIRONMENT LUMOV_LANGUAGE=original)
endfunction()
