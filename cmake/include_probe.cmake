# cmake -DCXX=<compiler> -DHEADER=<path> -DBELOW=<dirs> -DABOVE=<dirs> -DWORK=<folder> -P include_probe.cmake
# Compiles a file that includes HEADER twice: with the include roots of a
# layer below the header's (BELOW), where it must not be found, and with those
# of its own layer or one above (ABOVE), where it must compile; so the probe
# cannot pass because the file was broken for another reason.
file(MAKE_DIRECTORY "${WORK}")
set(probe "${WORK}/probe.cpp")
file(WRITE "${probe}" "#include \"${HEADER}\"\n")

# The folder lists come joined with "|" (a ";" would split the test's arguments).
string(REPLACE "|" ";" BELOW "${BELOW}")
string(REPLACE "|" ";" ABOVE "${ABOVE}")

function(compile_with dirs result_var output_var)
  set(flags)
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  execute_process(COMMAND "${CXX}" -std=c++20 -fPIC -fsyntax-only ${flags} "${probe}"
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

compile_with("${ABOVE}" above_result above_output)
if(NOT above_result EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not compile with its own layer's roots:\n${above_output}")
endif()
compile_with("${BELOW}" below_result below_output)
if(below_result EQUAL 0)
  message(FATAL_ERROR "${HEADER} is reachable from a layer below it")
endif()
string(FIND "${below_output}" "${HEADER}: No such file" missing)
if(missing EQUAL -1)
  message(FATAL_ERROR "${HEADER} failed below for another reason than not being found:\n${below_output}")
endif()
message(STATUS "${HEADER}: refused below, found above")
