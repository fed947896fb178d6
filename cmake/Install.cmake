# `cmake --install build [--prefix P]`: the programs in P/games, the data in P/share/games/vorlax,
# the desktop entry, icons, manual pages, AppStream metadata and the documents. The programs find
# their data relative to their own place, so any prefix works. The Debian packages (debian/,
# `dpkg-buildpackage -b`) are made from the same tree, installed for /usr.
set(VORLAX_DOC_DIR share/doc/vorlax)
# The AppStream component id. We hold no domain, so it sits under the top-level name reserved for
# names that belong to nobody ("invalid"): reverse-DNS as AppStream asks, claiming nothing.
set(VORLAX_METAINFO_ID invalid.vorlax.vorlax)
option(VORLAX_COMPRESS_MAN "Install the manual pages compressed (off: for dh_installman)" ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vorlax vorlax-setup RUNTIME DESTINATION ${VORLAX_INSTALL_BINDIR})

# The data as the build made it, without what a player may have left in the build's Data folder:
# the shipped options come from assets/, the maps are the ones built from assets/maps.
install(FILES ${DATA_DIR}/Fonts.vtd ${DATA_DIR}/Gfx.vtd ${CMAKE_SOURCE_DIR}/assets/Options.txt
  DESTINATION ${VORLAX_INSTALL_DATADIR})
install(DIRECTORY ${DATA_DIR}/Gfx/ DESTINATION ${VORLAX_INSTALL_DATADIR}/Gfx FILES_MATCHING PATTERN "*.tga")
set(SHIPPED_MAPS ${DATA_OUTPUTS})
list(FILTER SHIPPED_MAPS INCLUDE REGEX "/Maps/[^/]*\\.map$")
install(FILES ${SHIPPED_MAPS} DESTINATION ${VORLAX_INSTALL_DATADIR}/Maps)
install(FILES ${SOUND_FILES} DESTINATION ${VORLAX_INSTALL_DATADIR}/Sounds)
set(SHIPPED_MUSIC ${DATA_OUTPUTS})
list(FILTER SHIPPED_MUSIC INCLUDE REGEX "/Music/[^/]*\\.mp3$")
if(SHIPPED_MUSIC)
  install(FILES ${SHIPPED_MUSIC} DESTINATION ${VORLAX_INSTALL_DATADIR}/Music)
endif()
install(FILES ${BOT_TEXTS} DESTINATION ${VORLAX_INSTALL_DATADIR}/Bots)

# Icons at every size.
foreach(size ${ICON_SIZES})
  install(FILES ${ICON_DIR}/hicolor/${size}x${size}/apps/vorlax.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages, compressed as Debian wants them (gzip -9n: no name, no time stamp).
set(MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(MAN_PAGES "")
foreach(page vorlax.6 vorlax-setup.6)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.in ${MAN_DIR}/${page} @ONLY)
  if(VORLAX_COMPRESS_MAN)
    add_custom_command(OUTPUT ${MAN_DIR}/${page}.gz
      COMMAND gzip -9nf ${MAN_DIR}/${page} -c > ${MAN_DIR}/${page}.gz
      DEPENDS ${MAN_DIR}/${page}
      COMMENT "Compressing the manual page ${page}")
    list(APPEND MAN_PAGES ${MAN_DIR}/${page}.gz)
  else()
    list(APPEND MAN_PAGES ${MAN_DIR}/${page})
  endif()
endforeach()

# The changelog is the Debian package's; the AppStream metadata carries the version.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
  COMMAND gzip -9nf ${CMAKE_SOURCE_DIR}/debian/changelog -c > ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog)
configure_file(${CMAKE_SOURCE_DIR}/dist/vorlax.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${VORLAX_METAINFO_ID}.metainfo.xml @ONLY)
add_custom_target(install_files ALL DEPENDS ${MAN_PAGES} ${CMAKE_BINARY_DIR}/dist/changelog.gz)

install(FILES ${MAN_PAGES} DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/${VORLAX_METAINFO_ID}.metainfo.xml DESTINATION share/metainfo)
set(VORLAX_SHIPPED_SCREENS match menu newgame combat console editor setup)
list(TRANSFORM VORLAX_SHIPPED_SCREENS PREPEND ${CMAKE_SOURCE_DIR}/docs/screens/)
list(TRANSFORM VORLAX_SHIPPED_SCREENS APPEND .png)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/replay-format.md
  ${CMAKE_SOURCE_DIR}/docs/netplay.md ${CMAKE_SOURCE_DIR}/docs/maps.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz
  DESTINATION ${VORLAX_DOC_DIR})
install(FILES ${VORLAX_SHIPPED_SCREENS} DESTINATION ${VORLAX_DOC_DIR}/screens)

# The desktop entry with the programs' absolute place, worked out when installing, so an install
# under ~/.local starts from the menu too; the installed documents' links point at each other.
install(CODE "
  set(programs \"\${CMAKE_INSTALL_PREFIX}/${VORLAX_INSTALL_BINDIR}\")
  file(READ \"${CMAKE_SOURCE_DIR}/dist/vorlax.desktop.in\" text)
  string(REPLACE \"@VORLAX_PROGRAMS@\" \"\${programs}\" text \"\${text}\")
  file(WRITE \"${CMAKE_BINARY_DIR}/dist/installed/vorlax.desktop\" \"\${text}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
    FILES \"${CMAKE_BINARY_DIR}/dist/installed/vorlax.desktop\")
  execute_process(COMMAND perl ${CMAKE_SOURCE_DIR}/tools/link_installed_docs
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLAX_DOC_DIR}\" COMMAND_ERROR_IS_FATAL ANY)
")
