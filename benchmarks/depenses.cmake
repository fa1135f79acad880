# A job's expenses window over 20,000 exits, 2,000 order lines and 20,000 hour rows: its first
# activation against the three grouped queries that feed its frames.
volskar_add_benchmark(depenses_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/depenses_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_routing volskar_schema Qt6::Widgets)
