# Installing and packaging. `cmake --install` puts zeva and zeva-batch into bin/, the desktop
# entry into share/applications and the icon into the hicolor theme (the rules stand beside
# each program's target); CPack makes a Debian package of the same (scripts/package).
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME zeva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZEVA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Midpoints on harmonic dials and Witte's formulae")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for astrologers who work with midpoints on harmonic dials and with Witte's formulae, with zeva-batch for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries come from the programs themselves (dpkg-shlibdeps); the window system's plugin,
# the ephemeris files and the fonts the windows and the drawn dial are set in are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, swe-standard-data | swe-basic-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, fonts-symbola, fonts-noto-core")
include(CPack)
