# The credit-note window opening on 20,000 credit notes against its list's first-screen query,
# on both engines.
volskar_add_benchmark(favoir_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favoir_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_invoicing volskar_schema Qt6::Widgets)
