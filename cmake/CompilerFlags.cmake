# LLVM's linker, where there is one, links the large sanitizer programs several times faster than
# the system's default linker.
find_program(LARKSPUR_LLD ld.lld)
if(LARKSPUR_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Warnings always on; -Werror and sanitizers are opt-in for users and compulsory in CI.
set(LARKSPUR_WARNINGS -Wall -Wextra)
# In a batch the files after the first count as headers, so a class of one file with a member of a
# type of that file's own anonymous namespace would be warned of as if a header declared it. The
# option is C++'s only: the C compiler would warn of it.
if(LARKSPUR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND LARKSPUR_WARNINGS $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
if(LARKSPUR_WERROR)
  list(APPEND LARKSPUR_WARNINGS -Werror)
endif()

# The sanitizer builds keep line tables only (-g1): a report's stack names every function, file and
# line, and the builds compile and link a third faster than with full debug information, which
# LARKSPUR_FULL_DEBUG_INFO brings back for a debugger's session.
option(LARKSPUR_FULL_DEBUG_INFO "Full debug information in the sanitizer builds" OFF)
if((LARKSPUR_SANITIZE OR LARKSPUR_TSAN) AND NOT LARKSPUR_FULL_DEBUG_INFO)
  add_compile_options(-g1)
endif()

if(LARKSPUR_SANITIZE)
  # GCC's undefined set leaves out float-to-int overflow, which scripts and data can reach.
  # -O1 as the sanitizers' own guides advise: the tests play whole shifts frame by frame, which runs
  # several times slower unoptimised, and the frame pointer keeps the reports' stacks whole. GCC's
  # maybe-uninitialized guesses are unreliable under the address sanitizer (false alarms inside
  # std::variant); the sanitizers themselves check what is really read.
  add_compile_options(-O1 -Wno-maybe-uninitialized -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(LARKSPUR_FUZZ)
  # Every library is instrumented for coverage so the fuzzer can steer into it.
  # Line tables are all a finding's stack needs (as fuzzing builds usually have them): the full
  # debug information would double what the tree compiles and links.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

if(LARKSPUR_TSAN)
  if(LARKSPUR_SANITIZE OR LARKSPUR_FUZZ)
    message(FATAL_ERROR "LARKSPUR_TSAN cannot be combined with the address sanitizer builds")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
