volskar_add_benchmark(devis_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/devis_benchmark.cpp
    LIBS volskar_jobs volskar_schema)
