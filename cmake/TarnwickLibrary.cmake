# The simulation library as a package that other programs install and use:
# the static library astar_sim (position-independent, so that it may also go
# into a shared library), its public headers under include/tarnwick/, a CMake
# package (find_package(Tarnwick CONFIG REQUIRED) gives Tarnwick::sim), a
# pkg-config file (tarnwick-sim.pc) and the version files. Included from the
# top-level CMakeLists.txt after every target is defined; what the demo
# installs is left as it is.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version, for the programs (astar-lab --version, astar-demo --version)
# and for the library's users: core/version.h.
set(ASTAR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${ASTAR_GENERATED_DIR}/core/version.h @ONLY)

# In the source tree headers include one another as "core/singleton.h"; a
# user writes <tarnwick/fsm/state_machine_language.h>, and the installed
# headers are rewritten to include one another the same way
# (cmake/RewriteInstalledIncludes.cmake), so only include/ is on the path.
set(ASTAR_INSTALL_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/tarnwick)
target_include_directories(astar_sim PUBLIC
  $<BUILD_INTERFACE:${ASTAR_GENERATED_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(astar_sim PUBLIC cxx_std_20)
set_target_properties(astar_sim PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  EXPORT_NAME sim)
# Position-independent code would otherwise let every exported function be
# replaced at load time and so keep calls between them from being inlined;
# a static library needs no such interposition.
if(EMSCRIPTEN)  # one statically linked WebAssembly module: nothing to interpose
  set_target_properties(astar_sim PROPERTIES POSITION_INDEPENDENT_CODE OFF)
else()
  target_compile_options(astar_sim PRIVATE -fno-semantic-interposition)
endif()
# The vector types are glm's (headers only).
if(NOT TARGET glm::glm)  # the web build defines its own (cmake/WebBuild.cmake)
  find_package(glm CONFIG REQUIRED)
endif()
target_link_libraries(astar_sim PUBLIC glm::glm)
add_library(Tarnwick::sim ALIAS astar_sim)

# The folders a program may use. The self-tests (src/selftest) and the
# inspector's and lab's snapshots (src/snapshot) are part of the library but
# of no use to a program, and their headers stay out.
set(ASTAR_PUBLIC_FOLDERS core world fsm terrain path draw agent)

install(TARGETS astar_sim EXPORT TarnwickTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(folder IN LISTS ASTAR_PUBLIC_FOLDERS)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder}
    DESTINATION ${ASTAR_INSTALL_HEADER_DIR}
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${ASTAR_GENERATED_DIR}/core/version.h DESTINATION ${ASTAR_INSTALL_HEADER_DIR}/core)
list(JOIN ASTAR_PUBLIC_FOLDERS "|" ASTAR_PUBLIC_FOLDER_PATTERN)
install(CODE "execute_process(COMMAND \${CMAKE_COMMAND}
  -DHEADER_DIR=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ASTAR_INSTALL_HEADER_DIR}
  \"-DFOLDERS=${ASTAR_PUBLIC_FOLDER_PATTERN}\"
  -P ${CMAKE_SOURCE_DIR}/cmake/RewriteInstalledIncludes.cmake COMMAND_ERROR_IS_FATAL ANY)")

set(ASTAR_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarnwick)
install(EXPORT TarnwickTargets NAMESPACE Tarnwick:: DESTINATION ${ASTAR_PACKAGE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TarnwickConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/TarnwickConfig.cmake
  INSTALL_DESTINATION ${ASTAR_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/TarnwickConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/TarnwickConfig.cmake ${CMAKE_BINARY_DIR}/package/TarnwickConfigVersion.cmake
  DESTINATION ${ASTAR_PACKAGE_DIR})

# pkg-config: relocatable, the prefix is found from the .pc file's own place.
file(RELATIVE_PATH ASTAR_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ASTAR_PC_TO_PREFIX "${ASTAR_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/tarnwick-sim.pc.in ${CMAKE_BINARY_DIR}/package/tarnwick-sim.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/tarnwick-sim.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(ASTAR_BUILD_TESTS)
  # Installs the whole project into a scratch prefix inside the build tree,
  # then builds and runs the examples against it out of tree (with this
  # build's compiler and sanitizers) and compares their output.
  set(ASTAR_EXAMPLE_FLAGS "")
  if(ASTAR_SANITIZE)
    set(ASTAR_EXAMPLE_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
  endif()
  add_test(NAME library_installs_and_examples_build_against_it
    COMMAND ${CMAKE_SOURCE_DIR}/examples/check-examples.sh
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER} ${CMAKE_BUILD_TYPE}
      "${ASTAR_EXAMPLE_FLAGS}" "${ASTAR_MOVINGAI_DIR}")
  # The library alone configures without the lab's libstb-dev.
  add_test(NAME library_alone_configures_without_the_lab
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/library-only
      -DCXX=${CMAKE_CXX_COMPILER} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLibraryOnlyConfigure.cmake)
  # Every code sample of the framework guide is a quote of an example.
  add_test(NAME framework_guide_quotes_the_examples
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckGuideQuotes.cmake)
endif()
