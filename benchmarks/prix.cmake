volskar_add_benchmark(prix_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prix_benchmark.cpp
    LIBS volskar_reference volskar_schema)
