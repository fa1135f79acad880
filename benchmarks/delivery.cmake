# The delivery-note list opening on 50,000 notes, with its two computed columns, against its
# first-screen query; the lines of a 1,000-line job proposed against their query; a 500-line note
# loaded against reading its rows.
volskar_add_benchmark(delivery_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/delivery_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets)
