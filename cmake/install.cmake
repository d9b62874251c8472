# The installed command and its files, and the Debian package made from them by CPack:
#
#   bin/torva                     the tutor behind the launcher's options
#   libexec/torva/setup           setup, which only torva runs
#   share/torva/                  the reference texts and SMALL.FNT, copied into working folders
#   share/man/man1/torva.1.gz     the manual page
#   share/applications/torva.desktop, share/icons/hicolor/scalable/apps/torva.svg
#   share/doc/torva/              the licence, the fonts' notice, Debian's copyright file and
#                                 changelog
include(GNUInstallDirs)

# The Debian package's maintainer, also named in its changelog: given with
# -DTORVA_MAINTAINER="Name <address>", else from Debian's own DEBFULLNAME and DEBEMAIL when set.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(TORVA_DEFAULT_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(TORVA_DEFAULT_MAINTAINER "torva maintainers <$ENV{DEBEMAIL}>")
  endif()
else()
  set(TORVA_DEFAULT_MAINTAINER "torva maintainers <maintainers@torva.invalid>")
endif()
set(TORVA_MAINTAINER "${TORVA_DEFAULT_MAINTAINER}" CACHE STRING
    "Maintainer of the Debian package: Name <address>")

# The manual page and Debian's changelog as Debian ships them, compressed (gzip -n: the same bytes
# at every build).
set(TORVA_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TORVA_PACKAGING_OUT})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${TORVA_PACKAGING_OUT}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(page IN ITEMS ${CMAKE_SOURCE_DIR}/packaging/torva.1 ${TORVA_PACKAGING_OUT}/changelog)
  get_filename_component(name ${page} NAME)
  execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c ${page}
                  OUTPUT_FILE ${TORVA_PACKAGING_OUT}/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/torva.1 ${CMAKE_SOURCE_DIR}/packaging/changelog.in)

# The launcher finds setup and the reference texts from its own folder, so that an installed
# tree works wherever it is put (cmake --install --prefix, a .deb unpacked into any root).
file(RELATIVE_PATH TORVA_SETUP_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/torva/setup)
file(RELATIVE_PATH TORVA_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/torva)
add_library(torva_launcher STATIC src/launcher/launcher.cpp src/launcher/options.cpp
            src/launcher/working_folder.cpp src/launcher/seeding.cpp src/launcher/run_setup.cpp
            src/launcher/messages.cpp src/launcher/summary.cpp)
target_include_directories(torva_launcher PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The tutor for its practice summary (torva --summary), a pure module.
target_link_libraries(torva_launcher PRIVATE torva_warnings torva_tutor)
# Small rather than fast: all but a few lines of it run once, on a first start.
if(NOT TORVA_SANITIZE)
  target_compile_options(torva_launcher PRIVATE -Os)
endif()
target_compile_definitions(torva_launcher PRIVATE
  TORVA_VERSION="${PROJECT_VERSION}" TORVA_SETUP_FROM_BIN="${TORVA_SETUP_FROM_BIN}"
  TORVA_DATA_FROM_BIN="${TORVA_DATA_FROM_BIN}")
if(TARGET torva)
  target_link_libraries(torva PRIVATE torva_launcher)
endif()

if(TARGET torva AND TARGET setup)
  install(TARGETS torva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS setup RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/torva)
endif()
file(GLOB TORVA_SHARED_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/TORVA.*
     ${CMAKE_SOURCE_DIR}/data/*.FNT)
install(FILES ${TORVA_SHARED_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/torva)
install(FILES ${TORVA_PACKAGING_OUT}/torva.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/torva.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/torva.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/data/NOTICE-fonts
              ${CMAKE_SOURCE_DIR}/packaging/copyright ${TORVA_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `uninstall` removes what the last `cmake --install` from this build folder put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DTORVA_BUILD_DIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files of cmake --install (install_manifest.txt)")

set(CPACK_PACKAGE_NAME torva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive tutor for uniformly accelerated motion")
# Lines of at most 79 columns, as Debian's policy asks of a description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A text-screen tutor that leads a student through kinematics questions: the\n"
  "unknown, the given values, the equation that links them, a scratch pad, the\n"
  "answer, and graphs of acceleration, velocity and displacement against time.")
set(CPACK_PACKAGE_CONTACT "${TORVA_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (libc, ncursesw, libpng...) found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The direct-colour terminal descriptions (xterm-direct and the like) for the exact colours.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ncurses-term)
set(CPACK_GENERATOR DEB)
include(CPack)
