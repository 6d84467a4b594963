# Installing the program as a desktop application (cmake --install) and its Debian package (cpack
# -G DEB, see packaging/build-deb.sh), from the files of this folder and the bundle icons.
include(GNUInstallDirs)
set(VAREK_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VAREK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/varek-reader)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS varek-reader RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VAREK_PACKAGING_DIR}/org.varek.reader.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VAREK_PACKAGING_DIR}/org.varek.reader.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The bundle icons by their pixel size.
foreach(icon IN ITEMS 32x32:32x32.png 128x128:128x128.png 256x256:128x128@2x.png)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES ${CMAKE_SOURCE_DIR}/web/public/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME org.varek.reader.png)
endforeach()

# The manual page and the change log as Debian keeps them: compressed, without a time stamp.
set(VAREK_PACKAGING_BUILT ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${VAREK_PACKAGING_BUILT}/varek-reader.1.gz ${VAREK_PACKAGING_BUILT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VAREK_PACKAGING_BUILT}
  COMMAND gzip -9nc ${VAREK_PACKAGING_DIR}/varek-reader.1 > ${VAREK_PACKAGING_BUILT}/varek-reader.1.gz
  COMMAND gzip -9nc ${VAREK_PACKAGING_DIR}/changelog > ${VAREK_PACKAGING_BUILT}/changelog.gz
  DEPENDS ${VAREK_PACKAGING_DIR}/varek-reader.1 ${VAREK_PACKAGING_DIR}/changelog
  COMMENT "Compressing the manual page and the change log")
add_custom_target(packaging_docs ALL DEPENDS ${VAREK_PACKAGING_BUILT}/varek-reader.1.gz ${VAREK_PACKAGING_BUILT}/changelog.gz)
install(FILES ${VAREK_PACKAGING_BUILT}/varek-reader.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VAREK_PACKAGING_DIR}/copyright ${VAREK_PACKAGING_BUILT}/changelog.gz DESTINATION ${VAREK_DOC_DIR})
# The licence texts of what the packed web interface ships (its fonts and the PDF engine).
if(VAREK_BUILD_WEB)
  install(DIRECTORY ${VAREK_WEB_DIST}/licenses/ DESTINATION ${VAREK_DOC_DIR}/licenses)
endif()

# The Debian package. Its dependencies are computed from the linked libraries (dpkg-shlibdeps),
# plus the fonts that the notifications and the GTK dialogs need for Uyghur text.
set(VAREK_PACKAGE_MAINTAINER "varek <packages@varek.org>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varek-reader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR varek)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VAREK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VAREK_MAKER_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ukij-uyghur, fonts-noto-core")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "local-first reading application, made first for Uyghur")
set(CPACK_PACKAGE_DESCRIPTION "Varek Lumo keeps a personal library of PDF, EPUB, DOCX, Markdown and plain
text books on this computer, with highlights, notes, bookmarks, reading
statistics, goals, a word book and quote cards. Its interface starts in
Uyghur, right to left, and switches to Turkish or English.")
include(CPack)
