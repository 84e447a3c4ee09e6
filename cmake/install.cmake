# What `cmake --install` lays out under the prefix: the programs in bin, the
# manual pages (man/) in share/man, and in share/doc/mervock the README, the
# guides (docs/, so the README's links hold), the example scripts and the
# logrotate recipe.
install(TARGETS mervock mervoset mervocfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install, as the package's, also drops the compilers' notes in
# .comment, which nothing reads at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program mervock mervoset mervocfg)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB MERVO_GUIDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${MERVO_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB MERVO_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.sh)
install(PROGRAMS ${MERVO_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/examples/logrotate.mervock DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
