# The word-processor layer: composing an invoice-like document, and a long detail table.
volskar_add_benchmark(word_benchmark
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/word_benchmark.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
    LIBS volskar_word)
target_include_directories(word_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/word)
