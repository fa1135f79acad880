# The custom job's delivery note: the work table of a job with 5,000 hours rows and 20,000 stock
# movements against its grouped queries alone, and a note of 200 work rows composed against the
# same cells written through GWORD alone.
volskar_add_benchmark(deliverycustom_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/deliverycustom_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets pugixml::pugixml QuaZip::QuaZip)
target_include_directories(deliverycustom_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/word)
