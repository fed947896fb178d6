cmake_policy(SET CMP0009 NEW)
# Fails when a source file includes a header of a layer above its own. The layers, lowest first:
#   platform/ -> common/ -> game/world/ -> game/sim/ and game/ai/ -> game/present/ and game/audio/
#   -> game/replay/ and game/net/ -> the programs (game/*.cpp and game/*.h, setup/, and every
#   other folder: tests, benchmarks, tools, fuzz targets).
# A file may include its own layer and those below it; folders of one layer may include each other.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
list(FILTER sources EXCLUDE REGEX "^build[^/]*/")

set(layer_names "platform" "common" "world" "sim/ai" "present/audio" "replay/net" "the programs")

# Sets `out` to the layer (0 to 6) of the repository path `path`.
function(layer_of path out)
  if(path MATCHES "^platform/")
    set(n 0)
  elseif(path MATCHES "^common/")
    set(n 1)
  elseif(path MATCHES "^game/world/")
    set(n 2)
  elseif(path MATCHES "^game/(sim|ai)/")
    set(n 3)
  elseif(path MATCHES "^game/(present|audio)/")
    set(n 4)
  elseif(path MATCHES "^game/(replay|net)/")
    set(n 5)
  else()
    set(n 6)
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

set(failed "")
foreach(f ${sources})
  layer_of(${f} own)
  if(own EQUAL 6)
    continue()  # the programs may include anything
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|common|game|setup)/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    layer_of(${header} theirs)
    if(theirs GREATER own)
      list(GET layer_names ${own} own_name)
      list(GET layer_names ${theirs} their_name)
      string(APPEND failed "  ${f} (${own_name}) includes ${header} (${their_name})\n")
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "Includes that run up the layers (platform -> common -> world -> sim/ai -> "
    "present/audio -> replay/net -> the programs; a file includes only its own layer and those below):\n"
    "${failed}")
endif()
