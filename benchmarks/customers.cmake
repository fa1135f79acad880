# The customer file over 50,000 customers: its list opening against its first-screen query.
volskar_add_benchmark(customers_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/customers_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_customers volskar_schema Qt6::Widgets)
