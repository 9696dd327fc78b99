# Run by "cmake --install" and by the package build: writes the menu entry and the manual page
# for the prefix being installed to, then installs them (DESTDIR is honoured by file(INSTALL)).

# One argument of a desktop entry's Exec line: quoted when it holds anything but plain path
# characters, with the characters special inside quotes escaped, then escaped again as the
# entry's string value requires (a backslash doubled). A percent sign is doubled so it is not
# read as a field code.
function(fenlark_exec_argument value out)
    set(quoted "${value}")
    if(NOT quoted MATCHES "^[A-Za-z0-9_./+,:=@-]+$")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
        string(REPLACE "\"" "\\\"" quoted "${quoted}")
        string(REPLACE "`" "\\`" quoted "${quoted}")
        string(REPLACE "$" "\\$" quoted "${quoted}")
        set(quoted "\"${quoted}\"")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
    endif()
    string(REPLACE "%" "%%" quoted "${quoted}")
    set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(program "${prefix}/${FENLARK_INSTALL_BINDIR}/fenlark")
set(FENLARK_FULL_DATADIR "${prefix}/${FENLARK_INSTALL_DATADIR}")
set(FENLARK_FULL_DOCDIR "${prefix}/${FENLARK_INSTALL_DOCDIR}")

fenlark_exec_argument("${program}" exec_program)
# The menu entry opens the title screen, where the course is chosen.
set(FENLARK_DESKTOP_EXEC "${exec_program} --menu")
set(FENLARK_DESKTOP_TRYEXEC "${program}")
string(REPLACE "\\" "\\\\" FENLARK_DESKTOP_TRYEXEC "${FENLARK_DESKTOP_TRYEXEC}")
configure_file("${FENLARK_SOURCE_DIR}/packaging/fenlark.desktop.in"
    "${FENLARK_WORK_DIR}/fenlark.desktop" @ONLY)

# The game's manual page and those of the level authors' tools.
set(manual_pages fenlark.6 fenlark-check.6 fenlark-sim.6 fenlark-gen.6)
set(manual_files)
foreach(page ${manual_pages})
    configure_file("${FENLARK_SOURCE_DIR}/packaging/${page}.in" "${FENLARK_WORK_DIR}/${page}"
        @ONLY)
    execute_process(COMMAND "${FENLARK_GZIP}" -9 -n -f "${FENLARK_WORK_DIR}/${page}"
        RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "gzip of the manual page ${page} failed: ${gzip_result}")
    endif()
    list(APPEND manual_files "${FENLARK_WORK_DIR}/${page}.gz")
endforeach()

file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    FILES "${FENLARK_WORK_DIR}/fenlark.desktop")
file(INSTALL DESTINATION "${prefix}/${FENLARK_INSTALL_MANDIR}" TYPE FILE
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    FILES ${manual_files})
