volskar_add_benchmark(calculexcel_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/calculexcel_benchmark.cpp
    LIBS volskar_jobs volskar_schema)
