# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built with `cpack -G DEB` in a build folder (scripts/package.sh).
# It holds what `cmake --install` puts in place: the binary, the desktop entry, the
# metainfo, the icons, the manual page, the copyright file and changelog that Debian
# asks of every package, and the package's lintian overrides. Its library dependencies
# are read from the binary by dpkg-shlibdeps; the fonts the layout is measured in are
# declared here.

# The package's version comes from the top entry of packaging/changelog, as Debian
# takes it from debian/changelog: the program's version and a Debian revision.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog _fp_changelog_top LIMIT_COUNT 1)
if(NOT _fp_changelog_top MATCHES "^free-particle \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: no \"free-particle (<version>-<revision>)\" on its first line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is for version ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# Full RELRO for the shipped binary: symbols are bound at start-up and the relocation
# table is then read-only. PIE and partial RELRO are the toolchain's defaults.
target_link_options(free-particle PRIVATE LINKER:-z,relro LINKER:-z,now)

# Debian's documents, compressed as its policy asks: gzip -9, without the name and
# time stamp, so that the same sources give the same package.
find_program(FP_GZIP gzip REQUIRED)
set(_fp_docs ${CMAKE_CURRENT_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${_fp_docs}/changelog.Debian.gz ${_fp_docs}/free-particle.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_fp_docs}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${_fp_docs}/changelog.Debian
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/free-particle.1 ${_fp_docs}/free-particle.1
  COMMAND ${FP_GZIP} -9nf ${_fp_docs}/changelog.Debian ${_fp_docs}/free-particle.1
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/free-particle.1
  COMMENT "Compressing the changelog and the manual page"
  VERBATIM)
add_custom_target(fp_package_docs ALL DEPENDS ${_fp_docs}/changelog.Debian.gz ${_fp_docs}/free-particle.1.gz)

install(FILES ${_fp_docs}/free-particle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_fp_docs}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/free-particle)
# The lintian tags the package overrides, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME free-particle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME free-particle)
set(CPACK_PACKAGE_VENDOR "Free Particle developers")
# No person's address: a placeholder under the reserved example.org, as the application ID.
set(CPACK_PACKAGE_CONTACT "Free Particle developers <free-particle@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animate the wave function of a free quantum particle")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Free Particle animates the wave function of a free quantum particle in\n"
  "one dimension: a Gaussian packet in closed form, free or reflected at a\n"
  "wall, or the same packet as a sum of up to 1000 plane waves, spaced\n"
  "automatically, taken as the standing modes of a box or picked with the\n"
  "mouse. It draws the probability density and the real and imaginary parts\n"
  "of the wave function, frame by frame.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY free-particle)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package's directories are rwxr-xr-x whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/free-particle/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control panel's texts are laid out in Liberation Sans Narrow and Liberation Serif
# (platform/forms picks them by name); with another face they no longer fit their
# controls. Debian 12's fonts-liberation has both; fonts-liberation2 has no Narrow faces.
# The message boxes use the default sans-serif face, DejaVu Sans as on the build
# machines: where Liberation is the only family, fontconfig picks Liberation Mono.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")

include(CPack)
