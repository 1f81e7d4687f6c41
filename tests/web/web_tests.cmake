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

# The page in each engine on the same table, served from a copy of the site that the check
# changes (the picture replaced, removed, made a folder). Two tests an engine, side by side, each
# with a copy of its own: the page's session (web_page_<engine>), and the sessions after it
# (web_page_<engine>_app: the page at a reader's large font, installed as an app, and its notices
# where it cannot start), which would otherwise wait for the page's some 150 s of dances. An
# engine that is not installed says so and counts as skipped. The page's session also takes the
# README's picture of the page (scripts/screenshots.sh copies Chromium's into docs/).
set(DANSE_PAGE_PARTS "page:page" "app:large-font,app,notice")
foreach(engine chromium firefox webkit)
  foreach(part ${DANSE_PAGE_PARTS})
    string(REPLACE ":" ";" part ${part})
    list(GET part 0 suffix)
    list(GET part 1 sessions)
    set(name web_page_${engine})
    if(NOT suffix STREQUAL "page")
      set(name ${name}_${suffix})
    endif()
    set(shots)
    if(suffix STREQUAL "page")
      set(shots --shots ${CMAKE_CURRENT_BINARY_DIR}/web-page/${engine}-pictures)
    endif()
    add_test(NAME ${name}
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/page_check.py ${DANSE_SITE_DIR}
              ${CMAKE_CURRENT_BINARY_DIR}/web-${suffix} --engines ${engine} --sessions ${sessions} ${shots})
    set_tests_properties(${name} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 1200)
  endforeach()
endforeach()

# The web zip of this build, unpacked and checked as above, in the same two tests an engine,
# each making and unpacking a zip of its own.
foreach(engine chromium firefox webkit)
  foreach(part ${DANSE_PAGE_PARTS})
    string(REPLACE ":" ";" part ${part})
    list(GET part 0 suffix)
    list(GET part 1 sessions)
    set(name web_package_${engine})
    if(NOT suffix STREQUAL "page")
      set(name ${name}_${suffix})
    endif()
    add_test(NAME ${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/package_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
              ${CMAKE_CURRENT_BINARY_DIR}/${name} ${engine} --sessions ${sessions})
    set_tests_properties(${name} PROPERTIES LABELS "web;package" SKIP_RETURN_CODE 77 TIMEOUT 1200)
  endforeach()
endforeach()

# The same zip served by Debian's nginx under a subfolder, its precompressed files sent as they
# are, the picture revalidated (304) and compressed on the fly, through the same rows (offline,
# a file that does not come, a trickled picture among them), in the same two tests an engine.
foreach(engine chromium firefox webkit)
  foreach(part ${DANSE_PAGE_PARTS})
    string(REPLACE ":" ";" part ${part})
    list(GET part 0 suffix)
    list(GET part 1 sessions)
    set(name web_nginx_${engine})
    if(NOT suffix STREQUAL "page")
      set(name ${name}_${suffix})
    endif()
    add_test(NAME ${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/package_check.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
              ${CMAKE_CURRENT_BINARY_DIR}/${name} ${engine} --server nginx --sessions ${sessions})
    set_tests_properties(${name} PROPERTIES LABELS "web;package" SKIP_RETURN_CODE 77 TIMEOUT 1800)
  endforeach()
endforeach()
