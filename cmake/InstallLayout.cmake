# Where the programs of the tool family are installed. The installed folder has the same layout as
# the build tree's bin/ folder, because each program finds its language files beside itself:
#   <VX_INSTALL_APPDIR>/TOOLDECK, *.lng (launcher's), FIELDBUS/
#   <VX_INSTALL_APPDIR>/VXSET/VXSET, VXSET/*.lng (configuration tool's)
# Commands on the PATH are symbolic links in the bin folder; the desktop menu gets .desktop files
# and icons; every command has a manual page.
#
# Everything installed belongs to the component "main" (the package of the tool family) unless it
# names another one; the simulated node is the component "simulator" (a package of its own, so
# that a production machine does not get it on the PATH).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME main)

set(VX_INSTALL_APPDIR "${CMAKE_INSTALL_LIBDIR}/norvel-vx" CACHE STRING
    "Folder below the installation prefix that holds the programs with their language files")

# vx_install_link(<file below the prefix> <name of the link in the bin folder> [COMPONENT <name>])
# Installs a symbolic link on the PATH that points at an installed program. The link is relative,
# so that the installed tree can be moved or packaged.
function(vx_install_link target_path link_name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMPONENT" "")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT "${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME}")
  endif()
  if(IS_ABSOLUTE "${target_path}")
    set(link_target "${target_path}")
  else()
    file(RELATIVE_PATH link_target "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${target_path}")
  endif()
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${link_name}\")
    message(STATUS \"Installing: \${link} -> ${link_target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
  " COMPONENT "${arg_COMPONENT}")
endfunction()

# vx_install_desktop_entry(<template> <program file below the prefix>)
# Installs a .desktop file made from the template; "@VX_EXEC@" becomes the absolute path of the
# installed program, taken at installation time so that packaging prefixes are honoured.
function(vx_install_desktop_entry template program_path)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  set(staged "${CMAKE_CURRENT_BINARY_DIR}/desktop/${name}")
  install(CODE "
    set(exec \"\${CMAKE_INSTALL_PREFIX}/${program_path}\")
    if(exec MATCHES \" \")
      set(exec \"\\\"\${exec}\\\"\")
    endif()
    file(READ \"${template}\" content)
    string(REPLACE \"@VX_EXEC@\" \"\${exec}\" content \"\${content}\")
    file(WRITE \"${staged}\" \"\${content}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
         FILES \"${staged}\")
  ")
endfunction()

# vx_install_icons(<prefix of the PNG files, followed by -<size>.png> <icon name>)
function(vx_install_icons source_prefix icon_name)
  foreach(size 48 128 256)
    install(FILES "${source_prefix}-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${icon_name}.png")
  endforeach()
endfunction()
