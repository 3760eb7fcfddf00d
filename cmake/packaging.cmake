# The Debian package, built with `cpack -G DEB` in a build folder (scripts/package.sh).
# It holds what `cmake --install` puts in place: the binary, the desktop entry, the
# metainfo and the icons. Its run-time dependencies are read from the binary by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME free-particle)
set(CPACK_PACKAGE_VENDOR "Free Particle developers")
# No person's address: a placeholder under the reserved example.org, as the application ID.
set(CPACK_PACKAGE_CONTACT "Free Particle developers <free-particle@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animate the wave function of a free quantum particle")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Free Particle animates the wave function of a free quantum particle in one\n"
  "dimension: a Gaussian packet in closed form, free or reflected at a wall, or the\n"
  "same packet as a sum of up to 1000 plane waves, spaced automatically, taken as the\n"
  "standing modes of a box or picked with the mouse. It draws the probability\n"
  "density and the real and imaginary parts of the wave function, frame by frame.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY free-particle)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
