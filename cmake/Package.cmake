# The installed program and its Debian package (scripts/package.sh; cpack in
# a built tree). Under the prefix /usr:
#   lib/plenvox/      the program's read-only files: the executable, its .xls
#                     reader helper, the language files, Images/, Skin/, the
#                     delegate workbooks, Inst/ with the user manuals, and the
#                     mark that makes the program keep each user's files in
#                     that user's own folder (TProgramFolders)
#   bin/plenvox       a relative link to lib/plenvox/plenvox
#   share/applications/plenvox.desktop, share/icons/hicolor/*/apps/plenvox.png
# Nothing a user writes is in the package: removing it leaves every user's
# folder as it is.
set(PLENVOX_INSTALL_DIR lib/plenvox)
set(PLENVOX_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)

install(TARGETS plenvox plenvox-xls-reader RUNTIME DESTINATION ${PLENVOX_INSTALL_DIR})
# The shipped assets from the sources (a program folder that ran may hold a
# config.ini, a database and photos of its own).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${PLENVOX_INSTALL_DIR})
get_property(manual_pdfs GLOBAL PROPERTY PLENVOX_MANUAL_PDFS)
install(FILES ${manual_pdfs} DESTINATION ${PLENVOX_INSTALL_DIR}/Inst)
install(FILES ${CMAKE_SOURCE_DIR}/package/plenvox-installed DESTINATION ${PLENVOX_INSTALL_DIR})

file(MAKE_DIRECTORY ${PLENVOX_PACKAGE_DIR})
file(CREATE_LINK ../${PLENVOX_INSTALL_DIR}/plenvox ${PLENVOX_PACKAGE_DIR}/plenvox SYMBOLIC)
install(FILES ${PLENVOX_PACKAGE_DIR}/plenvox DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/package/plenvox.desktop DESTINATION share/applications)

# The menu icon, from the program's own picture.
set(icon_stamp ${PLENVOX_PACKAGE_DIR}/icons.made)
add_custom_command(OUTPUT ${icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PLENVOX_PACKAGE_DIR}/icons
  COMMAND plenvox-icon ${CMAKE_SOURCE_DIR}/assets/Images/logo.bmp ${PLENVOX_PACKAGE_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
  DEPENDS plenvox-icon ${CMAKE_SOURCE_DIR}/assets/Images/logo.bmp
  COMMENT "Making the menu icon")
add_custom_target(plenvox_icons ALL DEPENDS ${icon_stamp})
install(DIRECTORY ${PLENVOX_PACKAGE_DIR}/icons/hicolor DESTINATION share/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plenvox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plenvox developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare and run a congress-style conference")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop program with which the staff of a congress-style conference prepare the meeting\n"
    "and run it live: delegates, groups and agenda, the hall plan and seat assignment, key and\n"
    "remote sign-in, votes, the microphone desk, projection and reports, with the conference\n"
    "central unit on a serial port, an RF card reader and door terminals on the network.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plenvox developers <developers@plenvox.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the binaries link come from dpkg-shlibdeps; what is loaded at
# run time is named here: Qt's X11 platform plugin, its translations of the
# standard dialogs, a font with the Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
# The desktop's "open" (the manuals, exported workbooks) goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
