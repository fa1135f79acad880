volskar_add_benchmark(imports_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/imports_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema)
