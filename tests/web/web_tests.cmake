# The web build's tests, label web: the graphics unit tests built for the web
# and run under node, where the reader runs as in the page (same wasm, same
# libc++), the page's memory under the picture budget, and the page driven in
# each browser engine: Chromium, Firefox ESR and WebKitGTK.
foreach(name canvas_test bmp_test bmp_alloc_test bmp_regression_test page_memory_test)
  set(sources)
  if(name STREQUAL "canvas_test")
    set(sources canvas_test.cpp clip_test.cpp)
  elseif(name STREQUAL "bmp_test")
    set(sources bmp_decode_test.cpp bmp_error_test.cpp bmp_rle_test.cpp bmp_stream_test.cpp)
  elseif(name STREQUAL "page_memory_test")
    set(sources web/page_memory_test.cpp)
  else()
    set(sources ${name}.cpp)
  endif()
  danse_add_test(${name} SOURCES ${sources} LIBS danse_graphics danse_test_support)
  if(name STREQUAL "bmp_alloc_test")
    target_link_libraries(${name} PRIVATE danse_counted_new)
  endif()
  # The real disk through node, so scratch files and the kept inputs are there;
  # the exit status is the tests' own. The wasm is read from disk at once: this
  # Emscripten would give node's fetch a file path, which it refuses.
  target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0)
  set_tests_properties(${name} PROPERTIES LABELS web)
endforeach()
target_compile_definitions(bmp_regression_test PRIVATE
  DANSE_BMP_REGRESSIONS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/bmp_regressions"
  DANSE_FUZZ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/fuzz/corpus")

# The site's service worker as the build writes it: any change to the site's files a new version,
# the same files the same worker.
add_test(NAME web_worker_version
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/write_worker_test.py
          ${PROJECT_SOURCE_DIR}/platform/web/write_worker.py ${PROJECT_SOURCE_DIR}/platform/web/sw.js
          ${CMAKE_CURRENT_BINARY_DIR}/web-worker-version)
set_tests_properties(web_worker_version PROPERTIES LABELS web)

# The page is checked three ways, each in each engine, two tests an engine side by side, each with
# a work folder of its own: the page's session (<kind>_<engine>), and the sessions after it
# (<kind>_<engine>_app: the page at a reader's large font, installed as an app, and its notices
# where it cannot start), which would otherwise wait for the page's some 150 s of dances. An
# engine that is not installed says so and counts as skipped. The command after LABELS and
# TIMEOUT gets @ENGINE@, @WORK@ and @SESSIONS@ filled in; the built site's page session also
# takes the README's picture of the page, which scripts/screenshots.sh copies from Chromium's.
function(danse_web_check kind labels timeout)
  foreach(engine chromium firefox webkit)
    foreach(part "page:page" "app:large-font,app,notice")
      string(REPLACE ":" ";" part ${part})
      list(GET part 0 suffix)
      list(GET part 1 sessions)
      set(name ${kind}_${engine})
      set(shots)
      if(NOT suffix STREQUAL "page")
        set(name ${name}_${suffix})
      elseif(kind STREQUAL "web_page")
        set(shots --shots ${CMAKE_CURRENT_BINARY_DIR}/${name}-pictures)
      endif()
      set(command)
      foreach(word ${ARGN})
        string(REPLACE "@ENGINE@" ${engine} word ${word})
        string(REPLACE "@WORK@" ${CMAKE_CURRENT_BINARY_DIR}/${name} word ${word})
        string(REPLACE "@SESSIONS@" ${sessions} word ${word})
        list(APPEND command ${word})
      endforeach()
      add_test(NAME ${name} COMMAND ${command} ${shots})
      set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
    endforeach()
  endforeach()
endfunction()

# The built site, served from a copy that the check changes (the picture replaced, removed, made
# a folder).
danse_web_check(web_page web 1200
  /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/page_check.py ${DANSE_SITE_DIR} @WORK@
  --engines @ENGINE@ --sessions @SESSIONS@)
# The web zip of this build, each test making and unpacking a zip of its own.
danse_web_check(web_package "web;package" 1200
  bash ${CMAKE_CURRENT_SOURCE_DIR}/web/package_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} @WORK@
  @ENGINE@ --sessions @SESSIONS@)
# The same zip served by Debian's nginx under a subfolder, its precompressed files sent as they
# are, the picture revalidated (304) and compressed on the fly, through the same rows (offline,
# a file that does not come, a trickled picture among them).
danse_web_check(web_nginx "web;package" 1800
  bash ${CMAKE_CURRENT_SOURCE_DIR}/web/package_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} @WORK@
  @ENGINE@ --server nginx --sessions @SESSIONS@)
