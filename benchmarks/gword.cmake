# GWORD: an invoice composed through the automation class on the project's template, and a
# long detail table written row by row.
volskar_add_benchmark(gword_benchmark
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/gword_benchmark.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
    LIBS volskar_reference volskar_office volskar_invoicing volskar_demo)
target_compile_definitions(gword_benchmark PRIVATE VOLSKAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
