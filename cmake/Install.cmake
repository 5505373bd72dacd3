# What `cmake --install` puts where, and the Debian package that `cpack -G DEB` makes of it.
#
# The program goes into bin; the platform and hook libraries into the library folder, where the
# program finds them through a RUNPATH relative to itself ($ORIGIN/../lib/<arch>), so an installed
# tree works wherever it is put (a DESTDIR, /usr, /usr/local, /opt/...). In the build tree every
# binary lies in build/bin and finds its libraries beside itself ($ORIGIN).
# Desktop integration: a desktop entry, hicolor icons drawn by res/make_art.py, AppStream metainfo
# and a manual page.
if(NOT TARGET tintora)
  return()
endif()

set(TINTORA_APP_ID "example.tintora.Tintora")
set(TINTORA_HOMEPAGE "https://www.tintora.example")
set(TINTORA_SCREENSHOT_URL "https://www.tintora.example/screenshots/screen-pick.png")

file(RELATIVE_PATH TINTORA_BIN_TO_LIB "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(tintora PROPERTIES INSTALL_RPATH "$ORIGIN/${TINTORA_BIN_TO_LIB}")
install(TARGETS tintora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS win32 grabhook LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Desktop data, filled in with the names above.
set(data ${PROJECT_SOURCE_DIR}/data)
set(out ${PROJECT_BINARY_DIR}/data)
configure_file(${data}/tintora.desktop.in ${out}/${TINTORA_APP_ID}.desktop @ONLY)
configure_file(${data}/tintora.metainfo.xml.in ${out}/${TINTORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${data}/tintora.1.in ${out}/tintora.1 @ONLY)
install(FILES ${out}/${TINTORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${out}/${TINTORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian keeps them (no time stamp, so builds are reproducible).
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${out}/tintora.1.gz
  COMMAND ${GZIP} -9n -c ${out}/tintora.1 > ${out}/tintora.1.gz
  DEPENDS ${out}/tintora.1 ${data}/tintora.1.in
  COMMENT "Compressing the manual page"
  VERBATIM)

# The icon in every size of the hicolor theme, drawn from the program's own icon art.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TINTORA_ICON_SIZES 16 32 48 64 128 256)
set(icons)
foreach(size ${TINTORA_ICON_SIZES})
  list(APPEND icons ${out}/icons/${size}x${size}/apps/${TINTORA_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icons}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/res/make_art.py --icons ${out}/icons ${TINTORA_APP_ID}
  DEPENDS ${PROJECT_SOURCE_DIR}/res/make_art.py
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(tintora_desktop_data ALL DEPENDS ${icons} ${out}/tintora.1.gz)
install(FILES ${out}/tintora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(size ${TINTORA_ICON_SIZES})
  install(FILES ${out}/icons/${size}x${size}/apps/${TINTORA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. Library dependencies come from dpkg-shlibdeps; what the program runs or
# reads without linking it is named here: the fonts of its Chinese texts, xdg-open for links and
# the help file, curl for the web pane.
set(CPACK_PACKAGE_NAME tintora)
set(CPACK_PACKAGE_VENDOR "Tintora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tintora developers <dev@tintora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour picker: pick a colour from the screen, copy it as HTML or RGB text")
set(CPACK_PACKAGE_DESCRIPTION
    "Tintora picks the colour of any pixel of the screen through a magnifier and a Ctrl press,\n"
    "mixes colours with sliders or chooses them from a palette, and shows each colour as text\n"
    "ready to copy: #FF8000 and RGB(255,128,0).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TINTORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-wqy | fonts-wqy-zenhei, fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, xdg-utils, curl")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
