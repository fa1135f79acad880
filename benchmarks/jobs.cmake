# The custom-job window over 50,000 jobs: its coloured list opening against its first-screen query.
volskar_add_benchmark(jobs_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jobs_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_jobs volskar_schema Qt6::Widgets)
