# The workshop job sheets of 500 jobs with 30 routing lines and 200 bill lines each, beside their
# routing and bill read and appended to TMP_FTRAV without the label pass.
volskar_add_benchmark(fichesatelier_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fichesatelier_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_reports volskar_schema Qt6::Widgets)
