# Journals of sessions replayed through the whole game, from the golden one.
vargolex_add_fuzzer(replay_fuzz SOURCE replay_fuzz.cpp LIBS vargolex_screens)
add_dependencies(replay_fuzz vargolex_data vargolex-read)
target_compile_definitions(replay_fuzz PRIVATE VARGOLEX_BUILD_DATA="${VARGOLEX_DATA_OUTPUT}")
file(COPY ${PROJECT_SOURCE_DIR}/tests/replay/golden/hotseat.journal
     DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/replay_fuzz_corpus)
