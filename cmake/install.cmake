# What `cmake --install build --prefix P` puts in place: the four programs in
# P/bin; the planet names and the players' guide in P/share/farspan, where
# farspcfg finds PL_NAME.SYS for a game directory that has none; a man page
# for each program; the sysop's guide with the nightly run's examples.
install(TARGETS farspan fsdaily farspcfg revolve_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/PL_NAME.SYS DESTINATION ${FARSPAN_SHARE})
# Written by the game's own guide; installed once it exists.
install(FILES ${CMAKE_SOURCE_DIR}/data/PLAYERS.DOC DESTINATION ${FARSPAN_SHARE} OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/farspan.1 ${CMAKE_SOURCE_DIR}/docs/man/fsdaily.1
              ${CMAKE_SOURCE_DIR}/docs/man/farspcfg.1 ${CMAKE_SOURCE_DIR}/docs/man/revolve.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/SYSOP.md ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
