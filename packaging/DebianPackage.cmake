# The Debian package quorvane_<version>_<arch>.deb, made by CPack's DEB
# generator from the install rules (`cpack -G DEB` in the build folder):
# what `cmake --install` puts into /usr, plus the copyright notice and the
# changelog Debian wants under /usr/share/doc. Depends is computed from the
# program's shared libraries by dpkg-shlibdeps, with what the program loads
# at run time beside them. The package has no maintainer scripts: it never
# touches users' files.
include(GNUInstallDirs)

# A placeholder address until the project has one of its own.
set(QUORVANE_MAINTAINER "Quorvane developers <quorvane@example.org>")

set(QV_PACKAGE_DOC_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright ${QV_PACKAGE_DOC_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${QV_PACKAGE_DOC_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${QV_PACKAGE_DOC_DIR}/changelog.gz
  COMMAND sh -c "gzip -9 -n < \"$0\" > \"$1\"" ${QV_PACKAGE_DOC_DIR}/changelog ${QV_PACKAGE_DOC_DIR}/changelog.gz
  DEPENDS ${QV_PACKAGE_DOC_DIR}/changelog
  VERBATIM)
add_custom_target(quorvane_package_docs ALL DEPENDS ${QV_PACKAGE_DOC_DIR}/changelog.gz)
install(FILES ${QV_PACKAGE_DOC_DIR}/copyright ${QV_PACKAGE_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: a font with Hangul for every Korean text, Qt's own
# Korean strings for its dialog buttons, and Qt's Wayland platform plugin
# (the X11 one comes with libqt6gui6).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-nanum, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated line drawing without flicker")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvane shows a line drawing in a standard window with a menu, a
dockable tool bar and a status bar: two bands crossed by stripes that
jump sideways and back, and a cross whose short spokes spin. Every frame
is drawn off screen and copied to the window in one piece, so the picture
moves up to a hundred times a second without flicker.
.
The user interface is Korean. The program runs on X11 and on Wayland.")
include(CPack)
