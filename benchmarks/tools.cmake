volskar_add_benchmark(lumbrek_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lumbrek_benchmark.cpp
    LIBS volskar_template_lister)
volskar_add_benchmark(vascolin_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/vascolin_benchmark.cpp
    LIBS volskar_db_compactor)
