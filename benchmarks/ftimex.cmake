# The definition editor opened on 500 definitions and stepped through them, beside the read of their
# rows and query texts alone.
volskar_add_benchmark(ftimex_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftimex_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_exchange volskar_schema Qt6::Widgets)
