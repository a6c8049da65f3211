# Small helpers so that adding a deliverable, a test folder or a benchmark is a few lines.
include(GoogleTest)

# vx_glob_sources(<out-var> <dir>...) : every .cpp below the folders, re-globbed when files appear.
function(vx_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vx_add_test_dir(<name> <dir> LIBS <libs...>) : one GoogleTest binary from every .cpp in <dir>.
function(vx_add_test_dir name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  vx_glob_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# vx_add_bench(<name> <sources...> LIBS <libs...>)
function(vx_add_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
