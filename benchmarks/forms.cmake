# The list grid over a long table: opening it against the query that feeds its first screen.
volskar_add_benchmark(forms_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms_benchmark.cpp
    LIBS volskar_forms volskar_schema Qt6::Widgets)
