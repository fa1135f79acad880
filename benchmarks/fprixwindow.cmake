# The price-band editor over 100,000 price rows against the first screen of its bands' query.
volskar_add_benchmark(fprixwindow_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fprixwindow_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_reference volskar_stock volskar_schema Qt6::Widgets)
