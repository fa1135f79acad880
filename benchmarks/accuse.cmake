# The order acknowledgements' Word documents: a custom job of 50 units and a standard job of 200
# lines with descriptions, each beside the same cells written through GWORD alone.
volskar_add_benchmark(accuse_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/accuse_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
        ${PROJECT_SOURCE_DIR}/tests/platform/word/docxbuilder.cpp
        ${PROJECT_SOURCE_DIR}/tests/office/wordtemplates.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets pugixml::pugixml QuaZip::QuaZip)
target_include_directories(accuse_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/word
                                                    ${PROJECT_SOURCE_DIR}/tests/office)
