# The imports of the standard-job window: a quote of 300 item lines read into the line grid against
# reading the document's tables alone; a bill of materials of 500 links listed against its query,
# and integrated against writing as many rows into the grid.
volskar_add_benchmark(faffstddevis_benchmark
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/faffstddevis_benchmark.cpp
        ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets pugixml::pugixml QuaZip::QuaZip)
target_include_directories(faffstddevis_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/word)
