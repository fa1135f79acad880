# An export of 50,000 rows by a fixed-width definition beside the read of its rows and a plain write.
volskar_add_benchmark(exports_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exports_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_exchange volskar_schema Qt6::Widgets)
