# Refuses an include that crosses a layer the wrong way: cmake -DSRC=<src folder> -P layers.cmake
# (run by the build before any library compiles; see sources.cmake for the layers).
#   files/     may include files/ only
#   platform/  may include files/ and platform/
#   game/      may include files/, platform/ and game/, and of the additions only the generator
#              and the sky; GameBase, the seam, may include anything
#   additions/ may include anything but main.cpp
cmake_minimum_required(VERSION 3.16)
if(NOT SRC)
  message(FATAL_ERROR "layers.cmake: give the source folder with -DSRC=")
endif()
set(layers files platform game additions)
set(allowed_files files)
set(allowed_platform files platform)
set(allowed_game files platform game additions/GameRandom.h additions/Backdrop.h)
set(allowed_additions files platform game additions)
set(seam game/GameBase)

# Which layer holds each header of the game.
foreach(layer ${layers})
  file(GLOB headers RELATIVE ${SRC}/${layer} ${SRC}/${layer}/*.h)
  foreach(h ${headers})
    set(home_${h} ${layer})
  endforeach()
endforeach()

set(refused "")
foreach(layer ${layers})
  file(GLOB sources RELATIVE ${SRC} ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    if("${layer}/${stem}" STREQUAL seam)
      continue()
    endif()
    file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT DEFINED home_${included})
        continue()   # not one of the game's headers (the browser's platform, a tool's)
      endif()
      set(home ${home_${included}})
      if(NOT home IN_LIST allowed_${layer} AND NOT "${home}/${included}" IN_LIST allowed_${layer})
        string(APPEND refused "  ${source} includes ${home}/${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(refused)
  message(FATAL_ERROR "An include crosses a layer the wrong way (src/sources.cmake says which way each may go):\n${refused}")
endif()
