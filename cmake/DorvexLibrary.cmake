# One static library per source folder: every .cpp below the folder belongs to
# it, so adding a file needs no edit here. A folder that grows is grouped by
# area in subfolders; each folder holding headers is on the include path, so
# includes name the header alone.
# EXCLUDE names sources (relative to the folder) that belong elsewhere, such
# as an executable's main.
function(dorvex_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(h ${headers})
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${dirs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# One test program per test folder, every .cpp below the folder in it; the
# helpers in Tests/Common and the folder's own headers are on every program's
# include path, so tests in subfolders share their folder's fixtures.
# Files named *Window*Test.cpp need a display; they go into a second program
# labelled "window", which the test command runs under Xvfb.
function(dorvex_test_folder name folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(headless)
  set(window)
  foreach(f ${all})
    get_filename_component(base ${f} NAME)
    if(base MATCHES "Window.*Test\\.cpp$")
      list(APPEND window ${f})
    else()
      list(APPEND headless ${f})
    endif()
  endforeach()
  if(headless)
    add_executable(${name} ${headless})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Common ${dir})
    target_compile_definitions(${name} PRIVATE DORVEX_TEST_DATA="${dir}/data")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS headless)
    set_property(GLOBAL APPEND PROPERTY DORVEX_HEADLESS_PROGRAMS ${name})
  endif()
  if(window)
    add_executable(${name}Window ${window})
    target_link_libraries(${name}Window PRIVATE ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
    target_include_directories(${name}Window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Common ${dir})
    target_compile_definitions(${name}Window PRIVATE DORVEX_TEST_DATA="${dir}/data")
    # Discovery would need a display at build time; the whole program is one test.
    add_test(NAME ${name}Window COMMAND ${name}Window)
    set_tests_properties(${name}Window PROPERTIES LABELS window)
  endif()
endfunction()
