# larkspur_include_root(target folder): the target's headers are found as "<folder>/..." through an
# include folder of its own that holds only that folder. Each library passes on its root to what links
# it, so a file sees its own layer and the layers it links, and an include of a higher layer does not
# compile.
function(larkspur_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# larkspur_library(name folder): a static library of every .cpp below the folder.
# Globbing keeps adding a class to a subsystem a one-file change.
function(larkspur_library name folder)
  # C sources too: decoders whose libraries recover from errors by longjmp stay in C.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  if(NOT sources)
    # A folder that has no code yet still gives a library, so dependants can name it.
    set(sources ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${sources} "// ${folder} has no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  larkspur_include_root(${name} ${folder})
  target_compile_options(${name} PRIVATE ${LARKSPUR_WARNINGS})
endfunction()

# larkspur_test_code(target): under the sanitizers a test program's own code compiles unoptimised.
# Its time goes into the engine and the game it drives, which keep their optimisation, while its
# assertion-heavy bodies compile several times faster so; the sanitizers check it all the same.
function(larkspur_test_code target)
  if(LARKSPUR_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# larkspur_test(name folder libs...): one GoogleTest program for every .cpp below a tests folder,
# run by ctest as LARKSPUR_TEST_SHARDS_<name> shards (default 2) side by side, each a share of its
# cases in one process. Cases that play in real time (LARKSPUR_TEST_SERIAL_<name>, a GoogleTest
# filter) run apart, as one more test that runs alone, so that a busy machine cannot make them late.
# LARKSPUR_TEST_COST_<name> (seconds a shard takes) lets ctest start the long shards first on a
# fresh build tree, which has no timings of its own yet, so that none of them is left for the end.
# One case runs with: <build>/tests/<name> --gtest_filter=Suite.Case
function(larkspur_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LARKSPUR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} larkspur_test_main GTest::gtest GTest::gmock)
  larkspur_test_code(${name})
  # Linked at a fixed address: a position-independent program has every pointer of its data (the
  # sanitizers' check records run to millions) relocated when it starts, seconds for each shard.
  target_link_options(${name} PRIVATE -no-pie)
  set(shards 2)
  if(DEFINED LARKSPUR_TEST_SHARDS_${name})
    set(shards ${LARKSPUR_TEST_SHARDS_${name}})
  endif()
  set(filter "*")
  if(DEFINED LARKSPUR_TEST_SERIAL_${name})
    set(filter "-${LARKSPUR_TEST_SERIAL_${name}}")
    add_test(NAME ${name}/serial COMMAND ${name} --gtest_brief=1 --gtest_filter=${LARKSPUR_TEST_SERIAL_${name}})
    set_tests_properties(${name}/serial PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    set(test_name ${name}/${number}of${shards})
    # The shared main() sets the headless environment; see tests/support/TestMain.cpp.
    add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1 --gtest_filter=${filter})
    set_tests_properties(${test_name} PROPERTIES TIMEOUT 600
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    if(DEFINED LARKSPUR_TEST_COST_${name})
      set_tests_properties(${test_name} PROPERTIES COST ${LARKSPUR_TEST_COST_${name}})
    endif()
  endforeach()
endfunction()

# larkspur_unity_by_folder(target): the target's batches are its folders, one batch each, for a
# target whose folders are families that each keep helpers of the same names to themselves.
function(larkspur_unity_by_folder target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    # Named from the checkout's root, so that the batches are named alike in every clone.
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" group)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
