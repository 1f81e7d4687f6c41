# The SDL backend's tests: the window layer on SDL's offscreen driver (no X
# server needed), the AT-SPI and X11 rooms alone, and on the build machine
# the real program end to end, on each desktop, through a screen reader's
# eyes and in every kind of session, its install rules, its package and the
# README's pictures.

danse_add_test(forms_pieces_test SOURCES forms_pieces_test.cpp message_box_layout_test.cpp
  LIBS danse_forms danse_app danse_test_support)
foreach(name sdl_backend_test sdl_button_test sdl_message_box_test sdl_form_test sdl_density_test)
  # They read the tree through ATK, which the program itself opens only on a bus.
  danse_add_test(${name} SOURCES ${name}.cpp LIBS danse_app danse_test_support PkgConfig::DANSE_ATK)
  target_compile_definitions(${name} PRIVATE DANSE_SAMPLE_PICTURE="${PROJECT_SOURCE_DIR}/samples/mademoiselle.bmp")
endforeach()
find_package(PkgConfig REQUIRED)
# Its own fontconfig user, beside the backend's.
pkg_check_modules(DANSE_TEST_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(sdl_backend_test PRIVATE PkgConfig::DANSE_TEST_FONTCONFIG)
# The text's layout and ink, FreeType's alone.
danse_add_test(sdl_font_test SOURCES sdl_font_test.cpp LIBS danse_sdl danse_test_support)
# SDL's keys for readers, and the keyboard layout a Wayland compositor sends.
pkg_check_modules(DANSE_TEST_XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
danse_add_test(sdl_a11y_key_of_test SOURCES sdl_a11y_key_of_test.cpp LIBS danse_sdl PkgConfig::DANSE_TEST_XKBCOMMON)

# What follows runs the build's own programs and services.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

# The AT-SPI room alone: its ATK objects, and the checks that find the bus; the
# X11 room's check of a display before Xlib is let near it; the POSIX waits under it.
danse_add_test(a11y_objects_test SOURCES a11y_objects_test.cpp LIBS danse_atspi PkgConfig::DANSE_ATK)
danse_add_test(a11y_bus_test SESSION SOURCES a11y_bus_test.cpp LIBS danse_atspi danse_test_support PkgConfig::DANSE_ATK)
danse_add_test(x11_probe_test SOURCES x11_probe_test.cpp x11_density_test.cpp LIBS danse_sdl_x11)
danse_add_test(wayland_probe_test SOURCES wayland_probe_test.cpp LIBS danse_sdl_wayland danse_test_support)
# What the compositor is answered mid-dance leaves at once.
pkg_check_modules(DANSE_TEST_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
danse_add_test(wayland_alive_test SOURCES wayland_alive_test.cpp LIBS danse_sdl_wayland PkgConfig::DANSE_TEST_WAYLAND)
# A compositor gone while SDL spins waiting on it ends the program with its line.
danse_add_test(wayland_hang_up_watch_test SOURCES wayland_hang_up_watch_test.cpp LIBS danse_sdl_wayland)
danse_add_test(deadline_io_test SOURCES deadline_io_test.cpp LIBS danse_posix)

# End to end: the real program under Xvfb, without and with a window manager, and on Wayland.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DANSE_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(close-window e2e/close_window.cpp)
target_link_libraries(close-window PRIVATE PkgConfig::DANSE_X11)
add_executable(wm-message e2e/wm_message.cpp)
target_link_libraries(wm-message PRIVATE PkgConfig::DANSE_X11)
add_executable(held-key e2e/held_key.cpp)
target_link_libraries(held-key PRIVATE PkgConfig::DANSE_X11)
# The SDL backend's loop on a real X server, an Xvfb of the test's own, clicked through XTest.
pkg_check_modules(DANSE_XTST REQUIRED IMPORTED_TARGET xtst)
danse_add_test(sdl_x11_wait_test SESSION SOURCES sdl_x11_wait_test.cpp LIBS danse_app PkgConfig::DANSE_X11
  PkgConfig::DANSE_XTST)
# The story on each X11 desktop (none, the window managers of the big desktops and
# GNOME Shell on Xvfb, and the program through the Xwayland of GNOME Shell's and
# KWin's Wayland compositors), one ctest a desktop and a density, so they run side by side: each
# session has its own display and its own short runtime folder, and waits for what
# it reads. The same rows at the densities a desktop's settings give (Xft.dpi 192
# and 144, GDK_SCALE=2, and under a window manager at 192). Under openbox the rows also
# take the README's pictures into pictures/ of their folder (scripts/screenshots.sh copies
# them into docs/) and check each one's size, that it is not blank, and not heavy.
set(DANSE_DESKTOP_CHECK /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/desktop_check.py
    --danse $<TARGET_FILE:danse> --close-window $<TARGET_FILE:close-window> --wm-message $<TARGET_FILE:wm-message>
    --held-key $<TARGET_FILE:held-key> --picture ${PROJECT_SOURCE_DIR}/samples/mademoiselle.bmp)
foreach(desktop nowm openbox xfwm4 mutter kwin_x11 gnome_x11 gnome_xwayland kwin_xwayland)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/e2e-${desktop})
  set(shots)
  if(desktop STREQUAL "openbox")
    set(shots --shots ${out}/pictures)
  endif()
  add_test(NAME e2e_${desktop} COMMAND ${DANSE_DESKTOP_CHECK} --desktop ${desktop} --out ${out} ${shots})
  set_tests_properties(e2e_${desktop} PROPERTIES TIMEOUT 900)
endforeach()
foreach(row nowm:xft192 nowm:xft144 nowm:gdk2 openbox:xft192)
  string(REPLACE ":" ";" parts ${row})
  list(GET parts 0 desktop)
  list(GET parts 1 density)
  set(name ${density})
  if(NOT desktop STREQUAL "nowm")
    set(name ${desktop}-${density})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/e2e-density-${name})
  set(shots)
  if(desktop STREQUAL "openbox")
    set(shots --shots ${out}/pictures)
  endif()
  add_test(NAME e2e_density_${name}
    COMMAND ${DANSE_DESKTOP_CHECK} --desktop ${desktop} --density ${density} --out ${out} ${shots})
  set_tests_properties(e2e_density_${name} PROPERTIES TIMEOUT 900)
endforeach()
# The rows' session starter: two sessions at once never meet, each in a short
# runtime folder of its own, and its close ends what it started and nothing else.
add_test(NAME desktop_session COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/session_test.py)
set_tests_properties(desktop_session PROPERTIES TIMEOUT 120)
# The checks the README's pictures go through, on pictures made for each fault.
add_test(NAME desktop_pictures COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/pictures_test.py)
# The table of figures those rows read (and the Wine rows and the page check) agrees
# with the forms layer's unit test and with itself.
add_test(NAME density_figures COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/figures/figures_check.py)
# And the program on Wayland itself, the same story over the native Wayland driver:
# mutter's headless compositor (e2e_wayland), GNOME Shell's and KWin's, and mutter's
# output at scale 2 read through its screen cast.
foreach(row mutter_wayland:e2e_wayland gnome_wayland:e2e_gnome_wayland kwin_wayland:e2e_kwin_wayland)
  string(REPLACE ":" ";" parts ${row})
  list(GET parts 0 desktop)
  list(GET parts 1 name)
  add_test(NAME ${name} COMMAND ${DANSE_DESKTOP_CHECK} --desktop ${desktop} --out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endforeach()
add_test(NAME e2e_wayland_density
  COMMAND ${DANSE_DESKTOP_CHECK} --desktop mutter_wayland --density scale2
          --out ${CMAKE_CURRENT_BINARY_DIR}/e2e-wayland-density)
set_tests_properties(e2e_wayland_density PROPERTIES TIMEOUT 900)

# The watch beside GNOME Shell's sessions (session.py) tells a forked copy that
# can never wake from one that sleeps or may be woken, against stand-in children.
add_test(NAME session_unstick COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/session_unstick_test.py)
set_tests_properties(session_unstick PROPERTIES TIMEOUT 300)

# The program's start, and its end where the session fails it (no display, no font, a silent
# display, no session bus, every state of the accessibility bus, descriptor limits, the display
# lost, a reader's whole visit): rows over the same sessions and drivers, one ctest a group of
# rows, each in sessions of its own, so that they run side by side.
set(DANSE_STARTUP_ROWS /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/desktop/startup_rows.py
    --danse $<TARGET_FILE:danse> --close-window $<TARGET_FILE:close-window>
    --picture ${PROJECT_SOURCE_DIR}/samples/mademoiselle.bmp)
foreach(group no_display no_font silent_display no_session_bus a11y_startup a11y_late a11y_late_wayland
              a11y_stopped_session_bus fd_limit display_lost e2e_a11y)
  add_test(NAME ${group} COMMAND ${DANSE_STARTUP_ROWS} ${group} --out ${CMAKE_CURRENT_BINARY_DIR}/startup-${group})
  # 77: the machine lacks what the group needs (the accessibility bus's launcher), and says so.
  set_tests_properties(${group} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endforeach()

# cmake --install under any prefix: the program, its picture, and a menu entry and a
# manual page that name the picture's folder under that prefix.
add_test(NAME install_rules
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_CURRENT_BINARY_DIR}/install-check ${PROJECT_BINARY_DIR}
          ${CMAKE_COMMAND})

# The Debian package of this build: its files and fields, lintian, and the extracted
# program dancing its picture. The sanitizer build is not packaged.
if(NOT DANSE_SANITIZE)
  add_test(NAME package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/package-check)
  set_tests_properties(package PROPERTIES LABELS package TIMEOUT 600)
endif()
