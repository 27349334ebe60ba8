# The Debian package (scripts/package.sh): the three programs, a desktop
# entry, the program's icon at the usual sizes and a manual page per program
# made from its --help. Everything the package needs beyond the programs is
# made by the ordinary build (target package_extras), so packaging after a
# test build compiles nothing.
include(GNUInstallDirs)

add_executable(render_icon tools/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(SKYVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/package/icons)
set(icon_pngs)
foreach(size ${SKYVANE_ICON_SIZES})
  list(APPEND icon_pngs ${icon_dir}/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:render_icon> ${CMAKE_SOURCE_DIR}/app/icons/skyvane.svg ${icon_dir} ${SKYVANE_ICON_SIZES}
  DEPENDS render_icon ${CMAKE_SOURCE_DIR}/app/icons/skyvane.svg
  COMMENT "Drawing the program icon")

install(TARGETS skyvane meetsim skyvane-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
  # The installer (docs/WINDOWS.md): CPack with NSIS, or -G WIX. The DLLs and
  # Qt plugins windeployqt gathered go beside the programs.
  add_custom_target(package_extras ALL DEPENDS ${icon_pngs})
  set(SKYVANE_WINDOWS_RUNTIME "" CACHE PATH "Folder with the DLLs and Qt plugins the installer carries")
  if(SKYVANE_WINDOWS_RUNTIME)
    install(DIRECTORY ${SKYVANE_WINDOWS_RUNTIME}/ DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  set(CPACK_GENERATOR NSIS)
  set(CPACK_PACKAGE_NAME Skyvane)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "Skyvane")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Skyvane)
  set(CPACK_PACKAGE_EXECUTABLES skyvane Skyvane) # the Start menu entry
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_WIX_UPGRADE_GUID 6C1B2E8A-3F0D-4C55-9E7B-2A1D5F4C9B30)
  include(CPack)
  return()
endif()

set(man_dir ${CMAKE_BINARY_DIR}/package/man)
set(man_pages)
foreach(entry
    "skyvane|arena display generator for gymnastics meets"
    "meetsim|plays the scoring program's side of a meet database"
    "skyvane-results|prints the rows of one results playlist entry")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 program)
  list(GET parts 1 summary)
  add_custom_command(OUTPUT ${man_dir}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/manpage.sh $<TARGET_FILE:${program}> "${summary}" ${man_dir}/${program}.1
    COMMAND gzip -9nf ${man_dir}/${program}.1
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/manpage.sh
    COMMENT "Manual page of ${program}"
    VERBATIM)
  list(APPEND man_pages ${man_dir}/${program}.1.gz)
endforeach()
add_custom_target(package_extras ALL DEPENDS ${icon_pngs} ${man_pages})

install(FILES packaging/skyvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/icons/skyvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${SKYVANE_ICON_SIZES})
  install(FILES ${icon_dir}/${size}x${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME skyvane.png)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skyvane")
set(CPACK_PACKAGE_CONTACT "Skyvane developers <skyvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arena display generator for gymnastics meets")
set(CPACK_PACKAGE_DESCRIPTION "Shows the live scores and results of a gymnastics meet on the arena screens,\
 read from the meet database (SQLite or PostgreSQL) the scoring program writes.\
 Includes the meet simulator (meetsim) and the results command (skyvane-results).")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # skyvane_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared-library scan cannot see: the plugins Qt loads at run time
# (the database drivers, the window systems).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql")
include(CPack)
