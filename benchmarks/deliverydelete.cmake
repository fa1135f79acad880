# A stored line of a delivery note deleted against its bare stock return, and a 200-line note
# deleted with every line reversed against its 200 bare returns in one transaction, on both engines.
volskar_add_benchmark(deliverydelete_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/deliverydelete_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets)
