# Debian packages, one a component: `cpack -G DEB` in the build folder makes
# libquor1 (the runtime library), libquor-dev (header, link, pkg-config and
# CMake files), quor-tools (quor-index, quor-server, quor-search) and glimra
# (the viewer and glimra-tool), installing into /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quor-glimra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The quor and glimra developers")
set(CPACK_PACKAGE_CONTACT "The quor and glimra developers <developers@quor-glimra.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the package that holds a shared library.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_COMPONENTS_ALL libquor libquor-dev quor-tools)
if(BUILD_GLIMRA)
  list(APPEND CPACK_COMPONENTS_ALL glimra)
endif()

set(CPACK_DEBIAN_LIBQUOR_PACKAGE_NAME libquor1)
set(CPACK_DEBIAN_LIBQUOR_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBQUOR_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/libquor1/triggers)
set(CPACK_COMPONENT_LIBQUOR_DESCRIPTION "client library for Quor full-text search servers
libquor lets a front end search full-text servers that speak the Quor
protocol (Z39.50 APDUs over TCP) through eight C functions: read a source
description, search one or more servers with relevance feedback, list the
merged titles by score and retrieve a document.")

set(CPACK_DEBIAN_LIBQUOR-DEV_PACKAGE_NAME libquor-dev)
set(CPACK_DEBIAN_LIBQUOR-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBQUOR-DEV_DEPENDS libquor)
set(CPACK_COMPONENT_LIBQUOR-DEV_DESCRIPTION "client library for Quor full-text search servers (development files)
The header quor.h, the libquor.so link, quor.pc for pkg-config, the CMake
package giving the target quor::quor, and the manual page libquor(3).")

set(CPACK_DEBIAN_QUOR-TOOLS_PACKAGE_NAME quor-tools)
set(CPACK_DEBIAN_QUOR-TOOLS_PACKAGE_SECTION net)
# quor-search loads libquor.so.1 at run time, which dpkg-shlibdeps cannot see.
set(CPACK_COMPONENT_QUOR-TOOLS_DEPENDS libquor)
set(CPACK_COMPONENT_QUOR-TOOLS_DESCRIPTION "Quor full-text search server, indexer and command-line client
quor-index builds a Xapian database from a folder of text files,
quor-server serves it (or scans a small folder) over the Quor protocol,
and quor-search searches such servers from the command line through
libquor. With systemd units to run the server as a socket-activated
service.")

set(CPACK_DEBIAN_GLIMRA_PACKAGE_NAME glimra)
set(CPACK_DEBIAN_GLIMRA_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_GLIMRA_DESCRIPTION "viewer and batch tool for GIF and BMP pictures
glimra shows GIF, BMP and run-length encoded BMP pictures in a window or
full screen and resizes, dithers, mirrors, flips, trims, copies, pastes,
prints and saves them; glimra-tool does the same conversions and edits
from the command line.")

include(CPack)
