# The platform's modules and the directions in which they may use each other.
#
# Every module of win32/src is an OBJECT library of its own, compiled with the public headers
# (win32/include) and one private include root: a folder generated in the build tree that holds a
# link named after the module itself and after each module it may use, directly or through
# another. Sources keep writing includes as "gdi/dc.h" or "user/user_internal.h"; an include of a
# module that is not in the folder fails to compile. The objects of all modules make up the one
# shared library.
#
# A module may use only modules declared before it, so the directions stay acyclic.

set(TINTORA_WIN32_SRC ${PROJECT_SOURCE_DIR}/win32/src)
set(TINTORA_WIN32_VIEWS ${PROJECT_BINARY_DIR}/win32/modules)

# tintora_win32_module(<name> [DIR <folder>] SOURCES <files...> [USES <modules...>])
# Declares module <name> with the sources of win32/src/<folder> (default: <name>). Creates the
# OBJECT library win32_<name>, and the INTERFACE library win32_internal_<name> that carries the
# same private include root for a test or tool that reaches into the module's internal headers
# (it links the library, or the objects, on its own).
function(tintora_win32_module name)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;USES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  get_property(declared GLOBAL PROPERTY TINTORA_WIN32_MODULES)
  set(closure ${name})
  foreach(use ${ARG_USES})
    if(NOT use IN_LIST declared)
      message(FATAL_ERROR "win32 module ${name} uses ${use}, which is not declared before it")
    endif()
    get_property(sub GLOBAL PROPERTY TINTORA_WIN32_CLOSURE_${use})
    list(APPEND closure ${sub})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL APPEND PROPERTY TINTORA_WIN32_MODULES ${name})
  set_property(GLOBAL PROPERTY TINTORA_WIN32_DIR_${name} ${ARG_DIR})
  set_property(GLOBAL PROPERTY TINTORA_WIN32_CLOSURE_${name} ${closure})

  list(TRANSFORM ARG_SOURCES PREPEND ${TINTORA_WIN32_SRC}/${ARG_DIR}/)
  set_property(GLOBAL APPEND PROPERTY TINTORA_WIN32_SOURCES ${ARG_SOURCES})
  add_library(win32_${name} OBJECT ${ARG_SOURCES})
  target_include_directories(win32_${name} PRIVATE ${TINTORA_WIN32_VIEWS}/${name}
                                                   ${PROJECT_SOURCE_DIR}/win32/include)
  target_link_libraries(win32_${name} PRIVATE Threads::Threads)
  add_library(win32_internal_${name} INTERFACE)
  target_include_directories(win32_internal_${name} INTERFACE ${TINTORA_WIN32_VIEWS}/${name})
endfunction()

# Links <folder> (relative to win32/src) into a module's include root <view>. A folder that holds
# another module's folder (backend holds backend/x11) becomes a real folder of links to its own
# headers and to the subfolders that belong to it.
function(tintora_win32_link_folder view folder)
  get_property(modules GLOBAL PROPERTY TINTORA_WIN32_MODULES)
  set(nested)
  foreach(m ${modules})
    get_property(d GLOBAL PROPERTY TINTORA_WIN32_DIR_${m})
    if(d MATCHES "^${folder}/")
      list(APPEND nested ${d})
    endif()
  endforeach()
  get_filename_component(parent ${view}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT nested)
    file(CREATE_LINK ${TINTORA_WIN32_SRC}/${folder} ${view}/${folder} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${view}/${folder})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${TINTORA_WIN32_SRC}
       ${TINTORA_WIN32_SRC}/${folder}/*)
  foreach(entry ${entries})
    if(entry IN_LIST nested OR entry MATCHES "\\.cpp$")
      continue()
    endif()
    file(CREATE_LINK ${TINTORA_WIN32_SRC}/${entry} ${view}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# tintora_win32_link_modules(<library>)
# Generates every module's include root (afresh, so that a direction taken out of the table is
# gone from the build tree too) and puts the objects of all modules into <library>, in the order
# of their folders (the order in which static objects are constructed).
function(tintora_win32_link_modules library)
  # A source file that no module lists would be left out of the library without a word.
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${TINTORA_WIN32_SRC}/*.cpp)
  get_property(listed GLOBAL PROPERTY TINTORA_WIN32_SOURCES)
  list(REMOVE_ITEM all_sources ${listed})
  if(all_sources)
    list(JOIN all_sources "\n  " unlisted)
    message(FATAL_ERROR "win32 sources that no module lists (win32/CMakeLists.txt):\n  ${unlisted}")
  endif()
  file(REMOVE_RECURSE ${TINTORA_WIN32_VIEWS})
  get_property(modules GLOBAL PROPERTY TINTORA_WIN32_MODULES)
  set(folders)
  foreach(m ${modules})
    get_property(closure GLOBAL PROPERTY TINTORA_WIN32_CLOSURE_${m})
    foreach(seen ${closure})
      get_property(folder GLOBAL PROPERTY TINTORA_WIN32_DIR_${seen})
      tintora_win32_link_folder(${TINTORA_WIN32_VIEWS}/${m} ${folder})
    endforeach()
    get_property(folder GLOBAL PROPERTY TINTORA_WIN32_DIR_${m})
    list(APPEND folders "${folder}/=${m}")  # a folder sorts before its subfolders
  endforeach()
  list(SORT folders)
  foreach(entry ${folders})
    string(REGEX REPLACE "^.*=" "" m ${entry})
    target_link_libraries(${library} PRIVATE win32_${m})
  endforeach()
endfunction()
