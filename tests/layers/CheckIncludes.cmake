# Fails when a source file under SRC includes a header of a folder above its own.
#   cmake -DSRC=<folder holding core/, course/, ...> -P CheckIncludes.cmake
#
# The folders are the layers, lowest first; each may include its own folder and those listed
# for it. render draws the play's objects (the club, the card, the messages), so it may use
# play; nothing below app may use render or platform, and platform stands on core alone. The
# generated "fenlark/Version.h" is below everything. shapes (holes made of shapes) stands on
# course and core beside physics: the tools and the program may use it, nothing below them.
set(allowed_core core)
set(allowed_course core course)
set(allowed_physics core course physics)
set(allowed_play core course physics play)
set(allowed_render core course physics play render)
set(allowed_platform core platform)
set(allowed_shapes core course shapes)
set(allowed_app core course physics play render platform shapes app)
set(layers core course physics play render platform shapes app)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "CheckIncludes: SRC must name the source folder (got \"${SRC}\")")
endif()

set(upward 0)
set(checked 0)
foreach(layer ${layers})
    file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
    foreach(file ${files})
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" folder "${line}")
            if(folder STREQUAL "fenlark")
                continue()
            endif()
            list(FIND allowed_${layer} "${folder}" at)
            if(at EQUAL -1)
                file(RELATIVE_PATH shown "${SRC}" "${file}")
                message(SEND_ERROR "${shown}: ${layer} may not include ${folder}: ${line}")
                math(EXPR upward "${upward} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "CheckIncludes: no source file under ${SRC}")
endif()
if(upward GREATER 0)
    message(FATAL_ERROR "${upward} include(s) point up or sideways")
endif()
message(STATUS "${checked} files, every include points down")
