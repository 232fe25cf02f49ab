# Configures the project for the library alone (front end, tests and
# benchmarks off) on a machine where pkg-config finds nothing, as on one
# without libstb-dev, and checks that the configure succeeds and that the
# lab is not among the targets: the library needs glm and a compiler only.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P CheckLibraryOnlyConfigure.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${WORK_DIR}/no-packages PKG_CONFIG_PATH=
          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -DCMAKE_CXX_COMPILER=${CXX}
          -DASTAR_BUILD_FRONT=OFF -DASTAR_BUILD_TESTS=OFF -DASTAR_BUILD_BENCH=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a configure of the library alone failed without pkg-config's packages:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target help OUTPUT_VARIABLE targets)
if(targets MATCHES "astar-lab")
  message(FATAL_ERROR "a configure of the library alone still builds astar-lab")
endif()
if(NOT targets MATCHES "astar_sim")
  message(FATAL_ERROR "a configure of the library alone has no astar_sim target:\n${targets}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
