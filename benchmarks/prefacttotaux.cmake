volskar_add_benchmark(prefacttotaux_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefacttotaux_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema)
