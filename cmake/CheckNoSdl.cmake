cmake_policy(SET CMP0009 NEW)
# Fails when a source file outside platform/ and setup/ includes an SDL header, a file outside
# platform/ includes an ENet header, or a file outside setup/ includes an FLTK header.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
list(FILTER sources EXCLUDE REGEX "^build[^/]*/")

set(failed "")
# Adds to `failed` the files outside the folders that `allowed_regex` matches which include a
# header whose name starts as `header_regex` says.
function(check_library library allowed allowed_regex header_regex)
  set(offenders "")
  foreach(f ${sources})
    if(NOT f MATCHES "${allowed_regex}")
      file(STRINGS ${SOURCE_DIR}/${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${header_regex}")
      if(hits)
        list(APPEND offenders ${f})
      endif()
    endif()
  endforeach()
  if(offenders)
    set(failed "${failed}${library} headers included outside ${allowed}: ${offenders}\n" PARENT_SCOPE)
  endif()
endfunction()

check_library(SDL "platform/ and setup/" "^(platform|setup)/" "SDL")
check_library(ENet "platform/" "^platform/" "(enet/|enet\\.h)")
check_library(FLTK "setup/" "^setup/" "FL/")
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
