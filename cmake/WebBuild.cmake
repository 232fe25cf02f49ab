# The demo for the browser: this project's CMake under emscripten (emcmake).
# Only what astar-demo needs is built (the simulation, the shell and the
# front end's layers); tests, benchmarks, the lab, the fuzz targets and the
# media tools are native programs and stay out. Third-party code comes from
# scripts/web/third-party.sh (SDL2, Dear ImGui, stb built with emscripten;
# glm's headers), the media from the native build, which makes them.
#
#   ASTAR_WEB_THIRD_PARTY  the folder third-party.sh filled (sysroot/ inside)
#   ASTAR_WEB_MEDIA_DIR    the native build's media folder (build/release/bin/media)
#   ASTAR_WEB_OUTPUT_DIR   where the page goes: index.html, astar-demo.{js,wasm,data}

set(ASTAR_WEB_THIRD_PARTY "" CACHE PATH "The folder scripts/web/third-party.sh filled")
set(ASTAR_WEB_MEDIA_DIR "" CACHE PATH "The native build's media folder, packaged into the page's data file")
set(ASTAR_WEB_OUTPUT_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page and the program go")
if(NOT EXISTS ${ASTAR_WEB_THIRD_PARTY}/sysroot/lib/libSDL2.a)
  message(FATAL_ERROR "ASTAR_WEB_THIRD_PARTY='${ASTAR_WEB_THIRD_PARTY}' holds no web build of SDL2: "
                      "run scripts/web/third-party.sh DIR first (make web does)")
endif()
set(ASTAR_WEB_SYSROOT ${ASTAR_WEB_THIRD_PARTY}/sysroot)

set(ASTAR_BUILD_TESTS OFF CACHE BOOL "No tests in the web build" FORCE)
set(ASTAR_BUILD_BENCH OFF CACHE BOOL "No benchmarks in the web build" FORCE)
set(ASTAR_WITH_ASSIMP OFF CACHE BOOL "The web build reads the character's own binary file" FORCE)

# pkg-config finds the web's libraries by the desktop's names, and never the
# machine's (whose flags would point em++ at glibc's headers).
set(ENV{PKG_CONFIG_LIBDIR} ${ASTAR_WEB_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Their libraries are found where those files say, outside emscripten's own
# sysroot (which the toolchain file otherwise searches alone).
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
# glm: headers only, through the private include folder's link.
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ASTAR_WEB_SYSROOT}/include
                                          INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${ASTAR_WEB_SYSROOT}/include)

# GL is emscripten's own WebGL 2 (GLES3 headers, front/platform/gl_api.h):
# the desktop's libepoxy targets stand for nothing here.
foreach(gl_target PkgConfig::ASTAR_EPOXY PkgConfig::ASTAR_RENDER_EPOXY)
  add_library(${gl_target} INTERFACE IMPORTED)
endforeach()

# emscripten's libc++ lacks a few C++20 pieces; this header supplies them to
# every source file, which compile as they are.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/front/platform/web_std_compat.h")
# clang reads a friend function's parameter named like a field as shadowing
# it (GCC, the desktop's compiler, does not); the desktop builds keep -Wshadow
# an error.
add_compile_options(-Wno-error=shadow)
# Two more of clang's pedantic warnings that GCC does not give: the trace
# macro's ", ##__VA_ARGS__", and EM_ASM's $0 arguments.
add_compile_options(-Wno-gnu-zero-variadic-macro-arguments -Wno-dollar-in-identifier-extension)

# The browser's program: WebGL 2, a heap that grows, and a file system that
# the media package fills (astar-media.js loads astar-demo.data into /media,
# where the media search looks next to the program, which lives in /). The
# package is made apart from the program, so a page can be served with
# another one (the tests leave a media file out that way). The page is
# written by hand (web/).
function(astar_web_demo)
  if(NOT TARGET astar-demo)
    message(FATAL_ERROR "The web build needs the astar-demo target")
  endif()
  if(NOT IS_DIRECTORY ${ASTAR_WEB_MEDIA_DIR})
    message(FATAL_ERROR "ASTAR_WEB_MEDIA_DIR='${ASTAR_WEB_MEDIA_DIR}' is not a folder: build the native media "
                        "first (make release builds astar-media-files)")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/sdl-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(astar-demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ASTAR_WEB_OUTPUT_DIR} SUFFIX .js)
  target_link_options(astar-demo PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_FUNCTIONS=_main,_astar_web_drop_file,_astar_web_share_link,_astar_web_commands,_astar_web_command,_astar_web_command_value,_astar_web_hold_modifiers"
    "-sEXPORTED_RUNTIME_METHODS=FS,ccall"
    # SDL's audio code calls two of emscripten's library functions (it
    # resumes its audio context on the first click or key with one); their
    # names start with '$', so the list is read from a file.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-library-functions.json"
    -sENVIRONMENT=web)

  # The media package (not the .x meshes: the browser reads the character
  # from its .mesh file, and has no Assimp for the others).
  file(GLOB media_files CONFIGURE_DEPENDS ${ASTAR_WEB_MEDIA_DIR}/*)
  find_program(ASTAR_WEB_PYTHON python3 REQUIRED)
  set(packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
  if(NOT EXISTS ${packager})
    set(packager /usr/share/emscripten/tools/file_packager.py)
  endif()
  add_custom_command(OUTPUT ${ASTAR_WEB_OUTPUT_DIR}/astar-demo.data ${ASTAR_WEB_OUTPUT_DIR}/astar-media.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASTAR_WEB_OUTPUT_DIR}
    COMMAND ${ASTAR_WEB_PYTHON} ${packager} ${ASTAR_WEB_OUTPUT_DIR}/astar-demo.data
            --preload ${ASTAR_WEB_MEDIA_DIR}@/media --exclude "*.x" --js-output=${ASTAR_WEB_OUTPUT_DIR}/astar-media.js
    DEPENDS ${media_files}
    COMMENT "Packaging the media into astar-demo.data"
    VERBATIM)
  # The page's files beside the program.
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  set(copied)
  foreach(source IN LISTS page_files)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${ASTAR_WEB_OUTPUT_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${ASTAR_WEB_OUTPUT_DIR}/${name}
      DEPENDS ${source} VERBATIM)
    list(APPEND copied ${ASTAR_WEB_OUTPUT_DIR}/${name})
  endforeach()
  add_custom_target(astar-web-page ALL DEPENDS ${copied} ${ASTAR_WEB_OUTPUT_DIR}/astar-demo.data)
endfunction()
