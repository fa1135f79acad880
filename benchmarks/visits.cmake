# The visit list of 20,000 visits of 5,000 customers against its first-screen query.
volskar_add_benchmark(visits_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/visits_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_customers volskar_schema Qt6::Widgets)
