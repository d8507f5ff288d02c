# `cpack -G DEB` (scripts/package): one Debian package with both programs and their files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUELM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QuelmRandomizer developers")
set(CPACK_PACKAGE_CONTACT "${QUELM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "randomizer for ROM images of the SNES game Quelm")
# The quelm-sample-rom developer tool is in a component of its own that is not packaged.
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "${QUELM_PACKAGE_NAME}_${PROJECT_VERSION}")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUELM_HOMEPAGE}")
# "utils": lintian keeps the games section for packages that install games under /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies (Qt 6, the C++ runtime) come from the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The control file's description: the summary line, then this text (CPack indents each line and
# writes an empty line as the paragraph mark).
set(CPACK_PACKAGE_DESCRIPTION
    "QuelmRandomizer turns a clean cartridge image (ROM) of the SNES game Quelm
into a randomized variant: player, boss and enemy values, candle drops,
crushers, subweapon pictures, and the order and direction of the stages.
Every run prints a randomization code that rebuilds the same image byte
for byte.

This package holds the desktop program (QuelmRandomizer) and the command
line (quelm-randomizer). It contains no game image.")
include(CPack)
