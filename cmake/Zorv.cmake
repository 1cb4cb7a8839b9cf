# Build conventions shared by every folder.
#
# A folder's sources are its *.cpp files (and those of its layer folders, LAYERS);
# its tests live in <folder>/tests and in each <folder>/<layer>/tests:
#   *_test.cpp         -> <folder>_tests          (every test build)
#   *_thread_test.cpp  -> <folder>_thread_tests   (label "threads": also run under ThreadSanitizer)
#   *_match_test.cpp   -> <folder>_match_tests    (label "matches": whole matches of the team, in
#                                                  real time; the plain pass only)
#   *_bench.cpp        -> <folder>_bench_<name>   (Google Benchmark, built but not run by CTest)
#   *_fuzz.cpp         -> fuzz_<name>             (libFuzzer, ZORV_FUZZ builds only, label "fuzz");
#                         its kept failing inputs in <name>_fuzz_regressions/ beside it

# An object library of the folder's sources and those of its LAYERS folders, less
# the files named in EXCLUDE.
function(zorv_folder_objects folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LAYERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(layer ${ARG_LAYERS})
    file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
    list(APPEND sources ${layer_sources})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(zorv_${folder} OBJECT ${sources})
  target_include_directories(zorv_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# The test code's own compile options (ZORV_TEST_FLAGS) on a test program or helper.
function(zorv_test_code target)
  if(ZORV_TEST_FLAGS)
    target_compile_options(${target} PRIVATE ${ZORV_TEST_FLAGS})
  endif()
endfunction()

function(zorv_test_target name label sources)
  add_executable(${name} ${sources})
  zorv_test_code(${name})
  target_compile_definitions(${name} PRIVATE ZORV_RECORDED_DIR="${ZORV_RECORDED_DIR}"
                                             ZORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  # One whole match at a time: two dozen programs keep real time only on a machine that
  # is not running another match beside them.
  if(label STREQUAL "matches")
    gtest_discover_tests(${name} PROPERTIES LABELS "${label}" RESOURCE_LOCK whole_match DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} PROPERTIES LABELS "${label}" DISCOVERY_TIMEOUT 60)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORV_${label}_TARGETS ${name})
endfunction()

# Tests, benchmarks and fuzz targets of <dir>/tests and <dir>/*/tests (the layer
# folders' tests build into the folder's programs), linked with the given libraries.
# They take their include directories from those libraries (the source root, and
# for the coach its overlay before it), and only they know where the recordings are.
function(zorv_folder_tests dir)
  set(libs ${ARGN})
  string(REPLACE "/" "_" prefix ${dir})
  set(tdirs ${CMAKE_SOURCE_DIR}/${dir}/tests ${CMAKE_SOURCE_DIR}/${dir}/*/tests)
  set(thread_tests)
  set(match_tests)
  set(all_tests)
  set(helpers)
  set(benches)
  set(fuzzers)
  foreach(tdir ${tdirs})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_thread_test.cpp)
    list(APPEND thread_tests ${found})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_match_test.cpp)
    list(APPEND match_tests ${found})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_test.cpp)
    list(APPEND all_tests ${found})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_support.cpp)
    list(APPEND helpers ${found})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_bench.cpp)
    list(APPEND benches ${found})
    file(GLOB found CONFIGURE_DEPENDS ${tdir}/*_fuzz.cpp)
    list(APPEND fuzzers ${found})
  endforeach()
  set(plain_tests ${all_tests})
  if(thread_tests)
    list(REMOVE_ITEM plain_tests ${thread_tests})
  endif()
  if(match_tests)
    list(REMOVE_ITEM plain_tests ${match_tests})
  endif()
  if(ZORV_TESTS)
    # The folder's test helpers, compiled once for all its test programs and
    # benchmarks (<prefix>_test_helpers; other folders' tests may link it too). A
    # folder's test helpers may use GoogleTest (a temporary directory, expectations).
    set(helper_lib)
    if(helpers)
      set(helper_lib ${prefix}_test_helpers)
      add_library(${helper_lib} OBJECT ${helpers})
      zorv_test_code(${helper_lib})
      target_compile_definitions(${helper_lib} PRIVATE ZORV_RECORDED_DIR="${ZORV_RECORDED_DIR}"
                                                       ZORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
      target_link_libraries(${helper_lib} PUBLIC ${libs} GTest::gtest GTest::gmock)
    endif()
    if(plain_tests)
      zorv_test_target(${prefix}_tests unit "${plain_tests}" ${helper_lib} ${libs})
    endif()
    if(thread_tests)
      zorv_test_target(${prefix}_thread_tests threads "${thread_tests}" ${helper_lib} ${libs})
    endif()
    if(match_tests)
      zorv_test_target(${prefix}_match_tests matches "${match_tests}" ${helper_lib} ${libs})
    endif()
    if(benchmark_FOUND)
      foreach(b ${benches})
        get_filename_component(bname ${b} NAME_WE)
        add_executable(${prefix}_${bname} ${b})
        target_compile_definitions(${prefix}_${bname} PRIVATE ZORV_RECORDED_DIR="${ZORV_RECORDED_DIR}"
                                                               ZORV_BINARY_DIR="${CMAKE_BINARY_DIR}")
        target_link_libraries(${prefix}_${bname} PRIVATE ${helper_lib} ${libs} benchmark::benchmark_main
                                                         GTest::gtest)
      endforeach()
    endif()
  endif()
  if(ZORV_FUZZ)
    foreach(f ${fuzzers})
      get_filename_component(fname ${f} NAME_WE)
      get_filename_component(fdir ${f} DIRECTORY)
      set(target fuzz_${prefix}_${fname})
      add_executable(${target} ${f})
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${target} PRIVATE ${libs})
      # The seed corpus: every recorded message, one file each (see tools/fuzz_seeds.sh);
      # beside the target's source, every input that ever failed it.
      set(seeds ${CMAKE_BINARY_DIR}/fuzz_seeds)
      set(work ${CMAKE_BINARY_DIR}/fuzz_work/${target})
      add_test(NAME ${target}
               COMMAND ${CMAKE_SOURCE_DIR}/tools/run_fuzzer.sh $<TARGET_FILE:${target}>
                       ${seeds} ${work} ${ZORV_FUZZ_SECONDS} ${ZORV_RECORDED_DIR}
                       ${fdir}/${fname}_regressions ${ZORV_FUZZ_RUNS})
      set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 600)
      set_property(GLOBAL APPEND PROPERTY ZORV_fuzz_TARGETS ${target})
    endforeach()
  endif()
endfunction()
