# The sales-ledger rows of 5,000 invoices of 10 lines beside the read of those invoices and lines.
volskar_add_benchmark(ledger_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ledger_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_exchange volskar_schema Qt6::Widgets)
