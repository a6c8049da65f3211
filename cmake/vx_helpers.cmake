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

# The environment of every test: every answer of the engine's index of bitmaps by name and of its
# index of the polygons near a segment is checked against a walk; in a sanitizer build,
# third-party libraries' own leaks are not ours (the list says which).
set(VX_TEST_ENVIRONMENT VX_CHECK_BITMAP_INDEX=1 VX_CHECK_SEGMENT_INDEX=1)
if(VX_SANITIZE)
  list(APPEND VX_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan-suppressions.txt:print_suppressions=0")
endif()

# vx_discover_tests(<target> <label> <VAR=value>...) : every GoogleTest case of <target> as a CTest
# test of its own, labelled (engine, editor: `ctest -L` picks a side), run in the given environment.
# gtest_discover_tests cannot take the environment in PROPERTIES: CMake 3.25 splits a list value
# there and only its first entry arrives. A script that CTest reads after the discovered tests sets
# both on all of them.
function(vx_discover_tests target label)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${script} "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES "
    "LABELS ${label} ENVIRONMENT \"${ARGN}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# vx_add_test_dir(<name> <dir> LIBS <libs...>) : one GoogleTest binary from every .cpp in <dir>.
# The mocking library is linked only where it is used (by name, after the call). The tests find
# their fixtures by a compiled-in path (vx_test_support), so they run alike with and without CTest.
function(vx_add_test_dir name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  vx_glob_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vx_test_support GTest::gtest_main)
  # Every answer of the engine's group membership index is checked against a full walk.
  vx_discover_tests(${name} engine VX_CHECK_GROUP_INDEX=1 ${VX_TEST_ENVIRONMENT})
  set_property(GLOBAL APPEND PROPERTY VX_ENGINE_TEST_TARGETS ${name})
endfunction()

# vx_add_corpus_replay(<name> <fuzzer source> <corpus folder> LIBS <libs...>) : the fuzzer's entry
# point built with the normal compiler, fed every file of its corpus by an ordinary test, so the
# corpus is replayed on every test run without clang or libFuzzer.
function(vx_add_corpus_replay name source corpus)
  cmake_parse_arguments(R "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source} ${PROJECT_SOURCE_DIR}/fuzz/corpus_replay.cpp)
  target_link_libraries(${name} PRIVATE ${R_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS corpus ENVIRONMENT "${VX_TEST_ENVIRONMENT}")
  set_property(GLOBAL APPEND PROPERTY VX_CORPUS_REPLAY_TARGETS ${name})
endfunction()

# vx_add_bench(<name> <sources...> LIBS <libs...>)
function(vx_add_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# vx_generate_exports(<stem> <table-dir> <out-dir> <wrappers-var> <outputs-var>) : runs the export
# generator on every <table-dir>/*.exports; <wrappers-var> receives the generated wrapper sources,
# <outputs-var> every generated file.
function(vx_generate_exports stem table_dir out_dir wrappers_var outputs_var)
  file(GLOB tables CONFIGURE_DEPENDS ${table_dir}/*.exports)
  set(outputs ${out_dir}/${stem}.h ${out_dir}/${stem}_exports.inc ${out_dir}/${stem}.map)
  set(wrappers)
  foreach(table IN LISTS tables)
    get_filename_component(family ${table} NAME_WE)
    list(APPEND outputs ${out_dir}/${stem}_impl_${family}.h)
    list(APPEND wrappers ${out_dir}/${stem}_wrappers_${family}.cpp)
  endforeach()
  list(APPEND outputs ${wrappers})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/gen_exports.py ${table_dir} ${out_dir} ${stem}
    DEPENDS ${tables} ${PROJECT_SOURCE_DIR}/scripts/gen_exports.py
    COMMENT "Generating ${stem}.h and the export wrappers from the table of exports")
  set(${wrappers_var} ${wrappers} PARENT_SCOPE)
  set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()
