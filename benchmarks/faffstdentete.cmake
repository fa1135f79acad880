# The standard-job header: a customer code not found among 50,000 customers opens the customer
# list positioned near it, against the list's first-screen query.
volskar_add_benchmark(faffstdentete_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstdentete_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)
