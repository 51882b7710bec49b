# Installing libquor as Linux C libraries are: libquor.so.1 (component
# libquor) and, for development (component libquor-dev), the libquor.so
# link, quor.h, quor.pc for pkg-config and a CMake package giving the
# imported target quor::quor.
include(CMakePackageConfigHelpers)
set(QUOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quor)

install(TARGETS quor EXPORT quorTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libquor NAMELINK_COMPONENT libquor-dev
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libquor-dev)
install(EXPORT quorTargets NAMESPACE quor:: DESTINATION ${QUOR_CMAKE_DIR} COMPONENT libquor-dev)

configure_package_config_file(package/quorConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/quorConfig.cmake
                              INSTALL_DESTINATION ${QUOR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quorConfigVersion.cmake
                                 VERSION ${QUOR_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/quorConfigVersion.cmake
        DESTINATION ${QUOR_CMAKE_DIR} COMPONENT libquor-dev)

# quor.pc finds its prefix from its own folder, so the installed tree can move.
file(RELATIVE_PATH QUOR_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" QUOR_PC_TO_PREFIX "${QUOR_PC_TO_PREFIX}")
configure_file(package/quor.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quor.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libquor-dev)
