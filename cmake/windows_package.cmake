# The Windows package: `cpack -G ZIP` in build-windows makes
# clogstat-<version>-win64.zip, with clogstat.exe, the README and the
# examples at the top of a folder of the package's name.
install(TARGETS clogstat RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
set(CLOGSTAT_PROGRAM clogstat.exe)
foreach(example clogstat.service clogstat.timer crontab)
  configure_file(docs/examples/${example}.in ${CMAKE_BINARY_DIR}/examples/${example} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/examples/${example} DESTINATION examples)
endforeach()

set(CPACK_PACKAGE_NAME clogstat)
set(CPACK_PACKAGE_VENDOR clogstat)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins from a SpitFire BBS callers log")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
