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
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${LARKSPUR_WARNINGS})
endfunction()

# larkspur_test(name folder libs...): one GoogleTest program for every .cpp below a tests folder.
function(larkspur_test name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LARKSPUR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} larkspur_test_main GTest::gtest GTest::gmock)
  include(GoogleTest)
  # The shared main() sets the headless environment; see tests/support/TestMain.cpp.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endfunction()
