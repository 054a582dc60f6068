# Debian packages of the tool family. cpack in a Release build folder writes
#   norvel-vx_<version>_<arch>.deb            TOOLDECK, VXSET, vxset-cli (component "main")
#   norvel-vx-simulator_<version>_<arch>.deb  the simulated node vxnode-sim (component "simulator")
# both installing below /usr, with stripped programs, manual pages, copyright and changelog.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

set(VX_PACKAGE_NAME "norvel-vx")
set(VX_SIMULATOR_PACKAGE_NAME "norvel-vx-simulator")
set(VX_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(VX_MANUAL_DIR "${CMAKE_SOURCE_DIR}/docs/man")

# ---- documentation every package carries ---------------------------------------------------------
# Manual pages and the changelog are installed compressed (gzip -9n: no name, no time stamp, so that
# two builds give the same package).
find_program(VX_GZIP gzip REQUIRED)
set(vx_compressed "")

# vx_compress(<source> <file name in the build folder, without .gz> <output variable>)
function(vx_compress source name output)
  set(plain "${CMAKE_BINARY_DIR}/packaging/${name}")
  add_custom_command(OUTPUT "${plain}.gz"
                     COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${plain}"
                     COMMAND "${VX_GZIP}" -9nf "${plain}"
                     DEPENDS "${source}"
                     COMMENT "Compressing ${name}"
                     VERBATIM)
  set(vx_compressed ${vx_compressed} "${plain}.gz" PARENT_SCOPE)
  set(${output} "${plain}.gz" PARENT_SCOPE)
endfunction()

# One manual page per command on the PATH; the simulator's goes with its package.
foreach(page tooldeck vxset vxset-cli vxnode-sim)
  vx_compress("${VX_MANUAL_DIR}/${page}.1" "${page}.1" compressed)
  if(page STREQUAL "vxnode-sim")
    set(component simulator)
  else()
    set(component main)
  endif()
  install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT ${component})
endforeach()

# The version of the newest changelog entry is the project's version.
file(STRINGS "${VX_PACKAGING_DIR}/changelog" vx_changelog_head LIMIT_COUNT 1)
if(NOT vx_changelog_head MATCHES "^${VX_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: ${vx_changelog_head}")
endif()
# A version without a Debian revision makes a native package, whose changelog is changelog.gz.
vx_compress("${VX_PACKAGING_DIR}/changelog" "changelog" vx_changelog)
foreach(pair "main;${VX_PACKAGE_NAME}" "simulator;${VX_SIMULATOR_PACKAGE_NAME}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES "${VX_PACKAGING_DIR}/copyright" "${vx_changelog}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${vx_compressed})

# ---- the packages --------------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${VX_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "NORVEL")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "NORVEL VX software <vx-software@norvel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Install with DESTDIR, so that paths written at installation time (the .desktop files) name /usr
# and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL main simulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_MAIN_PACKAGE_NAME "${VX_PACKAGE_NAME}")
# The windows need a Qt platform plugin, and Qt's own texts (buttons of message boxes) come from its
# translations; the libraries found by shlibdeps bring neither.
set(CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Japanese texts need a font with Japanese glyphs.
set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_MAIN_PACKAGE_SUGGESTS "${VX_SIMULATOR_PACKAGE_NAME}")
string(CONCAT CPACK_DEBIAN_MAIN_DESCRIPTION
       "Engineering software of the VX modular remote I/O series\n"
       "TOOLDECK, the launcher of the tool family, and VXSET, the configuration tool\n"
       "of VX nodes: choose or read the cards of a node, edit their parameters with\n"
       "limit checks, write them to the node through the ADP communication adapter,\n"
       "save the node as a configuration file and watch live values. vxset-cli does\n"
       "the same from scripts.")

set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME "${VX_SIMULATOR_PACKAGE_NAME}")
string(CONCAT CPACK_DEBIAN_SIMULATOR_DESCRIPTION
       "Simulated VX node for trying and testing the VX engineering software\n"
       "vxnode-sim answers on a pseudo-terminal as a VX node behind its ADP\n"
       "communication adapter does, with a card of every family whose live values\n"
       "move, so that VXSET and vxset-cli can be tried without hardware. It can also\n"
       "disturb the line to show how the programs cope.")

# The packages are built from an optimised build only: a debug build is several times larger and
# unfit to ship.
set(CPACK_VX_BUILD_TYPE "${CMAKE_BUILD_TYPE}")
set(CPACK_PRE_BUILD_SCRIPTS "${VX_PACKAGING_DIR}/RequireReleaseBuild.cmake")
include(CPack)
