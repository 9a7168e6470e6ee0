# SPDX-License-Identifier: MIT
# The Debian package, built by CPack (scripts/package.sh). dpkg-shlibdeps
# finds the libraries' packages; LibreOffice Calc is only recommended, since
# only the spreadsheet export needs it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radixmill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RADIXMILL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert lists of numbers between decimal, hexadecimal, binary and octal")
set(CPACK_PACKAGE_DESCRIPTION
    "Radixmill converts whole lists of numbers between the four common number
systems. Numbers are digit strings, not machine integers, so every
conversion is exact. Results can be saved as a tab-separated text file,
copied to the clipboard or sent into a LibreOffice Calc workbook; the
radixmill convert command does the same from a shell or a script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RADIXMILL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libreoffice-calc)
set(CPACK_STRIP_FILES ON)
# Files 0644 and folders 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
