volskar_add_benchmark(bom_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bom_benchmark.cpp
    LIBS volskar_bom volskar_schema)
