volskar_add_benchmark(bomimport_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bomimport_benchmark.cpp
    LIBS volskar_bom volskar_schema)
