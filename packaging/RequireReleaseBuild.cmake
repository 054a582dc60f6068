# Run by cpack before it builds the packages: a package is made from an optimised build only.
if(NOT CPACK_VX_BUILD_TYPE MATCHES "^(Release|MinSizeRel|RelWithDebInfo)$")
  message(FATAL_ERROR "The packages are made from a Release build (this build folder is "
                      "\"${CPACK_VX_BUILD_TYPE}\"): cmake -DCMAKE_BUILD_TYPE=Release")
endif()
