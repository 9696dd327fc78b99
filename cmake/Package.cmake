# The Debian package, built from the install rules:
#   cmake -S . -B build && cmake --build build -j && (cd build && cpack -G DEB)
# writes build/fenlark_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fenlark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${FENLARK_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${FENLARK_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program loses its debugging sections in the package; the build folder keeps them.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)
set(CPACK_FENLARK_STRIP "${CMAKE_STRIP}")
# Folders the install rules create implicitly get the usual 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mini-golf game in three dimensions")
# The long description, its paragraphs apart by an empty line; CPack puts the summary above it
# and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fenlark is a mini-golf game played on courses of coloured slopes, ramps,
walls and bridges. Turn the club around the ball with the mouse, hold the
middle button to set the power and watch the ball fly, bounce and roll until
it rests, drops into the cup or falls off the course.

It ships a course of nine holes played as a round with a scorecard against
par, for up to four players taking turns, and keeps the best scores. Holes
are plain text files, so new ones are easy to write.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FENLARK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FENLARK_HOMEPAGE}")
# The dependencies come from the libraries the program really links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menus' text is drawn in DejaVu Sans, a font no library link brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
