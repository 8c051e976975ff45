# The data files, the title sequence, start-up and the instructions viewer.
# The tests read the files the asset maker drew for this build.
vargolex_add_test(assets_tests
  SOURCES assets_test.cpp assets_viewer_test.cpp title_test.cpp startup_test.cpp
          assets_support.cpp
  LIBS vargolex_screens vargolex_platform vargolex_viewer)
add_dependencies(assets_tests vargolex_data)
target_compile_definitions(assets_tests PRIVATE VARGOLEX_BUILD_DATA="${VARGOLEX_DATA_OUTPUT}")

# The real game in a window on a private X server.
vargolex_add_test(assets_window_tests LABELS window
  SOURCES assets_window_test.cpp assets_support.cpp
  LIBS vargolex_platform vargolex_pngread vargolex_windowsupport)
add_dependencies(assets_window_tests vargolex vargolex-read vargolex_data)
target_compile_definitions(assets_window_tests PRIVATE
  VARGOLEX_BUILD_DATA="${VARGOLEX_DATA_OUTPUT}" VARGOLEX_GAME_BINARY="$<TARGET_FILE:vargolex>")
