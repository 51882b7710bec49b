find_package(ZLIB REQUIRED)
target_link_libraries(bench_quor_index PRIVATE quor_static Threads::Threads ZLIB::ZLIB)
add_dependencies(bench_quor_index quor-server quor-index)
