# Saving a pre-invoice of 200 lines beside 1 and beside 20,000 other pre-invoices.
volskar_add_benchmark(prefactsave_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefactsave_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema volskar_demo Qt6::Widgets)
