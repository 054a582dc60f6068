# Where the programs of the tool family are installed. The installed folder has the same layout as
# the build tree's bin/ folder, because each program finds its language files beside itself:
#   <VX_INSTALL_APPDIR>/TOOLDECK, *.lng (launcher's), FIELDBUS/
#   <VX_INSTALL_APPDIR>/VXSET/VXSET, VXSET/*.lng (configuration tool's)
# Commands on the PATH are small scripts in the bin folder that start the programs; the desktop menu
# gets .desktop files and icons; every command has a manual page.
#
# Everything installed belongs to the component "main" (the package of the tool family) unless it
# names another one; the simulated node is the component "simulator" (a package of its own, so
# that a production machine does not get it on the PATH).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME main)

set(VX_INSTALL_APPDIR "${CMAKE_INSTALL_LIBDIR}/norvel-vx" CACHE STRING
    "Folder below the installation prefix that holds the programs with their language files")

# vx_install_command(<file below the prefix> <name of the command in the bin folder> [COMPONENT <name>])
# Installs a command on the PATH that starts an installed program. The command is a small script
# that finds the program relative to itself, so that the installed tree can be moved or packaged;
# a symbolic link would do the same, but package tools count the program it points at twice.
function(vx_install_command target_path command_name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMPONENT" "")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT "${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME}")
  endif()
  set(script "${CMAKE_BINARY_DIR}/commands/${command_name}")
  if(IS_ABSOLUTE "${target_path}")
    set(start "exec \"${target_path}\" \"$@\"\n")
  else()
    file(RELATIVE_PATH relative "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${target_path}")
    set(start "here=$(dirname \"$(readlink -f \"$0\")\")\nexec \"$(readlink -f \"$here/${relative}\")\" \"$@\"\n")
  endif()
  file(WRITE "${script}" "#!/bin/sh\n# Starts the installed program, which finds its files beside itself.\n${start}")
  install(PROGRAMS "${script}" DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT "${arg_COMPONENT}")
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
