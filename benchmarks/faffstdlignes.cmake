# The lines of a 1,000-line standard job shown with their data fill, the planning module present,
# against reading their rows.
volskar_add_benchmark(faffstdlignes_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstdlignes_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)
