# Install rules and the Debian package. `cmake --install` lays the program out
# in the GNU way: programs in bin/, run-time files in share/zelvane/, the
# sound module in lib/zelvane/modules/ (architecture-dependent files stay
# out of share/), and the desktop files from data/.
include(GNUInstallDirs)

if(TARGET zelvane)
  install(TARGETS zelvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(GLOB runtime_pictures ${CMAKE_SOURCE_DIR}/res/URL*.* ${CMAKE_SOURCE_DIR}/res/NO*.*)
  install(FILES ${runtime_pictures} ${CMAKE_SOURCE_DIR}/res/refresh.wav
                ${CMAKE_SOURCE_DIR}/res/run.wav
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvane/res)
  install(FILES ${CMAKE_SOURCE_DIR}/res/readme.mht DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvane)
endif()
if(TARGET zelvane_sound)
  install(TARGETS zelvane_sound LIBRARY DESTINATION ${ZELVANE_INSTALL_MODULEDIR})
  # A module calls libc only through Qt; Debian wants it linked all the same.
  target_link_options(zelvane_sound PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
endif()
install(TARGETS zelvane-map RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The copyright and change log, where Debian's tools look for them.
set(deb_doc ${CMAKE_BINARY_DIR}/deb-doc)
file(MAKE_DIRECTORY ${deb_doc})
add_custom_command(OUTPUT ${deb_doc}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/debian-changelog > ${deb_doc}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian-changelog)
add_custom_target(zelvane_deb_doc ALL DEPENDS ${deb_doc}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${deb_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelvane <zelvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal network of nodes that launches what they point to")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvane keeps a personal network of nodes, a map, and lets you walk through\nit and launch what the nodes point to: files, programs with parameters,\nfolders and web addresses. The main window shows the current node in the\ncentre of a grid, its fathers to the left and its sons to the right. The\npackage also holds zelvane-map, which checks and repairs maps from the\ncommand line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ZELVANE_HOME_PAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZELVANE_HOME_PAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin of Qt is a package of its own; Graphviz's library
# is loaded only when a picture is drawn, so dpkg-shlibdeps does not see it;
# fonts with Chinese glyphs make the interface legible.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgvc6")
# xdg-open opens what nodes point to with the desktop's own programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
