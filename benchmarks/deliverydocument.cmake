# The delivery note's Word document: a 300-line note composed against the same 300 rows of cells
# written through GWORD alone.
volskar_add_benchmark(deliverydocument_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/deliverydocument_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets pugixml::pugixml QuaZip::QuaZip)
target_include_directories(deliverydocument_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/word)
