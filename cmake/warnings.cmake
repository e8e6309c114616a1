add_compile_options(-Wall -Wextra)
# GCC 12 at -O3 reports overlapping copies inside std::string's own
# concatenation (operator+ of small strings, inlined from libstdc++): a false
# positive of that compiler release, not of our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
# Warnings are errors where we build for ourselves (.ci/run, scripts/test);
# a user's build only shows them.
if(LUMOV_WERROR)
  add_compile_options(-Werror)
endif()
if(LUMOV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(LUMOV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
