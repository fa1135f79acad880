volskar_add_benchmark(excel_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/excel_benchmark.cpp
    LIBS volskar_excel)
