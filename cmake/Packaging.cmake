# Debian package of the tool family: cpack in the build folder writes norvel-vx_<version>_<arch>.deb
# with everything "cmake --install" installs below /usr.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "norvel-vx")
set(CPACK_PACKAGE_VENDOR "NORVEL")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Engineering software of the VX modular remote I/O series")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "TOOLDECK, the launcher of the tool family, and VXSET, the configuration tool of VX nodes: choose or "
       "read the cards of a node, edit their parameters with limit checks, write them to the node through "
       "the ADP communication adapter, save the node as a configuration file and watch live values.")
set(CPACK_PACKAGE_CONTACT "NORVEL VX software <vx-software@norvel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Install with DESTDIR, so that paths written at installation time (the .desktop files) name /usr
# and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese texts need a font with Japanese glyphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# Qt's own texts (message box buttons, file dialogs) in Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)
