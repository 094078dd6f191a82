# The project's CMake vocabulary: every folder describes its targets with these
# functions and nothing else, so flags and conventions live in one place.

include(GoogleTest)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
# Command lines of the programs in tools/.
find_package(CLI11 CONFIG REQUIRED)
if(KESTREL_BENCH)
  find_package(benchmark REQUIRED)
endif()

include_directories(${PROJECT_SOURCE_DIR})

set(KESTREL_WARNINGS -Wall -Wextra -Werror)
# g++ 12 in optimised builds reports "literal" + std::string as an overlapping
# memcpy (GCC bug 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KESTREL_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

if(KESTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # -O1 keeps the sanitized tests quick (the FPGA image alone is millions of writes).
  set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g" CACHE STRING "" FORCE)
  set(CMAKE_C_FLAGS_DEBUG "-O1 -g" CACHE STRING "" FORCE)
endif()

if(KESTREL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g" CACHE STRING "" FORCE)
  set(CMAKE_C_FLAGS_DEBUG "-O1 -g" CACHE STRING "" FORCE)
endif()

if(KESTREL_FUZZ)
  # Coverage for libFuzzer in every module the fuzz targets load.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# kestrel_add_subfolders(): adds every subfolder that has a CMakeLists.txt, in
# name order (tests/, bench/ and tools/ hold one folder per subsystem or tool).
function(kestrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kestrel_library(<name> SHARED|STATIC|MODULE|INTERFACE [HIDDEN] [OUTPUT_NAME <n>]
#                 SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# HIDDEN: only symbols marked for export leave the module (deliverable libraries).
function(kestrel_library name)
  cmake_parse_arguments(K "SHARED;STATIC;MODULE;INTERFACE;HIDDEN" "OUTPUT_NAME"
                        "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  foreach(kind SHARED STATIC MODULE INTERFACE)
    if(K_${kind})
      set(type ${kind})
    endif()
  endforeach()
  if(NOT type)
    message(FATAL_ERROR "kestrel_library(${name}): say SHARED, STATIC, MODULE or INTERFACE")
  endif()
  add_library(${name} ${type} ${K_SOURCES})
  if(type STREQUAL INTERFACE)
    target_link_libraries(${name} INTERFACE ${K_PUBLIC_LIBS} ${K_LIBS})
    return()
  endif()
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${K_PUBLIC_LIBS} PRIVATE ${K_LIBS})
  if(K_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             C_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(K_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${K_OUTPUT_NAME})
  endif()
endfunction()

# kestrel_executable(<name> SOURCES ... [LIBS ...])
function(kestrel_executable name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${K_LIBS})
endfunction()

# kestrel_test(<name> SOURCES ... [LIBS ...] [DEPENDS <targets the test loads at run time>])
# One GoogleTest binary per subsystem; every case is its own CTest test, so each
# runs in a fresh process with a freshly booted simulated machine.
function(kestrel_test name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(K_DEPENDS)
    add_dependencies(${name} ${K_DEPENDS})
  endif()
  # The environment is a list; its separators must survive the property call.
  set(environment QT_QPA_PLATFORM=offscreen ${K_ENVIRONMENT})
  string(REPLACE ";" "\\;" environment "${environment}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${environment}" LABELS ${name})
endfunction()

# kestrel_fuzzer(<name> SOURCES ... [LIBS ...] [DEPENDS ...]); a libFuzzer target,
# built only with KESTREL_FUZZ (the clang "fuzz" preset).
function(kestrel_fuzzer name)
  if(NOT KESTREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${K_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(K_DEPENDS)
    add_dependencies(${name} ${K_DEPENDS})
  endif()
endfunction()

# kestrel_benchmark(<name> SOURCES ... [LIBS ...]); built only with KESTREL_BENCH.
function(kestrel_benchmark name)
  if(NOT KESTREL_BENCH)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${K_LIBS} benchmark::benchmark benchmark::benchmark_main)
  if(K_DEPENDS)
    add_dependencies(${name} ${K_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTREL_BENCHMARKS ${name})
endfunction()

# kestrel_resources(<target> <TYPE> <ID> <FILE> [<TYPE> <ID> <FILE> ...]
#                   [LANGUAGE <tag> <TYPE> <ID> <FILE> ...])
# Links a resource table into <target> (an executable or a shared library): the
# files' bytes are embedded as they are, and os::FindResource finds them by
# (module, type, id). A FILE may be the output of a custom command. Triples
# after LANGUAGE <tag> ("en") are that language's resources; those before it
# are the Russian ones, which a look-up falls back to.
function(kestrel_resources target)
  set(args ${ARGN})
  string(MAKE_C_IDENTIFIER "${target}" tag)
  set(blobs "")
  set(decls "")
  set(entries "")
  set(files "")
  set(index 0)
  set(language "")
  while(args)
    list(POP_FRONT args type)
    if(type STREQUAL "LANGUAGE")
      list(POP_FRONT args language)
      continue()
    endif()
    list(LENGTH args left)
    if(left LESS 2)
      message(FATAL_ERROR "kestrel_resources(${target}): give TYPE ID FILE triples")
    endif()
    list(POP_FRONT args id file)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files "${file}")
    set(sym "kres_${tag}_${index}")
    string(APPEND blobs
      "asm(\".section .rodata.kres,\\\"a\\\"\\n.balign 16\\n.globl ${sym}_begin\\n.hidden ${sym}_begin\\n"
      "${sym}_begin:\\n.incbin \\\"${file}\\\"\\n.globl ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n"
      ".byte 0\\n.previous\");\n")
    string(APPEND decls
      "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char ${sym}_begin[];\n"
      "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char ${sym}_end[];\n")
    string(APPEND entries "    {\"${type}\", ${id}, ${sym}_begin, ${sym}_end, \"${language}\"},\n")
    math(EXPR index "${index} + 1")
  endwhile()
  if(index EQUAL 0)
    message(FATAL_ERROR "kestrel_resources(${target}): give TYPE ID FILE triples")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${tag}_resources.cpp)
  file(GENERATE OUTPUT ${out} CONTENT
"// Generated by kestrel_resources(): the resource table of module ${target}.
#include \"platform/os/Resources.h\"

${blobs}
${decls}
namespace {
const os::ResourceEntry kEntries[] = {
${entries}};
const os::ModuleResourceTable kTable{kEntries, sizeof kEntries / sizeof kEntries[0]};
const os::ModuleResourceRegistration kRegistration{os::ThisModule(), kTable};
}  // namespace
")
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${files}" GENERATED ON)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE kplatform)
endfunction()
