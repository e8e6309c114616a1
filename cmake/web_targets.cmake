# Link settings of the web programs. lumov.js runs in a page (its files come
# from a preloaded data package and IDBFS); lumov-dev.js runs under node with
# the host's file system, for comparing the tools' output with the native build.
set(lumov_web_common
  -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
  -sTOTAL_STACK=8388608 -sEXIT_RUNTIME=1)
target_link_options(lumov PRIVATE ${lumov_web_common}
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  # SDL2's browser code calls these from its JavaScript parts.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/src/platform/web/sdl_library_functions.json
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']")
target_link_options(lumov-dev PRIVATE ${lumov_web_common} -sNODERAWFS=1 -sENVIRONMENT=node
  --pre-js ${PROJECT_SOURCE_DIR}/src/platform/web/node_pre.js)
