# The Win32 backend's tests, run under Wine by scripts/test.sh's Windows stage:
# the backend alone and the application's loop over it, and the real danse.exe
# end to end (its imports and resources, renamed copies, the zip and the
# installer as a user gets them, the README's pictures).

# Their windows need the run's display, which they must not share with another test's.
danse_add_test(win32_backend_test SOURCES win32_backend_test.cpp LIBS danse_backend danse_form1_layout)
danse_add_test(win32_application_test SOURCES win32_application_test.cpp LIBS danse_forms danse_win32 danse_form1_layout)
set_tests_properties(backend_contract_test win32_backend_test win32_application_test PROPERTIES RESOURCE_LOCK display)

# The backend contract again on a screen of 1.5x and 2x: Wine's density is the
# whole prefix's, so each in a display and a prefix of their own.
foreach(ppi 144 192)
  add_test(NAME backend_contract_test_${ppi}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_at_density.sh ${ppi} $<TARGET_FILE:backend_contract_test>)
  set_tests_properties(backend_contract_test_${ppi} PROPERTIES TIMEOUT 300)
endforeach()

# What follows runs the real program: the resources' check in the prefix and on the display of
# scripts/test.sh's Windows stage, the story's rows each in a session and prefix of their own.
if(NOT CMAKE_CROSSCOMPILING OR NOT TARGET danse)
  return()
endif()

# One file to hand out: danse.exe imports only DLLs that every Windows has.
add_test(NAME danse_exe_needs_only_system_dlls
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32_dlls_check.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:danse>)
add_executable(win32-resources e2e/win32_resources.cpp)
target_link_libraries(win32-resources PRIVATE danse_files version)
add_test(NAME danse_exe_resources
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/win32_resources.sh $<TARGET_FILE:danse> ${CMAKE_OBJDUMP}
          $<TARGET_FILE:win32-resources> ${PROJECT_VERSION})

add_executable(win32-probe e2e/win32_probe.cpp)
target_link_libraries(win32-probe PRIVATE danse_files shell32)
# The story under Wine, one ctest a density (LogPixels 96, 144, 192), each on a display and in a
# Wine prefix of its own, so they run side by side and beside the tests on the run's display.
set(DANSE_WINE_CHECK /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/wine_check.py
    --danse $<TARGET_FILE:danse> --win32-probe $<TARGET_FILE:win32-probe>
    --picture ${PROJECT_SOURCE_DIR}/samples/mademoiselle.bmp)
# At 96 it also takes the README's pictures of Windows into pictures/ of its folder, checked as
# it takes them (scripts/screenshots.sh copies them into docs/).
add_test(NAME e2e_wine
  COMMAND ${DANSE_WINE_CHECK} --ppi 96 --icon ${PROJECT_BINARY_DIR}/app/danse.ico
          --out ${CMAKE_CURRENT_BINARY_DIR}/e2e-wine --shots ${CMAKE_CURRENT_BINARY_DIR}/e2e-wine/pictures)
foreach(ppi 144 192)
  add_test(NAME e2e_wine_density_${ppi}
    COMMAND ${DANSE_WINE_CHECK} --ppi ${ppi} --out ${CMAKE_CURRENT_BINARY_DIR}/e2e-wine-density-${ppi})
endforeach()
set_tests_properties(e2e_wine e2e_wine_density_144 e2e_wine_density_192 PROPERTIES TIMEOUT 600)
# The zip and the installer, built from this build and tried as a user would, in a session and
# prefix of their own; the story at 1x runs from the unpacked zip among them.
add_test(NAME windows_packages
  COMMAND ${DANSE_WINE_CHECK} --ppi 96 --icon ${PROJECT_BINARY_DIR}/app/danse.ico --packages ${PROJECT_BINARY_DIR}
          --out ${CMAKE_CURRENT_BINARY_DIR}/windows-packages)
set_tests_properties(windows_packages PROPERTIES LABELS package TIMEOUT 900)
# Copies under other names: each box titled with its copy's name, each ended by a sent WM_CLOSE.
add_test(NAME e2e_wine_renamed
  COMMAND ${DANSE_WINE_CHECK} --ppi 96 --renamed --out ${CMAKE_CURRENT_BINARY_DIR}/e2e-wine-renamed)
set_tests_properties(e2e_wine_renamed PROPERTIES TIMEOUT 300)
