# The EDID cross-check test reads the shared corpus of real EDID blocks, each with the output of
# the independent decoder edid-decode beside it, and runs edid-decode itself on a few of them.
# Include this file after ZylTests is defined.
set(VANTORIX_EDID_CORPUS_DIR "${PROJECT_SOURCE_DIR}/tests/fixtures/edid" CACHE PATH
    "Folder of EDID blocks (*.bin) and edid-decode's output for them (*.txt)")
find_program(VANTORIX_EDID_DECODE edid-decode)
target_compile_definitions(ZylTests PRIVATE
    VANTORIX_EDID_CORPUS_DIR="${VANTORIX_EDID_CORPUS_DIR}"
    VANTORIX_EDID_DECODE="${VANTORIX_EDID_DECODE}")
