# What each long test takes, in seconds on 15 cores, so that a first run (no cost data of
# CTest's own yet, as in a fresh checkout) starts the long rows first rather than after the
# hundreds of quick cases: the run then ends with its longest row, not behind it. CTest
# learns the real figures from the next run on; these only order, they limit nothing.
set(DANSE_TEST_COSTS
  # The page in each engine, and the web zip's page in each: the longest by far; then the
  # sessions after the page's (a large font, the app, the notices).
  web_nginx_chromium=130 web_nginx_firefox=150 web_nginx_webkit=140
  web_nginx_chromium_app=35 web_nginx_firefox_app=40 web_nginx_webkit_app=40
  web_page_chromium=120 web_page_firefox=130 web_page_webkit=130
  web_package_chromium=120 web_package_firefox=130 web_package_webkit=130
  web_page_chromium_app=30 web_page_firefox_app=35 web_page_webkit_app=35
  web_package_chromium_app=30 web_package_firefox_app=35 web_package_webkit_app=35
  # The end-to-end rows on the desktops, on denser screens, for readers, and the packages.
  e2e_mutter=39 e2e_gnome_xwayland=28 e2e_kwin_xwayland=27 e2e_gnome_x11=26 e2e_xfwm4=26
  e2e_kwin_x11=25 e2e_openbox=24 e2e_nowm=22 e2e_kwin_wayland=20 e2e_gnome_wayland=20
  e2e_wayland=16 e2e_a11y=16 e2e_wayland_density=15
  e2e_density_openbox-xft192=14 e2e_density_xft192=13 e2e_density_gdk2=12 e2e_density_xft144=11
  package=8 fd_limit=6 a11y_startup=4 silent_display=3
  # Under Wine.
  windows_packages=23 e2e_wine_density_192=18 e2e_wine_density_144=17
  e2e_wine_renamed=14 backend_contract_test_144=10 backend_contract_test_192=10 e2e_wine=7)

# Gives each test of this build that the table names its cost; a build without one passes over it.
function(danse_apply_test_costs)
  foreach(entry ${DANSE_TEST_COSTS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 seconds)
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${seconds})
    endif()
  endforeach()
endfunction()
