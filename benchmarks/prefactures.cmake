# The pre-invoice window over 50,000 pre-invoices, each row with its job's state: its list
# opening against its first-screen query, on both engines.
volskar_add_benchmark(prefactures_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/prefactures_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema Qt6::Widgets)
