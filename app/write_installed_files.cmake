# Run by cmake --install: writes the menu entry and the compressed manual page with the
# folder of the bundled picture under this install's prefix, and installs them.
function(DanseInstallDir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

DanseInstallDir(dataDir "${DANSE_DATADIR}")
DanseInstallDir(manDir "${DANSE_MANDIR}")
set(DANSE_PICTURE_DIR "${dataDir}/danse")

# A folder of its own for each run: two installs of one build may run at once.
string(RANDOM LENGTH 12 runId)
set(work "${DANSE_BINARY_DIR}/install-${runId}")
configure_file("${DANSE_SOURCE_DIR}/danse.desktop.in" "${work}/danse.desktop" @ONLY)
configure_file("${DANSE_SOURCE_DIR}/danse.6.in" "${work}/danse.6" @ONLY)
# -n: no name or time stamp inside, so the same page compresses to the same bytes.
execute_process(COMMAND gzip -9n "${work}/danse.6" COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${work}/danse.desktop" DESTINATION "${dataDir}/applications")
file(INSTALL "${work}/danse.6.gz" DESTINATION "${manDir}/man6")
file(REMOVE_RECURSE "${work}")
