# The documents list of a standard job in a folder of 20,000 files against the folder's own
# listing.
volskar_add_benchmark(faffstddocs_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstddocs_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs Qt6::Widgets)
