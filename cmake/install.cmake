# Installs the library for other projects: the archive, the public headers,
# a CMake package (find_package(world3d) gives world3d::world3d) and a
# pkg-config file (world3d.pc).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS world3d EXPORT world3dTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/world3d ${PROJECT_BINARY_DIR}/include/world3d
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(WORLD3D_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/world3d)
install(EXPORT world3dTargets NAMESPACE world3d:: DESTINATION ${WORLD3D_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/world3dConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/world3dConfig.cmake
                              INSTALL_DESTINATION ${WORLD3D_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/world3dConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/world3dConfig.cmake
              ${PROJECT_BINARY_DIR}/world3dConfigVersion.cmake
        DESTINATION ${WORLD3D_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so an install moved or
# made with `cmake --install --prefix` still points at its own files.
list(JOIN WORLD3D_EXACT_FLAGS " " WORLD3D_PC_CFLAGS)
file(RELATIVE_PATH WORLD3D_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/world3d.pc.in ${PROJECT_BINARY_DIR}/world3d.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/world3d.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
