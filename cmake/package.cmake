# A Debian package of everything a desktop user needs, built by CPack:
#   cmake --build build && (cd build && cpack -G DEB)
# It holds the programs, the thumbnailer and its entry, the MIME types, the
# library with its headers, CMake package and pkg-config file, and the
# Python module where it was built (in Debian's own module folder). The
# dependencies are read off the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME world3d)
set(CPACK_PACKAGE_VENDOR "world3d")
set(CPACK_PACKAGE_CONTACT "world3d developers <world3d@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "world3d draws polygon models and mesh files (STL, OBJ, PLY, glTF, 3MF, Collada, ...)\n\
entirely in software: a demonstration window, a headless driver, a thumbnailer\n\
for file managers, a C++ library and a Python module.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found through fontconfig at run time for the demo's help line, and the
# database the MIME types are registered in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, shared-mime-info")

# The project's default component, and the module's when there is one.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};world3d;Unspecified;/")
if(TARGET world3d_python)
  # Debian's interpreters look for packaged modules here, not in the
  # site-packages folder `cmake --install --component python` uses.
  install(TARGETS world3d_python LIBRARY DESTINATION lib/python3/dist-packages
          COMPONENT debian_python EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/python/stubs/world3d/__init__.pyi
                ${PROJECT_SOURCE_DIR}/python/stubs/world3d/demo.pyi
          DESTINATION lib/python3/dist-packages/world3d-stubs COMPONENT debian_python
          EXCLUDE_FROM_ALL)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};world3d;debian_python;/")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-numpy")
endif()
include(CPack)
