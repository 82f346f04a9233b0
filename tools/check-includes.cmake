# Fails when a library's sources include a project file outside the folders it may see.
#
#   cmake -DROOT=<source dir> -DRULE=<build dir>/layers/hs_game.cmake -P check-includes.cmake
#
# The rule file, written by hs_add_library, sets LIBRARY, VISIBLE, SOURCES and STAMP. VISIBLE
# lists the library's own folders and those of every library it links, so the link dependencies
# written in CMake are also the include rule. Every #include of SOURCES (sources and
# headers) is resolved the way the compiler does (a quoted path beside the including file first,
# then from the project root); one that lands in the project tree must lie in a visible folder.
# Paths outside the tree (the standard library, packages) are not checked, and neither is a
# quoted path that names no file (the compiler reports those itself).
# Outside engine/, a header of an engine-only folder (engine/Backend/, engine/Testing/ or any
# engine/**/Internal/) is refused as well, whatever the library links.
cmake_minimum_required(VERSION 3.25)

include("${RULE}")
foreach(var LIBRARY ROOT VISIBLE SOURCES STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-includes.cmake: ${var} is not set")
  endif()
endforeach()

# True when `path` (project-root-relative) lies in one of the visible folders.
function(is_visible path out)
  foreach(dir ${VISIBLE})
    string(LENGTH "${dir}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${dir}/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(violations)
set(engine_only)
foreach(file ${SOURCES})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  get_filename_component(file_dir "${file}" DIRECTORY)
  file(RELATIVE_PATH file_rel "${ROOT}" "${file}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[<\"]([^>\"]+)([>\"])" spelled "${line}")
    set(include "${CMAKE_MATCH_1}")
    set(resolved)
    if(CMAKE_MATCH_2 STREQUAL "\"" AND EXISTS "${file_dir}/${include}")
      set(resolved "${file_dir}/${include}")
    elseif(EXISTS "${ROOT}/${include}")
      set(resolved "${ROOT}/${include}")
    endif()
    if(NOT resolved)
      continue()
    endif()
    get_filename_component(resolved "${resolved}" ABSOLUTE)
    file(RELATIVE_PATH rel "${ROOT}" "${resolved}")
    if(rel MATCHES "^\\.\\./")
      continue()
    endif()
    # engine/Backend/, engine/Testing/ and every engine/**/Internal/ folder are the engine's own
    # (engine/README.md): code outside engine/ includes only the public headers.
    if(NOT file_rel MATCHES "^engine/" AND rel MATCHES "^engine/(Backend|Testing)/|^engine/.*/Internal/")
      list(APPEND engine_only "  ${file_rel}: #include ${spelled}")
    endif()
    is_visible("${rel}" ok)
    if(NOT ok)
      set(where)
      if(NOT rel STREQUAL include)
        set(where " (${rel})")
      endif()
      list(APPEND violations "  ${file_rel}: #include ${spelled}${where}")
    endif()
  endforeach()
endforeach()

if(engine_only)
  list(REMOVE_DUPLICATES engine_only)
  list(JOIN engine_only "\n" text)
  message(FATAL_ERROR
    "Include of an engine-only header in ${LIBRARY}:\n${text}\n"
    "engine/Backend/, engine/Testing/ and engine/**/Internal/ are for the engine's own code; "
    "use the subsystem's public header (engine/README.md).")
endif()

list(REMOVE_DUPLICATES violations)
if(violations)
  list(JOIN violations "\n" text)
  list(SORT VISIBLE)
  string(REPLACE ";" ", " visible_text "${VISIBLE}")
  message(FATAL_ERROR
    "Include against the layer direction in ${LIBRARY}:\n${text}\n"
    "${LIBRARY} may include only its own folders and those of the libraries it links: ${visible_text}.\n"
    "Move the code to the right layer or hand it over through an interface the lower layer declares.")
endif()
file(TOUCH "${STAMP}")
