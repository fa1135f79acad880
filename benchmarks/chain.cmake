find_package(Qt6 REQUIRED COMPONENTS Test)
# The office chain of a custom job walked 100 times in one family through the program's windows,
# without its documents and mail, the hundredth walk beside the first, on both engines.
volskar_add_benchmark(chain_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/chain_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
            ${PROJECT_SOURCE_DIR}/tests/chain/chainwalk.cpp ${PROJECT_SOURCE_DIR}/tests/chain/chainfamily.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/testsupport.cpp
    LIBS volskar_wiring volskar_demo volskar_schema Qt6::Test Qt6::Sql GTest::gtest)
target_include_directories(chain_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests/chain ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(chain_benchmark PRIVATE VOLSKAR_TEMPLATES_DIR="${PROJECT_SOURCE_DIR}/templates")
