@echo off
rem clogstat in the board's nightly event: call this file from the event's
rem batch file after the board has closed the callers log, or let Task
rem Scheduler start it (clogstat-task.xml); it runs the clogstat.exe beside
rem it. Edit the lines below to your
rem board; the output of every run is added to the log file named here. The
rem exit status is clogstat's (1 after a stop), Task Scheduler's last result.
rem
rem A board kept in a folder (a DOS emulator's drive C:) is mapped as a drive;
rem a DOS tree on the Windows disk itself needs no mapping.
rem set CLOGSTAT_DRIVE_C=D:\dosbox\c
set CLOGSTAT_LOG=C:\SF\WORK\CLOGSTAT.OUT

"%~dp0clogstat.exe" >>"%CLOGSTAT_LOG%" 2>&1
if errorlevel 1 >>"%CLOGSTAT_LOG%" echo %DATE% %TIME% clogstat stopped: see the lines above
