volskar_add_benchmark(reference_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/reference_benchmark.cpp
    LIBS volskar_reference volskar_schema)
