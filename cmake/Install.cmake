# Installed layout: the two shared libraries, the public headers, a CMake
# package (find_package(pxlcv)) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS pxlcv pxlcore EXPORT pxlcvTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/pxlcv.h pxlcore/include/pxlcore.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(PXLCV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pxlcv)
install(EXPORT pxlcvTargets NAMESPACE pxlcv:: DESTINATION ${PXLCV_CMAKE_DIR})
configure_package_config_file(cmake/pxlcvConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/pxlcvConfig.cmake INSTALL_DESTINATION ${PXLCV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pxlcvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pxlcvConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/pxlcvConfigVersion.cmake DESTINATION ${PXLCV_CMAKE_DIR})

configure_file(cmake/pxlcv.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pxlcv.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pxlcv.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
