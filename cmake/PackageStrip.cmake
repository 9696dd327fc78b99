# Run by CPack on the staged files before they are packed: removes from the stripped programs
# the sections the Debian tools also remove (the compilers' version notes), as dh_strip does.
foreach(name fenlark fenlark-check fenlark-sim fenlark-gen)
    set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/games/${name}")
    if(NOT EXISTS "${program}")
        message(FATAL_ERROR "the staged program is not at ${program}")
    endif()
    execute_process(COMMAND "${CPACK_FENLARK_STRIP}" --remove-section=.comment
        --remove-section=.note "${program}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "strip of ${program} failed: ${result}")
    endif()
endforeach()
