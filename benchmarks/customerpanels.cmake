# The invoice panel of a customer with 10,000 invoices against its first-screen query and the
# outstanding computation.
volskar_add_benchmark(customerpanels_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/customerpanels_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_customers volskar_schema Qt6::Widgets)
