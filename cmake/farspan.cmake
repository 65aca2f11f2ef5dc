# One static library per folder, from every .cpp in it and its subfolders but
# the folder's main.cpp, and the folder's program (if it has a main.cpp)
# linking that library. Headers are included from the top of the tree
# ("globals/records.h"); whatever links a library gets that include path
# with it.
function(farspan_library name)
  cmake_parse_arguments(ARG "" "PROGRAM" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
  if(ARG_PROGRAM AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    # A program named like its library gets a target name of its own.
    set(target ${ARG_PROGRAM})
    if(target STREQUAL name)
      set(target ${name}_program)
    endif()
    add_executable(${target} main.cpp)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_PROGRAM})
    target_link_libraries(${target} PRIVATE ${name})
  endif()
endfunction()
