# `cpack -G DEB` in the build tree: a Debian package of what the install
# rules lay out, under /usr. Depends comes from dpkg-shlibdeps on the
# programs, and the libraries loaded at run time; the outside programs the
# checker is meant to run are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mervock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MERVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "upload checker for bulletin-board systems")
# Each line of the long description stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "mervock checks the files a caller has uploaded to a BBS: rejected
extensions are deleted, archives are unpacked and tested by outside programs,
everything is scanned for viruses, and failures are moved to a hold
directory. mervoset edits its configuration on a full screen, mervocfg from
the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The checker loads libarchive with dlopen at its first archive, libseccomp
# at its first parsing child and nettle at its first digest, which
# dpkg-shlibdeps cannot see: the package names them itself, at the versions
# whose symbols it calls.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13, libnettle8 (>= 3.8.1), libseccomp2 (>= 2.5.4), zlib1g")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unzip, unar, clamav-daemon | clamav, clamdscan")
include(CPack)
