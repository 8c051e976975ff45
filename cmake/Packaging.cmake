# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh
# makes a release build for it) packs what `cmake --install` installs: the
# game, the viewer, the data files, the manual and its pages, the desktop
# entry, the icon and the metainfo. The dependencies are read off the shared
# libraries the programs link (dpkg-shlibdeps), so they follow the build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vargolex)
set(CPACK_PACKAGE_VENDOR "The Vargolex III developers")
# Who answers for the package: Debian's DEBFULLNAME and DEBEMAIL, as
# scripts/package.sh passes them, or a placeholder for a local build.
set(VARGOLEX_PACKAGE_MAINTAINER "The Vargolex III developers <vargolex@localhost>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${VARGOLEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based space strategy for two to four players")
set(CPACK_PACKAGE_DESCRIPTION
    "Vargolex III is a turn-based space strategy game for two to four players\n"
    "at one PC, people and computer opponents: Capture the Flag with\n"
    "starbases, ships built from pods, mining, combat, mines, torpedoes and\n"
    "worm holes. A port of the DOS game that plays in a window or fullscreen\n"
    "with crisp scaling and PC-speaker sound.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The documentation folder Debian expects of every package: the changelog,
# compressed, and the copyright file.
set(VARGOLEX_DEB_DOC ${CMAKE_BINARY_DIR}/debian-doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${VARGOLEX_DEB_DOC}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${VARGOLEX_DEB_DOC}/changelog.Debian.gz
  COMMAND gzip -9nkf ${VARGOLEX_DEB_DOC}/changelog.Debian
  DEPENDS ${VARGOLEX_DEB_DOC}/changelog.Debian
  COMMENT "Compressing the package's changelog")
add_custom_target(vargolex_debian_doc ALL DEPENDS ${VARGOLEX_DEB_DOC}/changelog.Debian.gz)
install(FILES ${VARGOLEX_DEB_DOC}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
