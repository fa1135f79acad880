volskar_add_benchmark(ventes_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ventes_benchmark.cpp
    LIBS volskar_reference volskar_schema)
