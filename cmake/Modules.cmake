# Helpers that let each module and each test folder pick up its sources by
# globbing, so adding a file never means editing a shared list.

# collect_sources(<var> <dir>...): every .cpp directly inside the given folders.
function(collect_sources var)
  set(found)
  foreach(dir IN LISTS ARGN)
    file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(FILTER files EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND found ${files})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# add_layer_include_root(<target> <path>...): the target (and its users) find
# only the headers of the given folders or files (paths from the project
# root), through a folder of links made for it, so that an include of a layer
# above fails to build.
function(add_layer_include_root target)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  # Made afresh each time, so a wider root of an earlier configure never
  # lingers (removing a link leaves what it points to).
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# add_module_library(<name> DIRS <dir>... [LIBS <lib>...] [LINKS <lib>...]
#                    [SEES <path>...]):
# a static library of the folders' sources; nothing is created while the
# folders hold no source yet. With SEES its sources (and its users) find only
# the headers of those folders or files (add_layer_include_root). LINKS are
# libraries whose code it uses without taking their include roots, so that
# SEES can offer fewer of their headers than they export.
function(add_module_library name)
  cmake_parse_arguments(M "" "" "DIRS;LIBS;LINKS;SEES" ${ARGN})
  collect_sources(srcs ${M_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  if(M_SEES)
    add_layer_include_root(${name} ${M_SEES})
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  existing_targets(libs ${M_LIBS})
  if(libs)
    target_link_libraries(${name} PUBLIC ${libs})
  endif()
  existing_targets(links ${M_LINKS})
  foreach(lib IN LISTS links)
    target_link_libraries(${name} INTERFACE "$<LINK_ONLY:${lib}>")
  endforeach()
endfunction()

# existing_targets(<var> <lib>...): the libraries, less our own modules that
# were not created because their folders hold no source yet.
function(existing_targets var)
  set(kept)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib} OR NOT lib MATCHES "^(quor|glimra)")
      list(APPEND kept ${lib})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# add_test_folder(<name> <dir> LIBS <lib>...): one GoogleTest executable from
# every *_test.cpp in <dir> (recursively), registered with CTest.
function(add_test_folder name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp")
  if(NOT srcs)
    return()
  endif()
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support/*.cpp")
  existing_targets(available ${T_LIBS})
  add_executable(${name} ${srcs} ${support})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${available} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PROJECT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
