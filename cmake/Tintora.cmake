# Build helpers shared by every module.

# tintora_add_resources(<target> <file.rc> [DEPENDS files...])
# Compiles a UTF-8 resource script with llvm-rc into a .res file and embeds it in <target>. At load
# time the module registers the data with the platform's resource loader under its own module
# handle, so FindResourceA and friends find it.
function(tintora_add_resources target rc)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(rc_abs ${rc} ABSOLUTE)
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  get_filename_component(rc_name ${rc} NAME_WE)
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name})
  set(sym "tintora_res_${target}_${rc_name}")
  string(MAKE_C_IDENTIFIER ${sym} sym)
  add_custom_command(
    OUTPUT ${stem}.res
    COMMAND ${LLVM_RC} /C 65001 /I ${rc_dir} /I ${PROJECT_SOURCE_DIR}/win32/include /FO ${stem}.res -- ${rc_abs}
    DEPENDS ${rc_abs} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Compiling resources ${rc}"
    VERBATIM)
  file(WRITE ${stem}_res.S.in
"  .section .rodata
  .balign 16
  .globl ${sym}_begin
  .hidden ${sym}_begin
${sym}_begin:
  .incbin \"${stem}.res\"
  .globl ${sym}_end
  .hidden ${sym}_end
${sym}_end:
  .byte 0
  .section .note.GNU-stack,\"\",@progbits
")
  configure_file(${stem}_res.S.in ${stem}_res.S COPYONLY)
  file(WRITE ${stem}_reg.cpp.in
"// Generated: registers the embedded resources of this module.
extern \"C\" const unsigned char ${sym}_begin[];
extern \"C\" const unsigned char ${sym}_end[];
extern \"C\" void* __dso_handle;
extern \"C\" void W32RegisterResources(const void* module, const unsigned char* data, unsigned long size);
namespace {
struct Registrar {
    Registrar() { W32RegisterResources(&__dso_handle, ${sym}_begin, (unsigned long)(${sym}_end - ${sym}_begin)); }
} registrar;
}
")
  configure_file(${stem}_reg.cpp.in ${stem}_reg.cpp COPYONLY)
  set_source_files_properties(${stem}_res.S PROPERTIES OBJECT_DEPENDS ${stem}.res)
  target_sources(${target} PRIVATE ${stem}_res.S ${stem}_reg.cpp)
endfunction()

# tintora_add_gtest(<name> LABEL unit|e2e SOURCES ... LIBS ... [ENV VAR=value...] [TIMEOUT s])
# One GoogleTest executable whose cases CTest discovers before each run.
function(tintora_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(env "TINTORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "TINTORA_BUILD_DIR=${PROJECT_BINARY_DIR}"
          "TINTORA_SCREENSHOTS=${PROJECT_BINARY_DIR}/screenshots" ${ARG_ENV})
  if(ARG_LABEL STREQUAL "unit")
    list(APPEND env "TINTORA_BACKEND=headless")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
  # A list-valued ENVIRONMENT does not survive the discovery script's argument handling, so it is
  # set by a second include file that runs after discovery, on the tests it found.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${env_file}
"if(DEFINED ${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
