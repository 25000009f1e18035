# The browser build of the game (make web; web/build runs it with emscripten's toolchain).
#
# The game catches exceptions where a file is bad (an error message, never a crash), so
# emscripten's exception catching is on, for the game's code and at the link.
target_compile_options(hookbridge_options INTERFACE -fexceptions)
# What the browser's standard library names otherwise (web/include says which).
target_include_directories(hookbridge_options SYSTEM BEFORE INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/web/include")
# ...which this compiler (clang 14, the toolchain's own) keeps supporting.
target_compile_options(hookbridge_options INTERFACE -Wno-deprecated-experimental-coroutine)
target_link_options(hookbridge_options INTERFACE -fexceptions)

set_target_properties(hookbridge PROPERTIES SUFFIX ".js")
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/sdl-runtime-helpers.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(hookbridge PRIVATE
  # Levels and their physics grow the heap as they load.
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # The saved game in IndexedDB (web/pre.js mounts it at the data folder).
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_hookbridge_state','_hookbridge_widget_centre','_hookbridge_world_to_screen']"
  # SDL's emscripten back ends call these runtime helpers (emscripten's own SDL port adds them).
  # Their names begin with '$', which the shell and make would take: they come from a file.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/sdl-runtime-helpers.json"
  --pre-js "${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
  # The assets as one package beside the program, read into the page's file system before main.
  --preload-file "${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets")
# The package is made at the link: a changed asset links again.
file(GLOB_RECURSE HOOKBRIDGE_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/assets/*")
set_property(TARGET hookbridge APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js"
             ${HOOKBRIDGE_WEB_ASSETS})
