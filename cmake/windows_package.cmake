# The Windows package: `cpack -G ZIP` in build-windows makes
# clogstat-<version>-win64.zip, with clogstat.exe, the README, the licence,
# the nightly batch file and the Task Scheduler task at the top of a folder
# of the package's name.
install(TARGETS clogstat RUNTIME DESTINATION .)
install(FILES README.md LICENSE docs/examples/windows/clogstat-nightly.bat
              docs/examples/windows/clogstat-task.xml DESTINATION .)

set(CPACK_PACKAGE_NAME clogstat)
set(CPACK_PACKAGE_VENDOR clogstat)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins from a SpitFire BBS callers log")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
