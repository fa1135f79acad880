# Eight workstations saving new delivery notes with their yearly number, beside a bare locked
# increment and one note row per number; a 200-line note saved beside its 200 bare stock exits.
volskar_add_benchmark(fblienreg_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fblienreg_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_delivery volskar_schema Qt6::Widgets)
target_compile_definitions(fblienreg_benchmark PRIVATE FBLIENREG_WORKER="$<TARGET_FILE:fblienreg_worker>")
add_dependencies(fblienreg_benchmark fblienreg_worker)
