# The relative-include check on two small trees: one whose source climbs out
# of its folder, which it must refuse naming the line, and one that names its
# headers from the root, which it must pass.
set(check "${ROOT}/cmake/check_relative_includes.cmake")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/climbs/codec/bytes.cpp" "#include \"codec/bytes.h\"\n#include \"../profile/docid.h\"\n")
file(WRITE "${WORK}/clean/codec/bytes.cpp" "#include \"codec/bytes.h\"\n#include <cstdint>\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/climbs -DDIRS=codec -P "${check}"
                RESULT_VARIABLE climbs_result ERROR_VARIABLE climbs_output)
if(climbs_result EQUAL 0)
  message(FATAL_ERROR "an include of \"../profile/docid.h\" passed the check")
endif()
string(FIND "${climbs_output}" "codec/bytes.cpp: #include \"../profile/docid.h\"" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the refusal does not name the include:\n${climbs_output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/clean -DDIRS=codec -P "${check}"
                RESULT_VARIABLE clean_result ERROR_VARIABLE clean_output)
if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "includes from the root were refused:\n${clean_output}")
endif()
