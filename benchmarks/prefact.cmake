volskar_add_benchmark(prefact_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefact_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema)
