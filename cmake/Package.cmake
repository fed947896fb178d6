# `cpack -G DEB` in the build folder: the Debian package of the installed tree, for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorlax developers")
set(CPACK_PACKAGE_CONTACT "Vorlax developers <developers@vorlax.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view 2D deathmatch shooter against bots")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vorlax developers <developers@vorlax.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorlax.example.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it and formats it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vorlax is a single-player 2D deathmatch shooter seen from the side. You and
up to seven bots run, jump and shoot across a world of 128 x 96 tiles;
weapons and health lie on the map and come back after a while. A console
takes commands, an in-game editor builds new maps, and whole matches can be
recorded and replayed.

Every picture, sound, piece of music and map is made by the game's own
tools. A small dialog, vorlax-setup, sets the nickname and the display.")
include(CPack)
