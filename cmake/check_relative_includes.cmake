# cmake -DROOT=<folder> -DDIRS=<dir;...> -P check_relative_includes.cmake
# Fails when a source or header below the folders includes a path that climbs
# out of its own folder ("../" or "./"): the compiler would find it beside the
# including file, past the include roots that keep each layer to the layers
# below it.
if(NOT ROOT OR NOT DIRS)
  message(FATAL_ERROR "check_relative_includes: ROOT and DIRS are required")
endif()
string(REPLACE "|" ";" DIRS "${DIRS}")
set(found "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp" "${ROOT}/${dir}/*.c" "${ROOT}/${dir}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.?/|[^\">]*/\\.\\.?/)")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(STRIP "${line}" line)
      string(APPEND found "  ${shown}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Includes that climb out of their folder (name the header from the project root instead):\n${found}")
endif()
