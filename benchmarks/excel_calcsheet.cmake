volskar_add_benchmark(excel_calcsheet_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/excel_calcsheet_benchmark.cpp
            ${PROJECT_SOURCE_DIR}/tests/platform/excel/fixtures.cpp
    LIBS volskar_excel)
target_include_directories(excel_calcsheet_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/excel)
