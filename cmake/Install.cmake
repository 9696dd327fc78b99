# Install rules: the program in <prefix>/games, its data in <prefix>/share/games/fenlark, and
# the desktop's files (menu entry, icons, AppStream data, manual pages, copyright, changelog)
# where the desktop and the package tools look for them. Works for any prefix:
#   cmake --install build --prefix /some/where

set(FENLARK_COURSE_FILE "front.course" CACHE STRING
    "The shipped course file the menu entry plays, relative to the data folder")
set(FENLARK_HOMEPAGE "https://fenlark.example.org" CACHE STRING "The project's web page")
set(FENLARK_SCREENSHOT_BASE "${FENLARK_HOMEPAGE}/docs" CACHE STRING
    "Where the screenshots of docs/ are published, for the AppStream data")
set(FENLARK_MAINTAINER "Fenlark developers <maintainers@fenlark.example.org>" CACHE STRING
    "The package's maintainer, name and e-mail")
set(FENLARK_APPSTREAM_ID "org.example.fenlark" CACHE STRING
    "The AppStream component id, the project's domain reversed")
set(FENLARK_COPYRIGHT_HOLDER "The Fenlark developers")
set(FENLARK_COPYRIGHT_YEAR 2026)
# The release shown by the AppStream data, the changelog and the manual page.
set(FENLARK_RELEASE_DATE 2026-12-21)
set(FENLARK_RELEASE_DATE_RFC2822 "Mon, 21 Dec 2026 12:00:00 +0000")
# No licence has been granted for Fenlark: the package says so rather than claim one.
set(FENLARK_LICENSE "LicenseRef-proprietary")
set(FENLARK_LICENSE_NAME "proprietary")
set(FENLARK_LICENSE_TEXT " All rights reserved by the copyright holders. No licence to copy, modify or\n redistribute this software has been granted.")

set(FENLARK_INSTALL_DOCDIR share/doc/fenlark)
set(FENLARK_INSTALL_MANDIR share/man/man6)
find_program(FENLARK_GZIP gzip REQUIRED)

set(gen ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/fenlark.metainfo.xml.in
    ${gen}/${FENLARK_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${gen}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${gen}/changelog @ONLY)

# The Debian tools want the changelog compressed at the strongest level, without the time in
# its header so that two builds give the same bytes.
add_custom_command(OUTPUT ${gen}/changelog.gz
    COMMAND ${FENLARK_GZIP} -9 -n -c ${gen}/changelog > ${gen}/changelog.gz
    DEPENDS ${gen}/changelog ${CMAKE_SOURCE_DIR}/packaging/changelog.in VERBATIM)
add_custom_target(fenlark_packaging_files ALL DEPENDS ${gen}/changelog.gz)

# The level authors' tools go beside the game, so that the installed guide's commands work.
install(TARGETS fenlark fenlark-check fenlark-sim fenlark-gen RUNTIME DESTINATION ${FENLARK_INSTALL_BINDIR})

# Everything under data/ is the game's: the holes, the course files, the pictures and sounds.
# Editors' and version control's leftovers stay out.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${FENLARK_INSTALL_DATADIR}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE
    REGEX "/\\.[^/]*$" EXCLUDE
    REGEX "~$" EXCLUDE
    REGEX "/#[^/]*#$" EXCLUDE
    REGEX "\\.(swp|swo|orig|rej|bak|tmp)$" EXCLUDE
    PATTERN "CMakeLists.txt" EXCLUDE)

# The icons are made by the asset tool at build time (tools/assets).
install(DIRECTORY ${FENLARK_ICON_DIR}/ DESTINATION share/icons
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES ${gen}/${FENLARK_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${gen}/copyright ${CMAKE_SOURCE_DIR}/docs/playing.md
    ${CMAKE_SOURCE_DIR}/docs/levels.md DESTINATION ${FENLARK_INSTALL_DOCDIR})
install(FILES ${gen}/changelog.gz DESTINATION ${FENLARK_INSTALL_DOCDIR})
# The authors' guide walks through this course: its holes in shapes, compiled, and the course.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/tutorial
    DESTINATION ${FENLARK_INSTALL_DOCDIR}/examples
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
    RENAME fenlark)

# The menu entry and the manual page name installed paths, so they are written when installing,
# for the prefix actually installed to (cmake --install --prefix may differ from the configured
# one, and the package installs to /usr).
install(CODE "
set(FENLARK_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(FENLARK_WORK_DIR \"${gen}/install\")
set(FENLARK_INSTALL_BINDIR \"${FENLARK_INSTALL_BINDIR}\")
set(FENLARK_INSTALL_DATADIR \"${FENLARK_INSTALL_DATADIR}\")
set(FENLARK_INSTALL_DOCDIR \"${FENLARK_INSTALL_DOCDIR}\")
set(FENLARK_INSTALL_MANDIR \"${FENLARK_INSTALL_MANDIR}\")
set(FENLARK_COURSE_FILE \"${FENLARK_COURSE_FILE}\")
set(FENLARK_RELEASE_DATE \"${FENLARK_RELEASE_DATE}\")
set(PROJECT_VERSION \"${PROJECT_VERSION}\")
set(FENLARK_GZIP \"${FENLARK_GZIP}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallPrefixFiles.cmake)
