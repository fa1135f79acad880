volskar_add_benchmark(eclatement_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/eclatement_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema)
